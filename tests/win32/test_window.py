"""Runs the window tests of quillet_win32_tests.exe (GoogleTest) on a display of their own."""

import re
import subprocess
import tempfile

from wine_e2e import WineTestCase, windows_path

# What a program on any Windows has; nothing else may be needed beside quillet.exe. (The
# stack protector's library seeds its canary from the system's random numbers, in advapi32.)
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "advapi32.dll"}


class Windows(WineTestCase):
    def test_window_suite(self):
        # Through a file, not a pipe: a service Wine starts for the tests would hold a pipe.
        with tempfile.TemporaryFile(dir=self.work) as output:
            result = subprocess.run(["wine", str(self.build / "quillet_win32_tests.exe")],
                                    cwd=self.work, env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=output, stderr=subprocess.STDOUT, timeout=240)
            output.seek(0)
            text = output.read().decode(errors="replace")
        self.assertEqual(result.returncode, 0, text)
        self.assertIn("[  PASSED  ]", text)

    def test_gui_program_with_resources_needing_only_system_dlls(self):
        headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(self.exe)],
                                 capture_output=True, text=True, check=True).stdout
        imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
        self.assertTrue(imported, "the import table lists no DLL")
        self.assertLessEqual(imported, SYSTEM_DLLS)
        # Nothing that Windows before 10 lacks, or the loader would refuse the program with a
        # message about an entry point: the DPI functions are looked up when the program runs.
        functions = re.findall(r"^\s+[0-9a-f]+\s+\d+\s+(\w+)$", headers, re.MULTILINE)
        self.assertIn("CreateWindowExW", functions)
        self.assertEqual([name for name in functions if "Dpi" in name], [])
        self.assertRegex(headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")
        # The version information and the icon Explorer shows are in the executable.
        version = (self.build / "version.txt").read_text().split()[0]
        self.assertEqual(self.probe("resources", windows_path(self.exe)),
                         [f"{version}|Quillet currency converter|1"])
