"""Working in the window: converting amounts, editing pairs, moving between pairs."""

import unittest

from quillet_e2e import (ACTION_TIMEOUT, FACTOR, LEFT_AMOUNT, LEFT_NAME, LIST_PROMPT, LIST_TEXT,
                         MAIN_TITLE, RIGHT_AMOUNT, RIGHT_NAME, QuilletTestCase, plain, record,
                         wait_until)

THREE_PAIRS = (record("Euro zone", "EUR", "USD", "2") +
               record("Netherlands", "NLG", "EUR", "0.45") +
               record("Britain", "GBP", "JPY", "150"))


def three_pairs_saved(first=("EUR", "USD", " 2.00000000000000E+0000")):
    """THREE_PAIRS as the program writes it back, with the first pair's names and factor."""
    return (record("Euro zone", *first) +
            record("Netherlands", "NLG", "EUR", " 4.50000000000000E-0001") +
            record("Britain", "GBP", "JPY", " 1.50000000000000E+0002"))


class Conversion(QuilletTestCase):
    """Typing an amount converts it to the other side at once."""

    def test_amounts_convert_both_ways(self):
        (self.start_dir / "quillet.cfg").write_bytes(
            record("rates", "EUR", "USD", "2") + record("unknown", "ABC", "XYZ", "0"))
        program, window = self.start_main_window()

        cases = [
            # (field typed in, text typed, left shows, right shows)
            (LEFT_AMOUNT, "1,5", "1,5", "    3.000"),
            (LEFT_AMOUNT, "2.25", "2.25", "    4.500"),
            (RIGHT_AMOUNT, "10", "    5.000", "10"),
            (LEFT_AMOUNT, "abc", "0", "    0.000"),
            (RIGHT_AMOUNT, "x", "    0.000", "0"),
        ]
        for field, typed, left, right in cases:
            with self.subTest(typed=typed):
                self.click_field(window, field)
                self.replace_text(typed)
                self.assertEqual(self.read_field(window, LEFT_AMOUNT), left)
                self.assertEqual(self.read_field(window, RIGHT_AMOUNT), right)

        # A number too large to work with is refused in a box of the program's own.
        self.click_field(window, LEFT_AMOUNT)
        self.replace_text("1,5")
        self.x.paste("9" * 400)
        self.x.wait_for_window(MAIN_TITLE, other_than=window)
        self.shot("too-large")
        self.answer_dialog(MAIN_TITLE, other_than=window)
        self.assertEqual(self.read_field(window, RIGHT_AMOUNT), "    3.000")

        # With a factor of 0 there is nothing to divide by.
        self.click_field(window, LIST_TEXT)
        self.x.key("Down")
        self.assertEqual(self.read_field(window, LEFT_NAME), "ABC")
        self.click_field(window, RIGHT_AMOUNT)
        self.replace_text("7")
        self.assertEqual(self.read_field(window, LEFT_AMOUNT), " error")
        self.shot("error")

        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_windows_seen([MAIN_TITLE, MAIN_TITLE])


