"""The program as a screen reader meets it: its windows and controls, read through the
accessibility bus (AT-SPI over D-Bus) without a key, a click or a change of focus.

Each test has buses of its own (AccessibilityBus): a session bus, on which the system's
at-spi-bus-launcher offers the accessibility bus, and that bus, on which Qt's bridge in the
program answers for its windows. The registry daemon that the accessibility bus starts for
the program to register with lists no event listener, so the program's bridge sends no events
and passes each key on at once, as it does with no bus at all.

D-Bus is spoken through the system's libdbus-1 (loaded with ctypes, as session.py loads libSM),
so the suite needs no Python package beyond the standard library.
"""

import ctypes
import functools
import os
import signal
import subprocess
import time
from pathlib import Path

from end_to_end import ACTION_TIMEOUT, POLL, START_TIMEOUT, wait_until

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

ACCESSIBLE = "org.a11y.atspi.Accessible"
TEXT = "org.a11y.atspi.Text"
ACTION = "org.a11y.atspi.Action"
COMPONENT = "org.a11y.atspi.Component"
ROOT_PATH = "/org/a11y/atspi/accessible/root"
# AT-SPI's state numbers and its screen coordinates.
STATE_FOCUSED = 12
STATE_SHOWING = 25
SCREEN = 0

# A bus of the test's own, open to its one user; nothing on it is started on demand.
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class DBusError(Exception):
    def __init__(self, name, message):
        super().__init__(f"{name}: {message}")
        self.name = name


class _Error(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("message", ctypes.c_char_p),
                ("dummy", ctypes.c_uint), ("padding", ctypes.c_void_p)]


# DBusMessageIter is 72 bytes on 64-bit systems; this is room enough, aligned as it needs.
_Iter = ctypes.c_void_p * 16

_BASIC = {
    ord("y"): ctypes.c_ubyte, ord("b"): ctypes.c_uint32, ord("n"): ctypes.c_int16,
    ord("q"): ctypes.c_uint16, ord("i"): ctypes.c_int32, ord("u"): ctypes.c_uint32,
    ord("x"): ctypes.c_int64, ord("t"): ctypes.c_uint64, ord("d"): ctypes.c_double,
    ord("h"): ctypes.c_int32,
}
_STRINGS = {ord("s"), ord("o"), ord("g")}
_ARRAY, _VARIANT, _STRUCT, _DICT_ENTRY = ord("a"), ord("v"), ord("r"), ord("e")

_libdbus = None


def _load():
    global _libdbus
    if _libdbus is not None:
        return _libdbus
    lib = ctypes.CDLL("libdbus-1.so.3")
    pointer, error, iterator = ctypes.c_void_p, ctypes.POINTER(_Error), ctypes.POINTER(_Iter)
    for name, result, arguments in [
            ("dbus_error_init", None, [error]),
            ("dbus_error_free", None, [error]),
            ("dbus_error_is_set", ctypes.c_uint32, [error]),
            ("dbus_connection_open_private", pointer, [ctypes.c_char_p, error]),
            ("dbus_bus_register", ctypes.c_uint32, [pointer, error]),
            ("dbus_connection_close", None, [pointer]),
            ("dbus_connection_unref", None, [pointer]),
            ("dbus_connection_send_with_reply_and_block", pointer,
             [pointer, pointer, ctypes.c_int, error]),
            ("dbus_message_new_method_call", pointer, [ctypes.c_char_p] * 4),
            ("dbus_message_unref", None, [pointer]),
            ("dbus_message_iter_init_append", None, [pointer, iterator]),
            ("dbus_message_iter_append_basic", ctypes.c_uint32,
             [iterator, ctypes.c_int, ctypes.c_void_p]),
            ("dbus_message_iter_init", ctypes.c_uint32, [pointer, iterator]),
            ("dbus_message_iter_get_arg_type", ctypes.c_int, [iterator]),
            ("dbus_message_iter_get_basic", None, [iterator, ctypes.c_void_p]),
            ("dbus_message_iter_recurse", None, [iterator, iterator]),
            ("dbus_message_iter_next", ctypes.c_uint32, [iterator])]:
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments
    _libdbus = lib
    return lib


def _read_all(lib, iterator):
    values = []
    while True:
        kind = lib.dbus_message_iter_get_arg_type(ctypes.byref(iterator))
        if kind == 0:
            return values
        values.append(_read_one(lib, iterator, kind))
        lib.dbus_message_iter_next(ctypes.byref(iterator))


