#!/usr/bin/env bash
# Installs what is missing and formats our C++ sources (the .cpp and .h files git keeps) as
# the committed .clang-format says, in place. With --check it changes nothing and fails,
# naming each file that is not formatted: the test command's first step. The table of expected
# results tests/base/extended_precision_cases.inc is no source of ours but its generator's
# output (tests/base/write_extended_precision_cases.cpp), and is left as that writes it.
#   bash scripts/format.sh [--check]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
check=false
case "${1:-}" in
    --check) check=true ;;
    "") ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
source "$root/scripts/packages.sh"
install_missing "${check_packages[@]}"
# One version of the formatter, the one the tree is formatted with: another version formats
# some constructs differently.
clang_format=clang-format-14

cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
    # A tree without git (an unpacked source archive): every such file outside the builds.
    mapfile -d '' files < <(find . -path './build*' -prune -o -type f \
                                 \( -name '*.cpp' -o -name '*.h' \) -print0)
fi

if ! $check; then
    "$clang_format" -i -- "${files[@]}"
    exit 0
fi
# Each place to change is one line "FILE:LINE:COLUMN: error: code should be clang-formatted".
if report=$("$clang_format" --dry-run --Werror -- "${files[@]}" 2>&1); then
    echo "format: ${#files[@]} files formatted as .clang-format says"
    exit 0
fi
echo "format: these files are not formatted as .clang-format says (places to change):" >&2
grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort | uniq -c >&2 ||
    echo "$report" >&2
echo "Format them with:  bash scripts/format.sh   (or $clang_format -i FILE...)" >&2
exit 1
