#!/usr/bin/env bash
# Builds the Debian source package and its binary package from the source archive of HEAD
# (scripts/source-archive.sh), as a distribution would: the archive as the upstream tarball,
# unpacked in a new folder, dpkg-buildpackage -us -uc (offline; the build runs the core's and
# the windows' tests, debian/rules), then Debian's checker on everything it made, pedantic
# tags and informational ones included. Fails when the build, a test or the checker does.
#
# Use: debian-package.sh [OUT_DIR]   (default: build-debian/; made anew)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
install_missing "${build_packages[@]}" "${debian_packages[@]}"
out=$(realpath -m "${1:-$root/build-debian}")
rm -rf "$out"
mkdir -p "$out"

archive=$(bash "$root/scripts/source-archive.sh" "$out")
name=$(basename "$archive" .tar.gz)
version=${name#quillet-}
# The upstream tarball under the name dpkg-source looks for, without debian/, which the
# Debian source package brings itself; the whole archive unpacked outside any checkout.
gzip -dc "$archive" | tar --delete "$name/debian" | gzip -9n > "$out/quillet_$version.orig.tar.gz"
tar -xzf "$archive" -C "$out"

echo "=== dpkg-buildpackage -us -uc in $out/$name"
start=$(date +%s)
(cd "$out/$name" &&
 DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc > "$out/build.log" 2>&1) || {
    tail -n 60 "$out/build.log" >&2
    echo "dpkg-buildpackage failed; its log is $out/build.log" >&2
    exit 1
}
echo "built in $(( $(date +%s) - start )) s: $(cd "$out" && ls ./*.deb ./*.dsc | tr '\n' ' ')"

echo "=== lintian --pedantic on the source and binary packages"
changes=("$out"/quillet_*.changes)
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${changes[@]}"
echo "lintian found nothing"
