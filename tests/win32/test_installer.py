"""The installer's round trips under Wine, in both of its modes: silent install, the files, the
shortcut and the uninstall entry in the mode's own places, a start from the Start-menu
shortcut, silent uninstall and what is left afterwards; and an installation for all users
started without rights, which asks for them through an elevated copy of itself.

Wine runs every program as an administrator, so a refused or a real elevation cannot be shown
here: the elevated copy is shown with a test build of the installer that counts itself
without rights unless it is that copy.
"""

import getpass
import os
import shutil
import subprocess
from pathlib import Path

from wine_e2e import (ACTION_TIMEOUT, EXIT_TIMEOUT, LEFT_AMOUNT, NOT_SHOWING, PLACEHOLDER,
                      START_TIMEOUT, HeldFile, WineTestCase, wait_until)

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
SHELL_FOLDERS_KEY = r"Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
PROGRAM_FILES = ["LICENSE", "NOTICES.txt", "quillet.doc", "quillet.exe", "quillet.ico",
                 "uninstall.exe"]
INSTALL_TIMEOUT = 60
# Where Wine keeps the version of Windows it reports to the programs it starts.
WINE_KEY = r"HKCU\Software\Wine"


def read_shortcut(path):
    """The program a shell link starts and the arguments it passes, from the file itself: the
    local path of its link information and its arguments string."""
    data = path.read_bytes()
    flags = int.from_bytes(data[20:24], "little")
    position = 76
    if flags & 0x1:  # a list of item identifiers, skipped
        position += 2 + int.from_bytes(data[position:position + 2], "little")
    target = None
    if flags & 0x2:  # link information
        info = data[position:]
        header = int.from_bytes(info[4:8], "little")
        if int.from_bytes(info[8:12], "little") & 0x1:  # on a local volume
            if header >= 0x24:
                start = int.from_bytes(info[28:32], "little")
                end = start
                while info[end:end + 2] != b"\0\0":
                    end += 2
                target = info[start:end].decode("utf-16-le")
            else:
                start = int.from_bytes(info[16:20], "little")
                target = info[start:info.index(b"\0", start)].decode("cp1252")
        position += int.from_bytes(info[0:4], "little")
    strings = {}
    unicode = flags & 0x80
    for bit, name in ((0x4, "name"), (0x8, "relative path"), (0x10, "working folder"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = int.from_bytes(data[position:position + 2], "little")
            position += 2
            size = count * 2 if unicode else count
            raw = data[position:position + size]
            # Wine's count takes in the terminating null, which Windows' leaves out.
            strings[name] = raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")
            position += size
    return target, strings.get("arguments")


class InstallerTestCase(WineTestCase):
    """Installs, looks and uninstalls; every test leaves the prefix as it found it."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The build's version names its downloads (cmake/version.cmake).
        cls.version = (cls.build / "version.txt").read_text().split()[0]
        cls.installer = cls.build / f"quillet-{cls.version}-setup.exe"
        if not cls.installer.is_file():
            raise AssertionError(f"the build folder has no {cls.installer.name}")
        drive = Path(os.environ["WINEPREFIX"]) / "drive_c"
        cls.user = getpass.getuser()
        cls.profile = drive / "users" / cls.user
        cls.user_windows = rf"C:\users\{cls.user}"
        cls.modes = {
            "current": {
                "folder": cls.profile / "AppData/Local/Programs/Quillet",
                "windows_folder": rf"{cls.user_windows}\AppData\Local\Programs\Quillet",
                "shortcut": cls.profile / "AppData/Roaming/Microsoft/Windows/Start Menu/"
                                          "Programs/Quillet.lnk",
                "guide": cls.profile / "AppData/Roaming/Microsoft/Windows/Start Menu/"
                                       "Programs/Quillet user guide.lnk",
                "hive": "HKCU",
            },
            "all": {
                "folder": drive / "Program Files/Quillet",
                "windows_folder": r"C:\Program Files\Quillet",
                "shortcut": drive / "ProgramData/Microsoft/Windows/Start Menu/Programs/"
                                    "Quillet.lnk",
                "guide": drive / "ProgramData/Microsoft/Windows/Start Menu/Programs/"
                                 "Quillet user guide.lnk",
                "hive": "HKLM",
            },
        }

    def setUp(self):
        super().setUp()
        for mode in self.modes.values():
            self.assertFalse(mode["folder"].exists(), "an installation left by another test")
        self.addCleanup(self.remove_installations)
        # The installer asks which Windows it runs on; Wine answers Windows 7 unless its prefix
        # says otherwise.
        self.set_windows_version("win10")
        self.addCleanup(self.set_windows_version, None)

    def set_windows_version(self, version):
        command = (["reg", "add", WINE_KEY, "/v", "Version", "/t", "REG_SZ", "/d", version, "/f"]
                   if version else ["reg", "delete", WINE_KEY, "/v", "Version", "/f"])
        self.wine(*command)

    def remove_installations(self):
        """Whatever a failed test left installed goes, so that the next test starts clean."""
        for mode in self.modes.values():
            shutil.rmtree(mode["folder"], ignore_errors=True)
            for shortcut in (mode["shortcut"], mode["guide"]):
                if shortcut.exists():
                    shortcut.unlink()
            self.wine("reg", "delete", rf"{mode['hive']}\{UNINSTALL_KEY}", "/f", "/reg:64")

    def wine(self, *arguments, timeout=ACTION_TIMEOUT):
        return subprocess.run(["wine", *map(str, arguments)], env=self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=timeout).returncode

    def registry_value(self, hive, name, key=UNINSTALL_KEY):
        code, text, errors = self.run_wine("reg", "query", rf"{hive}\{key}", "/v", name,
                                           "/reg:64", repeatable=True)
        if code != 0:
            # A value that is not there is an answer of reg itself.
            if "Unable to find" not in text + errors:
                raise AssertionError(f"reg query {hive}\\{key} {name} failed with {code}: "
                                     f"{text!r} {errors!r}")
            return None
        for line in text.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[0] == name:
                return parts[2].strip()
        return None

    def install(self, installer, *options):
        return self.wine(installer, *options, timeout=INSTALL_TIMEOUT)

    def assert_installed(self, mode_name):
        """The program's files, shortcut and uninstall entry are in the mode's places, and
        nothing is in the other mode's."""
        mode = self.modes[mode_name]
        other = self.modes["all" if mode_name == "current" else "current"]
        self.assertEqual(sorted(os.listdir(mode["folder"])), PROGRAM_FILES)
        # The packed copy whose protections the hardening test reads, byte for byte.
        self.assertEqual((mode["folder"] / "quillet.exe").read_bytes(),
                         (self.build / "package" / "Quillet" / "quillet.exe").read_bytes())
        self.assertTrue(mode["shortcut"].is_file(), "the Start-menu shortcut")
        # The guide opens in Notepad, the installed copy named whole though its path has
        # blanks.
        target, arguments = read_shortcut(mode["guide"])
        self.assertEqual((target.lower(), arguments),
                         (r"c:\windows\notepad.exe", f'"{mode["windows_folder"]}\\quillet.doc"'))
        self.assertEqual(self.registry_value(mode["hive"], "DisplayName"), "Quillet")
        self.assertEqual(self.registry_value(mode["hive"], "InstallLocation"),
                         mode["windows_folder"])
        self.assertEqual(self.registry_value(mode["hive"], "UninstallString"),
                         f'"{mode["windows_folder"]}\\uninstall.exe"')
        self.assertFalse(other["folder"].exists())
        self.assertFalse(other["shortcut"].exists())
        self.assertFalse(other["guide"].exists())
        self.assertIsNone(self.registry_value(other["hive"], "DisplayName"))

    def start_uninstaller(self, uninstaller):
        """Starts an uninstaller silently. It returns at once and finishes from a copy of
        itself. This first process only makes and starts that copy, and its code says only
        whether it could (the copy's own verdicts never reach it): 2 when it could not, which
        under Wine happens now and then. That start, which has changed nothing yet, is tried
        once more."""
        code = self.wine(uninstaller, "/S")
        if code == 2 and uninstaller.exists():
            code = self.wine(uninstaller, "/S")
        self.assertEqual(code, 0)

    def uninstall(self, mode_name):
        """Runs the mode's uninstaller silently: the folder's going is what shows it has
        finished."""
        mode = self.modes[mode_name]
        self.start_uninstaller(mode["folder"] / "uninstall.exe")
        wait_until(lambda: not mode["folder"].exists(), INSTALL_TIMEOUT,
                   "the program folder to go")
        self.assertFalse(mode["shortcut"].exists())
        self.assertFalse(mode["guide"].exists())
        self.assertIsNone(self.registry_value(mode["hive"], "DisplayName"))

    def start_from_shortcut(self, shortcut, table):
        """Starts the program from a shortcut, as the Start menu does, and ends it with the
        close box; the table it made and saved must be the one named."""
        program = subprocess.Popen(["wine", "start", "/wait", "/unix", str(shortcut)],
                                   env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.programs.append((program, open(os.devnull, "wb")))
        wait_until(lambda: self.probe("focus")[0] == LEFT_AMOUNT, 30,
                   "the window started from the shortcut")
        self.assertEqual(table.read_bytes(), PLACEHOLDER * 8)
        self.click_close_box()
        self.assertEqual(program.wait(timeout=EXIT_TIMEOUT), 0)
        # Made, and then left alone: nothing more is written.
        self.assertEqual(table.read_bytes(), PLACEHOLDER * 8)


class Installer(InstallerTestCase):
    def test_refused_on_windows_before_10_version_1703(self):
        # Windows 8.1, build 9600.
        self.set_windows_version("win81")
        # Silent, it ends without installing anything, with its code for a Windows too old
        # (not 2, which says that rights were refused).
        self.assertEqual(self.install(self.installer, "/S"), 4)
        for mode in self.modes.values():
            self.assertFalse(mode["folder"].exists())

        # Shown, it says plainly what the program needs before it asks anything.
        installer = subprocess.Popen(["wine", str(self.installer)], env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.programs.append((installer, open(os.devnull, "wb")))
        box = wait_until(lambda: (lambda b: b if b != NOT_SHOWING else None)(
            self.probe("box")[0]), ACTION_TIMEOUT, "the installer's message")
        self.assertIn("Windows 10, version 1703", box)
        self.key("Return")
        self.assertEqual(installer.wait(timeout=EXIT_TIMEOUT), 4)
        for mode in self.modes.values():
            self.assertFalse(mode["folder"].exists())

    def test_an_installation_into_another_folder_replaces_the_first(self):
        self.assertEqual(self.install(self.installer, "/S"), 0)
        first = self.modes["current"]["folder"]
        table = self.profile / "Documents" / "quillet.cfg"
        # The user's own file in the first folder is no file of the installer's: it stays.
        (first / "notes.txt").write_text("mine")
        second = self.profile / "Tools" / "Quillet"
        self.addCleanup(shutil.rmtree, self.profile / "Tools", ignore_errors=True)
        windows_second = rf"{self.user_windows}\Tools\Quillet"
        self.assertEqual(self.install(self.installer, "/S", f"/D={windows_second}"), 0)
        self.assertEqual(sorted(os.listdir(first)), ["notes.txt"])
        self.assertEqual(sorted(os.listdir(second)), PROGRAM_FILES)
        self.assertEqual(self.registry_value("HKCU", "InstallLocation"), windows_second)
        # The shortcut starts the second installation's program.
        if table.exists():
            table.unlink()
        self.start_from_shortcut(self.modes["current"]["shortcut"], table)
        table.unlink()
        (first / "notes.txt").unlink()
        self.start_uninstaller(second / "uninstall.exe")
        wait_until(lambda: not second.exists(), INSTALL_TIMEOUT, "the second folder to go")
        self.assertFalse(self.modes["current"]["shortcut"].exists())
        self.assertFalse(self.modes["current"]["guide"].exists())
        self.assertIsNone(self.registry_value("HKCU", "DisplayName"))

    def test_an_uninstaller_removes_only_the_registration_of_its_own_folder(self):
        self.assertEqual(self.install(self.installer, "/S"), 0)
        # Another copy of the program folder, as an older installer left one behind when
        # Quillet was installed again elsewhere: its uninstaller removes its own files, and
        # leaves the shortcut and the entry of the installation they point to.
        other = self.profile / "Old" / "Quillet"
        self.addCleanup(shutil.rmtree, self.profile / "Old", ignore_errors=True)
        shutil.copytree(self.modes["current"]["folder"], other)
        self.start_uninstaller(other / "uninstall.exe")
        wait_until(lambda: not other.exists(), INSTALL_TIMEOUT, "the other folder to go")
        self.assert_installed("current")
        self.uninstall("current")

    def test_the_installer_asks_for_no_rights(self):
        # The manifest Windows reads before it starts a program: "asInvoker" starts it with
        # the user's own rights and no prompt. The uninstaller carries the same manifest, and
        # is looked at once it is installed.
        manifest = b'<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'
        self.assertTrue(manifest in self.installer.read_bytes(), "the installer's manifest")
        self.assertEqual(self.install(self.installer, "/S"), 0)
        self.addCleanup(self.uninstall, "current")
        uninstaller = self.modes["current"]["folder"] / "uninstall.exe"
        self.assertTrue(manifest in uninstaller.read_bytes(), "the uninstaller's manifest")

    def test_for_the_current_user_by_default_and_with_current_user(self):
        for options in (["/S"], ["/S", "/CurrentUser"]):
            with self.subTest(options=options):
                self.assertEqual(self.install(self.installer, *options), 0)
                self.assert_installed("current")
                self.uninstall("current")

    def test_for_all_users_with_all_users(self):
        self.assertEqual(self.install(self.installer, "/S", "/AllUsers"), 0)
        self.assert_installed("all")
        self.uninstall("all")

    def test_the_first_page_chooses_for_whom(self):
        # By hand: the first page asks, "just for me" is the default, and the next page then
        # offers the chosen mode's folder. Button 1 is the installer's Next/Install/Close,
        # 1019 the folder field of its folder page.
        for keys, mode_name in (([], "current"), (["alt+a"], "all")):
            with self.subTest(mode=mode_name):
                installer = subprocess.Popen(["wine", str(self.installer)], env=self.env,
                                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL)
                self.programs.append((installer, open(os.devnull, "wb")))
                # The first page is the new process's first window: it may take as long as
                # any program's start, the more so while the last uninstaller's copy ends.
                self.wait_installer_button("&Next >", START_TIMEOUT)
                self.display.run("xdotool", "search", "--sync", "--name", "^Quillet Setup$",
                                 "windowfocus")
                self.key(*keys, "Return")
                self.wait_installer_button("&Install")
                self.assertEqual(self.probe("control", "Quillet Setup", 1019)[0],
                                 self.modes[mode_name]["windows_folder"])
                self.key("Return")
                self.wait_installer_button("&Close")
                # The button is named "Close" a moment before it takes keys: Return until the
                # installer has ended.
                wait_until(lambda: self.close_installer(installer), EXIT_TIMEOUT,
                           "the installer to end")
                self.assertEqual(installer.returncode, 0)
                self.assert_installed(mode_name)
                self.uninstall(mode_name)

    def close_installer(self, installer):
        self.key("Return")
        try:
            installer.wait(timeout=2)
        except subprocess.TimeoutExpired:
            return False
        return True

    def wait_installer_button(self, text, timeout=ACTION_TIMEOUT, title="Quillet Setup"):
        wait_until(lambda: self.probe("control", title, 1)[0] == text,
                   timeout, f"the installer's button {text!r}")

    def press_on_page(self, title, button):
        """Waits for the button (the page's Next, Install, Uninstall or Close) and presses
        Return in the installer's window."""
        self.wait_installer_button(button, START_TIMEOUT, title)
        self.display.run("xdotool", "search", "--sync", "--name", f"^{title} *$", "windowfocus")
        self.key("Return")

    def retry_once_closed(self, title, button, program, assert_unchanged):
        """Presses the page's button while the program runs: a box asks to close it and retry.
        Cancel keeps the page and changes nothing; with the program closed, Retry goes on, to
        the last page."""
        running = "Quillet is running"
        self.press_on_page(title, button)
        box = wait_until(lambda: (lambda b: b if running in b else None)(self.probe("box")[0]),
                         ACTION_TIMEOUT, "the box that says Quillet is running")
        self.assertIn("Close every Quillet window, then choose Retry.", box)
        self.key("Escape")
        wait_until(lambda: running not in self.probe("box")[0], ACTION_TIMEOUT,
                   "the box to go")
        assert_unchanged()
        self.press_on_page(title, button)
        wait_until(lambda: running in self.probe("box")[0], ACTION_TIMEOUT, "the box again")
        # Closed (its window may be under the installer's), then Retry.
        self.assertEqual(self.probe("close"), ["closing"])
        self.assert_exit(program, 0)
        self.key("Return")
        self.press_on_page(title, "&Close")

    def test_an_update_leaves_a_running_program_whole(self):
        self.assertEqual(self.install(self.installer, "/S"), 0)
        folder = self.modes["current"]["folder"]
        program = self.start_main_window(binary=folder / "quillet.exe")
        # A file the update would bring back shows whether it changed anything.
        (folder / "LICENSE").unlink()

        # Silently it changes nothing and ends with its code for a running program.
        self.assertEqual(self.install(self.installer, "/S"), 3)
        self.assertNotIn("LICENSE", os.listdir(folder))

        # Through its pages it asks, when Install is pressed, to close the program and retry.
        installer = subprocess.Popen(["wine", str(self.installer)], env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.programs.append((installer, open(os.devnull, "wb")))
        self.press_on_page("Quillet Setup", "&Next >")
        self.retry_once_closed("Quillet Setup", "&Install", program,
                               lambda: self.assertNotIn("LICENSE", os.listdir(folder)))
        wait_until(lambda: self.close_installer(installer), EXIT_TIMEOUT, "the installer to end")
        self.assertEqual(installer.returncode, 0)
        self.assert_installed("current")

        # A program file that another program holds cannot be replaced: then nothing is.
        (folder / "LICENSE").unlink()
        holder = HeldFile(self, folder / "quillet.exe")
        self.assertEqual(self.install(self.installer, "/S"), 3)
        self.assertNotIn("LICENSE", os.listdir(folder))
        holder.release()
        self.uninstall("current")

    def test_the_uninstaller_leaves_a_running_program_whole(self):
        self.assertEqual(self.install(self.installer, "/S"), 0)
        mode = self.modes["current"]
        uninstaller = mode["folder"] / "uninstall.exe"
        program = self.start_main_window(binary=mode["folder"] / "quillet.exe")

        # Silently it removes nothing and ends with its code for a running program: told to
        # work in place (_?=), it ends when it has finished, with that code.
        in_place = f"_?={mode['windows_folder']}"
        self.assertEqual(self.wine(uninstaller, "/S", in_place, timeout=INSTALL_TIMEOUT), 3)
        self.assert_installed("current")

        # Through its pages it asks, when Uninstall is pressed, to close the program and retry.
        self.wine(uninstaller)
        self.retry_once_closed("Quillet Uninstall", "&Uninstall", program,
                               lambda: self.assert_installed("current"))
        wait_until(lambda: not mode["folder"].exists(), INSTALL_TIMEOUT,
                   "the program folder to go")
        self.assertIsNone(self.registry_value(mode["hive"], "DisplayName"))

        # A program file that another program holds cannot be removed: then nothing is.
        self.assertEqual(self.install(self.installer, "/S"), 0)
        holder = HeldFile(self, mode["folder"] / "quillet.exe")
        self.assertEqual(self.wine(uninstaller, "/S", in_place, timeout=INSTALL_TIMEOUT), 3)
        self.assert_installed("current")
        holder.release()
        self.uninstall("current")

    def test_for_the_current_user_the_shortcut_starts_in_documents_where_windows_keeps_them(self):
        # Documents moved into a synced folder, as Windows' own "Location" tab does it.
        moved = self.profile / "Synced" / "My Documents"
        moved.mkdir(parents=True)
        self.addCleanup(shutil.rmtree, self.profile / "Synced", ignore_errors=True)
        folders = rf"HKCU\{SHELL_FOLDERS_KEY}"
        before = self.registry_value("HKCU", "Personal", key=SHELL_FOLDERS_KEY)
        if before is None:
            self.addCleanup(self.wine, "reg", "delete", folders, "/v", "Personal", "/f")
        else:
            self.addCleanup(self.wine, "reg", "add", folders, "/v", "Personal", "/t",
                            "REG_EXPAND_SZ", "/d", before, "/f")
        self.assertEqual(self.wine("reg", "add", folders, "/v", "Personal", "/t",
                                   "REG_EXPAND_SZ", "/d", r"%USERPROFILE%\Synced\My Documents",
                                   "/f"), 0)

        # Where the table would be if the shortcut started in the folder's old place: gone
        # before, and not made by the program.
        unmoved = self.profile / "Documents" / "quillet.cfg"
        if unmoved.exists():
            unmoved.unlink()

        self.assertEqual(self.install(self.installer, "/S"), 0)
        table = moved / "quillet.cfg"
        self.start_from_shortcut(self.modes["current"]["shortcut"], table)
        self.assertFalse(unmoved.exists())
        self.assertNotIn("quillet.cfg", os.listdir(self.modes["current"]["folder"]))

        self.uninstall("current")
        self.assertEqual(table.read_bytes(), PLACEHOLDER * 8, "the user's table stays")

    def test_for_all_users_the_shortcut_starts_in_the_users_profile_folder(self):
        table = self.profile / "quillet.cfg"
        self.assertFalse(table.exists())
        self.addCleanup(lambda: table.exists() and table.unlink())
        self.assertEqual(self.install(self.installer, "/S", "/AllUsers"), 0)
        self.start_from_shortcut(self.modes["all"]["shortcut"], table)
        self.assertNotIn("quillet.cfg", os.listdir(self.modes["all"]["folder"]))

        self.uninstall("all")
        self.assertEqual(table.read_bytes(), PLACEHOLDER * 8, "the user's table stays")


class Elevation(InstallerTestCase):
    """The installer and uninstaller built to count themselves without rights: for every user,
    each starts an elevated copy of itself (marked /Elevated), waits for it and ends with its
    exit code."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        stage = cls.build / "package" / "Quillet"
        cls.installer = cls.tmp / "quillet-setup-without-rights.exe"
        subprocess.run(["makensis", "-V2", "-DPRETEND_NO_RIGHTS", "-DVERSION=1.0.0",
                        "-DVERSION_QUAD=1.0.0.0",
                        f"-DSTAGE={stage}", f"-DOUTFILE={cls.installer}", "-DSIZE_KB=600",
                        str(Path(__file__).resolve().parents[2] / "win32" / "installer.nsi")],
                       check=True, timeout=120)

    def test_for_all_users_through_an_elevated_copy(self):
        # The installer returns only after its copy has finished: everything is in place at
        # once, without waiting.
        self.assertEqual(self.install(self.installer, "/S", "/AllUsers"), 0)
        self.assert_installed("all")
        self.uninstall("all")

    def test_the_elevated_copy_keeps_the_folder_given(self):
        folder = self.profile / "Elsewhere" / "Quillet"
        self.addCleanup(shutil.rmtree, self.profile / "Elsewhere", ignore_errors=True)
        windows_folder = rf"{self.user_windows}\Elsewhere\Quillet"
        self.assertEqual(self.install(self.installer, "/S", "/AllUsers", f"/D={windows_folder}"),
                         0)
        self.assertEqual(sorted(os.listdir(folder)), PROGRAM_FILES)
        self.assertEqual(self.registry_value("HKLM", "InstallLocation"), windows_folder)
        self.start_uninstaller(folder / "uninstall.exe")
        wait_until(lambda: not folder.exists(), INSTALL_TIMEOUT, "the program folder to go")
        self.assertIsNone(self.registry_value("HKLM", "DisplayName"))

    def test_for_the_current_user_no_copy_is_needed(self):
        self.assertEqual(self.install(self.installer, "/S"), 0)
        self.assert_installed("current")
        self.uninstall("current")
