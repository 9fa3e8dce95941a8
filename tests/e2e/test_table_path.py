"""What the table's path may name, and what the command line means.

Only a file on disk is ever read or written as the table; the path is used whole; the current
directory is the only place the default table is looked for; the first argument is the
table's path whatever it looks like, but for the two options a shell user expects.
"""

import os
import re
import socket
import stat
import subprocess
import unittest
from pathlib import Path

from quillet_e2e import (ACTION_TIMEOUT, LEFT_NAME, MAIN_TITLE, OPEN_FAILURE, PLACEHOLDER,
                         RIGHT_NAME, QuilletTestCase, record)

TABLE = record("Euro zone", "EUR", "USD", "2") + record("Britain", "GBP", "JPY", "150")
# Another table that the program would take just as well, were it to open the wrong file.
OTHER = record("Other", "CHF", "SEK", "11")


def make_null(path):
    os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))


def make_zero(path):
    os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 5))


def make_fifo(path):
    os.mkfifo(path)


def make_socket(path):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as listener:
        listener.bind(str(path))  # the socket file stays after the close


class NotAFile(QuilletTestCase):
    """A device, a FIFO or a socket as the table is refused at once and never replaced."""

    def test_refused_with_the_open_dialog(self):
        special = self.work / "special"
        special.mkdir()
        table = self.start_dir / "quillet.cfg"
        cases = [
            # (what the table is, how it is reached: named as the argument or through a link
            #  that is the default table, needs root to be made)
            # The null device would be replaced by a file at the first save.
            (make_null, "named", True),
            (make_null, "link", True),
            # The zero device never ends: reading it would spin for good.
            (make_zero, "link", True),
            # A FIFO without a writer blocks the open for good, before any window shows.
            (make_fifo, "named", False),
            (make_socket, "link", False),
        ]
        shown = 0
        for make, reached, needs_root in cases:
            with self.subTest(kind=make.__name__, reached=reached):
                if needs_root and os.geteuid() != 0:
                    self.skipTest("needs root: the test makes device nodes of its own")
                for program in self.programs:
                    program.stop()
                for directory in (special, self.start_dir):
                    for entry in directory.iterdir():
                        entry.unlink()
                target = special / make.__name__[len("make_"):]
                make(target)
                kind = stat.S_IFMT(os.lstat(target).st_mode)
                if reached == "link":
                    table.symlink_to(target)
                    program = self.start()
                else:
                    program = self.start(str(target))
                self.x.wait_for_window(OPEN_FAILURE)
                self.shot(f"{make.__name__}-{reached}")
                self.answer_dialog(OPEN_FAILURE)
                self.assert_exit(program, 3)
                shown += 1

                self.assertEqual(stat.S_IFMT(os.lstat(target).st_mode), kind, "replaced")
                self.assertEqual(os.listdir(special), [target.name])
                expected = ["quillet.cfg"] if reached == "link" else []
                self.assertEqual(os.listdir(self.start_dir), expected)
                if reached == "link":
                    self.assertEqual(os.readlink(table), str(target))
        self.assert_windows_seen([OPEN_FAILURE] * shown)


class LongPath(QuilletTestCase):
    """A long path names its own file; none other is read or written in its place."""

    def setUp(self):
        super().setUp()
        # A file whose path is 250 characters long: what a path cut to 250 would name.
        directory = self.work / "long"
        directory.mkdir()
        self.prefix = directory / ("p" * (250 - len(str(directory)) - 1))
        self.assertEqual(len(str(self.prefix)), 250)
        self.prefix.write_bytes(OTHER)

    def test_path_of_261_characters(self):
        table = Path(str(self.prefix) + "q" * 11)
        table.write_bytes(TABLE)
        program, window = self.start_main_window(str(table))
        self.assertEqual(self.read_field(window, LEFT_NAME), "EUR")
        self.click_field(window, RIGHT_NAME)
        self.replace_text("Dollar")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(),
                         record("Euro zone", "EUR", "Dollar", " 2.00000000000000E+0000") +
                         record("Britain", "GBP", "JPY", " 1.50000000000000E+0002"))
        self.assertEqual(self.prefix.read_bytes(), OTHER)
        self.assertEqual(sorted(os.listdir(self.prefix.parent)),
                         sorted([self.prefix.name, table.name]))
        self.assert_windows_seen([MAIN_TITLE])

    def test_path_beyond_the_systems_limit_is_refused(self):
        too_long = str(self.prefix) + "/" + "x" * os.pathconf("/", "PC_PATH_MAX")
        program = self.start(too_long)
        self.x.wait_for_window(OPEN_FAILURE)
        self.shot("too-long")
        self.answer_dialog(OPEN_FAILURE)
        self.assert_exit(program, 3)
        self.assertEqual(self.prefix.read_bytes(), OTHER)
        self.assertEqual(os.listdir(self.prefix.parent), [self.prefix.name])
        self.assertEqual(os.listdir(self.start_dir), [])
        self.assert_windows_seen([OPEN_FAILURE])


