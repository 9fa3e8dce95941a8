#!/usr/bin/env bash
# Cross-builds the core and its tests for 64-bit Windows with mingw-w64 and runs the tests
# under Wine, headless: installs what is missing, builds in build-win/, and fails on any
# failed test. The Wine prefix lives in build-win/wine-prefix, so nothing outside the build
# directory is touched.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
install_missing cmake make "${windows_packages[@]}"

dir="$root/build-win"
jobs=$(nproc)
echo "=== windows cross build in $dir"
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_BUILD_UI=OFF >/dev/null
cmake --build "$dir" -j"$jobs" --target quillet_core_tests

export WINEPREFIX="$dir/wine-prefix"
export WINEDEBUG=-all
# No window may open: Wine runs console programs without a display, and the installers of
# its .NET and browser engines (which would ask for one) are not wanted here.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "=== creating the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    timeout 300 wineboot -u >/dev/null 2>&1
fi

echo "=== windows tests under Wine"
status=0
(cd "$dir/tests" && timeout 600 wine ./quillet_core_tests.exe) || status=$?
# Wine's server outlives the tests by a few seconds; wait for it so nothing is left running.
timeout 60 wineserver -w || wineserver -k || true
if [ "$status" -ne 0 ]; then
    echo "windows tests failed (exit status $status)" >&2
fi
exit "$status"
