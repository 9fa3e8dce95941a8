"""The real quillet.exe under Wine: starting, converting, editing, picking, ending, refusing."""

import os
import stat
import subprocess
import time

from wine_e2e import (ACTION_TIMEOUT, FACTOR, LEFT_AMOUNT, LEFT_NAME, LIST_PROMPT, PAIRS,
                      PLACEHOLDER, PLACEHOLDER_SAVED, RIGHT_AMOUNT, RIGHT_NAME, WineTestCase,
                      record, wait_until, windows_path)

RATES = (record("------------", "NLG", "EUR", "0.45") +
         record("------------", "DEM", "EUR", "0.5") +
         record("------------", "USD", "EUR", "0.9"))


# The most characters a field of the Windows window holds.
FIELD_LIMIT = 2048


def saved(first, left, right, factor_text):
    return record(first, left, right, factor_text)


class Starting(WineTestCase):
    def test_fresh_start_window_and_close_box(self):
        program = self.start_main_window()
        table = self.start_dir / "quillet.cfg"
        self.assertEqual(table.read_bytes(), PLACEHOLDER * 8)  # 216 bytes
        self.assertEqual(len(table.read_bytes()), 216)

        # The focus is in the left amount with its whole text selected, the start in view.
        self.assertEqual(self.probe("selection", LEFT_AMOUNT), ["0 9 0"])
        self.assertEqual(self.texts(LEFT_NAME, LEFT_AMOUNT, FACTOR, RIGHT_NAME, RIGHT_AMOUNT,
                                    PAIRS),
                         [" ??", "    0.000", "0.00000", " ??", "    0.000", LIST_PROMPT])
        self.assertEqual(self.probe("items")[0].split("|"), ["  ??      <-->  ??          "] * 8)
        # A screen reader hears what each control is, not just "edit".
        names = [self.probe("name", control)[0].split("|")[0]
                 for control in (LEFT_NAME, LEFT_AMOUNT, FACTOR, RIGHT_NAME, RIGHT_AMOUNT, PAIRS)]
        self.assertEqual(names, ["Left currency", "Left amount", "Conversion factor",
                                 "Right currency", "Right amount", "Currency pairs"])
        # The system's own answer stays behind the name: an edit field is editable text and
        # gives its text as value.
        self.assertEqual(self.probe("name", LEFT_AMOUNT), ["Left amount|42|    0.000"])
        self.assertEqual(self.probe("windows"), ["TForm1:Quillet"])

        self.click_close_box()
        self.assert_exit(program, 0)
        # Made, and then left alone: nothing more is written.
        self.assertEqual(table.read_bytes(), PLACEHOLDER * 8)
        self.assertEqual(sorted(os.listdir(self.start_dir)), ["quillet.cfg"])

    def test_empty_argument_before_the_table_is_passed_over(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        other = self.start_dir / "other.cfg"
        other.write_bytes(record("other", "CHF", "SEK", "11"))
        program = self.start_main_window("", "other.cfg")
        self.assertEqual(self.texts(LEFT_NAME, FACTOR), ["CHF", "11.0000"])
        self.key("alt+x")
        self.assert_exit(program, 0)
        # Nothing edited, nothing written, in the table named or the default one.
        self.assertEqual(other.read_bytes(), saved("other", "CHF", "SEK", "11"))
        self.assertEqual(table.read_bytes(), RATES)

    def test_table_named_on_the_command_line_with_non_ascii_path(self):
        folder = self.work / "n\u00f6dir \u5186"
        folder.mkdir()
        table = folder / "Wechselkurse \u20ac.cfg"
        table.write_bytes(RATES)
        program = self.start_main_window(windows_path(table))
        self.assertEqual(self.texts(LEFT_NAME, FACTOR), ["NLG", "0.45000"])
        self.type_factor_from_the_left_amount("0.5")
        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes()[:49],
                         saved("------------", "NLG", "EUR", " 5.00000000000000E-0001"))
        self.assertEqual(os.listdir(self.start_dir), [])


