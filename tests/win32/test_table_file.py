"""quillet.exe keeps the table as the user left it, whatever else touches it: a factor that is
no number and a file that is no table are refused, not rewritten; pairs another program adds
stay; of two windows on one table, neither writes over what the other saved; a short hold by a
scanner is waited out; nothing is saved from inside a box; blank lines at the end are no pair.
And its own folder and user guide: long folder names, and what the guide says of the backward
conversion."""

import os
import re

from wine_e2e import (ACTION_TIMEOUT, FACTOR, LEFT_AMOUNT, LEFT_NAME, PAIRS, RIGHT_AMOUNT,
                      RIGHT_NAME,
                      HeldFile, WineTestCase, crlf, record, wait_until, windows_path)

READ_FAILURE = "  Check while file read procedure"
WRITE_FAILURE = "  Check while file write procedure"
OPEN_FAILURE = "  Check while file open procedure"

NLG = record("------------", "NLG", "EUR", "0.45")
DEM = record("------------", "DEM", "EUR", "0.5")
USD = record("------------", "USD", "EUR", "0.9")
RATES = NLG + DEM + USD
NLG_SAVED = record("------------", "NLG", "EUR", " 4.50000000000000E-0001")
DEM_SAVED = record("------------", "DEM", "EUR", " 5.00000000000000E-0001")
USD_SAVED = record("------------", "USD", "EUR", " 9.00000000000000E-0001")


def numbered(count):
    return b"".join(record(f"pair {n}", f"L{n}", f"R{n}", str(n)) for n in range(1, count + 1))


def saved_numbered(count):
    def form(n):
        digits = str(n)
        return f" {(digits[0] + '.' + digits[1:]).ljust(16, '0')}E+{len(digits) - 1:04d}"
    return b"".join(record(f"pair {n}", f"L{n}", f"R{n}", form(n)) for n in range(1, count + 1))


def utf16(text):
    return "\ufeff".encode("utf-16-le") + text.encode("utf-16-le")


