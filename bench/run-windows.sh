#!/usr/bin/env bash
# Start-up and size of quillet.exe under Wine against a bare Win32 window built the same way,
# with 8 pairs in the table and with 100 in one run, as any program runs and with each program
# and Wine's server on one CPU; writes what it measured, with the machine's load, into the
# Windows section of bench/RESULTS.md. Needs the Windows build and its Wine prefix: run
# scripts/windows-tests.sh once first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build-win"
cmake --build "$dir" -j"$(nproc)" --target quillet bare_window_win32
export WINEPREFIX="$dir/wine-prefix"
figures=$(python3 "$root/bench/startup_wine.py" "$dir/quillet.exe" \
    "$dir/bench/bare_window_win32.exe" --runs 21)

results="$root/bench/RESULTS.md"
marker="## Start-up under Wine against a bare Win32 window"
cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
# Everything before the Windows section stays as bench/run.sh wrote it.
kept=$(sed "/^$marker/,\$d" "$results")
{
    echo "$kept"
    echo
    echo "$marker"
    echo
    echo "Regenerate with \`bash bench/run-windows.sh\` after \`bash scripts/windows-tests.sh\`; run it on"
    echo "a quiet machine. What start-up costs under Wine, and what was done about it:"
    echo "\`bench/wine-startup.md\`."
    echo
    echo "- Date: $(date -u +%Y-%m-%d)"
    echo "- Machine: ${cpu:-unknown CPU}, $(nproc) cores"
    echo "- Wine $(wine --version 2>/dev/null | sed 's/^wine-//'), $(x86_64-w64-mingw32-g++-posix --version | head -1)"
    echo "- The bare window is an empty native window of the converter's client size, built the"
    echo "  same way; both are static executables of the GUI subsystem. The fastest starts are"
    echo "  the figures to read (noise only adds time), with the median of the rounds' own ratios"
    echo "  beside them."
    echo "- Measured twice in the run: as any program runs, and with each program and Wine's server"
    echo "  on one CPU, where no request to the server waits for another processor to wake."
    echo
    echo "$figures"
} > "$results.new"
mv "$results.new" "$results"
sed -n "/^$marker/,\$p" "$results"
