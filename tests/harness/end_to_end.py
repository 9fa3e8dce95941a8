"""What the two end-to-end suites share: the program's files, its start and end, its dialogs,
the display it runs on and the keys a person presses there.

The Linux suite (tests/e2e/quillet_e2e.py) and the Windows suite under Wine
(tests/win32/wine_e2e.py) each add a small layer of their own: the command that starts the
program, the moment its window is ready, where a dialog is found, and how what the program
shows is read back: through the accessibility bus on Linux, through the probe's MSAA and
WM_GETTEXT under Wine. Neither layer types a key or moves the focus to read a field.
"""

import errno
import os
import select
import shutil
import subprocess
import time
import unittest
from pathlib import Path

# Bounded waits. Generous, because the suites run against a sanitizer build and under Wine,
# which start and react several times slower.
START_TIMEOUT = 30.0
ACTION_TIMEOUT = 15.0
EXIT_TIMEOUT = 20.0
POLL = 0.05

LIST_PROMPT = "Click to choose currencies"

SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")

# The files of the program's folder: the program refuses to run without the other two.
COMPANIONS = ("quillet.doc", "quillet.ico")


def crlf(*lines):
    """A table file's bytes: every line ends in CR LF."""
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def record(first, left, right, factor):
    return crlf(first, left, right, factor)


PLACEHOLDER = record("------------", " ??", " ??", "0")
PLACEHOLDER_SAVED = record("------------", " ??", " ??", " 0.00000000000000E+0000")


