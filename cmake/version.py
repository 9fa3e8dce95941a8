#!/usr/bin/env python3
"""The version a build of this source carries, worked out from the source alone.

A commit is a release when CHANGELOG.md describes the version of CMakeLists.txt
(`project(quillet VERSION 1.1.0)`) in a dated section ("## [1.1.0] - 2027-03-01") and lists no
change under "## [Unreleased]"; its builds carry that version, 1.1.0. Every other commit is a
development build of the last release, whose version orders after that release and before
the next one and names the commit: its date (UTC) and the first seven digits of its hash.

    form        release    development build of 1.0.0 (commit ac83527 of 4 January 2027)
    version     1.1.0      1.0.0+git20270104.ac83527   (quillet --version, Debian, AppStream)
    numbers     1,1,0,0    1,0,0,9865                  (Windows version resource, MSI)

Debian orders 1.0.0 < 1.0.0+git20270104.ac83527 < 1.0.1. Windows' numbers have no room for a
hash: the fourth is the commit's day, counted from 1 January 2000, and Windows Installer,
which compares only the first three, replaces a build of one version with any other.

The commit comes from git when SOURCE_DIR is the top of a git checkout; a source archive made
by git archive carries it in cmake/commit and its time in cmake/commit-date instead.

Use: version.py SOURCE_DIR [--check-release]
       version.py --quad VERSION
Prints "name=value" lines (version, release, numbers, quad, commit, time, project); with
--check-release it prints nothing and ends with 1, saying why, unless the commit is a release.
--quad prints the four numbers of a version it made, as the Windows installers want them.
"""

import argparse
import datetime
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from release_notes import ChangelogError, changes  # noqa: E402

DAY_ZERO = datetime.date(2000, 1, 1)


class VersionError(Exception):
    pass


def project_version(source):
    text = (source / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"^project\(quillet VERSION (\d+\.\d+\.\d+)\b", text, re.M)
    if not found:
        raise VersionError(f"{source / 'CMakeLists.txt'}: no project(quillet VERSION x.y.z)")
    return found[1]


def commit_of(source):
    """(full hash, commit time) of the commit the source is."""
    try:
        top = subprocess.run(["git", "-C", str(source), "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True, timeout=60)
    except FileNotFoundError:
        top = None
    # Only a checkout of this source itself counts: a source archive unpacked inside another
    # checkout (as release.sh does) is not that checkout's commit.
    if top is not None and top.returncode == 0 and \
            Path(top.stdout.strip()).resolve() == source.resolve():
        found = subprocess.run(["git", "-C", str(source), "log", "-1", "--format=%H %ct"],
                               capture_output=True, text=True, timeout=60, check=True)
        commit, time = found.stdout.split()
        return commit, int(time)
    commit = (source / "cmake" / "commit").read_text().strip()
    time = (source / "cmake" / "commit-date").read_text().strip()
    if not re.fullmatch(r"[0-9a-f]{40}", commit) or not time.isdigit():
        raise VersionError(f"{source}: no commit known; build from a git checkout or from a "
                           "source archive that git archive made")
    return commit, int(time)


def release_problems(project, unreleased, releases):
    """Why the changelog does not make the commit a release of the project's version."""
    problems = []
    if not releases or releases[0][0] != project:
        problems.append(f"CHANGELOG.md has no dated section for {project}, the version "
                        f"CMakeLists.txt names (its newest is "
                        f"{releases[0][0] if releases else 'none'})")
    if any(items for _, items in unreleased):
        count = sum(len(items) for _, items in unreleased)
        problems.append(f"CHANGELOG.md lists {count} change(s) under [Unreleased]")
    return problems


def work_out(source):
    source = Path(source)
    project = project_version(source)
    unreleased, releases = changes((source / "CHANGELOG.md").read_text(encoding="utf-8"))
    commit, time = commit_of(source)
    problems = release_problems(project, unreleased, releases)
    major, minor, patch = (int(part) for part in project.split("."))
    if problems:
        day = datetime.datetime.fromtimestamp(time, datetime.timezone.utc).date()
        version = f"{project}+git{day:%Y%m%d}.{commit[:7]}"
        build = (day - DAY_ZERO).days
    else:
        version = project
        build = 0
    return {
        "version": version,
        "release": "0" if problems else "1",
        "numbers": f"{major},{minor},{patch},{build}",
        "quad": f"{major}.{minor}.{patch}.{build}",
        "commit": commit,
        "time": str(time),
        "project": project,
    }, problems


def quad(version):
    """The four numbers of a version this script made, dotted."""
    found = re.fullmatch(r"(\d+)\.(\d+)\.(\d+)(?:\+git(\d{8})\.[0-9a-f]{7})?", version)
    if not found:
        raise VersionError(f"{version!r} is no version of a Quillet build")
    build = 0
    if found[4]:
        build = (datetime.datetime.strptime(found[4], "%Y%m%d").date() - DAY_ZERO).days
    return f"{found[1]}.{found[2]}.{found[3]}.{build}"


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("source", nargs="?")
    parser.add_argument("--check-release", action="store_true")
    parser.add_argument("--quad", metavar="VERSION",
                        help="print the four numbers of VERSION, dotted, and nothing else")
    args = parser.parse_args(argv)
    if args.quad:
        try:
            print(quad(args.quad))
        except VersionError as error:
            print(f"version.py: {error}", file=sys.stderr)
            return 1
        return 0
    if not args.source:
        parser.error("SOURCE_DIR is needed")
    try:
        values, problems = work_out(args.source)
    except (ChangelogError, VersionError, OSError) as error:
        print(f"version.py: {error}", file=sys.stderr)
        return 1
    if args.check_release:
        if problems:
            print(f"{values['commit'][:7]} is no release ({values['version']}):", file=sys.stderr)
            for problem in problems:
                print(f"  {problem}", file=sys.stderr)
            print("To release, set the new version in CMakeLists.txt (project(quillet VERSION "
                  "x.y.z)), turn \"## [Unreleased]\" of CHANGELOG.md into \"## [x.y.z] - "
                  "YYYY-MM-DD\", and commit both.", file=sys.stderr)
            return 1
        return 0
    for name, value in values.items():
        print(f"{name}={value}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
