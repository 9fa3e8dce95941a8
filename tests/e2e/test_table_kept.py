"""The table as the user left it, whatever else touches it: a factor that is no number and a
file that is no table are refused, not rewritten; pairs another program adds stay; nothing is
saved from inside a box; blank lines at the end are no pair. And the program's own folder and
user guide: a long folder name, what the guide says of the backward conversion, and the ninth
pair it adds."""

import fcntl
import re
import unittest

from quillet_e2e import (ACTION_TIMEOUT, FACTOR, LEFT_AMOUNT, LEFT_NAME, LIST_TEXT, MAIN_SIZE,
                         MAIN_TITLE, OPEN_FAILURE, PLACEHOLDER, RIGHT_AMOUNT, RIGHT_NAME,
                         START_TIMEOUT, QuilletTestCase, crlf, record, wait_until)
from test_start import numbered_table, saved_numbered_table

READ_FAILURE = "  Check while file read procedure"
WRITE_FAILURE = "  Check while file write procedure"

TABLE = record("Euro zone", "EUR", "USD", "2") + record("Britain", "GBP", "JPY", "150")


def utf16(text):
    """A text as an editor's "Unicode" saves it: UTF-16, little-endian, with its mark."""
    return "\ufeff".encode("utf-16-le") + text.encode("utf-16-le")


class TablesThatCannotBeTakenAsTheyStand(QuilletTestCase):
    """Refused at start with the check dialog and exit code 3, and left as they are."""

    def test_factor_that_is_no_number_and_files_that_are_no_table(self):
        program_dir = self.binary.parent
        cases = [
            # The user's rate and a factor that is no number: both would have become 0.
            ("rates.cfg", record("-", "DEM", "EUR", "0,5112918811962") +
             record("-", "ATS", "EUR", "abc")),
            ("nan.cfg", record("-", "DEM", "EUR", "Nan")),
            ("tiny.cfg", record("-", "DEM", "EUR", "1e-400")),
            # A last record cut short: its missing lines would become an empty name and 0.
            ("partial.cfg", numbered_table(3) + crlf("partial", "PARTNAME")),
            ("unicode.cfg", utf16("------------\r\nDEM\r\nEUR\r\n0.5112918811962\r\n")),
            # The program's own user guide and icon, named as the table by mistake.
            ("quillet.doc", (program_dir / "quillet.doc").read_bytes()),
            ("quillet.ico", (program_dir / "quillet.ico").read_bytes()),
        ]
        for name, content in cases:
            with self.subTest(name):
                path = self.start_dir / name
                path.write_bytes(content)
                program = self.start(name)
                self.x.wait_for_window(READ_FAILURE)
                self.shot(name)
                self.answer_dialog(READ_FAILURE)
                self.assert_exit(program, 3)
                self.assertEqual(path.read_bytes(), content)
        self.assert_windows_seen([READ_FAILURE] * len(cases))

    def test_text_after_the_factor_keeps_its_reading(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(record("-", "DEM", "EUR", "1.95583 DEM per EUR"))
        program, window = self.start_main_window()
        # A name edited: the save writes the pair, its factor as it was read.
        self.click_field(window, RIGHT_NAME)
        self.replace_text("Euro")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(),
                         record("-", "DEM", "Euro", " 1.95583000000000E+0000"))


DEM_EUR = record("------------", "DEM", "EUR", "0.511291881196218")
OTHERS = record("------------", "GBP", "JPY", "150") + record("------------", "CHF", "SEK", "11")


def saved(left, right, factor):
    return record("------------", left, right, factor)


OTHERS_SAVED = (saved("GBP", "JPY", " 1.50000000000000E+0002") +
                saved("CHF", "SEK", " 1.10000000000000E+0001"))


