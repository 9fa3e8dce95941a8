#!/usr/bin/env bash
# Makes the two downloads for Windows users: the installer (build-win/quillet-VERSION-setup.exe)
# and the portable zip of the program's files (build-win/quillet-VERSION-portable.zip),
# cross-built with mingw-w64 and packed with Debian's nsis and zip (win32/package.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
source "$root/scripts/builds.sh"
install_missing cmake make "${windows_packages[@]}"

dir="$root/build-win"
configure_windows "$dir"
cmake --build "$dir" -j"$(nproc)" --target package_windows
ls -l "$dir"/quillet-*-setup.exe "$dir"/quillet-*-portable.zip
