"""The installer's round trip under Wine: silent install, a start from the Start-menu shortcut,
silent uninstall, and what is left afterwards."""

import getpass
import os
import subprocess
import time
from pathlib import Path

from wine_e2e import (ACTION_TIMEOUT, EXIT_TIMEOUT, LEFT_AMOUNT, NOT_SHOWING, PLACEHOLDER,
                      PLACEHOLDER_SAVED, WineTestCase, wait_until)

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
# Where Wine keeps the version of Windows it reports to the programs it starts.
WINE_KEY = r"HKCU\Software\Wine"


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
        # The installer asks which Windows it runs on; Wine answers Windows 7 unless its prefix
        # says otherwise.
        self.set_windows_version("win10")
        self.addCleanup(self.set_windows_version, None)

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

    def set_windows_version(self, version):
        command = (["reg", "add", WINE_KEY, "/v", "Version", "/t", "REG_SZ", "/d", version, "/f"]
                   if version else ["reg", "delete", WINE_KEY, "/v", "Version", "/f"])
        self.wine(*command)

    def test_refused_on_windows_before_10_version_1703(self):
        # Windows 8.1, build 9600.
        self.set_windows_version("win81")
        # Silent, it ends without installing anything (NSIS's code for an abort).
        self.assertEqual(self.wine(str(self.installers[0]), "/S", timeout=60), 2)
        self.assertFalse(self.program_folder.exists())

        # Shown, it says plainly what the program needs before it asks anything.
        installer = subprocess.Popen(["wine", str(self.installers[0])], env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.programs.append((installer, open(os.devnull, "wb")))
        box = wait_until(lambda: (lambda b: b if b != NOT_SHOWING else None)(
            self.probe("box")[0]), ACTION_TIMEOUT, "the installer's message")
        self.assertIn("Windows 10, version 1703", box)
        self.key("Return")
        self.assertEqual(installer.wait(timeout=EXIT_TIMEOUT), 2)
        self.assertFalse(self.program_folder.exists())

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