class TableChangedByAnotherProgram(QuilletTestCase):
    """A save writes every pair the table holds at that moment, and of the pair on show only
    what the user changed, where that pair is now; when it is no longer to be found, or the
    table has grown past 100 pairs, nothing at all."""

    def test_pair_added_meanwhile_is_kept(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(numbered_table(3))
        program, window = self.start_main_window()
        self.click_field(window, FACTOR)
        self.replace_text("5")
        with table.open("ab") as appending:
            appending.write(record("pair 4", "L4", "R4", "4"))
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), saved_numbered_table(4).replace(
            b"L1\r\nR1\r\n 1.00000000000000E+0000", b"L1\r\nR1\r\n 5.00000000000000E+0000"))

    def test_edit_of_the_pair_on_show_is_kept_when_nothing_was_typed(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(DEM_EUR + OTHERS)
        program, window = self.start_main_window()
        self.assertEqual(self.read_field(window, FACTOR), "0.51129")
        table.write_bytes(record("------------", "DEM", "EUR", "0.6") + OTHERS)
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        # Nothing typed, nothing written: the table as the other program left it.
        self.assertEqual(table.read_bytes(), record("------------", "DEM", "EUR", "0.6") + OTHERS)

    def test_pair_inserted_or_removed_before_the_one_on_show(self):
        table = self.start_dir / "quillet.cfg"
        a_b = record("------------", "A", "B", "1")
        inserted = record("------------", "NEW", "ONE", "4")
        cases = [
            # (label, the table another program leaves, typed as the factor, saved after)
            ("inserted", a_b + inserted + DEM_EUR + OTHERS, "0,75",
             saved("A", "B", " 1.00000000000000E+0000") +
             saved("NEW", "ONE", " 4.00000000000000E+0000") +
             saved("DEM", "EUR", " 7.50000000000000E-0001") + OTHERS_SAVED),
            # Nothing typed: nothing written.
            ("removed", DEM_EUR + OTHERS, None, DEM_EUR + OTHERS),
        ]
        for label, now, factor, expected in cases:
            with self.subTest(label):
                for program in self.programs:
                    program.stop()
                table.write_bytes(a_b + DEM_EUR + OTHERS)
                program, window = self.start_main_window()
                # DEM/EUR, the second pair, picked with the keyboard.
                self.click_field(window, LIST_TEXT)
                self.x.key("Down")
                self.assertEqual(self.read_field(window, LEFT_NAME), "DEM")
                table.write_bytes(now)
                if factor:
                    self.click_field(window, FACTOR)
                    self.replace_text(factor)
                # Leaving a name field saves and shows the pair again, from where it is now.
                self.click_field(window, LEFT_NAME)
                self.click_field(window, LEFT_AMOUNT)
                self.assertEqual(self.read_field(window, LEFT_NAME), "DEM")
                self.assertEqual(table.read_bytes(), expected)
                self.x.key("alt+x")
                self.assert_exit(program, 0)
                self.assertEqual(table.read_bytes(), expected)
        self.assert_windows_seen([MAIN_TITLE] * len(cases))

    def test_pair_changed_meanwhile_or_table_too_long(self):
        table = self.start_dir / "quillet.cfg"
        cases = [("pair changed", numbered_table(2) + record("pair 3", "L3", "R3", "3.5")),
                 ("pair gone", numbered_table(2)),
                 ("101 pairs", numbered_table(101))]
        for label, now in cases:
            with self.subTest(label):
                for program in self.programs:
                    program.stop()
                table.write_bytes(numbered_table(3))
                program, window = self.start_main_window()
                # Pair 3 on show, picked with the keyboard, and its factor changed.
                self.click_field(window, LIST_TEXT)
                self.x.key("Down", "Down")
                self.assertEqual(self.read_field(window, LEFT_NAME), "L3")
                self.click_field(window, FACTOR)
                self.replace_text("9")
                table.write_bytes(now)
                self.x.key("alt+x")
                self.x.wait_for_window(WRITE_FAILURE)
                self.shot(label)
                self.answer_dialog(WRITE_FAILURE)
                self.assert_exit(program, 3)
                self.assertEqual(table.read_bytes(), now)
        self.assert_windows_seen([MAIN_TITLE, WRITE_FAILURE] * len(cases))


class TwoWindows(QuilletTestCase):
    """Two programs on one table: neither loses what the other was asked to change."""

    def start_second_window(self, table, first_window):
        """A second program on the table, beside the first's window: it and its window."""
        second = self.start(str(table))
        second_window = self.x.wait_for_window(MAIN_TITLE, MAIN_SIZE, other_than=first_window,
                                               timeout=START_TIMEOUT)
        self.watcher.wait_noted(second_window, second.process.pid)
        return second, second_window

    def second_window_saves_a_factor(self, close_box):
        """Two programs on one table, both showing DEM/EUR; the second changes its factor to 0.6
        and ends, with Alt+X or its close box. Returns the table and the first program."""
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(DEM_EUR + OTHERS)
        first, first_window = self.start_main_window(str(table))
        second, second_window = self.start_second_window(table, first_window)
        self.click_field(second_window, FACTOR)
        self.replace_text("0,6")
        if close_box:
            self.x.close_window(second_window)
        else:
            self.x.key("alt+x")
        self.assert_exit(second, 0)
        self.assertEqual(table.read_bytes(),
                         saved("DEM", "EUR", " 6.00000000000000E-0001") + OTHERS_SAVED)
        return table, first, first_window

    def test_edit_in_one_window_survives_the_other(self):
        # The first, untouched, ends after the second.
        table, first, first_window = self.second_window_saves_a_factor(close_box=False)
        self.x.focus(first_window)
        self.x.key("alt+x")
        self.assert_exit(first, 0)
        self.assertEqual(table.read_bytes(),
                         saved("DEM", "EUR", " 6.00000000000000E-0001") + OTHERS_SAVED)

    def test_window_that_left_the_pair_alone_shows_what_the_other_saved(self):
        table, first, first_window = self.second_window_saves_a_factor(close_box=True)
        # Told of the change by the system, the first window shows the table's version of the
        # pair it left alone; an edit there is of that version, and is saved.
        wait_until(lambda: self.read_field(first_window, FACTOR) == "0.60000", ACTION_TIMEOUT,
                   "the first window to show the factor the second saved")
        self.click_field(first_window, FACTOR)
        self.replace_text("0,7")
        self.x.key("alt+x")
        self.assert_exit(first, 0)
        self.assertEqual(table.read_bytes(),
                         saved("DEM", "EUR", " 7.00000000000000E-0001") + OTHERS_SAVED)

    def test_same_pair_edited_in_both_is_refused_in_the_second_to_save(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(DEM_EUR + OTHERS)
        first, first_window = self.start_main_window(str(table))
        self.click_field(first_window, FACTOR)
        self.replace_text("0,7")
        second, second_window = self.start_second_window(table, first_window)
        self.click_field(second_window, FACTOR)
        self.replace_text("0,6")
        self.x.key("alt+x")
        self.assert_exit(second, 0)
        saved_by_second = table.read_bytes()
        self.assertEqual(saved_by_second,
                         saved("DEM", "EUR", " 6.00000000000000E-0001") + OTHERS_SAVED)
        # The first window's edit stays as typed until its save reports the conflict.
        self.assertEqual(self.read_field(first_window, FACTOR), "0,7")
        self.x.key("alt+x")
        self.x.wait_for_window(WRITE_FAILURE)
        self.shot("refused")
        self.answer_dialog(WRITE_FAILURE)
        self.assert_exit(first, 3)
        self.assertEqual(table.read_bytes(), saved_by_second)


class BlankLinesAfterTheLastPair(QuilletTestCase):
    def test_blank_lines_are_no_pair(self):
        table = self.start_dir / "quillet.cfg"
        for count in (100, 8):
            with self.subTest(pairs=count):
                table.write_bytes(numbered_table(count) + crlf("", "  "))
                program, window = self.start_main_window()
                # A factor for pair 1: the save writes the table without the blank lines.
                self.click_field(window, FACTOR)
                self.replace_text("7")
                self.x.key("alt+x")
                self.assert_exit(program, 0)
                self.assertEqual(table.read_bytes(), saved_numbered_table(count).replace(
                    b"L1\r\nR1\r\n 1.00000000000000E+0000",
                    b"L1\r\nR1\r\n 7.00000000000000E+0000"))
        self.assert_windows_seen([MAIN_TITLE, MAIN_TITLE])


class BoxUp(QuilletTestCase):
    """While the check dialog of a failed open is up, the program is on its way to exit code
    3: a close from the window manager or the end of the session saves nothing."""

    def test_close_and_session_end_while_the_open_failure_is_shown(self):
        # Loaded here, not when the classes are listed: it loads the system's libSM.
        from session import SessionManager
        table = self.start_dir / "quillet.cfg"
        for ending in ("window manager", "session"):
            with self.subTest(ending):
                for program in self.programs:
                    program.stop()
                table.write_bytes(TABLE)
                session = SessionManager()
                self.addCleanup(session.close)  # a second close does nothing
                ice_authority = self.work / "ICEauthority"
                ice_authority.touch()
                program, window = self.start_main_window(env={
                    "SESSION_MANAGER": session.address, "ICEAUTHORITY": str(ice_authority)})
                session.wait_registered(1, 15)
                self.click_field(window, LEFT_NAME)
                self.replace_text("ECU")
                # Another program holds the table when the name is left: it cannot be read.
                with table.open("rb") as holder:
                    fcntl.flock(holder, fcntl.LOCK_EX)
                    self.x.key("Tab")
                    self.x.wait_for_window(OPEN_FAILURE)
                # The table is free again, so a save would now go through.
                if ending == "session":
                    session.die()
                else:
                    self.x.close_window(window)
                    self.shot("closed-while-box-up")
                    self.answer_dialog(OPEN_FAILURE)
                self.assert_exit(program, 3)
                self.assertEqual(table.read_bytes(), TABLE)
                session.close()


def long_folder(base):
    """A program folder of 142 characters in all, 277 bytes in UTF-8, under base."""
    parts = ["\u00c4" * 68 + "-Kurse", "\u00fc" * 67]
    folder = base.joinpath(*parts)
    assert len("/".join(parts)) == 142 and len("/".join(parts).encode()) == 277
    return folder


class ProgramFolder(QuilletTestCase):
    def test_long_non_ascii_program_folder(self):
        program, _ = self.start_main_window(binary=self.program_copy(long_folder(self.work)))
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual((self.start_dir / "quillet.cfg").read_bytes(), PLACEHOLDER * 8)
        self.assert_windows_seen([MAIN_TITLE])


class UserGuide(QuilletTestCase):
    def test_guide_names_the_smallest_factor_that_converts_back(self):
        guide = (self.binary.parent / "quillet.doc").read_text(encoding="ascii")
        found = re.search(r"needs\s+a\s+factor\s+of\s+at\s+least\s+([0-9.]*[0-9])", guide)
        self.assertIsNotNone(found, "the guide names the smallest factor of the backward "
                                    "conversion")
        smallest = found.group(1)
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(record("-", "DEM", "EUR", smallest) +
                          record("-", "ATS", "EUR", "0.00009"))
        program, window = self.start_main_window()
        self.click_field(window, RIGHT_AMOUNT)
        self.replace_text("5")
        self.assertEqual(self.read_field(window, LEFT_AMOUNT), " 50000.000")
        # Below it, the left field says "error".
        self.click_field(window, LIST_TEXT)
        self.x.key("Down")
        self.click_field(window, RIGHT_AMOUNT)
        self.replace_text("5")
        self.assertEqual(self.read_field(window, LEFT_AMOUNT), " error")
        self.x.key("alt+x")
        self.assert_exit(program, 0)

    def test_guide_explains_a_factor_shown_as_0_00010(self):
        guide = (self.binary.parent / "quillet.doc").read_text(encoding="ascii")
        found = re.search(r"such\s+as\s+([0-9.]*[0-9]),\s+is\s+shown\s+as\s+0\.00010", guide)
        self.assertIsNotNone(found, "the guide tells of a factor just below 0.0001")
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(record("-", "DEM", "EUR", found.group(1)))
        program, window = self.start_main_window()
        self.assertEqual(self.read_field(window, FACTOR), "0.00010")
        self.click_field(window, RIGHT_AMOUNT)
        self.replace_text("5")
        self.assertEqual(self.read_field(window, LEFT_AMOUNT), " error")
        self.x.key("alt+x")
        self.assert_exit(program, 0)

    def test_guide_adds_a_ninth_pair_as_it_says(self):
        guide = (self.binary.parent / "quillet.doc").read_text(encoding="ascii")
        found = re.search(r"make a ninth:\n\n((?: {4}\S.*\n){4})", guide.replace("\r\n", "\n"))
        self.assertIsNotNone(found, "the guide shows the four lines of a ninth pair")
        free, left, right, factor = (line.strip() for line in found[1].splitlines())

        # Its four lines at the end of a fresh table: the ninth pair, the last of the list.
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(PLACEHOLDER * 8 + crlf(free, left, right, factor))
        program, window = self.start_main_window()
        self.click_field(window, LIST_TEXT)
        self.x.key("alt+Down")
        self.wait_list_open()
        self.x.key("End", "Return")
        self.assertEqual(self.read_field(window, LEFT_NAME), left)
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        # Saved as nine pairs, the ninth as the guide wrote it (its factor in whatever form).
        lines = table.read_bytes().decode("latin-1").split("\r\n")
        self.assertEqual((len(lines), lines[-1]), (9 * 4 + 1, ""))
        self.assertEqual(lines[-5:-2], [free, left, right])
        self.assertEqual(float(lines[-2]), float(factor))


if __name__ == "__main__":
    unittest.main()
