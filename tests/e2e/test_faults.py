"""Real faults while the table is saved: whatever goes wrong, the old table stays whole.

A save of an edit writes a new copy beside the table and renames it over the table only when
the copy is complete and on disk. Every fault here strikes somewhere on that path, and each is
held to the same promise: the right dialog, exit code 3, the table's bytes exactly as they
were, and no half-written copy left beside it. Saves that must not fail are here as well:
through a symbolic link, after a write that a signal interrupted, and in place where the
table's directory takes no new file.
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

from quillet_e2e import (ACTION_TIMEOUT, FACTOR, LEFT_NAME, LIST_TEXT, MAIN_TITLE, OPEN_FAILURE,
                         QuilletTestCase, record, wait_until)

WRITE_FAILURE = "  Check while file write procedure"

TABLE = record("Euro zone", "EUR", "USD", "2") + record("Britain", "GBP", "JPY", "150")

# 100 records of the longest names a record may have. Like TABLE, its saved form (factors in
# 23 characters) is longer than the original.
LONG_TABLE = b"".join(record(f"{n:03d}" + "p" * 247, f"{n:03d}" + "l" * 247,
                             f"{n:03d}" + "r" * 247, "1.5") for n in range(1, 101))


def saved_table(left_name="EUR", factor=" 2.00000000000000E+0000"):
    """TABLE as the program writes it back, with the first pair's left name and factor."""
    return (record("Euro zone", left_name, "USD", factor) +
            record("Britain", "GBP", "JPY", " 1.50000000000000E+0002"))


# TABLE saved after the edit that FaultTestCase.save makes first.
EDITED = saved_table(factor=" 2.50000000000000E+0000")


def run_root_tool(*command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=ACTION_TIMEOUT)
    return result.returncode, (result.stdout + result.stderr).strip()


def needs_root(test, what):
    if os.geteuid() != 0:
        test.skipTest(f"needs root: {what}")


class FaultTestCase(QuilletTestCase):
    """Saves the way a person sets them off, and the checks every fault shares."""

    def save(self, window, action, edit=True):
        """Sets a save off. Only an edit is written: unless told otherwise, the first pair's
        factor becomes 2.5 first (a name left is an edit of its own)."""
        if edit and action != "leave name":
            self.click_field(window, FACTOR)
            self.replace_text("2,5")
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

    def start_traced(self, original, calls, inject=None, follow=None):
        """Starts the program on a table of these bytes and attaches strace; follow names
        "table", "directory" or None (every call of the kinds traced)."""
        self.begin_case(self.start_dir)
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(original)
        program, window = self.start_main_window()
        directory = self.start_dir.resolve()
        paths = {"table": [directory / "quillet.cfg"], "directory": [directory], None: []}
        strace = Strace(self, program.process.pid, paths[follow], calls, inject)
        return table, program, window, strace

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

    def test_immutable_directory_with_a_writable_table(self):
        # The table may be written, but no new file may be made beside it: browsing works, and
        # an edit is written in place, its whole content safe in a copy in the temporary
        # directory meanwhile, which goes once the table holds it.
        needs_root(self, "only root may make a directory immutable")
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(saved_table())
        inode = table.stat().st_ino
        temporary = self.work / "tmp"
        temporary.mkdir()
        self.addCleanup(run_root_tool, "chattr", "-i", str(self.start_dir))
        code, text = run_root_tool("chattr", "+i", str(self.start_dir))
        if code != 0:
            self.skipTest(f"this file system keeps no immutable flag: {text}")
        program, window = self.start_main_window(env={"TMPDIR": str(temporary)})
        self.save(window, "pick", edit=False)
        self.assertEqual(self.read_field(window, LEFT_NAME), "GBP")
        self.save(window, "leave name")
        wait_until(lambda: table.read_bytes() == saved_table().replace(b"GBP", b"ECU"),
                   ACTION_TIMEOUT, "the save in place")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.stat().st_ino, inode, "the same file")
        self.assertEqual(os.listdir(temporary), [], "the copy gone")
        self.assert_windows_seen([MAIN_TITLE])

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
                self.save(window, "alt+x", edit=False)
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
    """strace attached to the running program, watching and perhaps failing chosen calls.

    How the calls of a save are singled out: strace attaches to the program once its window
    shows, so its process id is known. `-P path` makes strace look only at system calls
    that name that path, either as an argument or through a descriptor open on it, and a
    fault is injected only into calls strace looks at. The X connection and Qt's eventfd are
    never touched. Three paths serve:

    - the table: its open for writing, which is strace's second open of that path, as the
      save opens the table first to read it (`when=2`);
    - the table's directory: the save holds it open and makes its new copy in it and renames
      that within it, so those calls go through a descriptor on the directory. The first
      open strace sees there is the directory's own; the copy's creation is the second.
      The copy's name cannot be known beforehand, which is the point of it;
    - none, for fsync: no other part of the program flushes files, so with `-e trace=fsync`
      the first flush after attaching is the save's, and `-y` shows on which file.

    A write into the new copy and its close are not singled out this way; a full disk fails
    the write for real (FullDisk), and the in-process injection of the core tests fails each.
    Each test reads strace's log afterwards and insists that exactly the intended calls were
    the ones failed, so a change in the program's sequence of calls shows up as a test
    failure, not as a test that quietly fails something else.

    strace is detached again before the program ends: LeakSanitizer, which runs at exit in
    the sanitizer build, cannot work in a traced process.
    """

    def __init__(self, test, pid, paths, calls, inject=None):
        self.log = test.work / f"strace-{pid}.log"
        self._errors_path = test.work / f"strace-{pid}.err"
        self._errors = open(self._errors_path, "wb")
        command = ["strace", "-f", "-y", "-p", str(pid), "-o", str(self.log),
                   "-e", f"trace={calls}"]
        if inject:
            command += ["-e", f"inject={inject}"]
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

    def calls(self):
        """The log's lines, one per call seen (strace detached first)."""
        self.detach()
        return [line for line in self.log.read_text(errors="replace").splitlines()
                if "(" in line and not line.startswith("+++")]

    def injected(self):
        """The log lines of the calls that were failed."""
        return [line for line in self.calls() if line.endswith("(INJECTED)")]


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