class Overflow(QuilletTestCase):
    """After a conversion too large for the program, no number that is not left x factor."""

    def test_pair_switch_that_overflows_shows_error(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(record("rates", "EUR", "USD", "0.5") + record("big", "BIG", "HUGE",
                                                                       "150.25"))
        program, window = self.start_main_window()
        self.click_field(window, LEFT_AMOUNT)
        self.x.paste("9" * 307)
        self.assertEqual(self.read_field(window, RIGHT_AMOUNT), " 5.0E+0306")
        # The next pair: its factor times the left amount lies beyond a double.
        self.click_field(window, LIST_TEXT)
        self.x.key("Down")
        self.x.wait_for_window(MAIN_TITLE, other_than=window)
        self.shot("too-large")
        self.answer_dialog(MAIN_TITLE, other_than=window)
        self.assertEqual(self.read_field(window, LEFT_NAME), "BIG")
        self.assertEqual(self.read_field(window, RIGHT_AMOUNT), " error")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_windows_seen([MAIN_TITLE, MAIN_TITLE])


    def test_product_that_rounds_to_the_largest_double_is_shown(self):
        # Beyond the largest double by less than half a unit in its last place: stored as a
        # double, the product rounds down to it.
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(record("rates", "EUR", "USD", "1.0384946108076789"))
        program, window = self.start_main_window()
        self.click_field(window, LEFT_AMOUNT)
        self.x.paste("1.7310567779106506e308")
        self.assertEqual(self.read_field(window, RIGHT_AMOUNT), " 1.8E+0308")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        # Nothing edited, nothing written.
        self.assertEqual(table.read_bytes(), record("rates", "EUR", "USD", "1.0384946108076789"))
        self.assert_windows_seen([MAIN_TITLE])


class PairSwitching(QuilletTestCase):
    """Edits to a pair are kept when another pair is picked from the list."""

    def test_keyboard_pick_keeps_edits(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(THREE_PAIRS)
        program, window = self.start_main_window()
        # Left amount -> left name; edit it, walk on to the factor, edit that, on to the list.
        self.x.key("Tab")
        self.replace_text("Euro")
        self.x.key("Tab", "Tab", "Tab")
        self.replace_text("2,5")
        self.x.key("Tab")
        self.assertEqual(self.read_focused(), LIST_PROMPT)
        self.x.key("Down")
        self.assertEqual(plain(self.read_focused()), "NLG <--> EUR")
        self.assertEqual(self.read_field(window, LEFT_NAME), "NLG")
        self.assertEqual(self.read_field(window, RIGHT_NAME), "EUR")
        self.assertEqual(self.read_field(window, FACTOR), "0.45000")
        self.shot("second-pair")
        self.x.close_window(window)
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(),
                         three_pairs_saved(("Euro", "USD", " 2.50000000000000E+0000")))
        self.assert_windows_seen([MAIN_TITLE])

    def test_mouse_pick_keeps_edits(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(THREE_PAIRS)
        program, window = self.start_main_window()
        self.click_field(window, RIGHT_NAME)
        self.replace_text("Dollar")
        self.click_field(window, FACTOR)
        self.replace_text("1,75")
        self.pick_with_mouse(window, 2, entries=3)
        self.assertEqual(self.read_field(window, LEFT_NAME), "GBP")
        self.assertEqual(self.read_field(window, RIGHT_NAME), "JPY")
        self.shot("third-pair")
        self.x.close_window(window)
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(),
                         three_pairs_saved(("EUR", "Dollar", " 1.75000000000000E+0000")))
        self.assert_windows_seen([MAIN_TITLE])


class NameFieldExit(QuilletTestCase):
    """Leaving a currency name saves the table and rebuilds the list with the new name."""

    def test_leaving_a_name_saves_and_renames_the_list_entry(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(THREE_PAIRS)
        program, window = self.start_main_window()

        self.x.key("Tab")
        self.replace_text("CHF")
        self.assertEqual(self.read_focused(), "CHF")
        self.assertEqual(table.read_bytes(), THREE_PAIRS, "saved before the name was left")
        self.x.key("Tab")
        # Reading the next field makes sure the program has dealt with the Tab.
        self.assertEqual(self.read_focused(), "USD")
        self.assertEqual(table.read_bytes(), three_pairs_saved(("CHF", "USD",
                                                               " 2.00000000000000E+0000")))

        # Right name -> right amount -> factor -> list, which shows the new name.
        self.x.key("Tab", "Tab", "Tab")
        self.assertEqual(self.read_focused(), LIST_PROMPT)
        self.x.key("Down", "Up")
        self.assertEqual(plain(self.read_focused()), "CHF <--> USD")
        self.assertEqual(self.read_field(window, LEFT_NAME), "CHF")

        # Leaving the other name with the mouse does the same.
        self.click_field(window, RIGHT_NAME)
        self.replace_text("SEK")
        self.click_field(window, LEFT_AMOUNT)
        self.assertEqual(self.read_focused(), "    0.000")
        self.assertEqual(table.read_bytes(), three_pairs_saved(("CHF", "SEK",
                                                               " 2.00000000000000E+0000")))
        self.click_field(window, LIST_TEXT)
        self.x.key("Down", "Up")
        self.assertEqual(plain(self.read_focused()), "CHF <--> SEK")
        self.shot("renamed")

        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), three_pairs_saved(("CHF", "SEK",
                                                               " 2.00000000000000E+0000")))
        self.assert_windows_seen([MAIN_TITLE])


