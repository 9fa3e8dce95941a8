#!/usr/bin/env python3
"""Makes the README's screenshots from the real programs on a private Xvfb display: the
converter window on Linux (Qt) and on Windows (under Wine), and the check dialog of each.
Run through scripts/screenshots.sh, which builds what is needed first.

Usage: screenshots.py LINUX_BUILD WINDOWS_BUILD OUTPUT_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from quillet_e2e import XDisplay, record, wait_until  # noqa: E402

TABLE = (record("------------", "NLG", "EUR", "0.45378") +
         record("------------", "DEM", "EUR", "0.51129") +
         record("------------", "USD", "EUR", "0.9215") +
         record("------------", "GBP", "EUR", "1.1628"))


def main():
    linux_build, windows_build, output = (Path(argument).resolve() for argument in sys.argv[1:4])
    output.mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix="quillet-shots-"))
    display = XDisplay(work / "xvfb.log")
    wine_env = dict(display.env, WINEPREFIX=str(windows_build / "wine-prefix"),
                    WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    linux_env = dict(display.env, QT_QPA_PLATFORM="xcb",
                     XDG_RUNTIME_DIR=str(work))
    try:
        start = work / "start"
        start.mkdir()
        (start / "quillet.cfg").write_bytes(TABLE)

        def window(title, program):
            def found():
                if program.poll() is not None:
                    raise RuntimeError(f"the program ended before {title!r} showed")
                result = display.run("xdotool", "search", "--onlyvisible", "--name",
                                     f"^{title}$", check=False)
                return result.stdout.split()[0] if result.stdout.split() else None
            return wait_until(found, 30, title)

        def shoot(window_id, name):
            time.sleep(0.8)  # the first paint
            display.run("import", "-window", window_id, "-strip", str(output / name))

        def converter(command, env, name, close):
            program = subprocess.Popen(command, cwd=start, env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shown = window("Quillet", program)
            display.run("xdotool", "windowfocus", "--sync", shown, check=False)
            time.sleep(0.5)
            display.run("xdotool", "type", "--delay", "60", "250")
            shoot(shown, name)
            close(shown)
            program.wait(timeout=20)

        def check_dialog(binary, command, env, title, name):
            folder = work / name.split("-")[0] / "Quillet"
            folder.mkdir(parents=True)
            for file in (binary.name, "quillet.ico"):
                shutil.copy2(binary.parent / file, folder / file)
            program = subprocess.Popen([*command, str(folder / binary.name)], cwd=start, env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shown = window(title, program)
            shoot(shown, name)
            program.kill()
            program.wait(timeout=20)

        converter([str(linux_build / "quillet")], linux_env, "linux-main.png",
                  lambda shown: display.close_window(int(shown)))
        check_dialog(linux_build / "quillet", [], linux_env, "  Check while file open procedure",
                     "linux-check.png")
        converter(["wine", str(windows_build / "quillet.exe")], wine_env, "windows-main.png",
                  lambda shown: subprocess.run(["wine", str(windows_build / "quillet_probe.exe"),
                                                "close"], env=wine_env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, timeout=30))
        check_dialog(windows_build / "quillet.exe", ["wine"], wine_env,
                     "  Check while file open procedure", "windows-check.png")
    finally:
        subprocess.run(["wineserver", "-k"], env=wine_env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        display.stop()
        shutil.rmtree(work, ignore_errors=True)
    for shot in sorted(output.glob("*.png")):
        print(shot, os.path.getsize(shot), "bytes")


if __name__ == "__main__":
    main()
