#!/usr/bin/env bash
# Makes the two downloads for Windows users: the installer (build-win/quillet-VERSION-setup.exe)
# and the portable zip of the program's files (build-win/quillet-VERSION-portable.zip),
# cross-built with mingw-w64 and packed with Debian's nsis and zip (win32/package.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
install_missing cmake make "${windows_packages[@]}"

dir="$root/build-win"
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)" --target package_windows
ls -l "$dir"/quillet-*-setup.exe "$dir"/quillet-*-portable.zip
