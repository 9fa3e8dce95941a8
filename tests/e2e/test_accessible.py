"""What a screen reader's user meets: each field found by its accessible name, showing what
the window shows, and a dialog read and answered through its button, not a key."""

import unittest

from quillet_e2e import CHECK, MAIN_TITLE, OPEN_FAILURE, QuilletTestCase, record


class ScreenReader(QuilletTestCase):
    def test_every_field_by_its_name(self):
        (self.start_dir / "quillet.cfg").write_bytes(record("rates", "EUR", "USD", "2"))
        program, _ = self.start_main_window()
        self.x.type("3")
        names = ("Left currency", "Left amount", "Conversion factor", "Right currency",
                 "Right amount")
        self.assertEqual([self.field_text(name) for name in names],
                         ["EUR", "3", "2.00000", "USD", "    6.000"])
        # Reading moved nothing: what is typed next still goes on in the left amount.
        self.x.type("1")
        self.assertEqual(self.read_focused(), "31")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assert_windows_seen([MAIN_TITLE])

    def test_check_dialogs_read_and_answered_with_their_button(self):
        binary = self.program_copy()
        document = binary.parent / "quillet.doc"
        document.unlink()
        program = self.start(binary=binary)
        failure = self.wait_for_dialog(OPEN_FAILURE, None)
        text, _, detail = self.labels(failure)
        self.assertTrue(text.startswith("Error 2: "), text)
        self.assertEqual(detail, str(document))
        self.press("OK", failure)
        check = self.wait_for_dialog(CHECK, None)
        self.assertEqual(self.labels(check)[0], "quillet.doc lost/altered")
        self.press("OK", check)
        self.assert_exit(program, 2)
        self.assert_windows_seen([OPEN_FAILURE, CHECK])


if __name__ == "__main__":
    unittest.main()
