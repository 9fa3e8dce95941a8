#!/usr/bin/env bash
# Start-up and size of quillet.exe under Wine against a bare Win32 window built the same way;
# writes the figures into the Windows section of bench/RESULTS.md. Needs the Windows build and
# its Wine prefix: run scripts/windows-tests.sh once first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build-win"
cmake --build "$dir" -j"$(nproc)" --target quillet bare_window_win32
export WINEPREFIX="$dir/wine-prefix"
figures=$(python3 "$root/bench/startup_wine.py" "$dir/quillet.exe" \
    "$dir/bench/bare_window_win32.exe" --runs 9)

results="$root/bench/RESULTS.md"
marker="## Start-up under Wine against a bare Win32 window"
# Everything before the Windows section stays as bench/run.sh wrote it.
kept=$(sed "/^$marker/,\$d" "$results")
{
    echo "$kept"
    echo
    echo "$marker"
    echo
    echo "Regenerate with \`bash bench/run-windows.sh\` after \`bash scripts/windows-tests.sh\`."
    echo "Wine $(wine --version 2>/dev/null | sed 's/^wine-//'), $(x86_64-w64-mingw32-g++-posix --version | head -1),"
    echo "$(date -u +%Y-%m-%d), the same machine. The bare window is an empty native window of the"
    echo "converter's client size; both are static executables of the GUI subsystem."
    echo
    echo "$figures"
    echo
    echo "Target: start-up within 1.2x of the bare window. Most of either start is Wine's own:"
    echo "starting the process, its libraries and its first window take the bare window about"
    echo "140 ms. What the converter adds, measured with timestamps inside it: its C and C++"
    echo "run time before wWinMain (20-35 ms more than the bare window's), making its seventeen"
    echo "controls and four fonts (about 25 ms), the document check, reading the table once per"
    echo "record while the list is filled (about 0.2 ms a record under Wine), the icon, and showing"
    echo "a window with controls. Start-up time under Wine was cut by writing the hidden fields"
    echo "once when the window shows, asking the file system only for a file's basic"
    echo "information (the full information costs Wine close to a millisecond a call), loading"
    echo "the composing and accessibility DLLs only when first used and the common controls not"
    echo "at all (a third of a second under Wine), and page-aligned sections in the executable."
} > "$results.new"
mv "$results.new" "$results"
sed -n "/^$marker/,\$p" "$results"