class WhatTheUserSees(QuilletTestCase):
    """Typing at start-up, long texts, and the list's text part, as a new user meets them."""

    def test_typing_at_start_replaces_the_amount(self):
        (self.start_dir / "quillet.cfg").write_bytes(THREE_PAIRS)
        program, window = self.start_main_window()
        # The left amount has the focus with its whole text selected: the first key replaces it.
        self.x.type("5")
        self.assertEqual(self.read_focused(), "5")
        self.assertEqual(self.read_field(window, RIGHT_AMOUNT), "    10.000")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_windows_seen([MAIN_TITLE])

    def start_of_field(self, window, rect):
        """The text from where a click at the field's left edge puts the caret to its end:
        all of it when the field shows its start."""
        x, y, _, height = rect
        self.x.click(window, x + 3, y + height // 2)
        return self.text_after_caret(window, rect)

    def test_long_texts_show_their_start(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(record("rates", "Deutsche Mark", "Vereinigtes Koenigreich", "2") +
                          record("other", "A", "B", "1"))
        program, window = self.start_main_window()
        self.x.type("123456789012345678")
        # Into the left name and out again: the program writes every field anew.
        self.x.key("Tab", "Tab")
        self.assertEqual(self.read_focused(), "Vereinigtes Koenigreich")
        self.shot("long-texts")
        cases = [(LEFT_NAME, "Deutsche Mark"), (RIGHT_NAME, "Vereinigtes Koenigreich"),
                 (LEFT_AMOUNT, "123456789012345680.000"),
                 (RIGHT_AMOUNT, "246913578024691360.000")]
        for rect, text in cases:
            with self.subTest(text=text):
                self.assertEqual(self.start_of_field(window, rect), text)
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_windows_seen([MAIN_TITLE])

    def test_enter_in_the_open_list_picks_the_line_typed(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(THREE_PAIRS)
        program, window = self.start_main_window()
        self.click_field(window, LIST_TEXT)
        # In the open list, what is typed highlights the first line that begins with it, and
        # Enter picks that line.
        self.x.key("F4")
        self.wait_list_open()
        self.x.type(" GB")
        self.x.key("Return")
        wait_until(lambda: self.open_list() is None, ACTION_TIMEOUT, "the list to close")
        self.assertEqual(self.read_field(window, LEFT_NAME), "GBP")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_windows_seen([MAIN_TITLE])

    def test_typing_in_the_list_keeps_the_pair(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(THREE_PAIRS)
        program, window = self.start_main_window()
        self.click_field(window, LIST_TEXT)
        self.x.key("ctrl+a")
        self.x.type(" N")
        # Nothing is completed from the entry " NLG <--> EUR", and Enter picks nothing.
        self.assertEqual(self.read_focused(), " N")
        self.x.key("Return")
        self.assertEqual(self.read_focused(), " N")
        self.assertEqual(self.read_field(window, LEFT_NAME), "EUR")
        self.assertEqual(self.read_field(window, FACTOR), "2.00000")
        self.shot("list-text")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        # Nothing edited, nothing written.
        self.assertEqual(table.read_bytes(), THREE_PAIRS)
        self.assert_windows_seen([MAIN_TITLE])

    def test_undo_gives_back_the_factor_the_field_showed(self):
        # The field shows five decimals of the table's factor; a digit typed and taken back
        # with Ctrl+Z is no edit: the factor keeps every digit, and nothing is written.
        table = self.start_dir / "quillet.cfg"
        rates = (record("-", "DEM", "EUR", "0.511291881196218") +
                 record("-", "NLG", "EUR", "0.45"))
        table.write_bytes(rates)
        program, window = self.start_main_window()
        self.replace_text("100")
        self.click_field(window, FACTOR)
        self.x.key("End", "1")
        self.assertEqual(self.read_focused(), "0.511291")
        self.x.key("ctrl+z")
        self.assertEqual(self.read_focused(), "0.51129")
        self.assertEqual(self.read_field(window, RIGHT_AMOUNT), "    51.129")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), rates)


if __name__ == "__main__":
    unittest.main()