def _read_one(lib, iterator, kind):
    if kind in _BASIC:
        value = _BASIC[kind]()
        lib.dbus_message_iter_get_basic(ctypes.byref(iterator), ctypes.byref(value))
        return bool(value.value) if kind == ord("b") else value.value
    if kind in _STRINGS:
        value = ctypes.c_char_p()
        lib.dbus_message_iter_get_basic(ctypes.byref(iterator), ctypes.byref(value))
        return value.value.decode("utf-8")
    inner = _Iter()
    lib.dbus_message_iter_recurse(ctypes.byref(iterator), ctypes.byref(inner))
    values = _read_all(lib, inner)
    if kind == _VARIANT:
        return values[0]
    if kind == _ARRAY:
        # An array of dictionary entries is a dictionary.
        if values and all(isinstance(v, _Entry) for v in values):
            return dict(values)
        return values
    if kind == _DICT_ENTRY:
        return _Entry(values)
    return tuple(values)


class _Entry(tuple):
    pass


class Connection:
    """A connection to a bus at an address, for method calls and their replies."""

    def __init__(self, address):
        self._lib = _load()
        error = _Error()
        self._lib.dbus_error_init(ctypes.byref(error))
        self._connection = self._lib.dbus_connection_open_private(address.encode(),
                                                                  ctypes.byref(error))
        if self._connection and not self._lib.dbus_bus_register(self._connection,
                                                                ctypes.byref(error)):
            self.close()
        self._raise_if_set(error)

    def _raise_if_set(self, error):
        if self._lib.dbus_error_is_set(ctypes.byref(error)):
            failure = DBusError(error.name.decode(), (error.message or b"").decode())
            self._lib.dbus_error_free(ctypes.byref(error))
            raise failure

    def close(self):
        if self._connection:
            self._lib.dbus_connection_close(self._connection)
            self._lib.dbus_connection_unref(self._connection)
            self._connection = None

    def call(self, destination, path, interface, method, signature="", *arguments,
             timeout=ACTION_TIMEOUT):
        """Calls a method with arguments of basic types, written as D-Bus signature
        characters, and returns the values of its reply as a list."""
        lib = self._lib
        message = lib.dbus_message_new_method_call(destination.encode(), path.encode(),
                                                   interface.encode(), method.encode())
        try:
            iterator = _Iter()
            lib.dbus_message_iter_init_append(message, ctypes.byref(iterator))
            for kind, argument in zip(signature, arguments, strict=True):
                if ord(kind) in _STRINGS:
                    value = ctypes.c_char_p(argument.encode())
                else:
                    value = _BASIC[ord(kind)](argument)
                lib.dbus_message_iter_append_basic(ctypes.byref(iterator), ord(kind),
                                                   ctypes.byref(value))
            error = _Error()
            lib.dbus_error_init(ctypes.byref(error))
            reply = lib.dbus_connection_send_with_reply_and_block(
                self._connection, message, int(timeout * 1000), ctypes.byref(error))
            self._raise_if_set(error)
        finally:
            lib.dbus_message_unref(message)
        try:
            iterator = _Iter()
            if not lib.dbus_message_iter_init(reply, ctypes.byref(iterator)):
                return []
            return _read_all(lib, iterator)
        finally:
            lib.dbus_message_unref(reply)


class Accessible:
    """One object of the program's accessibility tree: a window, a control, a part of one."""

    def __init__(self, bus, owner, path):
        self.bus = bus
        self.owner = owner
        self.path = path

    def __repr__(self):
        return f"<{self.role} {self.name!r} {self.path}>"

    def _call(self, interface, method, signature="", *arguments):
        return self.bus.call(self.owner, self.path, interface, method, signature, *arguments)

    @property
    def name(self):
        return self._call("org.freedesktop.DBus.Properties", "Get", "ss", ACCESSIBLE,
                          "Name")[0]

    @functools.cached_property
    def role(self):
        return self._call(ACCESSIBLE, "GetRoleName")[0]

    def children(self):
        return [Accessible(self.bus, owner, path)
                for owner, path in self._call(ACCESSIBLE, "GetChildren")[0]]

    def interfaces(self):
        return self._call(ACCESSIBLE, "GetInterfaces")[0]

    def states(self):
        words = self._call(ACCESSIBLE, "GetState")[0]
        return {32 * index + bit for index, word in enumerate(words) for bit in range(32)
                if word >> bit & 1}

    def extents(self):
        """x, y, width and height on the screen."""
        return tuple(self._call(COMPONENT, "GetExtents", "u", SCREEN)[0])

    def text(self):
        return self._call(TEXT, "GetText", "ii", 0, -1)[0]

    def caret(self):
        """The offset of the character the caret stands before."""
        return self._call("org.freedesktop.DBus.Properties", "Get", "ss", TEXT,
                          "CaretOffset")[0]

    def actions(self):
        return [name for name, _, _ in self._call(ACTION, "GetActions")[0]]

    def do_action(self, index):
        return self._call(ACTION, "DoAction", "i", index)[0]

    def descendants(self):
        """This object and everything beneath it, depth first, in the order of the tree;
        the entries of a list (the open part of a combo box) are left out."""
        found = [self]
        if self.role != "list":
            for child in self.children():
                found.extend(child.descendants())
        return found