# The save's new copy of the table, as strace's -y shows it or as its name is given.
COPY = r"\.quillet\.cfg\.[0-9a-f]{16}\.tmp"


def require_tracing(test):
    if shutil.which("strace") is None:
        raise AssertionError("tools missing: strace (apt package strace)")
    refused = ptrace_refused()
    if refused:
        test.skipTest(refused)


class TracedTestCase(FaultTestCase):
    """Tests that all attach strace to the running program."""

    def setUp(self):
        require_tracing(self)
        super().setUp()


class InjectedFailures(TracedTestCase):
    """System calls of a save fail in turn, through strace's fault injection."""

    def test_each_call_of_a_save_fails(self):
        cases = [
            # (calls failed, error, path followed, strace's when=, what the failed call
            #  shows in strace's log, how the save is set off)
            # (With Alt+X: a pick would read the table once more first, to fill the list anew.)
            ("openat", "EACCES", "table", "2", r'openat\(.*quillet\.cfg>?", O_WRONLY', "alt+x"),
            ("openat", "ENOSPC", "directory", "2",
             rf'openat\(\d+<.*>, "{COPY}", O_WRONLY\|O_CREAT\|O_EXCL', "alt+x"),
            ("fsync", "EIO", None, "1", rf"fsync\(\d+<.*/{COPY}>\)", "pick"),
            ("rename,renameat,renameat2", "EIO", "directory", None,
             rf'rename(at2?)?\(.*"{COPY}", .*"quillet\.cfg"', "close"),
        ]
        for calls, error, follow, when, shows, action in cases:
            with self.subTest(calls=calls, follow=follow, action=action):
                inject = f"{calls}:error={error}" + (f":when={when}" if when else "")
                table, program, window, strace = self.start_traced(TABLE, calls, inject, follow)
                self.save(window, action)
                self.x.wait_for_window(WRITE_FAILURE)
                injected = strace.injected()
                self.assertEqual(len(injected), 1, f"calls failed: {injected}")
                self.assertRegex(injected[0], shows)
                self.assertIn(f" = -1 {error} ", injected[0])
                self.assert_refused(program, WRITE_FAILURE, f"{calls.split(',')[0]}-{follow}")
                self.assert_table_whole(table, TABLE)
        self.assert_windows_seen([MAIN_TITLE, WRITE_FAILURE] * len(cases))

    def test_interrupted_calls_are_made_again(self):
        # A signal that cuts into a call of the save is no failure: the call is made again.
        cases = [
            ("openat", "directory", "2", rf'openat\(\d+<.*>, "{COPY}", O_WRONLY\|O_CREAT'),
            ("fsync", None, "1", rf"fsync\(\d+<.*/{COPY}>\)"),
        ]
        for calls, follow, when, shows in cases:
            with self.subTest(calls=calls):
                table, program, window, strace = self.start_traced(
                    TABLE, calls, f"{calls}:error=EINTR:when={when}", follow)
                self.save(window, "pick")
                wait_until(lambda: table.read_bytes() == EDITED, ACTION_TIMEOUT,
                           "the save after the interrupted call")
                injected = strace.injected()
                self.assertEqual(len(injected), 1, f"calls failed: {injected}")
                self.assertRegex(injected[0], shows)
                self.assertIn(" = -1 EINTR ", injected[0])
                self.x.key("alt+x")
                self.assert_exit(program, 0)
                self.assert_table_whole(table, EDITED)
        self.assert_windows_seen([MAIN_TITLE] * len(cases))


