#!/usr/bin/env bash
# Cross-builds Quillet for 64-bit Windows with mingw-w64 (the core's tests, quillet.exe, the
# probe the window tests read it with, the installer and the portable zip) and runs the tests
# under Wine: the core's tests, the real program on Xvfb, and the installer's round trip.
# Installs what is missing, builds in build-win/, and fails on any failed test. The Wine prefix
# lives in build-win/wine-prefix, so nothing outside the build directory is touched. Options
# go to CMake (the test command turns QUILLET_WERROR on).
#   bash scripts/windows-tests.sh [OPTION...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
source "$root/scripts/builds.sh"
install_missing cmake make python3 "${windows_packages[@]}"

dir="$root/build-win"
jobs=$(nproc)
echo "=== windows cross build in $dir"
configure_windows "$dir" "$@"
cmake --build "$dir" -j"$jobs"

export WINEPREFIX="$dir/wine-prefix"
export WINEDEBUG=-all
# The installers of Wine's .NET and browser engines (which would ask for a display) are not
# wanted here.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix counts as made once the last step below has run: one left half-made by a run cut
# short, or made by an earlier version of this script without these settings, is made anew.
ready="$WINEPREFIX/.quillet-prefix-ready"
if [ ! -f "$ready" ]; then
    echo "=== creating the Wine prefix $WINEPREFIX"
    (unset DISPLAY WAYLAND_DISPLAY; wineserver -k >/dev/null 2>&1 || true)
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    (unset DISPLAY WAYLAND_DISPLAY; timeout 300 wineboot -u >/dev/null 2>&1)
    # Wine's own bitmap fonts ("MS Sans Serif", "Courier", "Small Fonts", "System") and
    # Marlett for the caption buttons: Debian's Wine does not look for them where fonts-wine
    # puts them.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    # Windows that no window manager manages: without one (Xvfb), a managed window makes
    # every program wait seconds at its end.
    (unset DISPLAY WAYLAND_DISPLAY
     timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
         >/dev/null 2>&1)
    # The user's folders are links to the home directory; the tests make tables in
    # Documents, which must stay inside the prefix.
    for folder in "$WINEPREFIX/drive_c/users/$(id -un)"/*; do
        if [ -L "$folder" ]; then
            rm "$folder"
            mkdir "$folder"
        fi
    done
    timeout 60 wineserver -w || true
    touch "$ready"
fi

# A test run cut short may have left the prefix at another DPI (test_program.HighDpi) or
# posing as an older Windows (test_installer).
(unset DISPLAY WAYLAND_DISPLAY
 timeout 60 wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
 timeout 60 wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 || true)

echo "=== windows tests under Wine"
status=0
# The tests share the prefix and take turns (CTest resource lock); Wine's server is ended
# between the window tests' classes.
ctest --test-dir "$dir" --output-on-failure || status=$?
# Wine's server outlives the tests by a few seconds; wait for it so nothing is left running.
timeout 60 wineserver -w || wineserver -k || true
if [ "$status" -ne 0 ]; then
    echo "windows tests failed (exit status $status)" >&2
fi
exit "$status"
