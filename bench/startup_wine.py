#!/usr/bin/env python3
"""Start-up of quillet.exe under Wine against a bare Win32 window of the same size.

Both are built the same way (mingw-w64, static). Each is started several times on its own
Xvfb display, in the build folder's Wine prefix with its server kept running: quillet.exe on
a table of 8 pairs (what a fresh start creates) and on one of 100 (the most it accepts), in
the same run. Time to window is from the start of `wine program.exe` to the MapNotify of its
window, read from the X server. The programs take turns, one round after another, and each
waits for the last one's end to settle. On a shared machine a single start can take a third
longer than the next one of the same program, so besides the medians the tables give the
fastest start of each (noise only ever adds time) and the median of each round's own ratio.
Sizes are of the stripped executables. The load average when the run begins and ends says how
busy the machine was.

All of it is measured twice in the run: as any program runs, and with each program and Wine's
server on one CPU. Each request a program makes to Wine's server is a wake-up of another
process; where that process waits on another CPU, the wake-up costs what the processor takes to
leave its idle state: on the virtual machine this was written on, ten times the request itself.
On one CPU no request wakes another processor, so that measurement keeps what the programs
themselves cost. Prints Markdown: only what this run measured.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import on_cpus, one_start, start_xvfb, table_dir  # noqa: E402


def stripped_size(executable):
    with tempfile.TemporaryDirectory() as directory:
        copy = os.path.join(directory, "stripped.exe")
        subprocess.run(["x86_64-w64-mingw32-strip", "-o", copy, executable], check=True)
        return os.path.getsize(copy)


# Start-up within this much of the bare window's.
TARGET = 1.2


def measure(display_name, programs, runs, cpus=None):
    """Each program's times to window over the rounds, in a fresh Wine server; with cpus, the
    server and every program run on those CPUs only."""
    results = {name: [] for name in programs}
    wineserver = subprocess.Popen(["wineserver", "-f", "-p"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, preexec_fn=on_cpus(cpus))
    try:
        # Wine's desktop process starts with the first window; then each takes turns.
        for command, title, where in programs.values():
            one_start(display_name, command, title, where, cpus)
        for _ in range(runs):
            for name, (command, title, where) in programs.items():
                results[name].append(one_start(display_name, command, title, where, cpus)[0])
                # Wine's server and the X server finish with the program just ended.
                time.sleep(0.5)
    finally:
        subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wineserver.wait()
    return results


def report(results, runs, sizes):
    """The tables of one measurement and the verdict on the target."""
    medians = {name: statistics.median(times) * 1000 for name, times in results.items()}
    fastest = {name: min(times) * 1000 for name, times in results.items()}
    print(f"| | Time to window: median of {runs} | fastest | Stripped size |")
    print("|---|---|---|---|")
    for name in results:
        size = sizes.get(name.split(",")[0])
        shown = f"{size / 1024:.0f} KiB" if size and not name.endswith("100 pairs") else ""
        print(f"| {name} | {medians[name]:.0f} ms | {fastest[name]:.0f} ms | {shown} |")
    print()
    print("| Ratio | Fastest starts | Median of the rounds' ratios | Medians |")
    print("|---|---|---|---|")
    ratios = {}
    for name, floor in (("quillet.exe, 8 pairs", "bare window"),
                        ("quillet.exe, 100 pairs", "bare window"),
                        ("quillet.exe, 100 pairs", "bare window with text")):
        paired = statistics.median(q / b for q, b in zip(results[name], results[floor]))
        ratios[name, floor] = (fastest[name] / fastest[floor], paired)
        print(f"| {name} / {floor} | {ratios[name, floor][0]:.2f} | {paired:.2f} "
              f"| {medians[name] / medians[floor]:.2f} |")
    print()
    verdicts = []
    for pairs in (8, 100):
        quickest, paired = ratios[f"quillet.exe, {pairs} pairs", "bare window"]
        met = "within" if max(quickest, paired) <= TARGET else "over"
        verdicts.append(f"with {pairs} pairs {quickest:.2f} (fastest) and {paired:.2f} (median "
                        f"of the rounds' ratios), {met} the target")
    print(textwrap.fill(f"Target: start-up within {TARGET} of the bare window. Measured: "
                        f"{verdicts[0]}; {verdicts[1]}.", width=96))
    print()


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
    quillet = ["wine", os.path.abspath(options.quillet)]
    bare = os.path.abspath(options.bare_window)
    # Each program with the folder it starts in: the table of its pairs, or none.
    programs = {"quillet.exe, 8 pairs": (quillet, "Quillet", table_dir(records=8)),
                "quillet.exe, 100 pairs": (quillet, "Quillet", table_dir(records=100)),
                "bare window": (["wine", bare], "Bare", tempfile.mkdtemp()),
                "bare window with text": (["wine", bare, "--text"], "Bare", tempfile.mkdtemp())}
    # The last CPU this script may use; Xvfb stays where the system puts it.
    one_cpu = {max(os.sched_getaffinity(0))}
    load_before = os.getloadavg()
    try:
        anywhere = measure(display_name, programs, options.runs)
        together = measure(display_name, programs, options.runs, one_cpu)
    finally:
        server.terminate()
        server.wait()
    load_after = os.getloadavg()

    sizes = {"quillet.exe": stripped_size(options.quillet), "bare window": stripped_size(bare)}
    print("As any program runs:")
    print()
    report(anywhere, options.runs, sizes)
    print(f"With each program and Wine's server on one CPU (CPU {min(one_cpu)}):")
    print()
    report(together, options.runs, sizes)
    print(f"Size: quillet.exe is {sizes['quillet.exe'] / sizes['bare window']:.1f} times the "
          "bare window.")
    print()
    print(textwrap.fill("Load average over a minute when the run began and when it ended: "
                        f"{load_before[0]:.1f} and {load_after[0]:.1f}, on {os.cpu_count()} "
                        "cores.", width=96))


if __name__ == "__main__":
    main()