class WriteDuringTheSave(TracedTestCase):
    """Another program rewrites the table while a save flushes its copy to a slow disk."""

    def test_the_other_programs_change_is_merged_not_overwritten(self):
        # Each flush takes two seconds, as on a slow stick or share; meanwhile another
        # program changes the second pair. The save finds the table no longer what it read,
        # reads it again and writes the first pair's edit into that.
        table, program, window, strace = self.start_traced(
            TABLE, "fsync", "fsync:delay_enter=2000000")
        self.save(window, "leave name")
        copy = wait_until(lambda: next(self.start_dir.glob(".quillet.cfg.*.tmp"), None),
                          ACTION_TIMEOUT, "the save's copy beside the table")
        theirs = record("Euro zone", "EUR", "USD", "2") + record("Britain", "GBP", "JPY", "160")
        table.write_bytes(theirs)
        wait_until(lambda: table.read_bytes() != theirs and not copy.exists(),
                   ACTION_TIMEOUT, "the save")
        flushes = [line for line in strace.calls() if re.search(rf"fsync\(\d+<.*/{COPY}>", line)]
        self.assertEqual(len(flushes), 2, f"a flush of a copy for each of the two tries: {flushes}")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_table_whole(table, record("Euro zone", "ECU", "USD", " 2.00000000000000E+0000") +
                                record("Britain", "GBP", "JPY", " 1.60000000000000E+0002"))


class FatTable(FaultTestCase):
    """A table on a FAT file system (a USB stick), which keeps no owners or permissions."""

    def test_made_and_saved_on_fat(self):
        needs_root(self, "the test mounts a FAT image through FUSE")
        for tool in ("fusefat", "mkfs.vfat", "fusermount"):
            if shutil.which(tool) is None:
                raise AssertionError(f"tools missing: {tool} (apt packages fusefat, dosfstools)")
        image = self.work / "stick.img"
        with open(image, "wb") as made:
            made.truncate(4 * 1024 * 1024)
        code, text = run_root_tool("mkfs.vfat", str(image))
        self.assertEqual(code, 0, text)
        stick = self.work / "stick"
        stick.mkdir()
        code, text = run_root_tool("fusefat", "-o", "rw+", str(image), str(stick))
        self.assertEqual(code, 0, text)
        self.addCleanup(run_root_tool, "fusermount", "-u", str(stick))
        table = stick / "RATES.CFG"
        program, window = self.start_main_window(str(table))
        self.assertEqual(table.read_bytes(), record("------------", " ??", " ??", "0") * 8)
        self.click_field(window, FACTOR)
        self.replace_text("1,5")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(),
                         record("------------", " ??", " ??", " 1.50000000000000E+0000") +
                         record("------------", " ??", " ??", " 0.00000000000000E+0000") * 7)
        self.assertEqual(os.listdir(stick), ["RATES.CFG"])