class AccessibilityBus:
    """The buses of one test: its own session bus, and the accessibility bus that the
    system's launcher starts and offers there. Programs find the session bus through
    DBUS_SESSION_BUS_ADDRESS (environment()); the test reads them on the accessibility bus."""

    def __init__(self, runtime_dir, env, work):
        self._session = self._launcher = None
        self._connections = []
        socket = Path(runtime_dir) / "bus"
        config = Path(work) / "session-bus.conf"
        config.write_text(SESSION_BUS_CONFIG.format(socket=socket))
        self._log = open(Path(work) / "buses.log", "wb")
        try:
            self._session = subprocess.Popen(
                ["dbus-daemon", f"--config-file={config}", "--nofork"],
                stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT,
                start_new_session=True)
            self.address = f"unix:path={socket}"
            session = self._connect(self.address, "the session bus")
            # The launcher keeps the accessibility bus's socket in the runtime directory, and
            # publishes its address on the display. It reads no desktop settings that could
            # turn accessibility off (memory backend, and --a11y=1).
            self._launcher = subprocess.Popen(
                [LAUNCHER, "--launch-immediately", "--a11y=1"],
                env=dict(env, DBUS_SESSION_BUS_ADDRESS=self.address,
                         XDG_RUNTIME_DIR=str(runtime_dir), GSETTINGS_BACKEND="memory"),
                stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT,
                start_new_session=True)
            address = wait_until(lambda: self._accessibility_address(session),
                                 START_TIMEOUT, "the accessibility bus")
            self.connection = self._connect(address, "the accessibility bus")
        except BaseException:
            self.stop()
            raise

    def _connect(self, address, what):
        def connected():
            try:
                return Connection(address)
            except DBusError:
                if self._session.poll() is not None:
                    raise AssertionError(f"the bus daemon for {what} ended at start") \
                        from None
                return None
        connection = wait_until(connected, START_TIMEOUT, what)
        self._connections.append(connection)
        return connection

    def _accessibility_address(self, session):
        if self._launcher.poll() is not None:
            raise AssertionError(f"at-spi-bus-launcher ended at start, code "
                                 f"{self._launcher.returncode}")
        try:
            return session.call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                "GetAddress")[0]
        except DBusError as error:
            if error.name != "org.freedesktop.DBus.Error.ServiceUnknown":
                raise
            return None

    def environment(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def stop(self):
        for connection in self._connections:
            connection.close()
        if self._launcher is not None:
            # The launcher ends its bus daemon; that daemon's registry leaves with it. Both
            # are in the launcher's process group.
            _end_group(self._launcher)
        if self._session is not None:
            _end_group(self._session)
        self._log.close()

    def application(self, pid, timeout=ACTION_TIMEOUT):
        """The root of the accessibility tree of the program with this process id, once its
        bridge has joined the bus."""
        bus = self.connection

        def joined():
            for name in bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "ListNames")[0]:
                if not name.startswith(":"):
                    continue
                try:
                    owner = bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                     "s", name)[0]
                except DBusError:  # gone meanwhile
                    continue
                if owner == pid:
                    root = Accessible(bus, name, ROOT_PATH)
                    try:
                        root.role
                    except DBusError:  # connected, its tree not yet offered
                        return None
                    return root
            return None

        return wait_until(joined, timeout, f"process {pid} on the accessibility bus")


def _end_group(process):
    """Ends a process we started in a session of its own, and whatever it started there."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=10)
    for sent, seconds in ((signal.SIGTERM, 10), (signal.SIGKILL, 2)):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            running = _group_running(process.pid)
            if not running:
                return
            for pid in running:
                try:
                    os.kill(pid, sent)
                except ProcessLookupError:
                    pass
            time.sleep(POLL)


def _group_running(group):
    """The processes of a process group that still run. One that has ended but waits for
    its parent (often the system's first process, after its own parent left) to reap it
    counts as gone."""
    running = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
        except OSError:
            continue
        # pid (name) state ppid pgrp ...: the name may hold spaces and parentheses.
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[2]) == group and fields[0] not in "ZX":
            running.append(int(entry))
    return running
