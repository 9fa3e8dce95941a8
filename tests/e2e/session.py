"""A session manager of the smallest kind, to end a desktop session under a program.

Programs on an X desktop hear of the session's end from the session manager (XSMP, through
libSM): a program started with SESSION_MANAGER naming this one registers with it, and die()
then tells every program registered to end, as the desktop does at log-off. The libraries are
the system's libSM and libICE, loaded through ctypes; a thread of its own serves the
connections, so that a program that registers at start-up is answered while the test waits.
"""

import ctypes
import os
import queue
import select
import threading

_lib_sm = ctypes.CDLL("libSM.so.6")
_lib_ice = ctypes.CDLL("libICE.so.6")

_pointer = ctypes.c_void_p

_HostBasedAuthProc = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_char_p)
_RegisterClientProc = ctypes.CFUNCTYPE(ctypes.c_int, _pointer, _pointer, ctypes.c_char_p)
_IntProc = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int)
_SaveYourselfRequestProc = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int, ctypes.c_int,
                                            ctypes.c_int, ctypes.c_int, ctypes.c_int)
_PlainProc = ctypes.CFUNCTYPE(None, _pointer, _pointer)
_ListProc = ctypes.CFUNCTYPE(None, _pointer, _pointer, ctypes.c_int, _pointer)


class _Callback(ctypes.Structure):
    _fields_ = [("callback", _pointer), ("manager_data", _pointer)]


class _SmsCallbacks(ctypes.Structure):
    _fields_ = [(name, _Callback) for name in (
        "register_client", "interact_request", "interact_done", "save_yourself_request",
        "save_yourself_phase2_request", "save_yourself_done", "close_connection",
        "set_properties", "delete_properties", "get_properties")]


_NewClientProc = ctypes.CFUNCTYPE(ctypes.c_int, _pointer, _pointer,
                                  ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(_SmsCallbacks),
                                  ctypes.POINTER(ctypes.c_char_p))

_lib_sm.SmsInitialize.argtypes = [ctypes.c_char_p, ctypes.c_char_p, _NewClientProc, _pointer,
                                  _HostBasedAuthProc, ctypes.c_int, ctypes.c_char_p]
_lib_sm.SmsGenerateClientID.argtypes = [_pointer]
_lib_sm.SmsGenerateClientID.restype = _pointer
_lib_sm.SmsRegisterClientReply.argtypes = [_pointer, _pointer]
_lib_sm.SmsDie.argtypes = [_pointer]
_lib_sm.SmsCleanUp.argtypes = [_pointer]
_lib_sm.SmsGetIceConnection.argtypes = [_pointer]
_lib_sm.SmsGetIceConnection.restype = _pointer
_lib_ice.IceListenForConnections.argtypes = [ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.POINTER(_pointer)),
                                             ctypes.c_int, ctypes.c_char_p]
_lib_ice.IceComposeNetworkIdList.argtypes = [ctypes.c_int, ctypes.POINTER(_pointer)]
_lib_ice.IceComposeNetworkIdList.restype = _pointer
_lib_ice.IceGetListenConnectionNumber.argtypes = [_pointer]
_lib_ice.IceSetHostBasedAuthProc.argtypes = [_pointer, _HostBasedAuthProc]
_lib_ice.IceAcceptConnection.argtypes = [_pointer, ctypes.POINTER(ctypes.c_int)]
_lib_ice.IceAcceptConnection.restype = _pointer
_lib_ice.IceConnectionNumber.argtypes = [_pointer]
_lib_ice.IceProcessMessages.argtypes = [_pointer, _pointer, _pointer]
_lib_ice.IceCloseConnection.argtypes = [_pointer]
_lib_ice.IceSetShutdownNegotiation.argtypes = [_pointer, ctypes.c_int]
_lib_ice.IceFreeListenObjs.argtypes = [ctypes.c_int, ctypes.POINTER(_pointer)]
_IOErrorHandler = ctypes.CFUNCTYPE(None, _pointer)
_lib_ice.IceSetIOErrorHandler.argtypes = [_IOErrorHandler]
_lib_ice.IceSetIOErrorHandler.restype = _pointer

# The test's own programs connect through the local socket; nothing from the network is let in.
_welcome = _HostBasedAuthProc(lambda host: 1 if host and host.startswith(b"local/") else 0)

# A program that ends drops its connection: libICE's default would end this process for it.
_ignore_io_error = _IOErrorHandler(lambda connection: None)
_lib_ice.IceSetIOErrorHandler(_ignore_io_error)


