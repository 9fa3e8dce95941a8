"""Drives the built program the way a person at the keyboard does, on Linux.

The shared part (tests/harness/end_to_end.py) starts the program and checks how it ends; this
layer adds what is Linux's own. Each test gets its own Xvfb display, its own buses (see
atspi.py), a fresh start directory and, where it needs one, its own copy of the program
directory. Keys and mouse clicks go in through xdotool; what a field shows is read back
through the accessibility bus, as a screen reader reads it, without a key or a click. A
watcher notes every top-level window that becomes visible, so a test can say exactly which
windows a person saw, in which order.
"""

import ctypes
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "harness"))
from end_to_end import (ACTION_TIMEOUT, EXIT_TIMEOUT, LIST_PROMPT, PLACEHOLDER,  # noqa: E402,F401
                        PLACEHOLDER_SAVED, POLL, START_TIMEOUT, EndToEndTestCase, Program,
                        Xvfb, crlf, record, wait_until)

import atspi  # noqa: E402

MAIN_TITLE = "Quillet"
MAIN_SIZE = (398, 225)
OPEN_FAILURE = "  Check while file open procedure"
CHECK = "  Check"
MESSAGE = "    Message"
APPLICATION_ERROR = "Application Error"


class Control(tuple):
    """Where a control lies in the window's client area, (x, y, width, height), and what the
    accessibility tree calls it: its role and its accessible name (converter/
    form1_definition.cpp). Qt names a combo box after the text it shows, not after its
    accessible name, so the window's one combo box is found by its role."""

    def __new__(cls, rect, name, role="text"):
        control = super().__new__(cls, rect)
        control.name = name
        control.role = role
        return control


# The controls a person uses.
LEFT_NAME = Control((32, 40, 101, 28), "Left currency")
LEFT_AMOUNT = Control((32, 96, 101, 24), "Left amount")
RIGHT_NAME = Control((264, 40, 105, 28), "Right currency")
RIGHT_AMOUNT = Control((264, 96, 105, 24), "Right amount")
FACTOR = Control((172, 101, 57, 20), "Conversion factor")
PAIR_LIST = Control((76, 176, 241, 21), "Currency pairs", role="combo box")
# The text part of the list, short of its arrow.
LIST_TEXT = Control((76, 176, 200, 21), "Currency pairs", role="combo box")
CONTROLS = (LEFT_NAME, LEFT_AMOUNT, RIGHT_NAME, RIGHT_AMOUNT, FACTOR, PAIR_LIST)

TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "xclip": "xclip", "import": "imagemagick",
         "xwininfo": "x11-utils", "dbus-daemon": "dbus-daemon",
         atspi.LAUNCHER: "at-spi2-core"}


def plain(list_text):
    """A list entry with its column padding taken out."""
    return None if list_text is None else " ".join(list_text.split())


