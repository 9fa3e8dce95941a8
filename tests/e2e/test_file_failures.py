"""The table going missing or unreadable while the program runs."""

import os
import unittest

from quillet_e2e import LIST_TEXT, MAIN_TITLE, OPEN_FAILURE, QuilletTestCase, record

TABLE = record("Euro zone", "EUR", "USD", "2") + record("Britain", "GBP", "JPY", "150")


def remove(path):
    path.unlink()


def make_directory(path):
    path.unlink()
    path.mkdir()


def make_unreadable(path):
    # A link to itself: opening it fails even for root, whom permissions do not stop.
    path.unlink()
    path.symlink_to(path.name)


class TableLostWhileRunning(QuilletTestCase):
    """The program stops with a report and writes nothing rather than make a new table."""

    def test_table_gone_when_needed(self):
        table = self.start_dir / "quillet.cfg"
        cases = [
            # (what happens to the table, what the person does next)
            (remove, "pick"),
            (make_directory, "pick"),
            (make_unreadable, "pick"),
            (remove, "alt+x"),
        ]
        for change, action in cases:
            with self.subTest(change=change.__name__, action=action):
                if table.is_symlink() or table.is_file():
                    table.unlink()
                elif table.is_dir():
                    table.rmdir()
                table.write_bytes(TABLE)
                program, window = self.start_main_window()
                change(table)
                if action == "pick":
                    self.click_field(window, LIST_TEXT)
                    self.x.key("Down")
                else:
                    self.x.key("alt+x")
                self.x.wait_for_window(OPEN_FAILURE)
                self.shot(f"{change.__name__}-{action}")
                self.answer_dialog(OPEN_FAILURE)
                self.assert_exit(program, 3)

                expected = [] if change is remove else ["quillet.cfg"]
                self.assertEqual(os.listdir(self.start_dir), expected)
                if change is make_directory:
                    self.assertEqual(os.listdir(table), [])
                if change is make_unreadable:
                    self.assertEqual(os.readlink(table), "quillet.cfg")
        self.assert_windows_seen([MAIN_TITLE, OPEN_FAILURE] * len(cases))


if __name__ == "__main__":
    unittest.main()