class RemovedCurrentDirectory(QuilletTestCase):
    """Started in a directory that is gone, the program has nowhere to keep its table."""

    def test_refused_and_nothing_made_anywhere(self):
        # Where a current directory read as empty would put the table: the root directory.
        elsewhere = Path("/quillet.cfg")
        before = elsewhere.read_bytes() if elsewhere.exists() else None
        if before is None:
            self.addCleanup(lambda: elsewhere.unlink() if elsewhere.exists() else None)
        doomed = self.work / "doomed"
        doomed.mkdir()
        # The shell leaves the directory, removed, as the program's current directory.
        program = self.start("-c", 'cd "$1" && rmdir "$1" && exec "$0"', str(self.binary),
                             str(doomed), cwd=self.work, binary=Path("/bin/sh"))
        self.x.wait_for_window(OPEN_FAILURE)
        self.shot("open-failure")
        self.answer_dialog(OPEN_FAILURE)
        self.assert_exit(program, 3)
        self.assertFalse(doomed.exists())
        self.assertEqual(elsewhere.read_bytes() if elsewhere.exists() else None, before)
        self.assertEqual(list(self.work.rglob("quillet.cfg")), [])
        self.assert_windows_seen([OPEN_FAILURE])


class CommandLine(QuilletTestCase):
    """The first argument is the table's path, whatever it looks like."""

    def test_words_that_look_like_options_name_the_table(self):
        cases = [
            # (arguments, the table they name): a window toolkit would take the first two
            # as its own options (a mirrored window; no window at all).
            (["-reverse"], "-reverse"),
            (["-platform", "offscreen"], "-platform"),
            (["--", "--help"], "--help"),
        ]
        for arguments, name in cases:
            with self.subTest(arguments=arguments):
                for entry in self.start_dir.iterdir():
                    entry.unlink()
                program, window = self.start_main_window(*arguments)
                table = self.start_dir / name
                self.assertEqual(table.read_bytes(), PLACEHOLDER * 8)
                self.shot(name)
                self.x.close_window(window)
                self.assert_exit(program, 0)
                self.assertEqual(os.listdir(self.start_dir), [name])
                self.assertEqual(table.read_bytes(), PLACEHOLDER * 8)
        self.assert_windows_seen([MAIN_TITLE] * len(cases))

    def test_empty_argument_is_passed_over_before_a_table(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(TABLE)
        other = self.start_dir / "other.cfg"
        other.write_bytes(OTHER)
        program, window = self.start_main_window("", "other.cfg")
        self.assertEqual(self.read_focused(), "    0.000")
        self.click_field(window, LEFT_NAME)
        self.assertEqual(self.read_focused(), "CHF")
        self.x.close_window(window)
        self.assert_exit(program, 0)
        # Nothing edited, nothing written, in the table named or the default one.
        self.assertEqual(other.read_bytes(), record("Other", "CHF", "SEK", "11"))
        self.assertEqual(table.read_bytes(), TABLE)
        self.assert_windows_seen([MAIN_TITLE])

    def test_empty_arguments_alone_name_no_table(self):
        # A script whose table variable is empty must not edit the default table.
        table = self.start_dir / "quillet.cfg"
        cases = [
            ([""], TABLE),
            (["", ""], TABLE),
            (["--", ""], None),
        ]
        for arguments, default_table in cases:
            with self.subTest(arguments=arguments):
                for program in self.programs:
                    program.stop()
                for entry in self.start_dir.iterdir():
                    entry.unlink()
                if default_table:
                    table.write_bytes(default_table)
                program = self.start(*arguments)
                self.x.wait_for_window(OPEN_FAILURE)
                self.shot("empty-argument")
                self.answer_dialog(OPEN_FAILURE)
                self.assert_exit(program, 3)
                self.assertEqual(os.listdir(self.start_dir),
                                 ["quillet.cfg"] if default_table else [])
                if default_table:
                    self.assertEqual(table.read_bytes(), default_table)
        self.assert_windows_seen([OPEN_FAILURE] * len(cases))

    def test_help_and_version_print_and_end(self):
        # No display is needed and no file is made: the answer comes before anything else.
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        cases = [
            (["--help"], r"\AUsage: \S*quillet \[TABLE-FILE\]\n(.*\n)+\Z"),
            (["--version", "ignored.cfg"], r"\Aquillet \d+\.\d+\.\d+\n\Z"),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                result = subprocess.run([str(self.binary), *arguments], cwd=self.start_dir,
                                        env=env, capture_output=True, text=True,
                                        timeout=ACTION_TIMEOUT, stdin=subprocess.DEVNULL)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertRegex(result.stdout, re.compile(expected, re.S))
                self.assertEqual(result.stderr, "")
                self.assertEqual(os.listdir(self.start_dir), [])


class NoDisplay(QuilletTestCase):
    """Without a display to show the window on, one sentence with the way out, and code 1."""

    def test_no_display_or_no_server(self):
        base = {key: value for key, value in os.environ.items()
                if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        unused = next(n for n in range(900, 1000)
                      if not Path(f"/tmp/.X11-unix/X{n}").exists() and
                      not Path(f"/tmp/.X{n}-lock").exists())
        cases = [("no DISPLAY", base), ("DISPLAY naming no server",
                                       dict(base, DISPLAY=f":{unused}"))]
        for label, env in cases:
            with self.subTest(label):
                result = subprocess.run([str(self.binary), "rates.cfg"], cwd=self.start_dir,
                                        env=env, capture_output=True, text=True,
                                        timeout=ACTION_TIMEOUT, stdin=subprocess.DEVNULL)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertRegex(result.stderr, r"\Aquillet: [^\n]+ xvfb-run -a quillet[^\n]*\n\Z")
                self.assertEqual(result.stdout, "")
                self.assertEqual(os.listdir(self.start_dir), [])


if __name__ == "__main__":
    unittest.main()
