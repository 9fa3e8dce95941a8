#!/usr/bin/env python3
"""Writes the Debian changelog and the AppStream metainfo's releases from CHANGELOG.md.

CHANGELOG.md is the one place where a release is described; the build makes the other two
from it, so the three cannot disagree. The released sections ("## [1.0.0] - 2026-12-15") are
listed as they are. The newest release must be the version of CMakeLists.txt (--version), so
a version bumped in one place and not the other stops the build.

A development build (cmake/version.py), whose --build-version is another than --version,
gets an entry of its own on top, of its commit's time, with the changes of
"## [Unreleased]": a Debian entry of that version, and in the metainfo a release of type
"development". A release build lists no [Unreleased] changes.

The output depends on the input alone (the time of day of a release's Debian entry is fixed),
so two builds of one commit write the same bytes.

Use: release_notes.py --changelog CHANGELOG.md --version 1.0.0 --maintainer "Name <mail>"
                      [--build-version V --commit HASH --commit-time EPOCH]
                      [--debian-revision N] [--debian OUT]
                      [--metainfo-template IN --metainfo OUT]
"""

import argparse
import datetime
import re
import sys
import textwrap
from pathlib import Path
from xml.sax.saxutils import escape

CATEGORIES = ("Added", "Changed", "Deprecated", "Removed", "Fixed", "Security")
RELEASES_PLACEHOLDER = "@RELEASES@"
# Debian's checker wants changelog lines of at most 80 characters.
DEBIAN_WIDTH = 79


class ChangelogError(Exception):
    pass


def version_key(version):
    return tuple(int(part) for part in version.split("."))


def parse(text):
    """The released versions, newest first: (version, date, [(category, [item, ...])])."""
    return changes(text)[1]


def changes(text):
    """The changes under [Unreleased], [(category, [item, ...])], and the released versions,
    newest first, as parse() gives them."""
    releases = []
    unreleased = ("Unreleased", None, [])
    current = category = item = None
    for number, line in enumerate(text.splitlines(), 1):
        def fail(message):
            raise ChangelogError(f"CHANGELOG.md:{number}: {message}: {line!r}")

        if line.startswith("## "):
            item = category = None
            if line == "## [Unreleased]":
                current = unreleased
                continue
            match = re.fullmatch(r"## \[(\d+\.\d+\.\d+)\] - (\d{4}-\d{2}-\d{2})", line)
            if not match:
                fail('a version heading reads "## [1.2.3] - YYYY-MM-DD" or "## [Unreleased]"')
            try:
                date = datetime.date.fromisoformat(match[2])
            except ValueError:
                fail("no such date")
            current = (match[1], date, [])
            releases.append(current)
        elif line.startswith("### "):
            item = None
            name = line[4:].strip()
            if name not in CATEGORIES:
                fail("a kind of change is one of " + ", ".join(CATEGORIES))
            category = (name, [])
            if current is not None:
                current[2].append(category)
        elif line.startswith("- "):
            if category is None:
                fail("an item belongs under a kind of change")
            item = [line[2:].strip()]
            category[1].append(item)
        elif line.startswith("  ") and line.strip():
            if item is None:
                fail("an indented line continues an item")
            if line.lstrip().startswith("- "):
                fail("items do not nest")
            item.append(line.strip())
        elif not line.strip():
            item = None
        elif re.match(r"\[[^\]]+\]: ", line):
            continue  # a link's target
        elif current is not None or category is not None:
            fail("inside a version, text is an item under a kind of change")
    def joined(categories):
        return [(name, [" ".join(lines) for lines in items]) for name, items in categories]

    result = []
    for version, date, categories in releases:
        if not any(items for _, items in joined(categories)):
            raise ChangelogError(f"CHANGELOG.md: version {version} lists no change")
        result.append((version, date, joined(categories)))
    for newer, older in zip(result, result[1:]):
        if version_key(newer[0]) <= version_key(older[0]) or newer[1] < older[1]:
            raise ChangelogError(
                f"CHANGELOG.md: version {newer[0]} ({newer[1]}) does not follow "
                f"{older[0]} ({older[1]}): newest first")
    return joined(unreleased[2]), result


def plain(text):
    """An item as plain text: code marks and link targets dropped."""
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)
    return text.replace("`", "")


class Development:
    """The entry of a development build: its version, its commit and the commit's time
    (a datetime in UTC), and the [Unreleased] changes."""

    def __init__(self, version, commit, time, categories):
        self.version, self.commit, self.time, self.categories = version, commit, time, categories

    def note(self):
        return (f"A development build of commit {self.commit}, with these changes since the "
                "last release.")


