#!/usr/bin/env bash
# Shows that a release can be checked against its source: makes the release of HEAD twice
# (scripts/release.sh), in two folders of different names and depths, minutes apart, the
# second with another umask, time zone and locale, and compares every download byte for
# byte. Takes two release builds' time.
#
# Use: reproducible.sh [--development] [DIR]
#     DIR: where the two builds go, by default a new temporary folder, removed when they agree.
#     --development: of a commit that is no release (release.sh --development).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
options=()
if [ "${1:-}" = --development ]; then
    options=(--development)
    shift
fi
base=$(realpath -m "${1:-$(mktemp -d "${TMPDIR:-/tmp}/quillet-reproducible-XXXXXX")}")
first="$base/first"
second="$base/the/second/build"
# Signatures carry the signing time: the check is of unsigned builds.
unset QUILLET_SIGN_CERT QUILLET_SIGN_KEY QUILLET_GPG_KEY

echo "=== first build in $first"
bash "$root/scripts/release.sh" "${options[@]}" --work "$first/work" --dist "$first/dist"
echo "=== second build in $second"
(umask 0002
 TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8 \
     bash "$root/scripts/release.sh" "${options[@]}" --work "$second/work" \
         --dist "$second/dist")

echo "=== comparing"
status=0
for file in "$first/dist"/* "$first/dist"/manifests/*/*; do
    [ -f "$file" ] || continue
    name=${file#"$first/dist/"}
    if cmp -s "$file" "$second/dist/$name"; then
        echo "same:      $name"
    else
        echo "DIFFERENT: $name"
        status=1
    fi
done
if [ "$(ls "$first/dist")" != "$(ls "$second/dist")" ]; then
    echo "DIFFERENT: the lists of files" >&2
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "Both builds gave the same bytes:"
    cat "$first/dist/SHA256SUMS"
    rm -rf "$base"
else
    echo "The builds differ; both are kept in $base" >&2
fi
exit "$status"
