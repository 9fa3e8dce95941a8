"""What the desktop learns of the window: its icon, and the class that ties it to the menu
entry, read with xprop as a dock or task bar reads them."""

import re
import shutil
from pathlib import Path

from quillet_e2e import QuilletTestCase

SOURCE = Path(__file__).resolve().parents[2]
DESKTOP_ENTRY = SOURCE / "resources" / "org.quillet.Quillet.desktop"


def entry_value(key):
    found = re.search(rf"(?m)^{key}=(.*)$", DESKTOP_ENTRY.read_text())
    return found.group(1) if found else None


class DesktopWindow(QuilletTestCase):
    def xprop(self, window, name):
        # Without a length the icon's pixels would be cut short.
        return self.x.run("xprop", "-len", "100000000", "-id", str(window), name).stdout

    def test_icon_and_class_tie_the_window_to_its_menu_entry(self):
        # Under another file name too: the class is the program's, not its file's.
        renamed = self.program_copy().with_name("quillet-renamed")
        shutil.move(renamed.with_name(self.binary.name), renamed)
        for binary in (self.binary, renamed):
            with self.subTest(binary=binary.name):
                program, window = self.start_main_window(binary=binary)
                # The class a dock matches to the entry's StartupWMClass; the instance is the
                # command's name, as the conventions have it.
                wm_class = re.findall(r'"([^"]*)"', self.xprop(window, "WM_CLASS"))
                self.assertEqual(wm_class, [binary.name, entry_value("StartupWMClass")])
                self.assertEqual(wm_class[1], "quillet")
                # The sizes of quillet.ico for a title bar and a task bar; a dock takes the
                # large one from the entry's icon theme.
                sizes = re.findall(r"Icon \((\d+) x (\d+)\)", self.xprop(window, "_NET_WM_ICON"))
                self.assertEqual(sorted({int(w) for w, h in sizes if w == h}), [16, 32, 48], sizes)
                self.x.key("alt+x")
                self.assert_exit(program, 0)
        # The desktop file name the program gives the toolkit, org.quillet.Quillet, is what
        # Wayland shows as the window's application id; on X11 Qt publishes it nowhere, and
        # the class above is what ties the window to the entry.
        self.assertEqual(DESKTOP_ENTRY.stem, "org.quillet.Quillet")
