"""Real faults while the table is saved: whatever goes wrong, the old table stays whole.

A save writes a new copy beside the table and renames it over the table only when the copy is
complete and on disk. Every fault here strikes somewhere on that path, and each is held to the
same promise: the right dialog, exit code 3, the table's bytes exactly as they were, and no
half-written copy left beside it. Two saves that must not fail are here as well: through a
symbolic link, and after a write that a signal interrupted.
"""

import contextlib
import errno
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import unittest
from pathlib import Path

from quillet_e2e import (ACTION_TIMEOUT, LEFT_NAME, LIST_TEXT, MAIN_TITLE, OPEN_FAILURE,
                         QuilletTestCase, record, wait_until)

WRITE_FAILURE = "  Check while file write procedure"

TABLE = record("Euro zone", "EUR", "USD", "2") + record("Britain", "GBP", "JPY", "150")

# 100 records of the longest names a record may have. Like TABLE, its saved form (factors in
# 23 characters) is longer than the original, so a save that slipped through would show in
# the bytes even where nothing was edited.
LONG_TABLE = b"".join(record(f"{n:03d}" + "p" * 247, f"{n:03d}" + "l" * 247,
                             f"{n:03d}" + "r" * 247, "1.5") for n in range(1, 101))


def saved_table(left_name="EUR"):
    """TABLE as the program writes it back, with the first pair's left name."""
    return (record("Euro zone", left_name, "USD", " 2.00000000000000E+0000") +
            record("Britain", "GBP", "JPY", " 1.50000000000000E+0002"))


def run_root_tool(*command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=ACTION_TIMEOUT)
    return result.returncode, (result.stdout + result.stderr).strip()


def needs_root(test, what):
    if os.geteuid() != 0:
        test.skipTest(f"needs root: {what}")


class FaultTestCase(QuilletTestCase):
    """Saves the way a person sets them off, and the checks every fault shares."""

    def save(self, window, action):
        if action == "pick":
            self.click_field(window, LIST_TEXT)
            self.x.key("Down")
        elif action == "alt+x":
            self.x.key("alt+x")
        elif action == "close":
            self.x.close_window(window)
        elif action == "leave name":
            self.click_field(window, LEFT_NAME)
            self.replace_text("ECU")
            self.x.key("Tab")
        else:
            raise ValueError(action)

    def begin_case(self, *directories):
        """Each case of a table starts afresh, even after an earlier one failed: a program
        left running would take the keys meant for the next, and a file left behind would
        fail the next case's checks for nothing."""
        for program in self.programs:
            program.stop()
        for directory in directories:
            for entry in directory.iterdir():
                entry.unlink()

    def assert_refused(self, program, dialog, label):
        """The dialog shows, and once answered the program ends with exit code 3."""
        self.x.wait_for_window(dialog)
        self.shot(label)
        self.answer_dialog(dialog)
        self.assert_exit(program, 3)

    def assert_table_whole(self, table, original, others=()):
        self.assertEqual(table.read_bytes(), original, "the table's bytes")
        self.assertEqual(sorted(os.listdir(table.parent)), sorted([table.name, *others]),
                         "files beside the table")

    @contextlib.contextmanager
    def mounted(self, *arguments):
        """A mount for the length of the block, taken away again whatever happens in it."""
        target = arguments[-1]
        code, text = run_root_tool("mount", *arguments)
        if code != 0:
            raise AssertionError(f"mount {' '.join(arguments)} failed: {text}")
        try:
            yield
        finally:
            # A program still running in the mount (a failed test) keeps it busy; a lazy
            # unmount still lets the work directory go once that program has been stopped.
            if run_root_tool("umount", target)[0] != 0:
                run_root_tool("umount", "-l", target)


