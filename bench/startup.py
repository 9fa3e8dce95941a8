#!/usr/bin/env python3
"""Start-up cost of the converter against a bare Qt window of the same size.

The bare window is the floor: a Qt Widgets program that shows a window and nothing in it.
A second reference, the same window with one line of text, shows what initialising fonts
costs any program that shows text, which the empty window never does.

Each program is started several times on its own Xvfb display (no window manager), on a table
of 100 records. Time to window is measured from the start of the process to the MapNotify of
its top-level window, read straight from the X server; peak memory is the process's VmHWM once
the window is up. Prints a Markdown table; with --json, a JSON object instead.
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
xlib.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-noreset",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline or not select.select([read_end], [], [], 1)[0] and server.poll() is not None:
            server.kill()
            raise RuntimeError("Xvfb did not start")
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def on_cpus(cpus):
    """What a child process runs before its program to keep to those CPUs; None for any."""
    return (lambda: os.sched_setaffinity(0, cpus)) if cpus else None


def one_start(display_name, command, title, cwd, cpus=None):
    """Seconds from the start of command to the MapNotify of its window titled title, and the
    peak memory in KiB; with cpus, the program runs on those CPUs only."""
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open " + display_name)
    try:
        xlib.XSelectInput(display, xlib.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
        xlib.XFlush(display)
        env = dict(os.environ, DISPLAY=display_name)
        env.pop("QT_QPA_PLATFORM", None)
        started = time.perf_counter()
        program = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, preexec_fn=on_cpus(cpus))
        fd = xlib.XConnectionNumber(display)
        deadline = started + 30
        event = XEvent()
        mapped = None
        while mapped is None:
            if time.perf_counter() > deadline or program.poll() is not None:
                program.kill()
                raise RuntimeError(f"{title}: no window within 30 s")
            if not xlib.XPending(display):
                select.select([fd], [], [], 0.05)
                continue
            xlib.XNextEvent(display, ctypes.byref(event))
            if event.type != MAP_NOTIFY:
                continue
            name = ctypes.c_char_p()
            if xlib.XFetchName(display, event.xmap.window, ctypes.byref(name)) and name.value == title.encode():
                mapped = time.perf_counter() - started
        # Let the first paint settle before reading the peak.
        time.sleep(0.3)
        peak = peak_kib(program.pid)
        program.kill()
        program.wait()
        return mapped, peak
    finally:
        xlib.XCloseDisplay(display)


def table_dir(records=100):
    directory = tempfile.mkdtemp(prefix="quillet-startup-")
    with open(os.path.join(directory, "quillet.cfg"), "wb") as table:
        for i in range(1, records + 1):
            table.write(f"------------\r\nCUR{i}\r\nEUR\r\n{1 + i / 7:.14E}\r\n".encode())
    return directory


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quillet")
    parser.add_argument("bare_window")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--json", action="store_true")
    options = parser.parse_args()
    options.quillet = os.path.abspath(options.quillet)
    options.bare_window = os.path.abspath(options.bare_window)

    server, display_name = start_xvfb()
    cwd = table_dir()
    programs = {"quillet": ([options.quillet], "Quillet"),
                "bare": ([options.bare_window], "Bare"),
                "bare with text": ([options.bare_window, "--text"], "Bare")}
    results = {name: [] for name in programs}
    try:
        # Warm the page cache and font cache once for each, then take turns.
        for command, title in programs.values():
            one_start(display_name, command, title, cwd)
        for _ in range(options.runs):
            for name, (command, title) in programs.items():
                results[name].append(one_start(display_name, command, title, cwd))
    finally:
        server.terminate()
        server.wait()

    summary = {}
    for name, runs in results.items():
        summary[name] = {"ms": statistics.median(t for t, _ in runs) * 1000,
                         "peak_kib": statistics.median(m for _, m in runs)}
    for floor, key in (("bare", ""), ("bare with text", "_text")):
        summary["time_ratio" + key] = summary["quillet"]["ms"] / summary[floor]["ms"]
        summary["memory_ratio" + key] = summary["quillet"]["peak_kib"] / summary[floor]["peak_kib"]
    summary["runs"] = options.runs
    if options.json:
        json.dump(summary, sys.stdout, indent=2)
        print()
        return
    print(f"| | Time to window (median of {options.runs}) | Peak memory (median) |")
    print("|---|---|---|")
    for name in programs:
        print(f"| {name} | {summary[name]['ms']:.1f} ms | {summary[name]['peak_kib'] / 1024:.1f} MiB |")
    print(f"| quillet / bare | {summary['time_ratio']:.2f} | {summary['memory_ratio']:.2f} |")
    print(f"| quillet / bare with text | {summary['time_ratio_text']:.2f} | "
          f"{summary['memory_ratio_text']:.2f} |")


if __name__ == "__main__":
    main()