class HighDpi(WineTestCase):
    """The system set to 144 dpi (150 %): the window's 96-dpi layout is scaled."""

    LOG_PIXELS = r"HKCU\Control Panel\Desktop"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.set_dpi(144)
        cls.addClassCleanup(cls.set_dpi, None)

    @classmethod
    def set_dpi(cls, dpi):
        # Wine reads the setting when its server starts.
        cls.end_wine()
        command = (["reg", "add", cls.LOG_PIXELS, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                    str(dpi), "/f"] if dpi else
                   ["reg", "delete", cls.LOG_PIXELS, "/v", "LogPixels", "/f"])
        subprocess.run(["wine", *command], env=cls.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        cls.end_wine()

    def test_layout_scaled_and_working(self):
        program = self.start_main_window()
        # The window and each control of a fixed place as its definition has them, each
        # offset and size times 1.5, rounded.
        layout = self.probe("layout")
        self.assertEqual(len(layout), 7, layout)
        for line in layout:
            drawn, wanted = line.split("|")
            self.assertEqual(drawn.split()[1:], wanted.split()[1:], line)
        # The frame is the system's at that DPI, around the client area.
        left, top, right, bottom, client_left, client_top = map(int, self.probe("rect")[0].split())
        border = client_left - left
        client = layout[0].split("|")[0].split()[1:]
        self.assertEqual([str(right - left - 2 * border), str(bottom - client_top - border)],
                         client)
        # The whole amount is selected at this size too: typing replaces it.
        self.type("4")
        self.wait_text(LEFT_AMOUNT, "4")
        self.key("alt+x")
        self.assert_exit(program, 0)


class Editing(WineTestCase):
    def test_converting_both_ways_and_invalid_input(self):
        (self.start_dir / "quillet.cfg").write_bytes(RATES)
        program = self.start_main_window()
        # What is typed first replaces the amount shown.
        self.type("100")
        self.wait_text(RIGHT_AMOUNT, "    45.000")
        self.assertEqual(self.text(LEFT_AMOUNT), "100")

        self.key("Tab", "Tab", "Tab")
        self.wait_focus(RIGHT_AMOUNT)
        self.type("9")
        self.wait_text(LEFT_AMOUNT, "    20.000")

        # Input that is no number becomes "0" at once, and typing goes on behind it.
        self.key("shift+Tab", "shift+Tab", "shift+Tab")
        self.wait_focus(LEFT_AMOUNT)
        self.type("x")
        self.wait_text(LEFT_AMOUNT, "0")
        self.assertEqual(self.text(RIGHT_AMOUNT), "    0.000")
        self.type("7")
        self.wait_text(RIGHT_AMOUNT, "    3.150")
        self.assertEqual(self.text(LEFT_AMOUNT), "07")

        self.key("alt+x")
        self.assert_exit(program, 0)

    def test_name_edited_and_left_is_saved_and_long_texts_show_their_start(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        program = self.start_main_window()
        self.type("123456789012345678")
        self.key("Tab")
        self.wait_focus(LEFT_NAME)
        self.type("Deutsche Mark")
        self.key("Tab")
        self.wait_focus(RIGHT_NAME)
        # Leaving the name saved it, and the refill wrote it back into the field.
        wait_until(lambda: table.read_bytes().startswith(
            saved("------------", "Deutsche Mark", "EUR", " 4.50000000000000E-0001")),
            ACTION_TIMEOUT, "the name in the table")
        self.assertEqual(self.probe("items")[0].split("|")[0], " Deutsche Mark <--> EUR     ")
        # After the program's writes the fields show the start of their texts.
        self.assertEqual(self.text(LEFT_NAME), "Deutsche Mark")
        self.assertEqual(self.probe("selection", LEFT_NAME)[0].split()[2], "0")
        self.assertEqual(self.text(RIGHT_AMOUNT), "55555555055555560.000")
        self.assertEqual(self.probe("selection", RIGHT_AMOUNT)[0].split()[2], "0")
        self.key("alt+x")
        self.assert_exit(program, 0)

    def test_pair_picked_and_list_text_typed(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        program = self.start_main_window()
        self.type("10")
        self.key("Tab", "Tab", "Tab", "Tab")
        self.wait_focus(FACTOR)
        self.type("2")
        self.wait_text(RIGHT_AMOUNT, "    20.000")
        self.key("Tab")
        self.wait_focus(PAIRS)

        # Typing in the list's text part keeps the pair on show, and Enter there picks nothing.
        self.type(" U")
        self.wait_text(PAIRS, " U")
        self.key("Return")
        time.sleep(0.3)
        self.assertEqual(self.texts(LEFT_NAME, FACTOR, PAIRS), ["NLG", "2.00000", " U"])

        # Opened, moved in and cancelled, the list shows what it showed before it opened.
        self.key("F4")
        self.key("Down", "Down", "Escape")
        time.sleep(0.3)
        self.assertEqual(self.texts(LEFT_NAME, FACTOR, PAIRS), ["NLG", "2.00000", " U"])

        # A pick with the keyboard: open the list, step down twice, Enter.
        self.key("F4")
        self.key("Down", "Down", "Return")
        self.wait_text(LEFT_NAME, "USD")
        self.assertEqual(self.texts(FACTOR, LEFT_AMOUNT, RIGHT_AMOUNT),
                         ["0.90000", "    10.000", "    9.000"])
        # The edited factor of the pair left was saved before the switch.
        self.assertEqual(table.read_bytes()[:49],
                         saved("------------", "NLG", "EUR", " 2.00000000000000E+0000"))

        # A pick with the mouse: the list's arrow, then the second entry of the open list,
        # which drops below the list's 21 pixels in rows of 13.
        self.click_client(76 + 241 - 8, 176 + 10)
        self.click_client(76 + 60, 176 + 21 + 1 + 13 + 6)
        self.wait_text(LEFT_NAME, "DEM")
        self.assertEqual(self.texts(FACTOR, RIGHT_AMOUNT), ["0.50000", "    5.000"])

        self.click_close_box()
        self.assert_exit(program, 0)


    def test_the_list_keeps_its_pick_when_the_focus_leaves_it(self):
        (self.start_dir / "quillet.cfg").write_bytes(RATES)
        program = self.start_main_window()
        self.key("shift+Tab")
        self.wait_focus(PAIRS)
        # Picked with the keyboard in the open list, then left: the pick stays, so the next
        # Down goes on from it. (The open list highlights no line at first: the text part
        # shows the prompt.)
        self.key("F4", "Down", "Down", "Return")
        self.wait_text(LEFT_NAME, "DEM")
        picked = self.text(PAIRS)
        self.assertEqual(picked.split(), ["DEM", "<-->", "EUR"])
        self.key("shift+Tab")
        self.wait_focus(FACTOR)
        self.assertEqual(self.text(PAIRS), picked)
        self.key("Tab")
        self.wait_focus(PAIRS)
        self.key("Down")
        self.wait_text(LEFT_NAME, "USD")

        # In the open list, what is typed highlights the first line that begins with it, and
        # Enter picks the line highlighted; with none, nothing.
        self.key("F4")
        self.type(" NL")
        self.key("Return")
        self.wait_text(LEFT_NAME, "NLG")
        self.key("F4")
        self.type(" XY")
        self.key("Return")
        self.wait_text(PAIRS, " XY")
        self.assertEqual(self.texts(LEFT_NAME, FACTOR), ["NLG", "0.45000"])
        # Escape in the open list puts back what the list showed when it opened.
        self.key("F4", "Down", "Escape")
        time.sleep(0.3)
        self.assertEqual(self.texts(LEFT_NAME, PAIRS), ["NLG", " XY"])

        self.key("alt+x")
        self.assert_exit(program, 0)

    def paste(self, text):
        """Puts the text on the clipboard, as another program's Copy does, selects the whole
        text of the field with the focus and presses Ctrl+V."""
        clip = self.work / "clipboard.txt"
        clip.write_text(text, encoding="utf-8")
        self.assertEqual(self.probe("clipboard", windows_path(clip)), ["copied"])
        self.key("Home", "shift+End", "ctrl+v")

    def test_a_paste_longer_than_a_field_holds_is_refused_at_once(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        program = self.start_main_window()
        megabyte = "0." + "0" * 1_000_000 + "1"
        # Each field in the order Tab visits them. A megabyte pasted over the field's whole
        # text is refused and leaves the text selected, so the "7" typed behind it replaces
        # that text: once the field reads "7", the window has dealt with the paste.
        for field in (LEFT_AMOUNT, LEFT_NAME, RIGHT_NAME, RIGHT_AMOUNT, FACTOR, PAIRS):
            with self.subTest(field=field):
                self.wait_focus(field)
                self.paste(megabyte)
                self.type("7")
                self.wait_text(field, "7")
                self.key("Tab")
        # Each "7" took effect as typed: the right amount 7 gave 7 / 0.45 on the left, and
        # the factor 7 then converted that again.
        self.wait_focus(LEFT_AMOUNT)
        self.assertEqual(self.texts(LEFT_NAME, RIGHT_NAME, LEFT_AMOUNT, RIGHT_AMOUNT, FACTOR),
                         ["7", "7", "    15.556", "    108.889", "7.00000"])

        # The longest text a field takes, and one character more.
        self.paste("0." + "0" * (FIELD_LIMIT - 3) + "5")
        self.wait_text(LEFT_AMOUNT, "0." + "0" * (FIELD_LIMIT - 3) + "5")
        self.assertEqual(self.text(RIGHT_AMOUNT), "    0.000")
        self.paste("0." + "0" * (FIELD_LIMIT - 2) + "5")
        self.type("2")
        self.wait_text(LEFT_AMOUNT, "2")
        self.assertEqual(self.text(RIGHT_AMOUNT), "    14.000")

        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertTrue(table.read_bytes().startswith(
            saved("------------", "7", "7", " 7.00000000000000E+0000")))


    def test_undo_gives_back_the_factor_the_field_showed(self):
        # Every digit of the table's factor stays, though the field shows five decimals: a
        # digit typed and taken back again (Ctrl+Z) is no edit.
        table = self.start_dir / "quillet.cfg"
        rates = (saved("------------", "DEM", "EUR", "0.511291881196218") +
                 saved("------------", "NLG", "EUR", "0.45"))
        table.write_bytes(rates)
        program = self.start_main_window()
        self.type("100")
        self.key("shift+Tab", "shift+Tab")
        self.wait_focus(FACTOR)
        self.key("End", "1")
        self.wait_text(FACTOR, "0.511291")
        self.key("ctrl+z")
        self.wait_text(FACTOR, "0.51129")
        self.assertEqual(self.text(RIGHT_AMOUNT), "    51.129")
        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), rates)

    def test_text_another_program_sets_is_taken_as_typed(self):
        # With the focus in the left amount, another program (an automation tool, a screen
        # reader) sets the factor, then the right amount.
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        program = self.start_main_window()
        self.type("3")
        self.wait_text(RIGHT_AMOUNT, "    1.350")
        self.assertEqual(self.probe("settext", FACTOR, "4"), ["set"])
        self.wait_text(RIGHT_AMOUNT, "    12.000")
        self.assertEqual(self.probe("settext", RIGHT_AMOUNT, "7"), ["set"])
        self.wait_text(LEFT_AMOUNT, "    1.750")
        self.assertEqual(self.probe("focus"), [LEFT_AMOUNT])
        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes()[:49],
                         saved("------------", "NLG", "EUR", " 4.00000000000000E+0000"))

    def test_product_that_rounds_to_the_largest_double_is_shown(self):
        # Beyond the largest double by less than half a unit in its last place: stored as a
        # double, the product rounds down to it, as the x87 unit's store does.
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(record("rates", "EUR", "USD", "1.0384946108076789"))
        program = self.start_main_window()
        self.paste("1.7310567779106506e308")
        self.wait_text(RIGHT_AMOUNT, " 1.8E+0308")
        self.assertEqual(self.probe("box"), ["(not showing)"])
        self.key("alt+x")
        self.assert_exit(program, 0)
        # Nothing edited, nothing written.
        self.assertEqual(table.read_bytes(), record("rates", "EUR", "USD", "1.0384946108076789"))


class Overflow(WineTestCase):
    def test_pair_switch_that_overflows_shows_error(self):
        (self.start_dir / "quillet.cfg").write_bytes(
            record("rates", "EUR", "USD", "0.5") + record("big", "BIG", "HUGE", "1e308"))
        program = self.start_main_window()
        self.type("20")
        self.wait_text(RIGHT_AMOUNT, "    10.000")
        self.key("Tab", "Tab", "Tab", "Tab", "Tab")
        self.wait_focus(PAIRS)
        # The next pair: its factor times the left amount lies beyond a double.
        self.key("Down")
        box = wait_until(lambda: (lambda b: b if b != "(not showing)" else None)(
            self.probe("box")[0]), ACTION_TIMEOUT, "the warning")
        # Behind the warning the window shows the new pair, and no right amount.
        self.assertEqual(self.texts(LEFT_NAME, RIGHT_AMOUNT), ["BIG", " error"])
        self.assertEqual(box, "Quillet|The result of the conversion is too large: the right "
                              "amount cannot be shown.")
        self.key("Return")
        wait_until(lambda: self.probe("box")[0] == "(not showing)", ACTION_TIMEOUT,
                   "the warning to close")
        self.assertEqual(self.texts(LEFT_NAME, RIGHT_AMOUNT), ["BIG", " error"])
        self.key("alt+x")
        self.assert_exit(program, 0)


class MessagesFromOutside(WineTestCase):
    """Another program can send or post the window any message with any parameters."""

    WM_DESTROY = 0x0002
    WM_NCDESTROY = 0x0082
    WM_COMMAND = 0x0111
    WM_TIMER = 0x0113
    WM_GETOBJECT = 0x003D
    WM_DPICHANGED = 0x02E0
    PICKED = 0x8001  # the window's own message (WM_APP + 1): a pick is through
    EN_CHANGE = 0x0300
    CBN_SELENDOK = 9

    def test_malformed_messages_are_passed_over(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        program = self.start_main_window()
        # The third pair, then out of the left name, whose refill leaves the list on its
        # first entry and the window on the third pair.
        self.key("shift+Tab")
        self.wait_focus(PAIRS)
        self.key("F4", "Down", "Down", "Down", "Return")
        self.wait_text(LEFT_NAME, "USD")
        self.key("Tab", "Tab", "Tab")
        self.wait_focus(RIGHT_NAME)
        self.key("Tab", "Tab")
        self.wait_focus(FACTOR)
        self.type("4")
        self.wait_text(RIGHT_AMOUNT, "    0.000")

        messages = [
            # A DPI message without its rectangle (the system always gives one), at the
            # window's own DPI and at another, and one whose rectangle is no memory at all.
            ("post", "window", self.WM_DPICHANGED, 0x00600060, 0),
            ("send", "window", self.WM_DPICHANGED, 0x00C000C0, 0),
            ("send", "window", self.WM_DPICHANGED, 0x00C000C0, 0x10),
            ("send", "window", self.WM_DPICHANGED, 0, 0),
            # The window's and a field's going, which only the program's own end brings.
            ("post", "window", self.WM_NCDESTROY, 0, 0),
            ("send", "window", self.WM_NCDESTROY, 0, 0),
            ("send", "window", self.WM_DESTROY, 0, 0),
            ("post", FACTOR, self.WM_NCDESTROY, 0, 0),
            ("send", LEFT_AMOUNT, self.WM_NCDESTROY, 0, 0),
            # Notifications from a window that is none of the program's.
            ("post", "window", self.WM_COMMAND, self.EN_CHANGE << 16 | 100, 0x10010),
            ("send", "window", self.WM_COMMAND, self.CBN_SELENDOK << 16 | 111, 0),
            # The program's own message that a pick is through, when none was made: it
            # would take the list's first entry for one.
            ("post", "window", self.PICKED, 0, 0),
            # A screen reader's question with flags of no meaning, and a timer message that
            # names a procedure that is none.
            ("send", LEFT_AMOUNT, self.WM_GETOBJECT, 0x12345, 0xFFFFFFFC),
            ("post", "window", self.WM_TIMER, 1, 0x1234),
        ]
        for how, to, message, w, l in messages:
            self.probe(how, to, hex(message), hex(w), hex(l))
        # Every message posted before this one has been dispatched once it is answered.
        self.assertEqual(self.probe("send", "window", "0", "0", "0"), ["answered 0"])
        self.assertIsNone(program.poll(), "the program ended")

        # The window is as it was: its layout, its pair, the factor typed.
        for line in self.probe("layout"):
            drawn, wanted = line.split("|")
            self.assertEqual(drawn.split()[1:], wanted.split()[1:], line)
        self.assertEqual(self.texts(LEFT_NAME, FACTOR), ["USD", "4"])
        # Its fields still convert, and its end saves.
        self.key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
        self.wait_focus(LEFT_AMOUNT)
        self.type("3")
        self.wait_text(RIGHT_AMOUNT, "    12.000")
        self.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(), (
            saved("------------", "NLG", "EUR", " 4.50000000000000E-0001") +
            saved("------------", "DEM", "EUR", " 5.00000000000000E-0001") +
            saved("------------", "USD", "EUR", " 4.00000000000000E+0000")))


class Refusing(WineTestCase):
    def test_empty_arguments_alone_name_no_table(self):
        # A script whose table variable is empty must not edit the default table.
        table = self.start_dir / "quillet.cfg"
        for arguments, default_table in [([""], RATES), (["", ""], None)]:
            with self.subTest(arguments=arguments):
                if table.exists():
                    table.unlink()
                if default_table:
                    table.write_bytes(default_table)
                program = self.start(*arguments)
                caption, text, detail, buttons, _ = self.answer_dialog()
                self.assertEqual((caption, text, buttons),
                                 ("  Check while file open procedure",
                                  "An empty argument names no table file", "OK"))
                self.assert_exit(program, 3)
                self.assertEqual(os.listdir(self.start_dir),
                                 ["quillet.cfg"] if default_table else [])
                if default_table:
                    self.assertEqual(table.read_bytes(), default_table)

    def test_companion_document_missing_or_altered(self):
        binary = self.program_copy()
        document = binary.parent / "quillet.doc"
        original = document.read_bytes()
        document.unlink()
        program = self.start(binary=binary)
        caption, text, detail, buttons, focused = self.answer_dialog()
        self.assertEqual((caption, buttons, focused), ("  Check while file open procedure",
                                                        "OK", "OK"))
        self.assertTrue(text.startswith("Error 2: "), text)
        self.assertEqual(detail, windows_path(document))
        self.assertEqual(self.answer_dialog()[:3], ["  Check", "quillet.doc lost/altered", "  "])
        self.assert_exit(program, 2)
        self.assertEqual(os.listdir(self.start_dir), [])

        altered = bytearray(original)
        altered[len(altered) // 2] ^= 0x01
        document.write_bytes(bytes(altered))
        program = self.start(binary=binary)
        # Escape does not close the dialog; Enter does.
        self.wait_dialog()
        self.key("Escape")
        time.sleep(0.3)
        self.assertEqual(self.answer_dialog()[:2], ["  Check", "quillet.doc lost/altered"])
        self.assert_exit(program, 2)
        self.assertEqual(os.listdir(self.start_dir), [])

    def test_table_of_101_records_is_refused_unchanged(self):
        table = self.start_dir / "quillet.cfg"
        content = b"".join(record("-", f"L{n}", f"R{n}", "1") for n in range(101))
        table.write_bytes(content)
        program = self.start()
        self.assertEqual(self.answer_dialog()[:3],
                         ["    Message", "  To many currencies in configfile", ""])
        self.assert_exit(program, 2)
        self.assertEqual(table.read_bytes(), content)

    def test_table_held_by_another_program(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        mark = self.work / "holding"
        mark.write_text("")
        holder = subprocess.Popen(
            ["wine", str(self.probe_exe), "hold", windows_path(table), windows_path(mark)],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(holder.stdout.close)
        self.addCleanup(holder.wait, 20)
        self.addCleanup(lambda: mark.exists() and mark.unlink())
        self.assertEqual(holder.stdout.readline().strip(), b"held")

        program = self.start()
        caption, text, detail, buttons, _ = self.answer_dialog()
        self.assertEqual((caption, detail, buttons),
                         ("  Check while file open procedure", windows_path(table), "OK"))
        self.assertTrue(text.startswith("Error 32: "), text)
        self.assert_exit(program, 3)
        mark.unlink()
        self.assertEqual(table.read_bytes(), RATES)

    def test_read_only_table_is_read_but_never_written(self):
        table = self.start_dir / "quillet.cfg"
        table.write_bytes(RATES)
        table.chmod(stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        program = self.start_main_window()
        self.assertEqual(self.text(LEFT_NAME), "NLG")
        # Browsed, it stays as it is; an edit cannot be saved.
        self.type_factor_from_the_left_amount("0.5")
        self.key("alt+x")
        caption, text, detail, _, _ = self.answer_dialog()
        self.assertEqual((caption, detail),
                         ("  Check while file write procedure", windows_path(table)))
        self.assertTrue(text.startswith("Error 5: "), text)
        self.assert_exit(program, 3)
        self.assertEqual(table.read_bytes(), RATES)
        self.assertEqual(os.listdir(self.start_dir), ["quillet.cfg"])

    def test_device_names_are_refused_naming_the_name_given(self):
        # Without a console or a printer, these fail to open with codes of their own; each
        # names a device, which is no table.
        for name in ("CON", "CONOUT$", "PRN", "LPT1"):
            with self.subTest(name=name):
                program = self.start(name)
                caption, text, detail, buttons, _ = self.answer_dialog()
                self.assertEqual((caption, detail, buttons),
                                 ("  Check while file open procedure", name, "OK"))
                self.assertTrue(text.startswith("Error 50: "), text)
                self.assert_exit(program, 3)
        self.assertEqual(os.listdir(self.start_dir), [])

    def test_icon_missing_is_an_application_error(self):
        binary = self.program_copy()
        (binary.parent / "quillet.ico").unlink()
        program = self.start(binary=binary)
        box = wait_until(lambda: [w for w in self.probe("windows")[0].split("|")
                                  if w.endswith(":Application Error")], ACTION_TIMEOUT,
                         "the Application Error box")
        self.assertEqual(box, ["#32770:Application Error"])
        self.key("Return")
        self.assert_exit(program, 1)
        # The table was made before the icon was loaded.
        self.assertEqual((self.start_dir / "quillet.cfg").read_bytes(), PLACEHOLDER * 8)
