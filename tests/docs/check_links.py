#!/usr/bin/env python3
"""Every relative link of the project's Markdown files leads somewhere.

A link or image to a file must name a file or folder of the source tree; a link to a heading
(`file.md#heading`, or `#heading` in the same file) must name a heading that file has, as
GitHub turns headings into anchors. Links to web addresses are not followed.

Use: check_links.py SOURCE_DIR
"""

import os
import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[(?:[^\]]|\\\])*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"(?ms)^```.*?^```")


def anchors(markdown):
    """The anchors GitHub gives the headings of a Markdown text."""
    result = set()
    for heading in re.findall(r"(?m)^#{1,6}\s+(.*?)\s*#*\s*$", FENCE.sub("", markdown)):
        text = re.sub(r"[`*_]|\[([^\]]*)\]\([^)]*\)", r"\1", heading).lower()
        slug = re.sub(r"[^\w\- ]", "", text).replace(" ", "-")
        base, n = slug, 1
        while slug in result:
            slug, n = f"{base}-{n}", n + 1
        result.add(slug)
    return result


def markdown_files(source):
    """The Markdown files of the source tree, build and release folders left out."""
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = sorted(
            name for name in subfolders
            if not name.startswith((".", "build")) and name != "dist"
            and not (Path(folder) / name / "CMakeCache.txt").exists())
        for name in sorted(files):
            if name.endswith(".md"):
                yield Path(folder) / name


def broken_links(source):
    source = source.resolve()
    problems = []
    for path in markdown_files(source):
        name = path.relative_to(source)
        text = path.read_text(encoding="utf-8")
        for target in LINK.findall(FENCE.sub("", text)):
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue  # a web address or mail link
            file_part, _, anchor = target.partition("#")
            linked = (path.parent / file_part).resolve()
            if source not in linked.parents and linked != source:
                problems.append(f"{name}: {target} leads out of the source tree")
            elif not linked.exists():
                problems.append(f"{name}: {target}: no such file")
            elif anchor and linked.suffix == ".md" and \
                    anchor not in anchors(linked.read_text(encoding="utf-8")):
                problems.append(f"{name}: {target}: no such heading")
    return problems


def main(argv):
    problems = broken_links(Path(argv[1]))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
