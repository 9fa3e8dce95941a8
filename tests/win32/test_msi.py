"""The Windows Installer package under Wine, as a deployment tool uses it: a silent
installation for every user, an upgrade from the previous package, the program started from
where it was installed, and a silent removal that leaves nothing.

The previous package is this build's own files packed as the version before this one (the
release this development build follows, or else 0.9.0), by the same win32/package.sh.
"""

import subprocess

from test_installer import INSTALL_TIMEOUT, InstallerTestCase
from test_packaging import package
from wine_e2e import windows_path

UNINSTALL_KEYS = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"


def msi_property(msi, name):
    table = subprocess.run(["msiinfo", "export", str(msi), "Property"], check=True,
                           capture_output=True, text=True, timeout=60).stdout
    for line in table.splitlines():
        key, _, value = line.partition("\t")
        if key == name:
            return value
    raise AssertionError(f"{msi.name} has no property {name}")


class Msi(InstallerTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.msi = cls.build / f"quillet-{cls.version}.msi"
        project = cls.version.split("+")[0]
        cls.previous_version = project if "+git" in cls.version else "0.9.0"
        out = cls.tmp / "previous"
        result = package(cls.build / "quillet.exe", out, version=cls.previous_version)
        if result.returncode != 0:
            raise AssertionError("packing the previous version failed:\n" + result.stderr)
        cls.previous = out / f"quillet-{cls.previous_version}.msi"
        cls.folder = cls.modes["all"]["folder"]
        cls.shortcut = cls.modes["all"]["shortcut"]
        cls.wine_shortcut = cls.modes["current"]["shortcut"]

    def setUp(self):
        super().setUp()
        self.addCleanup(self.remove_packages)

    def remove_packages(self):
        for msi in (self.msi, self.previous):
            self.msiexec("/x", msi)

    def msiexec(self, action, msi):
        return self.wine("msiexec", action, windows_path(msi), "/qn", timeout=INSTALL_TIMEOUT)

    def entry(self, msi, name):
        code = msi_property(msi, "ProductCode")
        return self.registry_value("HKLM", name, key=rf"{UNINSTALL_KEYS}\{code}")

    def test_install_start_upgrade_and_remove(self):
        self.assertNotEqual(msi_property(self.previous, "ProductCode"),
                            msi_property(self.msi, "ProductCode"))
        self.assertEqual(msi_property(self.previous, "UpgradeCode"),
                         msi_property(self.msi, "UpgradeCode"))

        self.assertEqual(self.msiexec("/i", self.previous), 0)
        self.assertEqual(self.entry(self.previous, "DisplayVersion"),
                         msi_property(self.previous, "ProductVersion"))
        self.assertTrue((self.folder / "quillet.exe").is_file())

        # The newer package replaces the previous one: its files, one entry.
        self.assertEqual(self.msiexec("/i", self.msi), 0)
        stage = self.build / "package" / "Quillet"
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()),
                         sorted(p.name for p in stage.iterdir()))
        for file in stage.iterdir():
            self.assertEqual((self.folder / file.name).read_bytes(), file.read_bytes(), file.name)
        self.assertEqual(self.entry(self.msi, "DisplayName"), "Quillet")
        self.assertEqual(self.entry(self.msi, "DisplayVersion"),
                         msi_property(self.msi, "ProductVersion"))
        self.assertIsNone(self.entry(self.previous, "DisplayName"))

        # The program starts from where it was installed, in a folder of the user's.
        program = self.start_main_window(binary=self.folder / "quillet.exe")
        self.assertEqual(self.probe("close"), ["closing"])
        self.assert_exit(program, 0)
        self.assertTrue((self.start_dir / "quillet.cfg").is_file())
        # The Start-menu shortcut starts it in the profile folder of whoever starts it, as
        # the shell expands %USERPROFILE% then. Wine's Windows Installer leaves a working
        # folder given by a property out of the shortcut, and puts a shortcut of a package
        # for every user into the installing user's own Start menu (Windows puts it into
        # the common one): so here the package's shortcut is only looked at, not started.
        # The guide's shortcut opens it in Notepad, the path in quotes as it may hold blanks.
        lines = subprocess.run(["msiinfo", "export", str(self.msi), "Shortcut"], check=True,
                               capture_output=True, text=True, timeout=60).stdout.splitlines()
        columns = lines[0].split("\t")
        shortcuts = {row["Name"]: row for row in
                     (dict(zip(columns, line.split("\t"))) for line in lines[3:])}
        self.assertEqual(sorted(shortcuts), ["Quillet", "Quillet user guide"])
        self.assertEqual((shortcuts["Quillet"]["Target"], shortcuts["Quillet"]["WkDir"]),
                         ("[INSTALLDIR]quillet.exe", "USERPROFILEFOLDER"))
        self.assertEqual((shortcuts["Quillet user guide"]["Target"],
                          shortcuts["Quillet user guide"]["Arguments"]),
                         ("[WindowsFolder]notepad.exe", '"[INSTALLDIR]quillet.doc"'))
        self.assertEqual(msi_property(self.msi, "USERPROFILEFOLDER"), "%USERPROFILE%")
        self.assertTrue(self.wine_shortcut.is_file())

        # Removed silently: nothing of it is left, the user's table stays.
        self.assertEqual(self.msiexec("/x", self.msi), 0)
        self.assertFalse(self.folder.exists())
        self.assertFalse(self.wine_shortcut.exists())
        self.assertFalse(self.shortcut.exists())
        self.assertIsNone(self.entry(self.msi, "DisplayName"))
        self.assertIsNone(self.registry_value("HKLM", "StartMenuShortcut", key=r"Software\Quillet"))
        self.assertTrue((self.start_dir / "quillet.cfg").is_file(), "the user's table stays")
