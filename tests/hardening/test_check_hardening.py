"""check_hardening.py against small programs compiled here: one with every protection, which
passes, and one without each protection in turn, which fails naming what is missing.

The compiler is the build's own (QUILLET_CXX): for Linux the host's or a cross compiler, for
Windows mingw-w64.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
CHECKER = HERE / "check_hardening.py"

# A local array (what -fstack-protector-strong guards) and a call the compiler can check
# against the array's size only at run time (what _FORTIFY_SOURCE turns into __snprintf_chk).
PROGRAM = r"""
#include <cstdio>
int main(int argc, char** argv) {
    char buffer[64];
    std::snprintf(buffer, static_cast<unsigned>(argc) * 8u, "%s", argv[0]);
    std::puts(buffer);
#ifdef OTHER
    std::puts("another build");
#endif
    return 0;
}
"""

LINUX = ["-O2", "-g", "-fPIE", "-pie", "-fstack-protector-strong", "-fstack-clash-protection",
         "-D_FORTIFY_SOURCE=3", "-Wl,-z,relro", "-Wl,-z,now", "-Wl,-z,noexecstack"]
WINDOWS = ["-O2", "-g", "-fstack-protector-strong", "-static", "-Wl,--dynamicbase",
           "-Wl,--high-entropy-va", "-Wl,--nxcompat", "-Wl,--tsaware", "-Wl,--build-id"]

# (what is changed, options taken out, options put in, what the checker must find missing)
LINUX_CASES = [
    ("not position-independent", ["-fPIE", "-pie"], ["-fno-PIE", "-no-pie"],
     ["PIE", "position-independent code"]),
    ("no RELRO", ["-Wl,-z,relro"], ["-Wl,-z,norelro"], ["RELRO"]),
    ("lazy binding", ["-Wl,-z,now"], ["-Wl,-z,lazy"], ["BIND_NOW"]),
    ("executable stack", ["-Wl,-z,noexecstack"], ["-Wl,-z,execstack"], ["NX stack"]),
    ("no stack protector", ["-fstack-protector-strong"], ["-fno-stack-protector"],
     ["stack protector", "-fstack-protector-strong"]),
    ("the weaker stack protector", ["-fstack-protector-strong"], ["-fstack-protector"],
     ["-fstack-protector-strong"]),
    ("not fortified", ["-D_FORTIFY_SOURCE=3"], [], ["fortify"]),
    ("not optimised", ["-O2"], ["-O0", "-Wno-cpp"], ["fortify", "optimised"]),
    ("no stack-clash protection", ["-fstack-clash-protection"], ["-fno-stack-clash-protection"],
     ["-fstack-clash-protection"]),
]
WINDOWS_CASES = [
    ("no stack protector", ["-fstack-protector-strong"], ["-fno-stack-protector"],
     ["stack protector", "-fstack-protector-strong"]),
    # The linker drops high entropy with the randomisation it belongs to.
    ("no ASLR", ["-Wl,--dynamicbase"], ["-Wl,--disable-dynamicbase"],
     ["ASLR", "high-entropy ASLR"]),
    ("low-entropy ASLR", ["-Wl,--high-entropy-va"], ["-Wl,--disable-high-entropy-va"],
     ["high-entropy ASLR"]),
    ("no DEP", ["-Wl,--nxcompat"], ["-Wl,--disable-nxcompat"], ["DEP"]),
    ("not terminal-server aware", ["-Wl,--tsaware"], [], ["terminal-server aware"]),
    # The stack protector's code is then in the DLL, not in the program.
    ("libssp as a DLL", ["-static"], ["-static-libgcc", "-static-libstdc++"],
     ["stack protector", "libssp static"]),
]


def missing(output):
    """The protections the checker reported missing, per program."""
    found = {}
    program = None
    for line in output.splitlines():
        if not line.startswith(" "):
            program = line.rstrip(":")
            found[program] = []
        elif "MISSING" in line:
            found[program].append(line.split(":")[0].strip())
    return found


class CheckHardening(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.compiler = os.environ["QUILLET_CXX"]
        cls.windows = "mingw" in Path(cls.compiler).name
        cls.tools = ["--readelf", os.environ.get("QUILLET_READELF", "readelf"),
                     "--objdump", os.environ.get("QUILLET_OBJDUMP", "objdump")]
        cls.strip = os.environ.get("QUILLET_STRIP", "strip")
        cls.tmp = Path(tempfile.mkdtemp(prefix="quillet-hardening-"))
        (cls.tmp / "program.cpp").write_text(PROGRAM)
        cls.options = WINDOWS if cls.windows else LINUX
        if not cls.windows:
            machine = subprocess.run([cls.compiler, "-dumpmachine"], capture_output=True,
                                     text=True, check=True).stdout
            cls.options = cls.options + (["-mbranch-protection=standard"]
                                         if machine.startswith("aarch64")
                                         else ["-fcf-protection=full"])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def build(self, name, options):
        output = self.tmp / (name.replace(" ", "-") + (".exe" if self.windows else ""))
        # The source's folder stands as "." in the debugging information, as the build's own
        # sources do.
        subprocess.run([self.compiler, *options, f"-ffile-prefix-map={self.tmp}=.",
                        "-o", str(output), str(self.tmp / "program.cpp")],
                       check=True, capture_output=True, timeout=300)
        return output

    def check(self, *programs):
        result = subprocess.run([sys.executable, str(CHECKER), *self.tools,
                                 "--source", str(self.tmp), *map(str, programs)],
                                capture_output=True, text=True, timeout=300)
        return result.returncode, missing(result.stdout), result.stdout + result.stderr

    def test_every_protection_passes_and_a_stripped_copy_counts_with_its_build(self):
        hardened = self.build("hardened", self.options)
        status, found, output = self.check(hardened)
        self.assertEqual((status, found), (0, {str(hardened): []}), output)

        stripped = self.tmp / ("stripped" + hardened.suffix)
        subprocess.run([self.strip, "-o", str(stripped), str(hardened)], check=True, timeout=60)
        status, found, output = self.check(stripped, hardened)
        self.assertEqual((status, found[str(stripped)]), (0, []), output)
        # Alone, or beside another build, nothing says how the stripped copy was compiled.
        other = self.build("other", self.options + ["-DOTHER"])
        for beside in ([], [other]):
            with self.subTest(beside=beside):
                status, found, output = self.check(stripped, *beside)
                self.assertEqual((status, found[str(stripped)]), (1, ["compile options"]), output)

    def test_each_missing_protection_is_named(self):
        cases = WINDOWS_CASES if self.windows else LINUX_CASES
        if not self.windows:
            cases = cases + [("no control-flow protection",
                              [self.options[-1]], ["-mbranch-protection=none"
                                                   if "branch" in self.options[-1]
                                                   else "-fcf-protection=none"],
                              [self.options[-1]])]
        for what, taken_out, put_in, expected in cases:
            with self.subTest(what):
                options = [option for option in self.options if option not in taken_out]
                program = self.build(what, options + put_in)
                status, found, output = self.check(program)
                self.assertEqual((status, found[str(program)]), (1, expected), output)

    def test_an_icon_without_its_256_pixels_is_named(self):
        if not self.windows:
            self.skipTest("an icon is a Windows program's")
        icon = (HERE.parents[1] / "resources" / "quillet.ico").read_bytes()
        count = int.from_bytes(icon[4:6], "little")
        # The same icon cut to its images below 256 pixels: their entries and data come first.
        sizes = [icon[6 + 16 * i] for i in range(count)]
        small = [i for i, width in enumerate(sizes) if width != 0]
        self.assertEqual(small, list(range(count - 1)), "256 pixels is the last image")
        last = icon[6 + 16 * (count - 1): 6 + 16 * count]
        end = int.from_bytes(last[12:16], "little")
        cut = (icon[:4] + (count - 1).to_bytes(2, "little") +
               b"".join(icon[6 + 16 * i: 6 + 16 * i + 12] +
                        (int.from_bytes(icon[6 + 16 * i + 12: 6 + 16 * i + 16], "little") - 16)
                        .to_bytes(4, "little") for i in small) + icon[6 + 16 * count:end])
        for name, data, expected in (("full icon", icon, []),
                                     ("icon without 256", cut, ["256-pixel icon"])):
            with self.subTest(name):
                folder = self.tmp / name.replace(" ", "-")
                folder.mkdir()
                (folder / "program.ico").write_bytes(data)
                (folder / "program.rc").write_text('1 ICON "program.ico"\n')
                subprocess.run([os.environ["QUILLET_WINDRES"], "-O", "coff", "-i", "program.rc",
                                "-o", "program.res"], cwd=folder, check=True, timeout=60)
                program = self.build(name, self.options + [str(folder / "program.res")])
                status, found, output = self.check(program)
                self.assertEqual((status, found[str(program)]), (1 if expected else 0, expected),
                                 output)


if __name__ == "__main__":
    unittest.main()
