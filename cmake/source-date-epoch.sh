#!/usr/bin/env bash
# Prints the time every packed file gets, so that two builds of one commit give the same
# bytes: SOURCE_DATE_EPOCH when it is set, else the date of the commit checked out in
# SOURCE_DIR (when SOURCE_DIR is the top of a checkout), else the commit date a source archive
# made by git archive carries in cmake/commit-date. With FILE, writes it there instead, and only when it changed, so that
# what depends on the file is made again exactly when the date changes.
#
# Use: source-date-epoch.sh SOURCE_DIR [FILE]
set -euo pipefail
source_dir=$1
epoch=${SOURCE_DATE_EPOCH:-}
if [ -z "$epoch" ]; then
    # Only a checkout of this source itself counts: a source archive unpacked inside another
    # checkout (as release.sh does) is not that checkout's commit.
    top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null || true)
    if [ -n "$top" ] && [ "$(realpath "$top")" = "$(realpath "$source_dir")" ]; then
        epoch=$(git -C "$source_dir" log -1 --format=%ct)
    else
        epoch=$(cat "$source_dir/cmake/commit-date")
    fi
fi
if ! [[ "$epoch" =~ ^[0-9]+$ ]]; then
    echo "source-date-epoch.sh: no commit date in $source_dir; set SOURCE_DATE_EPOCH" >&2
    exit 1
fi
if [ $# -lt 2 ]; then
    echo "$epoch"
elif [ "$(cat "$2" 2>/dev/null)" != "$epoch" ]; then
    echo "$epoch" > "$2"
fi
