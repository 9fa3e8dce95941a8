"""The notices of what quillet.exe links statically (check_notices.py): the build's own link
map against win32/NOTICES.txt, and the checker against the same map with a library added that
no notice covers, and against the notices with one taken out or cut short."""

import os
import re
import subprocess
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parents[1]
sys.path.insert(0, str(HERE))
import check_notices  # noqa: E402

NOTICES = (SOURCE / "win32" / "NOTICES.txt").read_text(encoding="utf-8")
MINGW_LIB = "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/../../../../x86_64-w64-mingw32/lib"


class Notices(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.map_file = Path(os.environ["QUILLET_WIN32_BUILD"]) / "quillet.map"
        cls.map_text = cls.map_file.read_text(errors="replace")

    def test_every_library_in_the_program_has_its_notice(self):
        result = subprocess.run([sys.executable, str(HERE / "check_notices.py"),
                                 str(self.map_file), str(SOURCE / "win32" / "NOTICES.txt")],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # What the issue was found by: winpthreads' read-write locks are in the program.
        self.assertIn("libwinpthread_la-rwlock.o", self.map_text)
        problems, needed = check_notices.check(self.map_text, NOTICES)
        self.assertEqual(problems, [])
        self.assertEqual(set(needed), {"mingw-w64 runtime", "gdtoa", "winpthreads",
                                       "GCC runtime libraries"})

    def test_a_library_without_its_notice_fails(self):
        included = "Archive member included to satisfy reference by file (symbol)\n\n"
        self.assertIn(included, self.map_text)
        with_zlib = self.map_text.replace(
            included, included + f"{MINGW_LIB}/libz.a(deflate.o)\n"
                                 "                              main.cpp.obj (deflate)\n", 1)
        without_pthreads = re.sub(r"(?ms)^=== winpthreads ===$.*?(?=^=== )", "", NOTICES)
        cut_short = NOTICES.replace("Copyright (c) 2010 Lockless Inc.", "")
        cases = [
            ("a library no notice is known for", with_zlib, NOTICES,
             "libz.a(deflate.o): linked in statically, and no notice is known for it"),
            ("a notice taken out", self.map_text, without_pthreads,
             "winpthreads: its notice is missing"),
            ("a notice cut short", self.map_text, cut_short,
             "winpthreads: its notice lacks 'Copyright (c) 2010 Lockless Inc.'"),
            ("no linker map", "quillet.exe\n", NOTICES, "names no part of any library"),
        ]
        for name, map_text, notices, expected in cases:
            with self.subTest(name):
                problems, _ = check_notices.check(map_text, notices)
                self.assertTrue(any(expected in problem for problem in problems), problems)


if __name__ == "__main__":
    unittest.main()
