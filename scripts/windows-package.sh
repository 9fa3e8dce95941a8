#!/usr/bin/env bash
# Makes the three downloads for Windows users: the installer (build-win/quillet-VERSION-setup.exe),
# the portable zip of the program's files (build-win/quillet-VERSION-portable.zip) and the MSI
# (build-win/quillet-VERSION.msi), cross-built with mingw-w64 and packed with Debian's nsis, zip
# and wixl (win32/package.sh), with their winget and Scoop manifests (build-win/manifests/).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
source "$root/scripts/builds.sh"
install_missing cmake make "${windows_packages[@]}"

dir="$root/build-win"
configure_windows "$dir"
cmake --build "$dir" -j"$(nproc)" --target package_windows
ls -l "$dir"/quillet-*-setup.exe "$dir"/quillet-*-portable.zip "$dir"/quillet-*.msi