def centre(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2


class XDisplay(Xvfb):
    """The test's Xvfb, and what a person and a window manager do there."""

    def __init__(self, log_path):
        self._client = None
        super().__init__(log_path)
        self.root = int(re.search(r"Window id: (0x[0-9a-f]+)",
                                  self.run("xwininfo", "-root").stdout).group(1), 16)

    def stop(self):
        if self._client is not None:
            self._client.close()
        super().stop()

    def client(self):
        """A connection of our own to the display, for the messages a window manager sends."""
        if self._client is None:
            self._client = XClient(self.name)
        return self._client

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

    def focused_window(self):
        return int(self.run("xdotool", "getwindowfocus").stdout)

    # ------------------------------------------------------------------ input

    def focus(self, window):
        self.run("xdotool", "windowfocus", "--sync", str(window))

    def click(self, window, x, y):
        """A left click at client coordinates of the window, which also gets the keyboard
        focus, as a click-to-focus window manager would give it."""
        # One xdotool run, so the click surely lands where the pointer was moved to.
        # (mousemove --sync would wait forever when the pointer is there already.)
        self.run("xdotool", "windowfocus", "--sync", str(window),
                 "mousemove", "--window", str(window), str(x), str(y), "click", "1")

    def copy_selection(self, keys=("ctrl+a", "ctrl+c")):
        """Presses the copy keys and returns what the program put on the clipboard, for the
        tests of copying itself: fields are read through the accessibility bus.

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
        self.client().send_protocol(window, "WM_DELETE_WINDOW")

    def sync(self, window):
        """Returns once the program that owns the window has dealt with every key and click
        sent before: see XClient.ping."""
        self.client().ping(window)


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _XClientMessageEvent),
                ("pad", ctypes.c_long * 24)]


class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p),
                ("resourceid", ctypes.c_ulong), ("serial", ctypes.c_ulong),
                ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


_CLIENT_MESSAGE = 33
_STRUCTURE_NOTIFY_MASK = 1 << 17
_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))
_xlib = None
_x_errors = []


@_ErrorHandler
def _note_x_error(display, event):
    # Xlib's own handler ends the process; a window that has just gone is an answer here.
    _x_errors.append(event.contents.error_code)
    return 0


def _load_xlib():
    global _xlib
    if _xlib is None:
        xlib = ctypes.CDLL("libX11.so.6")
        for name, result, arguments in [
                ("XOpenDisplay", ctypes.c_void_p, [ctypes.c_char_p]),
                ("XCloseDisplay", ctypes.c_int, [ctypes.c_void_p]),
                ("XDefaultRootWindow", ctypes.c_ulong, [ctypes.c_void_p]),
                ("XInternAtom", ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_char_p,
                                                 ctypes.c_int]),
                ("XSelectInput", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong,
                                                ctypes.c_long]),
                ("XSendEvent", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_long, ctypes.POINTER(_XEvent)]),
                ("XSync", ctypes.c_int, [ctypes.c_void_p, ctypes.c_int]),
                ("XPending", ctypes.c_int, [ctypes.c_void_p]),
                ("XNextEvent", ctypes.c_int, [ctypes.c_void_p, ctypes.POINTER(_XEvent)]),
                ("XConnectionNumber", ctypes.c_int, [ctypes.c_void_p]),
                ("XSetErrorHandler", ctypes.c_void_p, [_ErrorHandler])]:
            function = getattr(xlib, name)
            function.restype = result
            function.argtypes = arguments
        xlib.XSetErrorHandler(_note_x_error)
        _xlib = xlib
    return _xlib


class XClient:
    """A connection to the display through the system's libX11 (ctypes), for the client
    messages a window manager sends a window."""

    def __init__(self, display_name):
        self._xlib = _load_xlib()
        self._display = self._xlib.XOpenDisplay(display_name.encode())
        if not self._display:
            raise AssertionError(f"cannot open display {display_name}")
        self._root = self._xlib.XDefaultRootWindow(self._display)
        # A window answers a ping by sending the message on to the root window.
        self._xlib.XSelectInput(self._display, self._root, _STRUCTURE_NOTIFY_MASK)
        self._protocols = self._atom("WM_PROTOCOLS")
        self._ping = self._atom("_NET_WM_PING")
        self._pings = 0

    def _atom(self, name):
        return self._xlib.XInternAtom(self._display, name.encode(), 0)

    def close(self):
        self._xlib.XCloseDisplay(self._display)

    def send_protocol(self, window, protocol, *data):
        """Sends the window a WM_PROTOCOLS client message; False when the window is gone."""
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self._protocols
        event.xclient.format = 32
        event.xclient.data[0] = self._atom(protocol)
        for index, value in enumerate(data or [0], start=1):  # [1] is the time: CurrentTime
            event.xclient.data[index] = value
        del _x_errors[:]
        if not self._xlib.XSendEvent(self._display, window, 0, 0, ctypes.byref(event)):
            raise AssertionError(f"XSendEvent refused the {protocol} message")
        self._xlib.XSync(self._display, 0)
        return not _x_errors

    def ping(self, window, timeout=ACTION_TIMEOUT):
        """Pings the window as a window manager does, and waits for the answer.

        The X server hands a program its events in order, so the ping reaches it behind
        every key and click sent before; Qt answers it while it reads those events, and
        delivers them to the window's controls before it looks at anything that came in
        meanwhile, a question on the accessibility bus included. So once the answer is
        back, a reading through the bus sees what those keys and clicks did."""
        self._pings += 1
        token = self._pings
        if not self.send_protocol(window, "_NET_WM_PING", token, window):
            raise AssertionError(f"window {window} is gone")
        fd = self._xlib.XConnectionNumber(self._display)
        event = _XEvent()
        deadline = time.monotonic() + timeout
        while True:
            while self._xlib.XPending(self._display):
                self._xlib.XNextEvent(self._display, ctypes.byref(event))
                message = event.xclient
                if event.type == _CLIENT_MESSAGE and message.message_type == self._protocols \
                        and message.data[0] == self._ping and message.data[1] == token:
                    return
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f"window {window} did not answer a ping within "
                                     f"{timeout:.0f} s")
            select.select([fd], [], [], remaining)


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


class QuilletTestCase(EndToEndTestCase):
    """One display, one start directory and at most a few program runs per test."""

    program_folder = "program dir"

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
        self.x = self.display = XDisplay(self.work / "xvfb.log")
        self.addCleanup(self.x.stop)
        self.buses = atspi.AccessibilityBus(self.runtime_dir, self.x.env, self.work)
        self.addCleanup(self.buses.stop)
        self.watcher = WindowWatcher(self.x)
        self.watcher.start()
        self.addCleanup(self.watcher.stop)
        self.window = None
        self._applications = {}
        self.screenshots = 0
        self._problems_before = self._problem_count()
        super().setUp()
        # Runs before the cleanups above, while the display still shows the failure.
        self.addCleanup(self._screenshot_on_failure)

    def _problem_count(self):
        result = getattr(self._outcome, "result", None)
        return len(result.failures) + len(result.errors) if result is not None else 0

    def _screenshot_on_failure(self):
        # Failures and errors so far, subtests' included; a cleanup cannot ask the outcome.
        if self._problem_count() > self._problems_before:
            try:
                self.x.screenshot(self.output_dir / f"{self.id()}-failure.png")
            except Exception:  # the display may be the thing that failed
                pass

    # ------------------------------------------------------------------ the program

    def environment(self, env):
        env = dict(self.x.env, XDG_RUNTIME_DIR=str(self.runtime_dir), QT_QPA_PLATFORM="xcb",
                   **self.buses.environment(), **(env or {}))
        # Named directly, Qt 6.4's bridge would take that bus and never offer its tree there.
        env.pop("AT_SPI_BUS_ADDRESS", None)
        # Sanitizer settings (ASAN_OPTIONS and friends) come along from our own environment.
        return env

    def start_main_window(self, *arguments, cwd=None, binary=None, env=None):
        """Starts the program and waits for its main window, which it then focuses as a
        window manager would; returns the program and the window."""
        program, window = self.start_until_ready(*arguments, cwd=cwd, binary=binary, env=env)
        self.watcher.wait_noted(window, program.pid)
        self.x.focus(window)
        self.window = window
        return program, window

    def main_window_ready(self, program):
        return self.x.find_window(MAIN_TITLE, MAIN_SIZE)

    def wait_for_dialog(self, title, other_than):
        window = self.x.wait_for_window(title, other_than=other_than)
        # Let the watcher note the dialog before a key takes it away.
        self.watcher.settle()
        return window

    def dismiss_dialog(self, window, key):
        """Brings the dialog to the front as a person would, presses the key, and waits
        until the dialog has gone (or shows again with another title)."""
        title = self.x.describe(window)[1]
        self.x.focus(window)
        self.x.key(key)
        self.x.wait_window_gone(window, title)

    # ------------------------------------------------------------------ reading the window

    def application(self, window):
        """The accessibility tree of the program that owns the window."""
        described = self.x.describe(window)
        if described is None or described[2] is None:
            raise AssertionError(f"window {window} is gone")
        pid = described[2]
        if pid not in self._applications:
            # Its bridge joins the bus as the program starts up.
            self._applications[pid] = self.buses.application(pid, self.start_timeout)
        return self._applications[pid]

    def top_level(self, window):
        """The window in the program's accessibility tree: the one that lies where it lies."""
        info = self.x.window_info(window)
        place = (info["x"], info["y"], info["width"], info["height"])
        for candidate in self.application(window).children():
            if candidate.extents() == place:
                return candidate
        raise AssertionError(f"no window of the program's accessibility tree lies at {place}")

    def _control(self, window, control):
        """The control of one of the constants above, or the field that holds the centre of
        any other rectangle of the window."""
        if isinstance(control, Control):
            return self._named(window, control.name, control.role)
        x, y = centre(control)
        top = self.top_level(window)
        left, top_edge, _, _ = top.extents()
        for node in top.descendants():
            if node.role == "text":
                field_x, field_y, width, height = node.extents()
                if 0 <= left + x - field_x < width and 0 <= top_edge + y - field_y < height:
                    return node
        raise AssertionError(f"no field at {control} in window {window}")

    def _named(self, window, name, role=None):
        top = self.top_level(window)
        if role == "combo box":
            found = [node for node in top.descendants() if node.role == role]
            if len(found) != 1:
                raise AssertionError(f"{len(found)} combo boxes in window {window}")
            return found[0]
        for node in top.descendants():
            if node.name == name and role in (None, node.role):
                return node
        raise AssertionError(f"nothing named {name!r} in window {window}")

    @staticmethod
    def _shown(node):
        """What a field shows; for a combo box, the text of its editable part. None when it
        shows nothing, or is no field (as a copy of it copies nothing)."""
        if node.role == "combo box":
            node = next(child for child in node.children() if atspi.TEXT in child.interfaces())
        elif atspi.TEXT not in node.interfaces():
            return None
        return node.text() or None

    def read_field(self, window, control):
        """What the field shows, read through the accessibility bus, once the program has
        dealt with every key and click before. No click, no key: the focus stays where it is."""
        self.x.sync(window)
        return self._shown(self._control(window, control))

    def field_text(self, name, window=None):
        """What the field of this accessible name ("Conversion factor") shows, in the main
        window unless another is given; "Currency pairs" reads the list."""
        window = window or self.window
        roles = {control.name: control.role for control in CONTROLS}
        self.x.sync(window)
        return self._shown(self._named(window, name, roles.get(name)))

    def read_focused(self):
        """What the control with the keyboard focus shows."""
        window = self.x.focused_window()
        self.x.sync(window)
        # The tree lists a control before its parts; the editable part of a combo box has
        # the focus too.
        for node in self.top_level(window).descendants():
            if atspi.STATE_FOCUSED in node.states():
                return self._shown(node)
        raise AssertionError(f"no control of window {window} has the focus")

    def text_after_caret(self, window, control):
        """The text of the field from its caret to its end."""
        self.x.sync(window)
        node = self._control(window, control)
        return node.text()[node.caret():]

    def press(self, name, window=None):
        """Presses the button (or other control with an action) of this accessible name among
        those that show, as a screen reader's user does: through its "Press" action, or its
        first where it has none of that name."""
        window = window or self.window
        self.x.sync(window)
        for node in self.top_level(window).descendants():
            if node.name == name and atspi.STATE_SHOWING in node.states() and \
                    atspi.ACTION in node.interfaces():
                actions = node.actions()
                node.do_action(actions.index("Press") if "Press" in actions else 0)
                return
        raise AssertionError(f"nothing named {name!r} to press in window {window}")

    def labels(self, window=None):
        """What the labels of the window that show say, in the order of its tree: the
        message of a dialog."""
        window = window or self.window
        self.x.sync(window)
        return [node.name for node in self.top_level(window).descendants()
                if node.role == "label" and atspi.STATE_SHOWING in node.states()]

    # ------------------------------------------------------------------ what a person does

    def shot(self, label):
        self.screenshots += 1
        name = f"{self.id()}-{self.screenshots}-{label}.png"
        self.x.screenshot(self.output_dir / name)

    def click_field(self, window, rect):
        self.x.click(window, *centre(rect))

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
