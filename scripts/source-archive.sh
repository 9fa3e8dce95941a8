#!/usr/bin/env bash
# Makes the source archive of the commit checked out (HEAD): OUT/quillet-VERSION.tar.gz, what
# git archive makes of the commit, with the commit in cmake/commit and its date in
# cmake/commit-date (so that a build from it knows its version without git), and with
# debian/changelog written from CHANGELOG.md for that version (cmake/release_notes.py), so that
# dpkg-buildpackage builds the Debian source package from it as it is
# (scripts/debian-package.sh). The same commit gives the same bytes. Prints the archive's path.
#
# Use: source-archive.sh OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:?usage: source-archive.sh OUT_DIR}")
cd "$root"

probe=$(mktemp -d "${TMPDIR:-/tmp}/quillet-source-XXXXXX")
trap 'rm -rf "$probe"' EXIT
git archive HEAD CMakeLists.txt CHANGELOG.md cmake debian/control | tar -x -C "$probe"
declare -A built
while IFS="=" read -r name value; do
    built[$name]=$value
done < <(python3 "$probe/cmake/version.py" "$probe")
version=${built[version]}
name="quillet-$version"

# Debian's revision 1 of that upstream version: the changes of [Unreleased] for a development
# build, and every release.
mkdir -p "$probe/debian-changelog"
python3 "$probe/cmake/release_notes.py" --changelog "$probe/CHANGELOG.md" \
    --version "${built[project]}" --build-version "$version" --commit "${built[commit]}" \
    --commit-time "${built[time]}" --debian-revision 1 \
    --maintainer "$(sed -n 's/^Maintainer: //p' "$probe/debian/control")" \
    --debian "$probe/debian-changelog/changelog"
chmod 0644 "$probe/debian-changelog/changelog"

mkdir -p "$out"
git archive --format=tar --prefix="$name/debian/" --add-file="$probe/debian-changelog/changelog" \
    --prefix="$name/" HEAD | gzip -9n > "$out/$name.tar.gz"
echo "$out/$name.tar.gz"
