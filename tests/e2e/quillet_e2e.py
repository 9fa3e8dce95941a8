"""Drives the built program the way a person at the keyboard does.

Each test gets its own Xvfb display, a fresh start directory and, where it needs one, its
own copy of the program directory. Keys and mouse clicks go in through xdotool; what a field
shows is read back by selecting it and copying it to the clipboard. A watcher notes every
top-level window that becomes visible, so a test can say exactly which windows a person saw,
in which order.
"""

import ctypes
import errno
import os
import re
import select
import shutil
import subprocess
import tempfile
import threading
import time
import unittest
import uuid
from pathlib import Path

# Bounded waits. Generous, because the same suite runs against a sanitizer build, which starts
# and reacts several times slower.
START_TIMEOUT = 30.0
ACTION_TIMEOUT = 15.0
EXIT_TIMEOUT = 20.0
POLL = 0.05

MAIN_TITLE = "Quillet"
MAIN_SIZE = (398, 225)
OPEN_FAILURE = "  Check while file open procedure"
CHECK = "  Check"
MESSAGE = "    Message"
APPLICATION_ERROR = "Application Error"

# Client-area rectangles (x, y, width, height) of the controls a person uses.
LEFT_NAME = (32, 40, 101, 28)
LEFT_AMOUNT = (32, 96, 101, 24)
RIGHT_NAME = (264, 40, 105, 28)
RIGHT_AMOUNT = (264, 96, 105, 24)
FACTOR = (172, 101, 57, 20)
PAIR_LIST = (76, 176, 241, 21)
LIST_TEXT = (76, 176, 200, 21)  # the text part of the list, short of its arrow

LIST_PROMPT = "Click to choose currencies"

TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "xclip": "xclip", "import": "imagemagick",
         "xwininfo": "x11-utils"}

SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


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


def plain(list_text):
    """A list entry with its column padding taken out."""
    return None if list_text is None else " ".join(list_text.split())