def debian_changelog(releases, maintainer, development=None, revision=None):
    suffix = f"-{revision}" if revision else ""
    entries = []
    if development is not None:
        entries.append((development.version, development.time, development.categories,
                        development.note()))
    for version, date, categories in releases:
        # Only the day is known; noon UTC keeps it the same day in every time zone.
        stamp = datetime.datetime(date.year, date.month, date.day, 12,
                                  tzinfo=datetime.timezone.utc)
        entries.append((version, stamp, categories, None))
    texts = []
    for version, stamp, categories, note in entries:
        lines = [f"quillet ({version}{suffix}) unstable; urgency=medium", ""]
        if note:
            lines += textwrap.wrap(note, DEBIAN_WIDTH, initial_indent="  * ",
                                   subsequent_indent="    ")
        for name, items in categories:
            if not items:
                continue
            lines.append(f"  * {name}:")
            for item in items:
                lines += textwrap.wrap(plain(item), DEBIAN_WIDTH, initial_indent="    - ",
                                       subsequent_indent="      ", break_long_words=False,
                                       break_on_hyphens=False)
        lines += ["", f" -- {maintainer}  {stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}"]
        texts.append("\n".join(lines) + "\n")
    return "\n".join(texts)


def xml_text(text):
    """An item as AppStream description text: code marks become <code>."""
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)
    parts = text.split("`")
    if len(parts) % 2 == 0:
        raise ChangelogError(f"CHANGELOG.md: a code mark is not closed: {text!r}")
    return "".join(escape(part) if i % 2 == 0 else f"<code>{escape(part)}</code>"
                   for i, part in enumerate(parts))


def metainfo_releases(releases, indent, development=None):
    pad = " " * indent
    entries = [(f'version="{version}" date="{date.isoformat()}"', categories, None)
               for version, date, categories in releases]
    if development is not None:
        entries.insert(0, (f'version="{development.version}" '
                           f'date="{development.time.date().isoformat()}" type="development"',
                           development.categories, development.note()))
    lines = [f"{pad}<releases>"]
    for attributes, categories, note in entries:
        lines += [f"{pad}  <release {attributes}>", f"{pad}    <description>"]
        if note:
            lines.append(f"{pad}      <p>{escape(note)}</p>")
        for name, items in categories:
            if not items:
                continue
            lines += [f"{pad}      <p>{name}:</p>", f"{pad}      <ul>"]
            lines += [f"{pad}        <li>{xml_text(item)}</li>" for item in items]
            lines.append(f"{pad}      </ul>")
        lines += [f"{pad}    </description>", f"{pad}  </release>"]
    lines.append(f"{pad}</releases>")
    return "\n".join(lines)


def metainfo(template, releases, development=None):
    match = re.search(r"(?m)^( *)" + re.escape(RELEASES_PLACEHOLDER) + r"$", template)
    if not match:
        raise ChangelogError(f"the metainfo template has no line {RELEASES_PLACEHOLDER}")
    return (template[:match.start()] + metainfo_releases(releases, len(match[1]), development)
            + template[match.end():])


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--changelog", required=True)
    parser.add_argument("--version", required=True, help="the version of CMakeLists.txt")
    parser.add_argument("--build-version", help="the version the build makes (version.py)")
    parser.add_argument("--commit", help="a development build's commit")
    parser.add_argument("--commit-time", type=int, help="its time, in seconds since 1970")
    parser.add_argument("--maintainer", required=True)
    parser.add_argument("--debian")
    parser.add_argument("--debian-revision", help="of the source package's entries")
    parser.add_argument("--metainfo-template")
    parser.add_argument("--metainfo")
    args = parser.parse_args(argv)
    try:
        unreleased, releases = changes(Path(args.changelog).read_text(encoding="utf-8"))
        if not releases:
            raise ChangelogError("CHANGELOG.md: no released version")
        if releases[0][0] != args.version:
            raise ChangelogError(
                f"CHANGELOG.md: the newest release is {releases[0][0]}, but the build makes "
                f"{args.version}: describe {args.version} there, or set the version in "
                "CMakeLists.txt")
        development = None
        if args.build_version and args.build_version != args.version:
            if not args.commit or args.commit_time is None:
                raise ChangelogError("a development build needs --commit and --commit-time")
            time = datetime.datetime.fromtimestamp(args.commit_time, datetime.timezone.utc)
            development = Development(args.build_version, args.commit, time, unreleased)
        if args.debian:
            Path(args.debian).write_text(
                debian_changelog(releases, args.maintainer, development, args.debian_revision),
                encoding="utf-8")
        if args.metainfo:
            template = Path(args.metainfo_template).read_text(encoding="utf-8")
            Path(args.metainfo).write_text(metainfo(template, releases, development),
                                           encoding="utf-8")
    except ChangelogError as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