class TemporaryNameClash(FaultTestCase):
    """Files named like the save's new copy belong to someone else, and are left alone."""

    def test_file_named_like_a_new_copy_is_not_touched(self):
        # What another program (or another user) might have left or planted: a file under
        # the name an earlier form of the copy's name would take, and one of today's form.
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(TABLE)
        program, window = self.start_main_window()
        theirs = [self.start_dir / f".quillet.cfg.{program.process.pid}-0.tmp",
                  self.start_dir / ".quillet.cfg.0123456789abcdef.tmp"]
        for path in theirs:
            path.write_bytes(b"someone else's\r\n")
        self.save(window, "pick")
        wait_until(lambda: table.read_bytes() == EDITED, ACTION_TIMEOUT, "the save")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_table_whole(table, EDITED, others=[path.name for path in theirs])
        for path in theirs:
            self.assertEqual(path.read_bytes(), b"someone else's\r\n")
        self.assert_windows_seen([MAIN_TITLE])

    def test_clash_is_retried_and_nothing_is_removed(self):
        require_tracing(self)
        cases = [
            # (strace's when= for the copy's creation failing with EEXIST, the save succeeds)
            ("2", True),  # once: another name is tried
            ("2+", False),  # every time: the save gives up after a bounded number of tries
        ]
        for when, succeeds in cases:
            with self.subTest(when=when):
                table, program, window, strace = self.start_traced(
                    TABLE, "openat,unlink,unlinkat", f"openat:error=EEXIST:when={when}",
                    "directory")
                self.save(window, "pick")
                if succeeds:
                    wait_until(lambda: table.read_bytes() == EDITED, ACTION_TIMEOUT,
                               "the save after the clash")
                else:
                    self.x.wait_for_window(WRITE_FAILURE)
                calls = strace.calls()
                created = [re.search(rf'"({COPY})"', line).group(1) for line in calls
                           if "O_CREAT" in line]
                injected = [line for line in calls if line.endswith("(INJECTED)")]
                self.assertTrue(all("O_CREAT|O_EXCL" in line for line in injected), injected)
                # A file the program did not create is never removed, whatever its name.
                self.assertEqual([line for line in calls if "unlink" in line], [])
                if succeeds:
                    self.assertEqual(len(injected), 1, injected)
                    self.assertEqual(len(created), 2, created)
                    self.x.key("alt+x")
                    self.assert_exit(program, 0)
                    self.assert_table_whole(table, EDITED)
                else:
                    self.assertEqual(len(injected), len(created))
                    self.assertTrue(2 <= len(created) <= 100, created)
                    self.assert_refused(program, WRITE_FAILURE, "clash-every-time")
                    self.assert_table_whole(table, TABLE)
                # Every try takes a name of its own.
                self.assertEqual(len(set(created)), len(created), created)
        self.assert_windows_seen([MAIN_TITLE, MAIN_TITLE, WRITE_FAILURE])


class UnchangedTable(FaultTestCase):
    """A save with nothing edited writes nothing."""

    def test_pair_switch_without_edits_flushes_nothing(self):
        require_tracing(self)
        calls = "fsync,fdatasync,sync,syncfs,rename,renameat,renameat2"
        table, program, window, strace = self.start_traced(saved_table(), calls)
        self.save(window, "pick", edit=False)
        self.assertEqual(self.read_field(window, LEFT_NAME), "GBP")
        # Detached before the program ends, which a sanitizer build cannot do while traced.
        self.assertEqual(strace.calls(), [], "flushes and renames")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_table_whole(table, saved_table())

        # The same with an edit: then the tracer does see the save's flush and rename.
        table, program, window, strace = self.start_traced(saved_table(), calls)
        self.save(window, "leave name")
        wait_until(lambda: table.read_bytes() == saved_table("ECU"), ACTION_TIMEOUT, "the save")
        seen = strace.calls()
        self.assertTrue(any(re.search(rf"fsync\(\d+<.*/{COPY}>", line)
                            for line in seen), seen)
        self.assertTrue(any("rename" in line for line in seen), seen)
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_windows_seen([MAIN_TITLE] * 2)

    def test_table_that_may_only_be_read_can_be_browsed(self):
        # Root writes whatever the permission bits say, so for root the table lies on a
        # read-only bind mount; anyone else gets read-only bits on the table and directory.
        # Written by hand (LF line ends, short factors), it stays as it is.
        table = self.start_dir / "quillet.cfg"
        by_hand = TABLE.replace(b"\r\n", b"\n")
        table.write_bytes(by_hand)
        start = str(self.start_dir)
        if os.geteuid() == 0:
            protection = self.mounted("--bind", start, start)
        else:
            protection = contextlib.nullcontext()
        with protection:
            if os.geteuid() == 0:
                code, text = run_root_tool("mount", "-o", "remount,bind,ro", start)
                self.assertEqual(code, 0, f"remount read-only: {text}")
            else:
                os.chmod(table, 0o444)
                os.chmod(self.start_dir, 0o555)
                self.addCleanup(os.chmod, self.start_dir, 0o755)
            program, window = self.start_main_window()
            for action in ("pick", "close"):
                self.save(window, action, edit=False)
            self.assert_exit(program, 0)
            self.assertEqual(table.read_bytes(), by_hand)
        self.assert_windows_seen([MAIN_TITLE])


if __name__ == "__main__":
    unittest.main()
