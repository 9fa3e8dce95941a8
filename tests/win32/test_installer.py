"""The installer's round trip under Wine: silent install, a start from the Start-menu shortcut,
silent uninstall, and what is left afterwards."""

import getpass
import os
import subprocess
import time
from pathlib import Path

from wine_e2e import (ACTION_TIMEOUT, EXIT_TIMEOUT, LEFT_AMOUNT, PLACEHOLDER, PLACEHOLDER_SAVED,
                      WineTestCase, wait_until)

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"


class Installer(WineTestCase):
    def setUp(self):
        super().setUp()
        self.installers = sorted(self.build.glob("quillet-*-setup.exe"))
        self.assertEqual(len(self.installers), 1, "one installer in the build folder")
        drive = Path(os.environ["WINEPREFIX"]) / "drive_c"
        self.program_folder = drive / "Program Files" / "Quillet"
        self.shortcut = drive / "ProgramData/Microsoft/Windows/Start Menu/Programs/Quillet.lnk"
        self.documents = drive / "users" / getpass.getuser() / "Documents"
        self.table = self.documents / "quillet.cfg"
        if self.table.exists():
            self.table.unlink()
        self.addCleanup(lambda: self.table.exists() and self.table.unlink())

    def wine(self, *arguments, timeout=ACTION_TIMEOUT):
        return subprocess.run(["wine", *arguments], env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout).returncode

    def registry_value(self, name):
        result = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY, "/v", name, "/reg:64"],
                                env=self.env, capture_output=True, timeout=ACTION_TIMEOUT)
        if result.returncode != 0:
            return None
        line = result.stdout.decode(errors="replace").split("\n")
        found = [part for part in line if name in part]
        return found[0].split(None, 2)[2].strip() if found else None

    def test_silent_install_start_from_shortcut_and_silent_uninstall(self):
        self.assertEqual(self.wine(str(self.installers[0]), "/S", timeout=60), 0)
        self.assertEqual(sorted(os.listdir(self.program_folder)),
                         ["quillet.doc", "quillet.exe", "quillet.ico", "uninstall.exe"])
        self.assertTrue(self.shortcut.is_file())
        self.assertEqual(self.registry_value("DisplayName"), "Quillet")
        self.assertEqual(self.registry_value("UninstallString"),
                         '"C:\\Program Files\\Quillet\\uninstall.exe"')

        # Started from the shortcut, the program makes its table in the user's Documents.
        program = subprocess.Popen(["wine", "start", "/wait", "/unix", str(self.shortcut)],
                                   env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.programs.append((program, open(os.devnull, "wb")))
        wait_until(lambda: self.probe("focus")[0] == str(LEFT_AMOUNT), 30,
                   "the window started from the shortcut")
        self.assertEqual(self.table.read_bytes(), PLACEHOLDER * 8)
        self.click_close_box()
        self.assertEqual(program.wait(timeout=EXIT_TIMEOUT), 0)
        self.assertEqual(self.table.read_bytes(), PLACEHOLDER_SAVED * 8)
        self.assertNotIn("quillet.cfg", os.listdir(self.program_folder))

        # The uninstaller returns at once and finishes from a copy of itself.
        self.assertEqual(self.wine(str(self.program_folder / "uninstall.exe"), "/S"), 0)
        wait_until(lambda: not self.program_folder.exists(), ACTION_TIMEOUT,
                   "the program folder to go")
        self.assertFalse(self.shortcut.exists())
        self.assertIsNone(self.registry_value("DisplayName"))
        # The user's table stays.
        self.assertEqual(self.table.read_bytes(), PLACEHOLDER_SAVED * 8)