def centre(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2


class XDisplay:
    """A private Xvfb server; the display number comes from Xvfb itself (-displayfd)."""

    def __init__(self, log_path):
        read_end, write_end = os.pipe()
        self._log = open(log_path, "wb")
        self.process = subprocess.Popen(
            # -noreset: our helpers (xdotool, xclip) connect and leave all the time; without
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
        self.root = int(re.search(r"Window id: (0x[0-9a-f]+)",
                                  self.run("xwininfo", "-root").stdout).group(1), 16)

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

    # ------------------------------------------------------------------ windows

    def visible_windows(self):
        """(id, title, process id) of every mapped top-level window but the root.

        The process id tells two runs of the program apart: a new run's first window may
        well get the id that the last run's had."""
        found = self.run("xdotool", "search", "--onlyvisible", "--name", ".*", check=False)
        windows = []
        for word in found.stdout.split():
            window = int(word)
            if window != self.root:
                described = self.describe(window)
                if described is not None:
                    windows.append(described)
        return windows

    def describe(self, window):
        """(id, title, process id or None) of a window; None once it is destroyed."""
        lines = self.run("xdotool", "getwindowname", str(window), "getwindowpid", str(window),
                         check=False).stdout.split("\n")
        if not lines[0] and len(lines) == 1:
            return None
        pid = int(lines[1]) if len(lines) > 1 and lines[1].isdigit() else None
        return window, lines[0], pid

    def is_viewable(self, window):
        text = self.run("xwininfo", "-id", str(window), check=False).stdout
        return "Map State: IsViewable" in text

    def window_info(self, window):
        """Position, size and whether the window bypasses a window manager (a popup)."""
        text = self.run("xwininfo", "-id", str(window), check=False).stdout
        values = {}
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            match = re.search(rf"{key}:\s+(-?\d+)", text)
            values[key] = int(match.group(1)) if match else None
        return {
            "x": values["Absolute upper-left X"], "y": values["Absolute upper-left Y"],
            "width": values["Width"], "height": values["Height"],
            "popup": "Override Redirect State: yes" in text,
        }

    def find_window(self, title, size=None, other_than=None):
        for window, name, _ in self.visible_windows():
            if name != title or window == other_than:
                continue
            if size is not None:
                info = self.window_info(window)
                if (info["width"], info["height"]) != size:
                    continue
            return window
        return None

    def wait_for_window(self, title, size=None, other_than=None, timeout=ACTION_TIMEOUT):
        return wait_until(lambda: self.find_window(title, size, other_than), timeout,
                          f"a window titled {title!r}")

    def wait_window_gone(self, window, title, timeout=ACTION_TIMEOUT):
        wait_until(lambda: (window, title) not in [w[:2] for w in self.visible_windows()],
                   timeout, f"the window {title!r} to close")

    # ------------------------------------------------------------------ input

    def focus(self, window):
        self.run("xdotool", "windowfocus", "--sync", str(window))

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "30", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "40", text)

    def click(self, window, x, y):
        """A left click at client coordinates of the window, which also gets the keyboard
        focus, as a click-to-focus window manager would give it."""
        # One xdotool run, so the click surely lands where the pointer was moved to.
        # (mousemove --sync would wait forever when the pointer is there already.)
        self.run("xdotool", "windowfocus", "--sync", str(window),
                 "mousemove", "--window", str(window), str(x), str(y), "click", "1")

    def click_at_screen(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def copy_selection(self, keys=("ctrl+a", "ctrl+c")):
        """Presses the copy keys and returns what the program put on the clipboard.

        A fresh marker goes on the clipboard first, so the text read back is surely the one
        just copied. None when the program copied nothing (an empty field)."""
        marker = f"quillet-e2e-{uuid.uuid4()}"
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=marker.encode(),
                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=ACTION_TIMEOUT, check=True)
        self.key(*keys)
        deadline = time.monotonic() + 5.0
        while time.monotonic() < deadline:
            result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                    capture_output=True, timeout=ACTION_TIMEOUT)
            if result.returncode == 0 and result.stdout.decode("utf-8") != marker:
                return result.stdout.decode("utf-8")
            time.sleep(POLL)
        return None

    def paste(self, text):
        """Put text on the clipboard, as if copied elsewhere, and paste it over the field."""
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(),
                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=ACTION_TIMEOUT, check=True)
        self.key("ctrl+a", "ctrl+v")

    def close_window(self, window):
        """What a click on the close box makes a window manager do: send the window a
        WM_DELETE_WINDOW client message. (xdotool's windowclose destroys the window
        instead, which no person can do.)"""
        send_delete_window(self.name, window)

    def screenshot(self, path):
        self.run("import", "-display", self.name, "-window", "root", str(path))


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_XEvent)]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError(f"cannot open display {display_name}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise AssertionError("XSendEvent refused the close message")
        xlib.XSync(display, 0)
    finally:
        xlib.XCloseDisplay(display)


class WindowWatcher(threading.Thread):
    """Notes each top-level window each time it becomes visible (a reused dialog that comes
    back with another title counts again)."""

    def __init__(self, display):
        super().__init__(daemon=True)
        self.display = display
        self.seen = []  # dicts: id, title, pid, popup, x, y, width, height
        self.cycles = 0
        self._stop_event = threading.Event()
        self._lock = threading.Lock()

    def run(self):
        showing = set()
        while not self._stop_event.is_set():
            try:
                now = set(self.display.visible_windows())
            except (subprocess.TimeoutExpired, OSError):
                now = showing
            # A search can miss a window that is still there (it trips over another window
            # being destroyed meanwhile); only a window that is really no longer viewable
            # has gone, so that its next showing counts as a new one.
            for missing in showing - now:
                if self.display.describe(missing[0]) == missing and \
                        self.display.is_viewable(missing[0]):
                    now.add(missing)
            for window, title, pid in sorted(now - showing, key=str):
                info = self.display.window_info(window)
                if pid is None or info["width"] is None:
                    # Destroyed while we looked (the X server drops a program's windows a
                    # moment after it ends, and the next run reuses their ids): not a window
                    # that showed. One that is really new is noted on the next look.
                    now.discard((window, title, pid))
                    continue
                with self._lock:
                    self.seen.append(dict(info, id=window, title=title, pid=pid))
            showing = now
            with self._lock:
                self.cycles += 1
            self._stop_event.wait(POLL)

    def stop(self):
        self._stop_event.set()
        self.join(timeout=10)

    def settle(self, cycles=2):
        """Waits until the watcher has looked at the screen a few more times."""
        with self._lock:
            target = self.cycles + cycles
        wait_until(lambda: self.cycles >= target or not self.is_alive(), ACTION_TIMEOUT,
                   "the window watcher")

    def wait_noted(self, window, pid):
        """Waits until the watcher has noted the program's window: one that a test closes at
        once could otherwise come and go between two of its looks on a busy machine."""
        def noted():
            with self._lock:
                return any(entry["id"] == window and entry["pid"] == pid for entry in self.seen)
        wait_until(lambda: noted() or not self.is_alive(), ACTION_TIMEOUT,
                   f"the window watcher to note window {window}")

    def titles(self):
        """Titles of the windows seen, popups (the open list) left out."""
        with self._lock:
            return [entry["title"] for entry in self.seen if not entry["popup"]]


class Program:
    def __init__(self, binary, arguments, cwd, env, log_path):
        self._log = open(log_path, "wb")
        self.log_path = log_path
        deadline = time.monotonic() + ACTION_TIMEOUT
        while True:
            try:
                self.process = subprocess.Popen(
                    [str(binary), *arguments], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                    stdout=self._log, stderr=subprocess.STDOUT, start_new_session=True)
                break
            except OSError as error:
                # A freshly copied program can be "busy" for a moment: a child that the
                # watcher thread forked while the copy was open for writing still holds it
                # until that child execs.
                if error.errno != errno.ETXTBSY or time.monotonic() >= deadline:
                    raise
                time.sleep(POLL)

    def wait(self, timeout=EXIT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout:.0f} s") from None

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)
        self._log.close()

    def output(self):
        self._log.flush()
        return Path(self.log_path).read_text(errors="replace")


