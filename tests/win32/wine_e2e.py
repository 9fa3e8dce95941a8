"""Drives the real quillet.exe under Wine on Xvfb, as a person at the keyboard does.

The shared part (tests/harness/end_to_end.py) starts the program and checks how it ends; this
layer adds what is Wine's own. One Xvfb display per test class, one Wine prefix per build
folder (made by scripts/windows-tests.sh: Wine's own fonts copied in, unmanaged windows for a
quick exit). Keys go in through xdotool; what the program shows is read back from outside by
quillet_probe.exe, another program in the same prefix: texts with WM_GETTEXT, focus, caret,
accessible names through MSAA, the visible windows and the check dialog.
"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "harness"))
from end_to_end import (ACTION_TIMEOUT, EXIT_TIMEOUT, LIST_PROMPT, PLACEHOLDER,  # noqa: E402,F401
                        PLACEHOLDER_SAVED, START_TIMEOUT, EndToEndTestCase, Xvfb, crlf, record,
                        wait_until)

# The converter window's controls, by their names in its definition
# (converter/form1_definition.cpp), which the probe finds them by.
LEFT_NAME = "E_left_currency_text"
LEFT_AMOUNT = "E_left_currency_value"
RIGHT_NAME = "E_right_currency_text"
RIGHT_AMOUNT = "E_right_currency_value"
FACTOR = "E_conversie_factor"
PAIRS = "CB_currencies"

NOT_SHOWING = "(not showing)"


def windows_path(path):
    """The Windows name of a file of this machine: Wine's drive Z: is the root directory."""
    return "Z:" + str(path).replace("/", "\\")


