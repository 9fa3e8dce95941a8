#!/usr/bin/env bash
# Makes the screenshots in docs/screenshots/ from the real programs on Xvfb: the converter
# window on Linux and on Windows (under Wine), and the check dialog of each. Builds the Linux
# program (build/) and the Windows one with its Wine prefix (build-win/) first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
source "$root/scripts/builds.sh"
install_missing "${build_packages[@]}" xvfb xdotool x11-utils imagemagick python3 \
    "${windows_packages[@]}"

configure_linux "$root/build"
cmake --build "$root/build" -j"$(nproc)" --target quillet
if [ ! -f "$root/build-win/wine-prefix/system.reg" ]; then
    bash "$root/scripts/windows-tests.sh"
fi
cmake --build "$root/build-win" -j"$(nproc)" --target quillet quillet_probe
python3 "$root/scripts/screenshots.py" "$root/build" "$root/build-win" "$root/docs/screenshots"