class TableKept(WineTestCase):
    def test_factor_that_is_no_number_and_files_that_are_no_table(self):
        cases = [
            ("rates.cfg", record("-", "DEM", "EUR", "0,5112918811962") +
             record("-", "ATS", "EUR", "abc"),
             'Factor "0,5112918811962" of record 1 is not a number'),
            ("tiny.cfg", record("-", "DEM", "EUR", "1e-400"),
             'Factor "1e-400" of record 1 is out of range'),
            ("partial.cfg", numbered(3) + crlf("partial", "PARTNAME"),
             "Record 4 is cut short: the file ends before its factor"),
            ("unicode.cfg", utf16("------------\r\nDEM\r\nEUR\r\n0.5\r\n"),
             "Record 1 holds a zero byte: not text"),
            ("quillet.doc", (self.build / "quillet.doc").read_bytes(),
             'Factor "Quillet" of record 1 is not a number'),
            ("quillet.ico", (self.build / "quillet.ico").read_bytes(),
             "Record 1 holds a zero byte: not text"),
        ]
        for name, content, problem in cases:
            with self.subTest(name):
                path = self.start_dir / name
                path.write_bytes(content)
                program = self.start(name)
                # The file as it was named, relative to the current folder.
                self.assertEqual(self.answer_dialog()[:3], [READ_FAILURE, problem, name])
                self.assert_exit(program, 3)
                self.assertEqual(path.read_bytes(), content)

    def test_text_after_the_factor_keeps_its_reading(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(record("-", "DEM", "EUR", "1.95583 DEM per EUR"))
        program = self.start_main_window()
        # A name edited: the save writes the pair, its factor as it was read.
        self.key("Tab", "Tab")
        self.wait_focus(RIGHT_NAME)
        self.type("Euro")
        self.wait_text(RIGHT_NAME, "Euro")
        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(),
                         record("-", "DEM", "Euro", " 1.95583000000000E+0000"))

    def test_pair_another_program_adds_is_kept(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(numbered(3))
        program = self.start_main_window()
        self.type_factor_from_the_left_amount("5")
        with table.open("ab") as appending:
            appending.write(record("pair 4", "L4", "R4", "4"))
        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), saved_numbered(4).replace(
            b"L1\r\nR1\r\n 1.00000000000000E+0000", b"L1\r\nR1\r\n 5.00000000000000E+0000"))

    def pick_pair(self, downs, left_name):
        """Picks a pair with the keyboard, each step down the closed list a pick."""
        self.key("Tab", "Tab", "Tab", "Tab", "Tab")
        self.wait_focus(PAIRS)
        for step in range(downs):
            self.key("Down")
            self.wait_text(LEFT_NAME, left_name if step == downs - 1 else f"L{step + 2}")

    def type_factor(self, factor):
        """From the list, back to the factor field, typing over it."""
        self.key("shift+Tab")
        self.wait_focus(FACTOR)
        self.type(factor)
        self.wait_text(FACTOR, factor)

    def test_edit_of_the_pair_on_show_is_kept_when_nothing_was_typed(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        program = self.start_main_window()
        table.write_bytes(record("------------", "NLG", "EUR", "0.6") + DEM + USD)
        self.key("alt+x")
        self.assert_exit(program, 0)
        # Nothing typed, nothing written: the table as the other program left it.
        self.assertEqual(table.read_bytes(), record("------------", "NLG", "EUR", "0.6") + DEM + USD)

    def test_pair_inserted_or_removed_before_the_one_on_show(self):
        table = self.start_dir / "quillet.cfg"
        inserted = record("------------", "NEW", "ONE", "4")
        cases = [
            # (label, the table another program leaves, typed as the factor, saved after)
            ("inserted", NLG + inserted + DEM + USD, "0.75",
             NLG_SAVED + record("------------", "NEW", "ONE", " 4.00000000000000E+0000") +
             record("------------", "DEM", "EUR", " 7.50000000000000E-0001") + USD_SAVED),
            # Nothing typed: nothing written.
            ("removed", DEM + USD, None, DEM + USD),
        ]
        for label, now, factor, expected in cases:
            with self.subTest(label):
                table.write_bytes(RATES)
                program = self.start_main_window()
                self.key("Tab", "Tab", "Tab", "Tab", "Tab")
                self.wait_focus(PAIRS)
                self.key("Down")
                self.wait_text(LEFT_NAME, "DEM")
                table.write_bytes(now)
                if factor:
                    self.type_factor(factor)
                # Back to the left name and out of it: the save, and the pair shown again from
                # where it is now.
                self.key(*["shift+Tab"] * (3 if factor else 4))
                self.wait_focus(LEFT_NAME)
                self.key("shift+Tab")
                wait_until(lambda: table.read_bytes() == expected, ACTION_TIMEOUT,
                           "the table saved")
                self.wait_focus(LEFT_AMOUNT)
                self.assertEqual(self.text(LEFT_NAME), "DEM")
                self.key("alt+x")
                self.assert_exit(program, 0)
                self.assertEqual(table.read_bytes(), expected)

    def test_pair_changed_meanwhile_or_table_too_long(self):
        table = self.start_dir / "quillet.cfg"
        changed = ("Pair 3 (L3 <--> R3, factor 3) has changed in the file since it was shown: "
                   "L3 <--> R3, factor 9 was not saved")
        for label, now, message in [
                ("pair changed", numbered(2) + record("pair 3", "L3", "R3", "3.5"), changed),
                ("pair gone", numbered(2), changed),
                ("101 pairs", numbered(101), "  To many currencies in configfile")]:
            with self.subTest(label):
                table.write_bytes(numbered(3))
                program = self.start_main_window()
                self.pick_pair(2, "L3")
                self.type_factor("9")
                table.write_bytes(now)
                self.key("alt+x")
                self.assertEqual(self.answer_dialog()[:3],
                                 [WRITE_FAILURE, message, windows_path(table)])
                self.assert_exit(program, 3)
                self.assertEqual(table.read_bytes(), now)

    def quillet_windows(self):
        """The X windows of the converter windows on show."""
        found = self.display.run("xdotool", "search", "--onlyvisible", "--name", "^Quillet$",
                                 check=False)
        return set(found.stdout.split())

    def test_two_windows_on_one_table(self):
        table = self.start_dir / "quillet.cfg"
        changed = ("Pair 1 (NLG <--> EUR, factor 0.45) has changed in the file since it was "
                   "shown: NLG <--> EUR, factor 0.7 was not saved")
        edited = (record("------------", "NLG", "EUR", " 6.00000000000000E-0001") + DEM_SAVED +
                  USD_SAVED)
        # (what the first window does: nothing, type 0.7 once the second has saved, or before;
        #  its exit code, and the table afterwards)
        for first_types, code, after in [
                (None, 0, edited),
                ("after", 0, edited.replace(b" 6.00000000000000E-0001", b" 7.00000000000000E-0001")),
                ("before", 3, edited)]:
            with self.subTest(first_types=first_types):
                table.write_bytes(RATES)
                first = self.start_main_window()
                first_window = self.quillet_windows()
                if first_types == "before":
                    self.type_factor_from_the_left_amount("0.7")
                second = self.start()
                second_window = wait_until(
                    lambda: (self.quillet_windows() - first_window) or None, ACTION_TIMEOUT,
                    "the second window")
                # Both show pair 1. The second changes its factor and ends with Alt+X.
                self.display.run("xdotool", "windowfocus", "--sync", *second_window)
                self.type_factor_from_the_left_amount("0.6")
                self.key("alt+x")
                self.assert_exit(second, 0)
                self.assertEqual(table.read_bytes(), edited)
                if first_types is None:
                    # The first, untouched, keeps that edit when it ends.
                    self.assertEqual(self.probe("close"), ["closing"])
                elif first_types == "after":
                    # Told of the change by the system, the first shows the table's version of
                    # the pair it left alone; typed over, that is saved.
                    self.wait_text(FACTOR, "0.60000")
                    self.display.run("xdotool", "windowfocus", "--sync", *first_window)
                    self.type_factor_from_the_left_amount("0.7")
                    self.key("alt+x")
                else:
                    # The first changed the same pair: its edit stays as typed, and its save
                    # writes nothing and says so.
                    self.assertEqual(self.text(FACTOR), "0.7")
                    self.display.run("xdotool", "windowfocus", "--sync", *first_window)
                    self.key("alt+x")
                    self.assertEqual(self.answer_dialog()[:3],
                                     [WRITE_FAILURE, changed, windows_path(table)])
                self.assert_exit(first, code)
                self.assertEqual(table.read_bytes(), after)

    def test_blank_lines_after_the_last_pair_are_no_pair(self):
        table = self.start_dir / "quillet.cfg"
        for count in (100, 8):
            with self.subTest(pairs=count):
                table.write_bytes(numbered(count) + crlf("", "  "))
                program = self.start_main_window()
                self.assertEqual(len(self.probe("items")[0].split("|")), count)
                # A factor for pair 1: the save writes the table without the blank lines.
                self.type_factor_from_the_left_amount("7")
                self.key("alt+x")
                self.assert_exit(program, 0)
                self.assertEqual(table.read_bytes(), saved_numbered(count).replace(
                    b"L1\r\nR1\r\n 1.00000000000000E+0000",
                    b"L1\r\nR1\r\n 7.00000000000000E+0000"))


class HeldAndBoxed(WineTestCase):
    def test_short_hold_is_waited_out(self):
        # A scanner holds the table when the program starts, and lets go once the program has
        # met its hold: the program waits for it rather than ending.
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        scanner = HeldFile(self, table)
        program = self.start(env={"WINEDEBUG": "-all,warn+file"})
        log = self.work / "program-0.log"
        # Wine reports the refused open of the table, status 0xc0000043 (sharing violation).
        wait_until(lambda: re.search(r"quillet\.cfg.*c0000043",
                                     log.read_text(errors="replace")),
                   ACTION_TIMEOUT, "the program to meet the hold")
        scanner.release()
        wait_until(lambda: program.poll() is not None or
                   self.probe("focus")[0] == LEFT_AMOUNT,
                   ACTION_TIMEOUT, "the window")
        self.assertEqual(self.text(LEFT_NAME), "NLG")
        self.key("alt+x")
        self.assert_exit(program, 0)

    def test_close_and_session_end_while_the_open_failure_is_shown(self):
        table = self.start_dir / "quillet.cfg"
        for ending in ("close", "endsession"):
            with self.subTest(ending):
                table.write_bytes(RATES)
                program = self.start_main_window()
                self.key("Tab")
                self.wait_focus(LEFT_NAME)
                self.type("ECU")
                # Another program holds the table, longer than the program waits, when the
                # name is left.
                editor = HeldFile(self, table)
                self.key("Tab")
                caption, text, _, _, _ = self.wait_dialog()
                self.assertEqual(caption, OPEN_FAILURE)
                self.assertTrue(text.startswith("Error 32: "), text)
                # The table is free again, so a save would now go through; what taskkill or a
                # log-off sends reaches the window through the dialog's message loop.
                editor.release()
                self.assertIn(self.probe(ending)[0], ("closing", "ended"))
                self.assertEqual(self.answer_dialog()[0], OPEN_FAILURE)
                self.assert_exit(program, 3)
                self.assertEqual(table.read_bytes(), RATES)


    def test_reader_that_lets_others_write_does_not_stop_a_save(self):
        # A viewer, a backup or a sync client holds the table open for reading. Where it lets
        # others write, the save goes through: replacing the file where it also lets others
        # delete it, overwriting it in place, its whole content safe beside it meanwhile, where
        # it does not. A reader who lets nobody write holds the table: the save waits, then
        # says so.
        table = self.start_dir / "quillet.cfg"
        edited = record("------------", "NLG", "EUR", " 6.00000000000000E-0001") + DEM_SAVED + USD_SAVED
        for sharing, code in [("read-write", 0), ("read-write-delete", 0), ("read", 3)]:
            with self.subTest(sharing=sharing):
                table.write_bytes(RATES)
                program = self.start_main_window()
                self.type_factor_from_the_left_amount("0.6")
                reader = HeldFile(self, table, sharing)
                self.key("alt+x")
                if code == 3:
                    caption, text, detail, _, _ = self.answer_dialog()
                    self.assertEqual((caption, detail), (WRITE_FAILURE, windows_path(table)))
                    self.assertTrue(text.startswith("Error 32: "), text)
                self.assert_exit(program, code)
                reader.release()
                self.assertEqual(table.read_bytes(), edited if code == 0 else RATES)
                self.assertEqual(os.listdir(self.start_dir), ["quillet.cfg"])


class TableNow(WineTestCase):
    """Another program changes the table while the window is open; the window ends however
    it is asked to."""

    def test_list_opened_after_a_pair_was_inserted_above(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(NLG + DEM)
        program = self.start_main_window()
        table.write_bytes(USD + NLG + DEM)
        self.key("shift+Tab")
        self.wait_focus(PAIRS)
        # Opened, with nothing highlighted (its text names no pair): three steps down to its
        # third line, the last.
        self.key("F4")
        self.key("Down", "Down", "Down", "Return")
        self.wait_text(LEFT_NAME, "DEM")
        self.assertEqual(len(self.probe("items")[0].split("|")), 3)
        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), USD + NLG + DEM)

    def test_alt_x_with_the_list_open(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        program = self.start_main_window()
        self.type_factor_from_the_left_amount("0.6")
        self.key("Tab")
        self.wait_focus(PAIRS)
        self.key("F4")
        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes()[:49],
                         record("------------", "NLG", "EUR", " 6.00000000000000E-0001"))