class QuilletTestCase(unittest.TestCase):
    """One display, one start directory and at most a few program runs per test."""

    @classmethod
    def setUpClass(cls):
        missing = [f"{tool} (apt package {package})" for tool, package in TOOLS.items()
                   if shutil.which(tool) is None]
        if missing:
            raise AssertionError("tools missing: " + ", ".join(missing))
        binary = os.environ.get("QUILLET_BINARY")
        if not binary or not Path(binary).is_file():
            raise AssertionError("QUILLET_BINARY must name the built program")
        cls.binary = Path(binary).resolve()
        cls.output_dir = Path(os.environ.get("QUILLET_E2E_OUTPUT",
                                             Path(tempfile.gettempdir()) / "quillet-e2e"))
        cls.output_dir.mkdir(parents=True, exist_ok=True)

    def setUp(self):
        for stale in self.output_dir.glob(f"{self.id()}-*.png"):
            stale.unlink()
        self.work = Path(tempfile.mkdtemp(prefix="quillet-e2e-"))
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.start_dir = self.work / "start"
        self.start_dir.mkdir()
        self.runtime_dir = self.work / "runtime"
        self.runtime_dir.mkdir(mode=0o700)
        self.x = XDisplay(self.work / "xvfb.log")
        self.addCleanup(self.x.stop)
        self.watcher = WindowWatcher(self.x)
        self.watcher.start()
        self.addCleanup(self.watcher.stop)
        self.programs = []
        self.screenshots = 0
        self._problems_before = self._problem_count()
        # Runs before the cleanups above, while the display still shows the failure.
        self.addCleanup(self._after_test)

    def _problem_count(self):
        result = getattr(self._outcome, "result", None)
        return len(result.failures) + len(result.errors) if result is not None else 0

    def _after_test(self):
        # Failures and errors so far, subtests' included; a cleanup cannot ask the outcome.
        if self._problem_count() > self._problems_before:
            try:
                self.x.screenshot(self.output_dir / f"{self.id()}-failure.png")
            except Exception:  # the display may be the thing that failed
                pass
        for program in self.programs:
            program.stop()

    # ------------------------------------------------------------------ the program

    def program_copy(self):
        """A program directory of our own (program, document, icon) that a test may alter."""
        directory = self.work / "program dir"
        directory.mkdir()
        for name in (self.binary.name, "quillet.doc", "quillet.ico"):
            shutil.copy2(self.binary.parent / name, directory / name)
        return directory / self.binary.name

    def start(self, *arguments, cwd=None, binary=None, env=None):
        env = dict(self.x.env, XDG_RUNTIME_DIR=str(self.runtime_dir), QT_QPA_PLATFORM="xcb",
                   **(env or {}))
        # Sanitizer settings (ASAN_OPTIONS and friends) come along from our own environment.
        program = Program(binary or self.binary, arguments, cwd or self.start_dir, env,
                          self.work / f"program-{len(self.programs)}.log")
        self.programs.append(program)
        return program

    def start_main_window(self, *arguments, cwd=None, binary=None, env=None):
        program = self.start(*arguments, cwd=cwd, binary=binary, env=env)
        window = wait_until(lambda: self._main_window_or_exit(program), START_TIMEOUT,
                            "the main window")
        self.watcher.wait_noted(window, program.process.pid)
        self.x.focus(window)
        return program, window

    def _main_window_or_exit(self, program):
        if not program.running():
            raise AssertionError(f"the program ended with {program.process.returncode} "
                                 f"before its window showed; output:\n{program.output()}")
        return self.x.find_window(MAIN_TITLE, MAIN_SIZE)

    def assert_exit(self, program, code):
        status = program.wait()
        output = program.output()
        self.assertEqual(status, code, f"exit code; program output:\n{output}")
        for marker in SANITIZER_MARKERS:
            self.assertNotIn(marker, output, "sanitizer report in the program output")

    # ------------------------------------------------------------------ what a person does

    def shot(self, label):
        self.screenshots += 1
        name = f"{self.id()}-{self.screenshots}-{label}.png"
        self.x.screenshot(self.output_dir / name)

    def read_focused(self):
        """Select all in the control with the focus, copy it, and read the clipboard."""
        return self.x.copy_selection()

    def click_field(self, window, rect):
        self.x.click(window, *centre(rect))

    def read_field(self, window, rect):
        self.click_field(window, rect)
        return self.read_focused()

    def replace_text(self, text):
        """Overwrite the text of the control with the focus."""
        self.x.key("ctrl+a")
        self.x.type(text)

    def open_list(self):
        """Where the list of pairs lies when it is open (a popup window), else None."""
        for popup, _, _ in self.x.visible_windows():
            info = self.x.window_info(popup)
            if info["popup"]:
                return info
        return None

    def wait_list_open(self):
        info = wait_until(self.open_list, ACTION_TIMEOUT, "the list to open")
        self.shot("list-open")
        return info

    def pick_with_mouse(self, window, index, entries):
        """Open the list with its arrow and click entry `index` (0-based) of `entries`."""
        x, y, width, height = PAIR_LIST
        self.x.click(window, x + width - 8, y + height // 2)
        info = self.wait_list_open()
        # The open list shows every entry in rows of one height inside a one-pixel frame.
        row = (info["height"] - 2) / entries
        self.x.click_at_screen(info["x"] + info["width"] // 2,
                               int(info["y"] + 1 + row * (index + 0.5)))
        wait_until(lambda: self.open_list() is None, ACTION_TIMEOUT, "the list to close")

    def answer_dialog(self, title, other_than=None):
        """Wait for the dialog, bring it to the front as a person would, press Enter."""
        window = self.x.wait_for_window(title, other_than=other_than)
        # Let the watcher note the dialog before Enter takes it away.
        self.watcher.settle()
        self.x.focus(window)
        self.x.key("Return")
        self.x.wait_window_gone(window, title)
        return window

    def titles_seen(self):
        return self.watcher.titles()

    def assert_windows_seen(self, expected):
        """Exactly these windows showed, in this order (the open list not counted)."""
        # The watcher polls; a window that just appeared shows in its notes shortly after.
        self.watcher.settle()
        deadline = time.monotonic() + 2.0
        while self.titles_seen() != expected and time.monotonic() < deadline:
            time.sleep(POLL)
        self.assertEqual(self.titles_seen(), expected, "windows that appeared, in order")
