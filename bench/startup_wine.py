#!/usr/bin/env python3
"""Start-up of quillet.exe under Wine against a bare Win32 window of the same size.

Both are built the same way (mingw-w64, static). Each is started several times on its own
Xvfb display, in the build folder's Wine prefix with its server kept running, on a table of
100 records (and once more on the 8 records of a fresh start); time to window is from the
start of `wine program.exe` to the MapNotify of its window, read from the X server. The
programs take turns, one round after another, and each waits for the last one's end to
settle. On a shared virtual machine a single start can take a third longer than the next one
of the same program, so besides the medians the table gives the fastest start of each (noise
only ever adds time) and the median of each round's own ratio. Sizes are of the stripped
executables. Prints Markdown tables.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import one_start, start_xvfb, table_dir  # noqa: E402


def stripped_size(executable):
    with tempfile.TemporaryDirectory() as directory:
        copy = os.path.join(directory, "stripped.exe")
        subprocess.run(["x86_64-w64-mingw32-strip", "-o", copy, executable], check=True)
        return os.path.getsize(copy)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quillet")
    parser.add_argument("bare_window")
    parser.add_argument("--runs", type=int, default=21)
    options = parser.parse_args()
    if not os.environ.get("WINEPREFIX"):
        sys.exit("WINEPREFIX must name a prefix made by scripts/windows-tests.sh")
    os.environ["WINEDEBUG"] = "-all"

    server, display_name = start_xvfb()
    cwd = table_dir()
    bare = os.path.abspath(options.bare_window)
    programs = {"quillet.exe": (["wine", os.path.abspath(options.quillet)], "Quillet"),
                "quillet.exe, 8 records": (["wine", os.path.abspath(options.quillet)], "Quillet"),
                "bare window": (["wine", bare], "Bare"),
                "bare window with text": (["wine", bare, "--text"], "Bare")}
    small_table = table_dir(records=8)
    results = {name: [] for name in programs}
    wineserver = subprocess.Popen(["wineserver", "-f", "-p"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
    try:
        # Wine's desktop process starts with the first window; then each takes turns.
        for command, title in programs.values():
            one_start(display_name, command, title, cwd)
        for _ in range(options.runs):
            for name, (command, title) in programs.items():
                where = small_table if name.endswith("8 records") else cwd
                results[name].append(one_start(display_name, command, title, where)[0])
                # Wine's server and the X server finish with the program just ended.
                time.sleep(0.5)
    finally:
        subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wineserver.wait()
        server.terminate()
        server.wait()

    times = {name: statistics.median(runs) * 1000 for name, runs in results.items()}
    fastest = {name: min(runs) * 1000 for name, runs in results.items()}
    sizes = {"quillet.exe": stripped_size(options.quillet), "bare window": stripped_size(bare)}
    print(f"| | Time to window: median of {options.runs} | fastest | Stripped size |")
    print("|---|---|---|---|")
    for name in programs:
        size = sizes.get(name)
        print(f"| {name} | {times[name]:.0f} ms | {fastest[name]:.0f} ms "
              f"| {f'{size / 1024:.0f} KiB' if size else ''} |")
    print()
    print("| Ratio | Fastest starts | Median of the rounds' ratios | Medians | Size |")
    print("|---|---|---|---|---|")
    for name, floor in (("quillet.exe, 8 records", "bare window"), ("quillet.exe", "bare window"),
                        ("quillet.exe", "bare window with text")):
        paired = statistics.median(q / b for q, b in zip(results[name], results[floor]))
        size_ratio = f"{sizes['quillet.exe'] / sizes['bare window']:.1f}" \
            if floor == "bare window" and name == "quillet.exe" else ""
        print(f"| {name} / {floor} | {fastest[name] / fastest[floor]:.2f} | {paired:.2f} "
              f"| {times[name] / times[floor]:.2f} | {size_ratio} |")


if __name__ == "__main__":
    main()