class ProgramFolder(WineTestCase):
    def test_long_program_folders(self):
        base = self.work / "p"
        # 142 characters, 277 bytes in UTF-8; and an ASCII folder of 240 characters in all,
        # whose document's path is 252 characters long.
        non_ascii = base / ("\u00c4" * 68 + "-Kurse") / ("\u00fc" * 67)
        padding = 240 - len(windows_path(base / "a"))
        ascii_folder = base / ("a" + "b" * (padding // 2 - 1)) / ("c" * (padding - padding // 2))
        self.assertEqual(len(windows_path(ascii_folder)), 240)
        for folder in (non_ascii, ascii_folder):
            with self.subTest(characters=len(windows_path(folder))):
                for old in self.start_dir.iterdir():
                    old.unlink()
                program = self.start_main_window(binary=self.program_copy(folder))
                self.key("alt+x")
                self.assert_exit(program, 0)
                self.assertEqual((self.start_dir / "quillet.cfg").read_bytes(),
                                 record("------------", " ??", " ??", "0") * 8)

    def test_guide_names_the_smallest_factor_that_converts_back(self):
        guide = (self.build / "quillet.doc").read_text(encoding="ascii")
        found = re.search(r"needs\s+a\s+factor\s+of\s+at\s+least\s+([0-9.]*[0-9])", guide)
        self.assertIsNotNone(found, "the guide names the smallest factor of the backward "
                                    "conversion")
        (self.start_dir / "quillet.cfg").write_bytes(
            record("-", "DEM", "EUR", found.group(1)) + record("-", "ATS", "EUR", "0.00009"))
        program = self.start_main_window()
        self.key("Tab", "Tab", "Tab")
        self.wait_focus(RIGHT_AMOUNT)
        self.type("5")
        self.wait_text(LEFT_AMOUNT, " 50000.000")
        # Below it, the left field says "error".
        self.key("Tab", "Tab")
        self.wait_focus(PAIRS)
        self.key("Down")
        self.wait_text(LEFT_NAME, "ATS")
        self.key("shift+Tab", "shift+Tab")
        self.wait_focus(RIGHT_AMOUNT)
        self.type("5")
        self.wait_text(LEFT_AMOUNT, " error")
        self.key("alt+x")
        self.assert_exit(program, 0)

    def test_guide_explains_a_factor_shown_as_0_00010(self):
        guide = (self.build / "quillet.doc").read_text(encoding="ascii")
        found = re.search(r"such\s+as\s+([0-9.]*[0-9]),\s+is\s+shown\s+as\s+0\.00010", guide)
        self.assertIsNotNone(found, "the guide tells of a factor just below 0.0001")
        (self.start_dir / "quillet.cfg").write_bytes(record("-", "DEM", "EUR", found.group(1)))
        program = self.start_main_window()
        self.assertEqual(self.text(FACTOR), "0.00010")
        self.key("Tab", "Tab", "Tab")
        self.wait_focus(RIGHT_AMOUNT)
        self.type("5")
        self.wait_text(LEFT_AMOUNT, " error")
        self.key("alt+x")
        self.assert_exit(program, 0)
