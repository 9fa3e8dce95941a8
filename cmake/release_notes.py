#!/usr/bin/env python3
"""Writes the Debian changelog and the AppStream metainfo's releases from CHANGELOG.md.

CHANGELOG.md is the one place where a release is described; the build makes the other two
from it, so the three cannot disagree. Only released sections count ("## [1.0.0] -
2026-12-15"); "## [Unreleased]" is skipped. The newest release must be the version the build
makes, so a version bumped in one place and not the other stops the build.

The output depends on the input alone (the time of day in the Debian changelog is fixed), so
two builds of one commit write the same bytes.

Use: release_notes.py --changelog CHANGELOG.md --version 1.0.0 --maintainer "Name <mail>"
                      [--debian OUT] [--metainfo-template IN --metainfo OUT]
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
    releases = []
    current = category = item = None
    for number, line in enumerate(text.splitlines(), 1):
        def fail(message):
            raise ChangelogError(f"CHANGELOG.md:{number}: {message}: {line!r}")

        if line.startswith("## "):
            item = category = None
            if line == "## [Unreleased]":
                current = None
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
    result = []
    for version, date, categories in releases:
        joined = [(name, [" ".join(lines) for lines in items]) for name, items in categories]
        if not any(items for _, items in joined):
            raise ChangelogError(f"CHANGELOG.md: version {version} lists no change")
        result.append((version, date, joined))
    for newer, older in zip(result, result[1:]):
        if version_key(newer[0]) <= version_key(older[0]) or newer[1] < older[1]:
            raise ChangelogError(
                f"CHANGELOG.md: version {newer[0]} ({newer[1]}) does not follow "
                f"{older[0]} ({older[1]}): newest first")
    return result


def plain(text):
    """An item as plain text: code marks and link targets dropped."""
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)
    return text.replace("`", "")


def debian_changelog(releases, maintainer):
    entries = []
    for version, date, categories in releases:
        lines = [f"quillet ({version}) unstable; urgency=medium", ""]
        for name, items in categories:
            if not items:
                continue
            lines.append(f"  * {name}:")
            for item in items:
                lines += textwrap.wrap(plain(item), DEBIAN_WIDTH, initial_indent="    - ",
                                       subsequent_indent="      ", break_long_words=False,
                                       break_on_hyphens=False)
        # Only the day is known; noon UTC keeps it the same day in every time zone.
        stamp = datetime.datetime(date.year, date.month, date.day, 12,
                                  tzinfo=datetime.timezone.utc)
        lines += ["", f" -- {maintainer}  {stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}"]
        entries.append("\n".join(lines) + "\n")
    return "\n".join(entries)


def xml_text(text):
    """An item as AppStream description text: code marks become <code>."""
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)
    parts = text.split("`")
    if len(parts) % 2 == 0:
        raise ChangelogError(f"CHANGELOG.md: a code mark is not closed: {text!r}")
    return "".join(escape(part) if i % 2 == 0 else f"<code>{escape(part)}</code>"
                   for i, part in enumerate(parts))


def metainfo_releases(releases, indent):
    pad = " " * indent
    lines = [f"{pad}<releases>"]
    for version, date, categories in releases:
        lines += [f'{pad}  <release version="{version}" date="{date.isoformat()}">',
                  f"{pad}    <description>"]
        for name, items in categories:
            if not items:
                continue
            lines += [f"{pad}      <p>{name}:</p>", f"{pad}      <ul>"]
            lines += [f"{pad}        <li>{xml_text(item)}</li>" for item in items]
            lines.append(f"{pad}      </ul>")
        lines += [f"{pad}    </description>", f"{pad}  </release>"]
    lines.append(f"{pad}</releases>")
    return "\n".join(lines)


def metainfo(template, releases):
    match = re.search(r"(?m)^( *)" + re.escape(RELEASES_PLACEHOLDER) + r"$", template)
    if not match:
        raise ChangelogError(f"the metainfo template has no line {RELEASES_PLACEHOLDER}")
    return (template[:match.start()] + metainfo_releases(releases, len(match[1]))
            + template[match.end():])


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--changelog", required=True)
    parser.add_argument("--version", required=True, help="the version the build makes")
    parser.add_argument("--maintainer", required=True)
    parser.add_argument("--debian")
    parser.add_argument("--metainfo-template")
    parser.add_argument("--metainfo")
    args = parser.parse_args(argv)
    try:
        releases = parse(Path(args.changelog).read_text(encoding="utf-8"))
        if not releases:
            raise ChangelogError("CHANGELOG.md: no released version")
        if releases[0][0] != args.version:
            raise ChangelogError(
                f"CHANGELOG.md: the newest release is {releases[0][0]}, but the build makes "
                f"{args.version}: describe {args.version} there, or set the version in "
                "CMakeLists.txt")
        if args.debian:
            Path(args.debian).write_text(debian_changelog(releases, args.maintainer),
                                        encoding="utf-8")
        if args.metainfo:
            template = Path(args.metainfo_template).read_text(encoding="utf-8")
            Path(args.metainfo).write_text(metainfo(template, releases), encoding="utf-8")
    except ChangelogError as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