class SessionManager:
    """Serves the session of one test. `address` is the value of SESSION_MANAGER for the
    programs to start; `clients` counts those registered and not yet gone."""

    def __init__(self):
        self._commands = queue.Queue()
        self._wake_read, self._wake_write = os.pipe()
        self._registered = threading.Condition()
        self.clients = 0
        self._connections = {}  # ICE connection number -> (IceConn, SmsConn or None)
        self._sms_connections = []
        # ctypes callbacks must outlive every call that may use them.
        self._procs = self._make_procs()
        error = ctypes.create_string_buffer(256)
        if not _lib_sm.SmsInitialize(b"quillet-tests", b"1.0", self._procs["new_client"], None,
                                     _welcome, len(error), error):
            raise AssertionError(f"SmsInitialize failed: {error.value.decode()}")
        count = ctypes.c_int()
        listeners = ctypes.POINTER(_pointer)()
        if not _lib_ice.IceListenForConnections(ctypes.byref(count), ctypes.byref(listeners),
                                                len(error), error):
            raise AssertionError(f"IceListenForConnections failed: {error.value.decode()}")
        self._listeners = [listeners[k] for k in range(count.value)]
        self._listener_array = listeners
        self._listener_count = count.value
        for listener in self._listeners:
            _lib_ice.IceSetHostBasedAuthProc(listener, _welcome)
        address = ctypes.string_at(_lib_ice.IceComposeNetworkIdList(count, listeners)).decode()
        # Only the local socket: programs of this machine, through the file system.
        self.address = ",".join(part for part in address.split(",") if part.startswith("local/"))
        self._stop = False
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    # ------------------------------------------------------------------ the test's side

    def wait_registered(self, count, timeout):
        with self._registered:
            if not self._registered.wait_for(lambda: self.clients >= count, timeout):
                raise AssertionError(f"no program registered with the session within "
                                     f"{timeout:.0f} s")

    def die(self):
        """Ends the session: every registered program is told to end."""
        self._command("die")

    def close(self):
        if self._thread is None:
            return
        self._command("stop")
        self._thread.join(timeout=10)
        self._thread = None
        os.close(self._wake_read)
        os.close(self._wake_write)

    def _command(self, name):
        self._commands.put(name)
        os.write(self._wake_write, b"x")

    # ------------------------------------------------------------------ the serving thread

    def _serve(self):
        listen_fds = {_lib_ice.IceGetListenConnectionNumber(listener): listener
                      for listener in self._listeners}
        while not self._stop:
            watched = [self._wake_read, *listen_fds, *self._connections]
            ready, _, _ = select.select(watched, [], [])
            for fd in ready:
                if fd == self._wake_read:
                    os.read(self._wake_read, 64)
                    while not self._commands.empty():
                        self._run(self._commands.get())
                elif fd in listen_fds:
                    status = ctypes.c_int()
                    connection = _lib_ice.IceAcceptConnection(listen_fds[fd],
                                                              ctypes.byref(status))
                    if connection:
                        self._connections[_lib_ice.IceConnectionNumber(connection)] = connection
                elif fd in self._connections:
                    connection = self._connections[fd]
                    if _lib_ice.IceProcessMessages(connection, None, None) != 0:
                        # Closed or broken: the program has gone.
                        del self._connections[fd]
                        self._forget(connection)
                        _lib_ice.IceSetShutdownNegotiation(connection, 0)
                        _lib_ice.IceCloseConnection(connection)
        for connection in self._connections.values():
            _lib_ice.IceSetShutdownNegotiation(connection, 0)
            _lib_ice.IceCloseConnection(connection)
        _lib_ice.IceFreeListenObjs(self._listener_count, self._listener_array)

    def _forget(self, connection):
        """A program whose connection has gone, said goodbye or not, is no client any more."""
        with self._registered:
            for sms in list(self._sms_connections):
                if _lib_sm.SmsGetIceConnection(sms) == connection:
                    self._sms_connections.remove(sms)
                    self.clients -= 1
                    _lib_sm.SmsCleanUp(sms)

    def _run(self, command):
        if command == "die":
            for sms in list(self._sms_connections):
                _lib_sm.SmsDie(sms)
        elif command == "stop":
            self._stop = True

    def _make_procs(self):
        procs = {}

        def register_client(sms, _data, _previous_id):
            client_id = _lib_sm.SmsGenerateClientID(sms)
            _lib_sm.SmsRegisterClientReply(sms, client_id)
            with self._registered:
                self._sms_connections.append(sms)
                self.clients += 1
                self._registered.notify_all()
            return 1

        def close_connection(sms, _data, _count, _reasons):
            self._forget(_lib_sm.SmsGetIceConnection(sms))

        def new_client(_sms, _data, mask, callbacks, _failure):
            table = callbacks.contents
            for name, proc in (("register_client", procs["register_client"]),
                               ("interact_request", procs["ignore_int"]),
                               ("interact_done", procs["ignore_int"]),
                               ("save_yourself_request", procs["ignore_save_request"]),
                               ("save_yourself_phase2_request", procs["ignore"]),
                               ("save_yourself_done", procs["ignore_int"]),
                               ("close_connection", procs["close_connection"]),
                               ("set_properties", procs["ignore_list"]),
                               ("delete_properties", procs["ignore_list"]),
                               ("get_properties", procs["ignore"])):
                getattr(table, name).callback = ctypes.cast(proc, _pointer)
                getattr(table, name).manager_data = None
            mask[0] = (1 << 10) - 1
            return 1

        procs["register_client"] = _RegisterClientProc(register_client)
        procs["close_connection"] = _ListProc(close_connection)
        procs["ignore_int"] = _IntProc(lambda *_: None)
        procs["ignore_save_request"] = _SaveYourselfRequestProc(lambda *_: None)
        procs["ignore"] = _PlainProc(lambda *_: None)
        procs["ignore_list"] = _ListProc(lambda *_: None)
        procs["new_client"] = _NewClientProc(new_client)
        return procs
