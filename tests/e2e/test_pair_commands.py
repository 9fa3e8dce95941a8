"""The pair commands as a person uses them: from the menu (the Menu key, Shift+F10) and by
their shortcuts, each saved at once and checked against the table's bytes; the question before
a pair is removed; the user guide in a window of its own."""

import unittest

from quillet_e2e import (FACTOR, LEFT_NAME, LIST_TEXT, MAIN_TITLE, QuilletTestCase, record,
                         wait_until, ACTION_TIMEOUT)

WRITE_FAILURE = "  Check while file write procedure"
REMOVE = "  Remove pair"
GUIDE = "Quillet user guide"


def saved(left, right, factor):
    return record("------------", left, right, factor)


AAA = record("------------", "AAA", "BBB", "2")
CCC = record("------------", "CCC", "DDD", "3")
AAA_SAVED = saved("AAA", "BBB", " 2.00000000000000E+0000")
CCC_SAVED = saved("CCC", "DDD", " 3.00000000000000E+0000")
NEW_SAVED = saved(" ??", " ??", " 0.00000000000000E+0000")


class PairCommands(QuilletTestCase):
    def start_on(self, table_bytes):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(table_bytes)
        program, window = self.start_main_window()
        return table, program, window

    def menu_entry(self, downs):
        """Opens the menu with the Menu key and takes the entry so many steps down."""
        self.x.key("Menu")
        wait_until(self.open_list, ACTION_TIMEOUT, "the menu to open")
        self.x.key(*["Down"] * downs, "Return")
        wait_until(lambda: self.open_list() is None, ACTION_TIMEOUT, "the menu to close")

    def test_new_pair_from_the_menu_is_named_by_typing(self):
        table, program, window = self.start_on(AAA + CCC)
        self.menu_entry(1)
        wait_until(lambda: table.read_bytes() == AAA_SAVED + NEW_SAVED + CCC_SAVED,
                   ACTION_TIMEOUT, "the new pair saved")
        self.assertEqual(self.read_focused(), " ??")
        # Its text selected: typing names it; leaving the field saves the name.
        self.x.type("CHF")
        self.x.key("Tab")
        wait_until(lambda: table.read_bytes() ==
                   AAA_SAVED + saved("CHF", " ??", " 0.00000000000000E+0000") + CCC_SAVED,
                   ACTION_TIMEOUT, "the name saved")
        self.x.key("alt+x")
        self.assert_exit(program, 0)

    def test_shortcuts_move_and_remove_with_another_programs_edit_kept(self):
        table, program, window = self.start_on(AAA + CCC)
        self.click_field(window, FACTOR)
        self.replace_text("2,5")
        # Another program changes the second pair meanwhile.
        table.write_bytes(AAA + record("------------", "CCC", "DDD", "3.5"))
        self.x.key("ctrl+shift+Down")
        moved = saved("CCC", "DDD", " 3.50000000000000E+0000") + \
            saved("AAA", "BBB", " 2.50000000000000E+0000")
        wait_until(lambda: table.read_bytes() == moved, ACTION_TIMEOUT, "the pair moved down")
        self.assertEqual(self.read_field(window, LEFT_NAME), "AAA")
        # Removing asks first: Cancel (Enter, which it has the focus for) keeps the pair.
        self.x.key("ctrl+shift+Delete")
        self.answer_dialog(REMOVE)
        self.assertEqual(table.read_bytes(), moved)
        self.x.key("ctrl+shift+Delete")
        dialog = self.x.wait_for_window(REMOVE)
        self.assertEqual(self.labels(dialog)[0], "Remove pair 2 (AAA <--> BBB) from the table?")
        self.press("OK", dialog)
        wait_until(lambda: table.read_bytes() == saved("CCC", "DDD", " 3.50000000000000E+0000"),
                   ACTION_TIMEOUT, "the pair removed")
        self.assertEqual(self.read_field(window, LEFT_NAME), "CCC")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_windows_seen([MAIN_TITLE, REMOVE, REMOVE])

    def test_command_on_a_pair_changed_elsewhere_is_refused(self):
        table, program, window = self.start_on(AAA + CCC)
        # Typed here, and changed by another program there.
        self.click_field(window, FACTOR)
        self.replace_text("2,5")
        theirs = record("------------", "AAA", "BBB", "2.25") + CCC
        table.write_bytes(theirs)
        self.x.key("shift+F10")
        wait_until(self.open_list, ACTION_TIMEOUT, "the menu to open")
        self.x.key("Down", "Down", "Return")  # Remove pair
        self.press("OK", self.x.wait_for_window(REMOVE))
        self.answer_dialog(WRITE_FAILURE)
        self.assert_exit(program, 3)
        self.assertEqual(table.read_bytes(), theirs)

    def test_user_guide_shows_the_document_whole_and_closes_with_escape(self):
        table, program, window = self.start_on(AAA)
        self.x.key("F1")
        guide = self.x.wait_for_window(GUIDE)
        shown = self.field_text("User guide", guide)
        document = (self.binary.parent / "quillet.doc").read_bytes().decode("cp1252")
        self.assertEqual(shown, document.replace("\r\n", "\n"))
        self.x.key("Escape")
        self.x.wait_window_gone(guide, GUIDE)
        # The converter goes on where it was (given the keyboard again, as a window manager
        # gives it back when a dialog goes).
        self.x.focus(window)
        self.assertEqual(self.read_focused(), "    0.000")
        self.x.key("F1")
        guide = self.x.wait_for_window(GUIDE)
        self.x.key("Return")
        self.x.wait_window_gone(guide, GUIDE)
        self.x.focus(window)
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), AAA)


if __name__ == "__main__":
    unittest.main()
