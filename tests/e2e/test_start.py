"""Starting the program: the table it finds or makes, and the starts it refuses."""

import os
import time
import unittest

from quillet_e2e import (APPLICATION_ERROR, CHECK, FACTOR, LEFT_AMOUNT, LEFT_NAME, LIST_PROMPT,
                         LIST_TEXT, MAIN_TITLE, MESSAGE, OPEN_FAILURE, PLACEHOLDER,
                         PLACEHOLDER_SAVED, RIGHT_NAME, QuilletTestCase, plain, record)


def numbered_table(count):
    return b"".join(record(f"pair {n}", f"L{n}", f"R{n}", str(n)) for n in range(1, count + 1))


def saved_numbered_table(count):
    # The factors n = 1..count, in the 23-character form the program writes.
    def form(n):
        digits = str(n)
        mantissa = (digits[0] + "." + digits[1:]).ljust(16, "0")
        return f" {mantissa}E+{len(digits) - 1:04d}"
    return b"".join(record(f"pair {n}", f"L{n}", f"R{n}", form(n)) for n in range(1, count + 1))


class FirstStart(QuilletTestCase):
    """No table in the start directory: eight placeholder pairs are made and shown."""

    def test_placeholder_table_made_shown_and_written_on_alt_x(self):
        program, window = self.start_main_window()
        table = self.start_dir / "quillet.cfg"
        self.assertEqual(table.read_bytes(), PLACEHOLDER * 8)

        # The focus starts in the left amount; Tab walks the fields in their working order.
        shown = [self.read_focused()]
        for _ in range(5):
            self.x.key("Tab")
            shown.append(self.read_focused())
        self.assertEqual(shown, ["    0.000", " ??", " ??", "    0.000", "0.00000", LIST_PROMPT])

        # The last entry of the list, picked with the keyboard, is a placeholder pair too.
        self.x.key("alt+Down")
        self.wait_list_open()
        self.x.key("End", "Return")
        self.assertEqual(plain(self.read_focused()), "?? <--> ??")

        # Alt with Ctrl or Shift is not the quit key.
        self.x.key("ctrl+alt+x", "shift+alt+x")
        self.assertEqual(self.read_field(window, LEFT_NAME), " ??")
        self.assertTrue(program.running())

        # A factor for the last pair: the save writes it, and the table in its own form.
        self.click_field(window, FACTOR)
        self.replace_text("2")
        self.shot("before-alt-x")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(),
                         PLACEHOLDER_SAVED * 7 +
                         record("------------", " ??", " ??", " 2.00000000000000E+0000"))
        self.assertEqual(sorted(os.listdir(self.start_dir)), ["quillet.cfg"])
        self.assert_windows_seen([MAIN_TITLE])


