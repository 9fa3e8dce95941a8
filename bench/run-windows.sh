#!/usr/bin/env bash
# Start-up and size of quillet.exe under Wine against a bare Win32 window built the same way;
# writes what it measured into the Windows section of bench/RESULTS.md, and nothing else: the
# reading of the figures below them is prose kept by hand. Needs the Windows build and its Wine
# prefix: run scripts/windows-tests.sh once first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build-win"
cmake --build "$dir" -j"$(nproc)" --target quillet bare_window_win32
export WINEPREFIX="$dir/wine-prefix"
figures=$(python3 "$root/bench/startup_wine.py" "$dir/quillet.exe" \
    "$dir/bench/bare_window_win32.exe" --runs 21)

results="$root/bench/RESULTS.md"
marker="## Start-up under Wine against a bare Win32 window"
reading="### Reading the Windows figures"
# Only the measured part of the Windows section is written anew: what comes before it stays as
# bench/run.sh wrote it, and the reading of the figures after it as it was written by hand.
before=$(sed "/^$marker/,\$d" "$results")
after=$(sed -n "/^$reading/,\$p" "$results")
{
    echo "$before"
    echo
    echo "$marker"
    echo
    echo "Regenerate with \`bash bench/run-windows.sh\` after \`bash scripts/windows-tests.sh\`."
    echo "Wine $(wine --version 2>/dev/null | sed 's/^wine-//'), $(x86_64-w64-mingw32-g++-posix --version | head -1),"
    echo "$(date -u +%Y-%m-%d), the same machine. The bare window is an empty native window of the"
    echo "converter's client size; both are static executables of the GUI subsystem."
    echo
    echo "$figures"
    if [ -n "$after" ]; then
        echo
        echo "$after"
    fi
} > "$results.new"
mv "$results.new" "$results"
sed -n "/^$marker/,/^$reading/p" "$results"
