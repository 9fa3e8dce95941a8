"""Runs the window tests of quillet_win32_tests.exe (GoogleTest) on a display of their own."""

import subprocess
import tempfile

from wine_e2e import WineTestCase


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
