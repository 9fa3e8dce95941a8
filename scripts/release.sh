#!/usr/bin/env bash
# Makes every download of a release from the commit checked out (HEAD), into dist/:
#
#   quillet_VERSION_amd64.deb        the Debian package for x86-64
#   quillet_VERSION_arm64.deb        the Debian package for 64-bit ARM, cross-built
#   quillet-VERSION-setup.exe        the Windows installer
#   quillet-VERSION-portable.zip     the Windows program as a portable zip
#   quillet-VERSION.msi              the Windows Installer package, for managed deployment
#   quillet-VERSION.tar.gz           the source archive of the commit, with debian/changelog
#                                    (scripts/source-archive.sh)
#   SHA256SUMS                       the SHA-256 checksums of the six
#   SHA256SUMS.asc                   its OpenPGP signature, when a key is named
#   manifests/                       the winget and Scoop manifests of the Windows downloads
#
# A release is made only from a commit that is one (cmake/version.py): CHANGELOG.md has a
# dated section for the version of CMakeLists.txt, and no change left under [Unreleased].
# Otherwise it refuses, building nothing; with --development it makes the downloads of that
# development build instead, whose version names the commit (1.0.0+git20270104.ac83527).
# --check only says whether HEAD is a release, and its version.
#
# Everything is built from that source archive, unpacked in a folder of its own
# (build-release/), not from the working tree: what is not committed is not released. Every
# file gets the commit's date, so another build of the commit gives the same bytes
# (scripts/reproducible.sh checks that).
#
# Before it lists them, it checks what it made: every program carries its protections
# (tests/hardening/check_hardening.py), and the arm64 package, which no other test sees, is
# clean to Debian's checker and its program works under qemu-user on Xvfb
# (tests/package/test_emulated.py). Either failing fails the release.
#
# The Windows program, installer and uninstaller are signed when QUILLET_SIGN_CERT and
# QUILLET_SIGN_KEY name a code-signing certificate and its private key (and, when needed,
# QUILLET_SIGN_KEY_PASSWORD and QUILLET_SIGN_TIMESTAMP_URL); without them nothing is signed.
# SHA256SUMS is signed with OpenPGP when QUILLET_GPG_KEY names a key of the keyring
# (GNUPGHOME; QUILLET_GPG_PASSPHRASE when it has one): scripts/sign-checksums.sh.
#
# Use: release.sh [--development | --check] [--work DIR] [--dist DIR]
#                                               (defaults: build-release/ and dist/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work="$root/build-release"
dist="$root/dist"
mode=release
while [ $# -gt 0 ]; do
    case "$1" in
        --work) work=$(realpath -m "$2"); shift 2 ;;
        --dist) dist=$(realpath -m "$2"); shift 2 ;;
        --development) mode=development; shift ;;
        --check) mode=check; shift ;;
        *) echo "usage: $0 [--development | --check] [--work DIR] [--dist DIR]" >&2; exit 2 ;;
    esac
done

# The version, and whether the commit is a release, from the committed files alone.
cd "$root"
probe=$(mktemp -d "${TMPDIR:-/tmp}/quillet-version-XXXXXX")
trap 'rm -rf "$probe"' EXIT
git archive HEAD CMakeLists.txt CHANGELOG.md cmake | tar -x -C "$probe"
version=$(python3 "$probe/cmake/version.py" "$probe" | sed -n 's/^version=//p')
if python3 "$probe/cmake/version.py" "$probe" --check-release; then
    echo "HEAD is release $version"
    kind="release $version"
elif [ "$mode" = development ]; then
    kind="development build $version, not a release"
else
    [ "$mode" = release ] &&
        echo "No release made. (--development makes the downloads of this development build.)" >&2
    exit 1
fi
rm -rf "$probe"
trap - EXIT
if [ "$mode" = check ]; then
    exit 0
fi

# The files the tools make get the usual permissions whatever the caller's umask: CPack takes
# the modes of the Debian package's members from it.
umask 022

source "$root/scripts/packages.sh"
source "$root/scripts/builds.sh"
add_architecture arm64
install_missing "${build_packages[@]}" "${release_packages[@]}"

if [ -n "${QUILLET_GPG_KEY:-}" ]; then
    checksums="SHA256SUMS signed with OpenPGP key $QUILLET_GPG_KEY"