class FullDisk(FaultTestCase):
    """The file system fills up while the new copy is written."""

    PAGE = os.sysconf("SC_PAGE_SIZE")

    def fill(self, directory, pages_left):
        """Fills the file system with a filler file, then frees pages_left pages of it."""
        fd = os.open(directory / "filler", os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            chunk = b"\0" * (64 * 1024)
            while True:
                try:
                    os.write(fd, chunk)
                except OSError as error:
                    if error.errno != errno.ENOSPC:
                        raise
                    break
            os.ftruncate(fd, os.fstat(fd).st_size - pages_left * self.PAGE)
        finally:
            os.close(fd)
        info = os.statvfs(directory)
        return info.f_bavail * info.f_frsize

    def test_disk_full_during_save(self):
        needs_root(self, "the test mounts a small tmpfs")
        cases = [
            # (table, pages left free after filling, how the save is set off)
            # Nothing left: the very first write of the new copy fails.
            ("small", TABLE, 0, "pick"),
            ("small", TABLE, 0, "alt+x"),
            # A few pages left: part of the new copy goes out before the disk is full.
            ("long", LONG_TABLE, 3, "pick"),
            ("long", LONG_TABLE, 3, "alt+x"),
        ]
        disk = self.work / "disk"
        disk.mkdir()
        table = disk / "quillet.cfg"
        for name, original, pages_left, action in cases:
            with self.subTest(table=name, action=action), \
                    self.mounted("-t", "tmpfs", "-o", "size=1m,mode=0755", "tmpfs", str(disk)):
                self.begin_case()
                table.write_bytes(original)
                free = self.fill(disk, pages_left)
                self.assertEqual(free, pages_left * self.PAGE, "free space on the small disk")
                self.assertLess(free, len(original))

                program, window = self.start_main_window(str(table))
                self.save(window, action)
                self.assert_refused(program, WRITE_FAILURE, f"disk-full-{name}-{action}")
                self.assert_table_whole(table, original, others=["filler"])
        self.assert_windows_seen([MAIN_TITLE, WRITE_FAILURE] * len(cases))


class UnwritableTable(FaultTestCase):
    """Tables root may not write either: permission bits would not stop root."""

    def test_immutable_table(self):
        needs_root(self, "only root may make a file immutable")
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(TABLE)
        self.addCleanup(run_root_tool, "chattr", "-i", str(table))
        code, text = run_root_tool("chattr", "+i", str(table))
        if code != 0:
            self.skipTest(f"this file system keeps no immutable flag: {text}")

        for action in ("pick", "alt+x"):
            with self.subTest(action=action):
                self.begin_case()
                program, window = self.start_main_window()
                self.save(window, action)
                self.assert_refused(program, WRITE_FAILURE, f"immutable-{action}")
                self.assert_table_whole(table, TABLE)
        self.assert_windows_seen([MAIN_TITLE, WRITE_FAILURE] * 2)

    def test_read_only_mount(self):
        needs_root(self, "the test makes a read-only bind mount")
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(TABLE)
        start = str(self.start_dir)
        with self.mounted("--bind", start, start):
            code, text = run_root_tool("mount", "-o", "remount,bind,ro", start)
            self.assertEqual(code, 0, f"remount read-only: {text}")
            for action in ("leave name", "close"):
                with self.subTest(action=action):
                    self.begin_case()
                    program, window = self.start_main_window()
                    self.save(window, action)
                    self.assert_refused(program, WRITE_FAILURE, f"read-only-{action}")
                    self.assert_table_whole(table, TABLE)
        self.assert_windows_seen([MAIN_TITLE, WRITE_FAILURE] * 2)


# Holds a lock on the file named by argv[1] until its standard input closes.
LOCK_HOLDER = """
import fcntl, sys
table = open(sys.argv[1], "rb")
try:
    fcntl.flock(table, getattr(fcntl, sys.argv[2]) | fcntl.LOCK_NB)
except OSError as error:
    print(error, flush=True)
    sys.exit(1)
print("locked", flush=True)
sys.stdin.read()
"""


class LockedTable(FaultTestCase):
    """Another program holds a lock on the table."""

    @contextlib.contextmanager
    def lock_held(self, table, kind):
        """Another process holds a flock() of this kind on the table for the block."""
        holder = subprocess.Popen([sys.executable, "-c", LOCK_HOLDER, str(table), kind],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            ready, _, _ = select.select([holder.stdout], [], [], ACTION_TIMEOUT)
            self.assertTrue(ready, f"the {kind} holder did not answer")
            self.assertEqual(holder.stdout.readline().strip(), "locked")
            yield
        finally:
            holder.stdin.close()
            try:
                holder.wait(timeout=10)
            except subprocess.TimeoutExpired:
                holder.kill()
                holder.wait()
            holder.stdout.close()

    def test_locked_at_start(self):
        # The table cannot be read, so the program stops; it must not take the table for
        # missing and write its placeholder table over it.
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(TABLE)
        with self.lock_held(table, "LOCK_EX"):
            program = self.start()
            self.assert_refused(program, OPEN_FAILURE, "locked-at-start")
        self.assert_table_whole(table, TABLE)
        self.assert_windows_seen([OPEN_FAILURE])

    def test_locked_during_save(self):
        table = self.start_dir / "quillet.cfg"
        cases = [
            # (lock held, how the save is set off, the dialog)
            # A writer's lock: the save cannot even read the table.
            ("LOCK_EX", "pick", OPEN_FAILURE),
            ("LOCK_EX", "alt+x", OPEN_FAILURE),
            # A reader's lock: the table reads, but may not be replaced under the reader.
            ("LOCK_SH", "pick", WRITE_FAILURE),
            ("LOCK_SH", "close", WRITE_FAILURE),
        ]
        for kind, action, dialog in cases:
            with self.subTest(lock=kind, action=action):
                self.begin_case(self.start_dir)
                table.write_bytes(TABLE)
                program, window = self.start_main_window()
                with self.lock_held(table, kind):
                    self.save(window, action)
                    self.assert_refused(program, dialog, f"{kind}-{action}")
                self.assert_table_whole(table, TABLE)
        self.assert_windows_seen([title for _, _, dialog in cases
                                  for title in (MAIN_TITLE, dialog)])


class LinkedTable(FaultTestCase):
    """The table is a symbolic link to a file kept elsewhere."""

    def test_save_goes_through_the_link(self):
        table = self.start_dir / "quillet.cfg"
        elsewhere = self.work / "elsewhere"
        elsewhere.mkdir()
        real = elsewhere / "rates.cfg"
        # Another owner than ours shows that the save keeps it; only root can give one.
        owner = (4321, 4322) if os.geteuid() == 0 else None
        for link in (str(real), "../elsewhere/rates.cfg"):
            with self.subTest(link=link):
                self.begin_case(self.start_dir, elsewhere)
                real.write_bytes(TABLE)
                os.chmod(real, 0o640)
                if owner:
                    os.chown(real, *owner)
                table.symlink_to(link)
                program, window = self.start_main_window()
                self.save(window, "leave name")
                wait_until(lambda: real.read_bytes() == saved_table("ECU"), ACTION_TIMEOUT,
                           "the save through the link")
                self.save(window, "alt+x")
                self.assert_exit(program, 0)

                self.assertEqual(os.readlink(table), link, "the link itself")
                self.assertEqual(real.read_bytes(), saved_table("ECU"))
                self.assertEqual(real.stat().st_mode & 0o7777, 0o640, "permission bits")
                if owner:
                    self.assertEqual((real.stat().st_uid, real.stat().st_gid), owner)
                self.assertEqual(os.listdir(self.start_dir), ["quillet.cfg"])
                self.assertEqual(os.listdir(elsewhere), ["rates.cfg"])
        self.assert_windows_seen([MAIN_TITLE] * 2)


class Strace:
    """strace attached to the running program, failing chosen system calls.

    How the calls of a save are singled out: strace attaches to the program once its window
    shows, so its process id is known. `-P path` makes strace look only at system calls
    that name that path, either as an argument or through a descriptor open on it, and a
    fault is injected only into calls strace looks at. The X connection and Qt's eventfd are
    never touched. The new copy's name is the table's directory, "." and the table's name,
    the process id and a per-run counter that starts at 0, so the first save's copy is
    known before it exists. The one call that needs counting is the table's own open for
    writing: the save opens the table twice, first to read it, then to write, so that is
    strace's second open of that path (`when=2`). Each test reads strace's log afterwards and
    insists that exactly the intended call was the one failed, so a change in the program's
    sequence of calls shows up as a test failure, not as a test that quietly fails something
    else.

    strace is detached again before the program ends: LeakSanitizer, which runs at exit in
    the sanitizer build, cannot work in a traced process.
    """

    def __init__(self, test, pid, paths, inject):
        self.log = test.work / f"strace-{pid}.log"
        self._errors_path = test.work / f"strace-{pid}.err"
        self._errors = open(self._errors_path, "wb")
        command = ["strace", "-f", "-p", str(pid), "-o", str(self.log), "-e", f"inject={inject}"]
        for path in paths:
            command += ["-P", str(path)]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self._errors)
        test.addCleanup(self.detach)
        # Once strace says it has attached, the program is stopped until strace lets it go
        # on with tracing in place: no save can slip by between the message and the tracing.
        wait_until(lambda: self._attached(pid), ACTION_TIMEOUT, "strace to attach")

    def _attached(self, pid):
        if self.process.poll() is not None:
            raise AssertionError(f"strace ended at once: {self.errors()}")
        return re.search(rf"Process {pid} attached", self.errors())

    def errors(self):
        return self._errors_path.read_text(errors="replace")

    def detach(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._errors.close()

    def injected(self):
        """The log lines of the calls that were failed."""
        self.detach()
        return [line for line in self.log.read_text(errors="replace").splitlines()
                if line.endswith("(INJECTED)")]


def ptrace_refused():
    """Why this process may not trace the program, or None when it may."""
    try:
        scope = Path("/proc/sys/kernel/yama/ptrace_scope").read_text().strip()
    except OSError:
        return None
    if scope == "3":
        return "kernel.yama.ptrace_scope is 3: no process may be traced"
    if scope != "0" and os.geteuid() != 0:
        return f"tracing a running program needs root (kernel.yama.ptrace_scope is {scope})"
    return None


class InjectedFailures(FaultTestCase):
    """Each system call of a save fails in turn, through strace's fault injection."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if shutil.which("strace") is None:
            raise AssertionError("tools missing: strace (apt package strace)")

    def setUp(self):
        refused = ptrace_refused()
        if refused:
            self.skipTest(refused)
        super().setUp()

    def start_traced(self, inject, follow):
        """Starts the program on TABLE and attaches strace; follow names "table" or "copy"."""
        self.begin_case(self.start_dir)
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(TABLE)
        program, window = self.start_main_window()
        directory = self.start_dir.resolve()
        paths = {"table": directory / "quillet.cfg",
                 "copy": directory / f".quillet.cfg.{program.process.pid}-0.tmp"}
        return table, program, window, Strace(self, program.process.pid, [paths[follow]], inject)

    def test_each_call_of_a_save_fails(self):
        cases = [
            # (calls failed, error, path followed, strace's when=, what the failed call
            #  shows in strace's log, how the save is set off)
            ("openat", "EACCES", "table", 2, r"openat\(.*quillet\.cfg\", O_WRONLY", "pick"),
            ("openat", "ENOSPC", "copy", None, r"openat\(.*\.tmp\", O_WRONLY\|O_CREAT",
             "alt+x"),
            ("write", "ENOSPC", "copy", None, r"write\(", "leave name"),
            ("fsync", "EIO", "copy", None, r"fsync\(", "pick"),
            ("close", "EIO", "copy", None, r"close\(", "alt+x"),
            ("rename,renameat,renameat2", "EIO", "copy", None,
             r"rename(at2?)?\(.*\.tmp\", .*quillet\.cfg\"", "close"),
        ]
        for calls, error, follow, when, shows, action in cases:
            with self.subTest(calls=calls, follow=follow, action=action):
                inject = f"{calls}:error={error}" + (f":when={when}" if when else "")
                table, program, window, strace = self.start_traced(inject, follow)
                self.save(window, action)
                self.x.wait_for_window(WRITE_FAILURE)
                injected = strace.injected()
                self.assertEqual(len(injected), 1, f"calls failed: {injected}")
                self.assertRegex(injected[0], shows)
                self.assertIn(f" = -1 {error} ", injected[0])
                self.assert_refused(program, WRITE_FAILURE, f"{calls.split(',')[0]}-{follow}")
                self.assert_table_whole(table, TABLE)
        self.assert_windows_seen([MAIN_TITLE, WRITE_FAILURE] * len(cases))

    def test_interrupted_write_is_retried(self):
        # A signal that cuts into the write is no failure: the write is made again.
        table, program, window, strace = self.start_traced("write:error=EINTR:when=1", "copy")
        self.save(window, "pick")
        wait_until(lambda: table.read_bytes() == saved_table(), ACTION_TIMEOUT,
                   "the save after the interrupted write")
        injected = strace.injected()
        self.assertEqual(len(injected), 1, f"calls failed: {injected}")
        self.assertRegex(injected[0], r"write\(.* = -1 EINTR ")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_table_whole(table, saved_table())
        self.assert_windows_seen([MAIN_TITLE])


if __name__ == "__main__":
    unittest.main()
