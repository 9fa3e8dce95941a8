#!/usr/bin/env bash
# Builds Quillet and starts it. The table file is quillet.cfg in the directory you start this
# from, or the file named by the first argument.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
source "$root/scripts/builds.sh"
install_missing "${build_packages[@]}"

configure_linux "$root/build"
cmake --build "$root/build" --target quillet -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
Quillet is built ($root/build/quillet), but there is no display to show its window
(neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it on a desktop session, or under a virtual X server:
    xvfb-run -a bash scripts/run.sh
MSG
    exit 1
fi
exec "$root/build/quillet" "$@"