else
    checksums="SHA256SUMS not signed: QUILLET_GPG_KEY is not set"
fi
if [ -n "${QUILLET_SIGN_CERT:-}" ] && [ -n "${QUILLET_SIGN_KEY:-}" ]; then
    signing="signed with $QUILLET_SIGN_CERT"
elif [ -n "${QUILLET_SIGN_CERT:-}${QUILLET_SIGN_KEY:-}" ]; then
    echo "Signing needs both QUILLET_SIGN_CERT and QUILLET_SIGN_KEY." >&2
    exit 1
else
    signing="not signed: QUILLET_SIGN_CERT and QUILLET_SIGN_KEY are not set"
fi

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "Note: the working tree has uncommitted changes; the downloads are made from $commit" \
         "without them." >&2
fi
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
name="quillet-$version"

echo "=== source archive of $commit ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC')): $kind"
rm -rf "$work"
mkdir -p "$work"
bash "$root/scripts/source-archive.sh" "$work" >/dev/null
tar -xzf "$work/$name.tar.gz" -C "$work"
source_dir="$work/$name"

jobs=$(nproc)
echo "=== Linux program and Debian package"
quillet_source="$source_dir" configure_linux "$work/linux" -DQUILLET_BUILD_TESTS=OFF
cmake --build "$work/linux" -j"$jobs"
(cd "$work/linux" && cpack -G DEB -B "$work/linux/package" >/dev/null)

echo "=== Linux program and Debian package for arm64 (cross-built)"
quillet_source="$source_dir" configure_arm64 "$work/arm64" -DQUILLET_BUILD_TESTS=OFF
cmake --build "$work/arm64" -j"$jobs"
(cd "$work/arm64" && cpack -G DEB -B "$work/arm64/package" >/dev/null)

echo "=== Windows program, installer, portable zip and MSI ($signing)"
quillet_source="$source_dir" configure_windows "$work/windows" -DQUILLET_BUILD_TESTS=OFF
cmake --build "$work/windows" -j"$jobs" --target package_windows

amd64_deb="$work/linux/package/quillet_${version}_amd64.deb"
arm64_deb="$work/arm64/package/quillet_${version}_arm64.deb"
echo "=== checking the programs' protections"
dpkg-deb -x "$amd64_deb" "$work/linux/unpacked"
dpkg-deb -x "$arm64_deb" "$work/arm64/unpacked"
# Each packed copy is stripped; it is checked with the build's program it was made from.
python3 "$source_dir/tests/hardening/check_hardening.py" --source "$source_dir" \
    --objdump x86_64-w64-mingw32-objdump \
    "$work/linux/quillet" "$work/linux/unpacked/usr/lib/quillet/quillet" \
    "$work/arm64/quillet" "$work/arm64/unpacked/usr/lib/quillet/quillet" \
    "$work/windows/quillet.exe" "$work/windows/package/Quillet/quillet.exe"
echo "=== checking that the Windows downloads carry the notice of each library in quillet.exe"
python3 "$source_dir/tests/win32/check_notices.py" "$work/windows/quillet.map" \
    "$source_dir/win32/NOTICES.txt"
echo "=== checking the arm64 package: Debian's checker, and its program under qemu-user"
(cd "$source_dir/tests/package" &&
 QUILLET_DEB="$arm64_deb" QUILLET_E2E_OUTPUT="$work/arm64/e2e" PYTHONDONTWRITEBYTECODE=1 \
     python3 -m unittest -v test_emulated)

rm -rf "$dist"
mkdir -p "$dist"
downloads=("$amd64_deb" "$arm64_deb" "$work/windows/$name-setup.exe"
           "$work/windows/$name-portable.zip" "$work/windows/$name.msi" "$work/$name.tar.gz")
cp "${downloads[@]}" "$dist/"
(cd "$dist" && LC_ALL=C sha256sum -- * > SHA256SUMS)
cp -r "$work/windows/manifests" "$dist/manifests"
if [ -n "${QUILLET_GPG_KEY:-}" ]; then
    bash "$source_dir/scripts/sign-checksums.sh" "$dist/SHA256SUMS"
fi
echo "=== $dist: $kind ($signing; $checksums)"
cat "$dist/SHA256SUMS"
