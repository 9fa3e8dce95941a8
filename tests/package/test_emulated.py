"""A Debian package of another architecture (the arm64 one of a release), checked on this
machine: Debian's checker finds nothing in it, and its program, unpacked from the package,
runs under qemu-user.

Without a display it answers --version. On Xvfb it starts on a fresh table, converts an amount
typed as a person types it, and saves on Alt+X with exit code 0.

Run by scripts/release.sh:
    QUILLET_DEB=dist/quillet_1.0.0_arm64.deb python3 -m unittest -v test_emulated
QUILLET_EMULATOR is the command that runs the program (default "qemu-aarch64 -L /": the arm64
loader and libraries are the multiarch ones under /); empty, the program runs as it is.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from quillet_e2e import (FACTOR, LEFT_AMOUNT, MAIN_TITLE, PLACEHOLDER,  # noqa: E402
                         PLACEHOLDER_SAVED, RIGHT_AMOUNT, QuilletTestCase, record)
from test_package import assert_debian_checker_finds_nothing  # noqa: E402


class EmulatedPackage(QuilletTestCase):
    # An emulated program starts several times slower than a native one.
    start_timeout = 120.0

    @classmethod
    def setUpClass(cls):
        cls.deb = deb = Path(os.environ["QUILLET_DEB"]).resolve()
        cls.emulator = shlex.split(os.environ.get("QUILLET_EMULATOR", "qemu-aarch64 -L /"))
        if cls.emulator and not shutil.which(cls.emulator[0]):
            raise AssertionError(f"{cls.emulator[0]} is missing (apt package qemu-user)")
        cls.root = Path(tempfile.mkdtemp(prefix="quillet-emulated-"))
        subprocess.run(["dpkg-deb", "-x", str(deb), str(cls.root)], check=True, timeout=300)
        cls.version = subprocess.run(["dpkg-deb", "-f", str(deb), "Version"], check=True,
                                     capture_output=True, text=True, timeout=300).stdout.strip()
        # The command a person types: the link on the PATH.
        cls.command = cls.root / "usr" / "bin" / "quillet"
        os.environ["QUILLET_BINARY"] = str(cls.root / "usr" / "lib" / "quillet" / "quillet")
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def run_program(self, *arguments, **options):
        if not self.emulator:
            return self.start_main_window(*arguments, binary=self.command, **options)
        return self.start_main_window(*self.emulator[1:], str(self.command), *arguments,
                                      binary=shutil.which(self.emulator[0]), **options)

    def test_debian_checker_finds_nothing(self):
        assert_debian_checker_finds_nothing(self, self.deb)

    def test_version_without_a_display(self):
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = subprocess.run([*self.emulator, str(self.command), "--version"], env=env,
                                capture_output=True, text=True, timeout=120)
        self.assertEqual((result.returncode, result.stdout), (0, f"quillet {self.version}\n"),
                         result.stderr)

    def test_fresh_table_converts_and_saves(self):
        program, window = self.run_program()
        table = self.start_dir / "quillet.cfg"
        self.assertEqual(table.read_bytes(), PLACEHOLDER * 8)

        self.click_field(window, FACTOR)
        self.replace_text("2")
        self.click_field(window, LEFT_AMOUNT)
        self.replace_text("1,5")
        self.assertEqual(self.read_field(window, RIGHT_AMOUNT), "    3.000")
        self.shot("converted")

        self.x.key("alt+x")
        self.assert_exit(program, 0)
        self.assertEqual(table.read_bytes(),
                         record("------------", " ??", " ??", " 2.00000000000000E+0000") +
                         PLACEHOLDER_SAVED * 7)
        self.assert_windows_seen([MAIN_TITLE])


if __name__ == "__main__":
    unittest.main()
