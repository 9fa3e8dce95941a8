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
    "$dir/bench/bare_window_win32.exe" --runs 21)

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
    cat <<'TEXT'
Target: start-up within 1.2x of the bare window, for a fresh start (the 8 records of the
table the program creates). Most of either start is Wine's own: starting the process and its
libraries takes about 90 ms before either program's first line runs, and making the first
window about 45 ms more. What the converter adds, about 21 ms in all, measured with
timestamps inside it: making its eleven controls (about 3.5 ms for the five fields, 6.5 ms
for the list, whose drop-down part is a top-level window with an X window of its own, 1 ms
for the footer), giving them their fonts (about 5 ms: each control measures itself anew),
the document check and the table's first reading (under 1 ms), filling the list (2 ms for
8 pairs), the icon (1.5 ms: the file read twice and three images made), and the window's
own icon. Filling the list reads the table once per pair, and each read opens the file,
which costs Wine about 0.2 ms (three requests to its server), so the 100 pairs of the
largest table the program accepts add some 20 ms to a fresh start; that is the figure over
the target.

On this machine one start of a program can take a third longer than the next; the drift
is larger than the converter's own share. The fastest starts are the figures to read (noise
only adds time), with the median of the rounds' own ratios beside them.

Start-up under Wine was cut by painting the panels and the amounts' labels in the window
rather than making them controls (each control costs Wine the better part of a millisecond
to make), making the window in its place and at its size (each later move or resize of a
top-level window is a round of X requests), keeping the controls' data in their user data
rather than in window properties (each read of a property is a request to Wine's server),
giving the list's drop-down part a height of whole entries (CBS_NOINTEGRALHEIGHT, which
spares Wine several sizings of its window), giving the window class its own small icon,
writing the hidden fields once when the window shows, asking the file system only for a
file's basic information (the full information also asks for the volume's serial number, a
call to Wine's mount manager of close to a millisecond, once per record the list reads),
loading the composing and accessibility DLLs only when first used and the common controls
not at all (a third of a second under Wine), and page-aligned sections in the executable.

The check dialog's window is made when it is first shown, not at start-up: made at start-up,
it put a fresh start at 1.27 (fastest) and 1.34 (median of the rounds' ratios) of the bare
window, against 1.15 and 1.17 in the same hour. Three other savings were measured the same
way and showed nothing above the noise, so they were dropped: telling Wine that the bitmap
faces are not smoothed (1.15 and 1.16), setting the list's heights only when its font had not
given them (1.25 and 1.19, against 1.20 and 1.18), and moving the controls only when the DPI
changes (1.21 and 1.20).
TEXT
} > "$results.new"
mv "$results.new" "$results"
sed -n "/^$marker/,\$p" "$results"
