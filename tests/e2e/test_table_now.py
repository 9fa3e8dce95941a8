"""The window and the table as it is now: the list shows the pairs the table holds, a pair
changed elsewhere and left alone here is shown as the table has it, and every way the
program ends (a signal, the display going, Alt+X with the list open) saves what was typed."""

import os
import signal
import unittest

from quillet_e2e import (ACTION_TIMEOUT, FACTOR, LEFT_NAME, LIST_TEXT, MAIN_TITLE, RIGHT_AMOUNT,
                         QuilletTestCase, plain, record, wait_until)

AAA = record("------------", "AAA", "BBB", "2")
CCC = record("------------", "CCC", "DDD", "3")
XXX = record("------------", "XXX", "YYY", "5")


def saved(left, right, factor):
    return record("------------", left, right, factor)


class ListShowsTheTableAsItIs(QuilletTestCase):
    """Another program changes the table while the window is open."""

    def start_on(self, table_bytes):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(table_bytes)
        program, window = self.start_main_window()
        return table, program, window

    def test_pick_from_the_opened_list_after_a_pair_was_inserted_above(self):
        table, program, window = self.start_on(AAA + CCC)
        table.write_bytes(XXX + AAA + CCC)
        self.click_field(window, LIST_TEXT)
        self.x.key("alt+Down")
        self.wait_list_open()
        self.x.key("End", "Return")
        self.assertEqual(self.read_field(window, LEFT_NAME), "CCC")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), XXX + AAA + CCC)

    def test_step_down_the_closed_list_after_a_pair_was_inserted_above(self):
        table, program, window = self.start_on(AAA + CCC)
        # Pair 1 picked, so that the list stands on AAA. (Leaving a name field would fill the
        # list anew, standing on its first line.)
        self.click_field(window, LIST_TEXT)
        self.x.key("Down", "Up")
        self.assertEqual(plain(self.read_focused()), "AAA <--> BBB")
        table.write_bytes(XXX + AAA + CCC)
        self.x.key("Down")
        self.assertEqual(plain(self.read_focused()), "CCC <--> DDD")
        self.assertEqual(self.read_field(window, LEFT_NAME), "CCC")
        self.x.key("alt+x")
        self.assert_exit(program, 0)

    def test_the_last_pair_removed_is_no_line_of_the_list(self):
        table, program, window = self.start_on(AAA + CCC)
        table.write_bytes(AAA)
        self.click_field(window, LIST_TEXT)
        self.x.key("alt+Down")
        self.wait_list_open()
        self.x.key("End", "Return")
        self.assertEqual(plain(self.read_focused()), "AAA <--> BBB")
        self.assertEqual(self.read_field(window, LEFT_NAME), "AAA")
        # A factor typed then is saved, as for any pair.
        self.click_field(window, FACTOR)
        self.replace_text("4")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), saved("AAA", "BBB", " 4.00000000000000E+0000"))

    def test_pair_left_alone_is_shown_as_the_table_has_it(self):
        table, program, window = self.start_on(AAA + CCC)
        self.click_field(window, LEFT_NAME)
        self.click_field(window, RIGHT_AMOUNT)
        self.replace_text("10")
        table.write_bytes(record("------------", "AAA", "BBB", "2.5") + CCC)
        wait_until(lambda: self.read_field(window, FACTOR) == "2.50000", ACTION_TIMEOUT,
                   "the factor the other program wrote")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), record("------------", "AAA", "BBB", "2.5") + CCC)


class EveryEndSaves(QuilletTestCase):
    """However the program is ended, the factor typed is in the table afterwards."""

    def start_and_type_a_factor(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(AAA + CCC)
        program, window = self.start_main_window()
        self.click_field(window, FACTOR)
        self.replace_text("7")
        return table, program, window

    def test_signals_save_and_end_with_code_0(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                for program in self.programs:
                    program.stop()
                table, program, _ = self.start_and_type_a_factor()
                os.kill(program.process.pid, number)
                self.assert_exit(program, 0)
                self.assertEqual(table.read_bytes(),
                                 saved("AAA", "BBB", " 7.00000000000000E+0000") +
                                 saved("CCC", "DDD", " 3.00000000000000E+0000"))

    def test_signal_while_a_box_is_up_closes_it_and_saves(self):
        table, program, window = self.start_and_type_a_factor()
        self.click_field(window, RIGHT_AMOUNT)
        self.x.paste("9" * 400)
        self.x.wait_for_window(MAIN_TITLE, other_than=window)
        os.kill(program.process.pid, signal.SIGTERM)
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes()[:49],
                         saved("AAA", "BBB", " 7.00000000000000E+0000"))

    def test_losing_the_display_saves(self):
        table, program, _ = self.start_and_type_a_factor()
        self.watcher.stop()
        self.x.stop()
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes()[:49],
                         saved("AAA", "BBB", " 7.00000000000000E+0000"))

    def test_alt_x_with_the_list_open(self):
        table, program, window = self.start_and_type_a_factor()
        self.click_field(window, LIST_TEXT)
        self.x.key("alt+Down")
        self.wait_list_open()
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes()[:49],
                         saved("AAA", "BBB", " 7.00000000000000E+0000"))


class NameShownAsSaved(QuilletTestCase):
    def test_pasted_line_ends_show_as_the_blanks_they_are_saved_as(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(AAA)
        program, window = self.start_main_window()
        self.click_field(window, LEFT_NAME)
        self.x.paste("Swiss\nFranc")
        self.assertEqual(self.read_focused(), "Swiss Franc")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), saved("Swiss Franc", "BBB", " 2.00000000000000E+0000"))


if __name__ == "__main__":
    unittest.main()