class WineTestCase(EndToEndTestCase):
    @classmethod
    def setUpClass(cls):
        build = os.environ.get("QUILLET_WIN32_BUILD")
        if not build or not (Path(build) / "quillet.exe").is_file():
            raise AssertionError("QUILLET_WIN32_BUILD must name the Windows build folder")
        if not os.environ.get("WINEPREFIX"):
            raise AssertionError("WINEPREFIX must name the build folder's Wine prefix")
        cls.build = Path(build).resolve()
        cls.exe = cls.binary = cls.build / "quillet.exe"
        cls.probe_exe = cls.build / "quillet_probe.exe"
        cls.tmp = Path(tempfile.mkdtemp(prefix="quillet-wine-"))
        # Wine takes keys more slowly than a program of the display's own system.
        cls.display = Xvfb(cls.tmp / "xvfb.log", key_delay=60, type_delay=60)
        cls.env = dict(cls.display.env, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        cls.end_wine()
        # Wine's server and desktop start with the first program, which takes a few seconds;
        # the probe starts them here, so that no test waits for them.
        subprocess.run(["wine", str(cls.probe_exe), "windows"], env=cls.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=START_TIMEOUT)

    @classmethod
    def end_wine(cls):
        """Ends the prefix's Wine server and its desktop process: they belong to the display
        they started on, and a program of the next class would wait for them in vain."""
        for option in ("-k", "-w"):
            subprocess.run(["wineserver", option], env=cls.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30)

    @classmethod
    def tearDownClass(cls):
        cls.end_wine()
        cls.display.stop()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.work = Path(tempfile.mkdtemp(dir=self.tmp))
        self.start_dir = self.work / "start"
        self.start_dir.mkdir()
        super().setUp()

    # ------------------------------------------------------------------ the program

    def command_line(self, binary, arguments):
        return ["wine", str(binary), *arguments]

    def environment(self, env):
        return dict(self.env, **(env or {}))

    def output(self, program):
        """The end of what a program started by start() wrote to its output and errors."""
        return program.output()[-2000:]

    def start_main_window(self, *arguments, binary=None, cwd=None, env=None):
        """Starts the program and waits until its window has the focus in the left amount."""
        return self.start_until_ready(*arguments, binary=binary, cwd=cwd, env=env)[0]

    def main_window_ready(self, program):
        return self.probe("focus")[0] == LEFT_AMOUNT

    def wait_for_dialog(self, title=None, other_than=None):
        """caption, text 1, text 2, visible buttons, focused button of the check dialog (the
        one with this caption)."""
        def showing():
            shown = self.probe("dialog")[0]
            if shown == NOT_SHOWING:
                return None
            shown = shown.split("|")
            return shown if title in (None, shown[0]) else None

        return wait_until(showing, ACTION_TIMEOUT, f"the check dialog {title or ''}")

    def dismiss_dialog(self, shown, key):
        # The dialog may come back at once with another text: a wait for it to go could
        # miss the moment it was gone.
        self.key(key)

    # ------------------------------------------------------------------ looking from outside

    # The probe's commands that act on the program; the others only read, and so may be
    # asked again. Putting a text on the clipboard acts, but twice does what once does.
    ACTING_COMMANDS = {"close", "endsession", "hold", "post", "send", "settext", "savecontrol"}

    def probe(self, *commands):
        repeatable = not self.ACTING_COMMANDS & set(map(str, commands))
        code, text, errors = self.run_wine(self.probe_exe, *commands, repeatable=repeatable)
        if code != 0:
            raise AssertionError(f"probe {commands} failed with {code}: {text!r} {errors!r}")
        return text.replace("\r\n", "\n").split("\n")[:-1]

    def run_wine(self, *arguments, repeatable=False):
        """Runs a Windows program to its end: its exit code, output and the end of its errors.
        A repeatable one that ended without a word, as a Wine process now and then does before
        its program has run, is asked once more."""
        for _ in range(2 if repeatable else 1):
            # The output goes through files, not pipes: a service that Wine starts on the
            # program's behalf (the COM service for MSAA) inherits its output and would hold a
            # pipe open.
            with tempfile.TemporaryFile(dir=self.tmp) as output, \
                    tempfile.TemporaryFile(dir=self.tmp) as errors:
                result = subprocess.run(["wine", *map(str, arguments)], env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=output, stderr=errors,
                                        timeout=ACTION_TIMEOUT)
                output.seek(0)
                errors.seek(0)
                text = output.read().decode("utf-8", errors="replace")
                error_text = errors.read().decode("utf-8", errors="replace")[-2000:]
            if result.returncode == 0 or text.strip() or error_text.strip():
                break
        return result.returncode, text, error_text

    def text(self, control):
        return self.probe("text", control)[0]

    def texts(self, *controls):
        return self.probe(*[part for control in controls for part in ("text", control)])

    def wait_text(self, control, expected):
        wait_until(lambda: self.text(control) == expected, ACTION_TIMEOUT,
                   f"control {control} to read {expected!r}")

    def wait_focus(self, control):
        wait_until(lambda: self.probe("focus")[0] == control, ACTION_TIMEOUT,
                   f"the focus in control {control}")

    def type_factor_from_the_left_amount(self, text):
        """From the left amount, where the window starts, backwards past the list to the factor,
        whose text is selected on entry, typing over it. No name field is left on the way:
        leaving one would save and show the pair again as the table holds it now."""
        self.wait_focus(LEFT_AMOUNT)
        self.key("shift+Tab", "shift+Tab")
        self.wait_focus(FACTOR)
        self.type(text)
        self.wait_text(FACTOR, text)

    def wait_dialog(self):
        """caption, text 1, text 2, visible buttons, focused button of the check dialog."""
        return self.wait_for_dialog()

    # ------------------------------------------------------------------ what a person does

    def click(self, x, y):
        self.display.click_at_screen(x, y)

    def click_client(self, x, y):
        """A click at a point of the converter window's client area."""
        _, _, _, _, client_left, client_top = map(int, self.probe("rect")[0].split())
        self.click(client_left + x, client_top + y)

    def click_close_box(self):
        """A click on the close box, at the right end of the window's caption."""
        left, top, right, _, client_left, client_top = map(int, self.probe("rect")[0].split())
        border = client_left - left
        caption = client_top - top - border
        self.click(right - border - caption // 2, top + border + caption // 2)


class HeldFile:
    """A file held open by another Windows program (the probe) until release(): for writing,
    as an editor holds a table or a scanner a program, or for reading with the sharing given
    ("read", "read-write", "read-write-delete"), as a viewer or a sync client does."""

    def __init__(self, test, path, sharing=None):
        self.mark = test.work / "holding"
        self.mark.write_text("")
        self.holder = subprocess.Popen(
            ["wine", str(test.probe_exe), "hold", windows_path(path), windows_path(self.mark)] +
            ([sharing] if sharing else []),
            env=test.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        test.addCleanup(self.release)
        test.assertEqual(self.holder.stdout.readline().strip(), b"held")

    def release(self):
        if self.mark.exists():
            self.mark.unlink()
        if self.holder.poll() is None:
            self.holder.wait(timeout=20)
        self.holder.stdout.close()