def wait_until(condition, timeout, what):
    """Polls condition() until it returns something true; fails the test at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL)


class Xvfb:
    """A private Xvfb server; the display number comes from Xvfb itself (-displayfd). Keys and
    clicks go in through xdotool, with a pause after each key that the program's system needs
    to take them one by one."""

    def __init__(self, log_path, key_delay=30, type_delay=40):
        self.key_delay = key_delay
        self.type_delay = type_delay
        read_end, write_end = os.pipe()
        self._log = open(log_path, "wb")
        self.process = subprocess.Popen(
            # -noreset: the helpers (xdotool, xclip) connect and leave all the time; without
            # it the server resets whenever the last of them leaves, and a program that
            # connects during a reset is turned away.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self._log, stderr=subprocess.STDOUT,
            start_new_session=True)
        os.close(write_end)
        try:
            number = self._read_display_number(read_end)
        except BaseException:
            os.close(read_end)
            self.stop()
            raise
        os.close(read_end)
        self.name = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.name)

    def _read_display_number(self, fd):
        text = b""
        deadline = time.monotonic() + START_TIMEOUT
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError("Xvfb did not report a display number in time")
            ready, _, _ = select.select([fd], [], [], remaining)
            if ready:
                chunk = os.read(fd, 64)
                if not chunk:
                    raise AssertionError(f"Xvfb ended at start, exit code {self.process.poll()}")
                text += chunk
        return int(text.strip())

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)
        self._log.close()

    def run(self, *command, check=True, timeout=ACTION_TIMEOUT):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed ({result.returncode}): "
                                 f"{result.stderr.strip()}")
        return result

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", str(self.key_delay), *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", str(self.type_delay), text)

    def click_at_screen(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def screenshot(self, path):
        self.run("import", "-display", self.name, "-window", "root", str(path))


class Program:
    """A run of the program (or of a program that starts it), its output kept in a log."""

    def __init__(self, command, cwd, env, log_path):
        self._log = open(log_path, "wb")
        self.log_path = log_path
        deadline = time.monotonic() + ACTION_TIMEOUT
        while True:
            try:
                self.process = subprocess.Popen(
                    command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=self._log,
                    stderr=subprocess.STDOUT, start_new_session=True)
                break
            except OSError as error:
                # A freshly copied program can be "busy" for a moment: a child that another
                # thread of the test forked while the copy was open for writing still holds
                # it until that child execs.
                if error.errno != errno.ETXTBSY or time.monotonic() >= deadline:
                    raise
                time.sleep(POLL)

    @property
    def pid(self):
        return self.process.pid

    @property
    def returncode(self):
        return self.process.returncode

    def poll(self):
        return self.process.poll()

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=EXIT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout:.0f} s") from None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)
        self._log.close()

    def output(self):
        self._log.flush()
        return Path(self.log_path).read_bytes().decode("utf-8", "replace")


class EndToEndTestCase(unittest.TestCase):
    """The parts of a test that do not depend on the system. A system's layer sets
    self.binary (the built program), self.display (an Xvfb), self.work (this test's own
    folder) and self.start_dir, and says how the program is started (command_line,
    environment), when its window is ready (main_window_ready, start_main_window) and how a
    dialog is found and answered (wait_for_dialog, dismiss_dialog)."""

    # The name of the folder program_copy makes in the test's folder.
    program_folder = "program"
    # How long the program may take to show its window.
    start_timeout = START_TIMEOUT

    def setUp(self):
        self.programs = []
        self.addCleanup(self._stop_programs)

    def _stop_programs(self):
        for program in self.programs:
            if isinstance(program, Program):
                program.stop()
            else:
                # A process a test started itself and added with its log, as (process, log).
                process, log = program
                if process.poll() is None:
                    process.kill()
                    process.wait(timeout=10)
                log.close()

    # ------------------------------------------------------------------ the program

    def program_copy(self, folder=None):
        """A program folder of our own (program, document, icon) that a test may alter: the
        folder given, made as needed, or one in the test's folder."""
        folder = Path(folder) if folder else self.work / self.program_folder
        folder.mkdir(parents=True)
        for name in (self.binary.name, *COMPANIONS):
            shutil.copy2(self.binary.parent / name, folder / name)
        return folder / self.binary.name

    def command_line(self, binary, arguments):
        """The command line that runs binary with these arguments on this system."""
        return [str(binary), *arguments]

    def environment(self, env):
        """The program's environment: the system's, with the test's additions in env."""
        return dict(self.display.env, **(env or {}))

    def start(self, *arguments, cwd=None, binary=None, env=None):
        """Starts the program (or binary) from the start directory; returns its Program."""
        program = Program(self.command_line(binary or self.binary, arguments),
                          cwd or self.start_dir, self.environment(env),
                          self.work / f"program-{len(self.programs)}.log")
        self.programs.append(program)
        return program

    def start_until_ready(self, *arguments, cwd=None, binary=None, env=None):
        """Starts the program and waits until main_window_ready(program) says it is ready;
        returns the program and what main_window_ready returned."""
        program = self.start(*arguments, cwd=cwd, binary=binary, env=env)

        def ready():
            if not program.running():
                raise AssertionError(f"the program ended with {program.returncode} before "
                                     f"its window showed; its output:\n{program.output()}")
            return self.main_window_ready(program)

        return program, wait_until(ready, self.start_timeout, "the main window")

    def main_window_ready(self, program):
        raise NotImplementedError

    def assert_exit(self, program, code):
        """The program ends with this exit code and without a sanitizer's report."""
        status = program.wait(EXIT_TIMEOUT)
        output = program.output()
        self.assertEqual(status, code, f"exit code; program output:\n{output}")
        for marker in SANITIZER_MARKERS:
            self.assertNotIn(marker, output, "sanitizer report in the program output")

    # ------------------------------------------------------------------ what a person does

    def key(self, *keys):
        self.display.key(*keys)

    def type(self, text):
        self.display.type(text)

    def answer_dialog(self, title=None, other_than=None, key="Return"):
        """Waits for a dialog of the program (the one with this title, and not the window
        other_than), presses the key in it as a person would, and returns what the system's
        layer found of the dialog."""
        dialog = self.wait_for_dialog(title, other_than)
        self.dismiss_dialog(dialog, key)
        return dialog

    def wait_for_dialog(self, title, other_than):
        raise NotImplementedError

    def dismiss_dialog(self, dialog, key):
        raise NotImplementedError