class CompanionDocument(QuilletTestCase):
    """The program refuses to run without its own, unaltered document beside it."""

    def test_missing_document_two_dialogs_then_refusal(self):
        binary = self.program_copy()
        (binary.parent / "quillet.doc").unlink()
        program = self.start(binary=binary)
        self.answer_dialog(OPEN_FAILURE)
        self.x.wait_for_window(CHECK)
        self.shot("check")
        self.answer_dialog(CHECK)
        self.assert_exit(program, 2)
        self.assertEqual(os.listdir(self.start_dir), [])
        self.assert_windows_seen([OPEN_FAILURE, CHECK])

    def test_altered_document_one_dialog_then_refusal(self):
        binary = self.program_copy()
        document = binary.parent / "quillet.doc"
        content = bytearray(document.read_bytes())
        content[len(content) // 2] ^= 0x01
        document.write_bytes(bytes(content))
        program = self.start(binary=binary)
        self.x.wait_for_window(CHECK)
        self.shot("check")
        self.answer_dialog(CHECK)
        self.assert_exit(program, 2)
        self.assertEqual(os.listdir(self.start_dir), [])
        self.assert_windows_seen([CHECK])


class TableSize(QuilletTestCase):
    """A table of at most 100 records is used; one more and the program refuses to start."""

    def test_101_records_refused(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(numbered_table(101))
        program = self.start()
        self.x.wait_for_window(MESSAGE)
        self.shot("message")
        self.answer_dialog(MESSAGE)
        self.assert_exit(program, 2)
        self.assertEqual(table.read_bytes(), numbered_table(101))
        self.assert_windows_seen([MESSAGE])

    def test_100_records_used_to_the_last(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(numbered_table(100))
        program, window = self.start_main_window()
        self.click_field(window, LIST_TEXT)
        self.x.key("alt+Down")
        self.wait_list_open()
        self.x.key("End", "Return")
        self.assertEqual(self.read_field(window, LEFT_NAME), "L100")
        self.assertEqual(self.read_field(window, RIGHT_NAME), "R100")
        self.shot("last-pair")
        # Nothing edited, nothing written: the table stays as it was typed.
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), numbered_table(100))
        self.assert_windows_seen([MAIN_TITLE])


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError("no VmHWM for process " + str(pid))


class HugeTable(QuilletTestCase):
    """Outsized tables start, or are refused, in bounded time and memory."""

    def start_and_measure(self, table_bytes):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(table_bytes)
        program, window = self.start_main_window()
        return program, window, peak_memory_kib(program.process.pid)

    def test_line_of_50_mb_is_never_held_whole(self):
        rest = b"\r\nLeft\r\nRight\r\n1.5\r\n"
        program, _, small_peak = self.start_and_measure(b"x" * 100 + rest)
        self.x.key("alt+x")
        self.assert_exit(program, 0)

        program, window, huge_peak = self.start_and_measure(b"x" * (50 * 1024 * 1024) + rest)
        # The start reads the line three times over; none of it may stay in memory.
        self.assertLess(huge_peak - small_peak, 16 * 1024, "peak memory grew with the line")
        self.assertEqual(self.read_field(window, LEFT_NAME), "Left")
        # An edit, so that the save reads the line again, and writes what it keeps of it.
        self.click_field(window, FACTOR)
        self.replace_text("2.5")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual((self.start_dir / "quillet.cfg").read_bytes(),
                         b"x" * 250 + b"\r\nLeft\r\nRight\r\n 2.50000000000000E+0000\r\n")

    def test_million_records_refused_at_once(self):
        table = self.start_dir / "quillet.cfg"
        content = PLACEHOLDER * 1_000_000
        table.write_bytes(content)
        started = time.monotonic()
        program = self.start()
        self.x.wait_for_window(MESSAGE)
        # Counting stops past the limit: the refusal comes as fast as any start.
        self.assertLess(time.monotonic() - started, 10.0)
        self.answer_dialog(MESSAGE)
        self.assert_exit(program, 2)
        self.assertEqual(table.stat().st_size, len(content))
        self.assert_windows_seen([MESSAGE])


class ProgramIcon(QuilletTestCase):
    """Without its icon the program reports the failure and ends."""

    def test_missing_icon_reported_after_the_table_is_made(self):
        binary = self.program_copy()
        icon = binary.parent / "quillet.ico"
        icon.unlink()
        program = self.start(binary=binary)
        self.x.wait_for_window(APPLICATION_ERROR)
        # The box's text (it names the icon's path) cannot be copied or selected on X11;
        # the screenshot shows it.
        self.shot("application-error")
        self.answer_dialog(APPLICATION_ERROR)
        self.assert_exit(program, 1)
        self.assertEqual((self.start_dir / "quillet.cfg").read_bytes(), PLACEHOLDER * 8)
        self.assert_windows_seen([APPLICATION_ERROR])


class TableArgument(QuilletTestCase):
    """The first argument names the table; the start directory is then left alone."""

    def test_table_named_by_argument(self):
        elsewhere = self.work / "other place"
        elsewhere.mkdir()
        table = elsewhere / "my rates.cfg"
        original = record("one", "EUR", "USD", "2") + record("two", "GBP", "EUR", "1.25")
        cases = [
            # (argument as given, further arguments, table there before)
            ("absolute", [str(table)], True),
            ("relative", [os.path.join("..", "other place", "my rates.cfg"), "ignored.cfg"],
             True),
            ("missing", [str(table)], False),
        ]
        for label, arguments, exists in cases:
            with self.subTest(label):
                if exists:
                    table.write_bytes(original)
                elif table.exists():
                    table.unlink()
                program, window = self.start_main_window(*arguments)
                if exists:
                    self.assertEqual(self.read_field(window, LEFT_NAME), "EUR")
                    self.assertEqual(self.read_field(window, RIGHT_NAME), "USD")
                    self.assertEqual(self.read_field(window, FACTOR), "2.00000")
                    self.click_field(window, RIGHT_NAME)
                    self.replace_text("Dollar")
                    self.click_field(window, LEFT_AMOUNT)
                    expected = (record("one", "EUR", "Dollar", " 2.00000000000000E+0000") +
                                record("two", "GBP", "EUR", " 1.25000000000000E+0000"))
                else:
                    self.assertEqual(table.read_bytes(), PLACEHOLDER * 8)
                    self.assertEqual(self.read_field(window, LEFT_NAME), " ??")
                    # Made, and then left alone: nothing more is written.
                    expected = PLACEHOLDER * 8
                self.shot(label)
                self.x.close_window(window)
                self.assert_exit(program, 0)
                self.assertEqual(table.read_bytes(), expected)
                self.assertEqual(sorted(os.listdir(elsewhere)), ["my rates.cfg"])
                self.assertEqual(os.listdir(self.start_dir), [])
        self.assert_windows_seen([MAIN_TITLE] * len(cases))


class TableIsDirectory(QuilletTestCase):
    """A directory where the table should be is reported, never replaced."""

    def test_directory_named_like_the_table(self):
        directory = self.start_dir / "quillet.cfg"
        directory.mkdir()
        (directory / "keep.txt").write_bytes(b"keep me\r\n")
        program = self.start()
        self.x.wait_for_window(OPEN_FAILURE)
        self.shot("open-failure")
        self.answer_dialog(OPEN_FAILURE)
        self.assert_exit(program, 3)
        self.assertTrue(directory.is_dir())
        self.assertEqual(os.listdir(directory), ["keep.txt"])
        self.assertEqual((directory / "keep.txt").read_bytes(), b"keep me\r\n")
        self.assertEqual(os.listdir(self.start_dir), ["quillet.cfg"])
        self.assert_windows_seen([OPEN_FAILURE])


if __name__ == "__main__":
    unittest.main()
