"""The pair commands under Wine, through the keyboard: the menu (the Menu key, Shift+F10) and
the shortcuts, each checked against the table's bytes; the question before a pair is removed,
both its buttons showing; the user guide in a window of its own."""

import time
import unittest

from wine_e2e import (ACTION_TIMEOUT, FACTOR, LEFT_AMOUNT, LEFT_NAME, PAIRS, WineTestCase,
                      record, wait_until, windows_path)

AAA = record("------------", "AAA", "BBB", "2")
CCC = record("------------", "CCC", "DDD", "3")
AAA_SAVED = record("------------", "AAA", "BBB", " 2.00000000000000E+0000")
CCC_SAVED = record("------------", "CCC", "DDD", " 3.00000000000000E+0000")
NEW_SAVED = record("------------", " ??", " ??", " 0.00000000000000E+0000")


class PairCommands(WineTestCase):
    def start_on(self, table_bytes):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(table_bytes)
        program = self.start_main_window()
        return table, program

    def wait_menu(self):
        """Until the popup menu shows. (Its entries, which Wine's menus do not tell another
        program, are read in the window tests, inside the program's process.)"""
        wait_until(lambda: self.probe("menu") != ["(no menu)"], ACTION_TIMEOUT, "the menu")

    def test_menu_and_new_pair(self):
        table, program = self.start_on(AAA + CCC)
        self.key("Menu")
        self.wait_menu()
        # The first entry, with the keyboard.
        self.key("Down", "Return")
        wait_until(lambda: table.read_bytes() == AAA_SAVED + NEW_SAVED + CCC_SAVED,
                   ACTION_TIMEOUT, "the new pair saved")
        self.wait_focus(LEFT_NAME)
        self.assertEqual(self.probe("selection", LEFT_NAME)[0].split()[:2], ["0", "3"])
        self.assertEqual(len(self.probe("items")[0].split("|")), 3)
        self.type("CHF")
        self.key("Tab")
        wait_until(lambda: table.read_bytes() == AAA_SAVED +
                   record("------------", "CHF", " ??", " 0.00000000000000E+0000") + CCC_SAVED,
                   ACTION_TIMEOUT, "the name saved")
        # Shift+F10 from a field; Escape closes the menu choosing nothing.
        self.key("shift+F10")
        self.wait_menu()
        self.key("Escape")
        wait_until(lambda: self.probe("menu") == ["(no menu)"], ACTION_TIMEOUT, "the menu gone")
        self.key("alt+x")
        self.assert_exit(program, 0)

    def test_shortcuts_move_and_remove(self):
        table, program = self.start_on(AAA + CCC)
        self.key("ctrl+shift+Down")
        wait_until(lambda: table.read_bytes() == CCC_SAVED + AAA_SAVED, ACTION_TIMEOUT,
                   "the pair moved down")
        self.assertEqual(self.text(LEFT_NAME), "AAA")
        # Removing asks first, both buttons showing, the focus on Cancel: Enter keeps it.
        self.key("ctrl+shift+Delete")
        caption, text, detail, buttons, focused = self.wait_dialog()
        self.assertEqual((caption, text, detail, buttons, focused),
                         ("  Remove pair", "Remove pair 2 (AAA <--> BBB) from the table?",
                          windows_path(table), "OK,Cancel", "Cancel"))
        self.key("Return")
        wait_until(lambda: self.probe("dialog")[0].split("|")[0] == "(not showing)" or
                   self.probe("focus")[0] == LEFT_AMOUNT, ACTION_TIMEOUT, "the question gone")
        self.assertEqual(table.read_bytes(), CCC_SAVED + AAA_SAVED)
        # Tab to OK, Enter: removed, and the pair before it shows.
        self.key("ctrl+shift+Delete")
        self.wait_dialog()
        self.key("Tab", "Return")
        wait_until(lambda: table.read_bytes() == CCC_SAVED, ACTION_TIMEOUT, "the pair removed")
        self.wait_text(LEFT_NAME, "CCC")
        self.key("alt+x")
        self.assert_exit(program, 0)

    def test_user_guide(self):
        table, program = self.start_on(AAA)
        self.key("shift+Tab", "shift+Tab")
        self.wait_focus(FACTOR)
        self.key("F1")
        wait_until(lambda: "Tguide_form:Quillet user guide" in self.probe("windows")[0],
                   ACTION_TIMEOUT, "the guide's window")
        saved = self.work / "guide.txt"
        self.assertEqual(self.probe("savecontrol", "Quillet user guide", 100,
                                    windows_path(saved)), ["saved"])
        document = (self.build / "quillet.doc").read_bytes().decode("cp1252")
        self.assertEqual(saved.read_bytes().decode("utf-8"), document)
        self.key("Escape")
        wait_until(lambda: "Tguide_form" not in self.probe("windows")[0], ACTION_TIMEOUT,
                   "the guide's window gone")
        # The converter goes on where it was.
        self.wait_focus(FACTOR)
        self.key("F1")
        wait_until(lambda: "Tguide_form" in self.probe("windows")[0], ACTION_TIMEOUT,
                   "the guide's window again")
        self.key("Return")
        wait_until(lambda: "Tguide_form" not in self.probe("windows")[0], ACTION_TIMEOUT,
                   "the guide's window gone again")
        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), AAA)


if __name__ == "__main__":
    unittest.main()
