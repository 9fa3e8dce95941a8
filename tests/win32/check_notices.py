#!/usr/bin/env python3
"""Fails when quillet.exe holds code of a library whose notice the downloads lack.

Reads the linker's map of quillet.exe (-Wl,-Map): every archive member the link took in and
every object file it loaded is a part of the program. Each part of a file of the system is
put down to the library it comes from, and that library's section ("=== name ===") must be in
the notices that ship beside the program (win32/NOTICES.txt), saying what its licence asks
for. A part that none of the libraries below accounts for fails: a library newly linked in
statically needs its notice, and a line here, before the program ships.

Use: check_notices.py MAP NOTICES
Prints each library with the parts that needed it; exit status 1 when something is missing.
"""

import re
import sys
from pathlib import Path

# Library: the words its section must hold (its copyright line and what its licence says).
NOTICES = {
    "mingw-w64 runtime": ["Copyright (c) 2009-2016 the mingw-w64 project",
                          "Redistributions in binary form must reproduce the accompanying"],
    "gdtoa": ["Copyright (c) 1997-2001 Lucent Technologies",
              "permission notice and warranty disclaimer appear in supporting"],
    "winpthreads": ["Copyright (c) 2011-2016 the mingw-w64 project",
                    "The above copyright notice and this permission notice shall be",
                    "Copyright (c) 2010 Lockless Inc.",
                    "Redistributions in binary form must reproduce the above copyright"],
    "GCC runtime libraries": ["GCC RUNTIME LIBRARY EXCEPTION", "Version 3.1, 31 March 2009"],
}

GCC_PARTS = {"libstdc++.a", "libsupc++.a", "libgcc.a", "libgcc_eh.a", "libssp.a",
             "libssp_nonshared.a", "crtbegin.o", "crtend.o"}
MINGW_PARTS = {"libmingw32.a", "libmingwex.a", "libmsvcrt.a", "libmoldname.a", "libuuid.a",
               "crt2.o", "crt2u.o", "dllcrt2.o"}
# The members of libmingwex that are gdtoa, or built on it.
GDTOA_MEMBERS = re.compile(r"(^|[-_])(dmisc|gdtoa|gmisc|misc|g_dfmt|g_ffmt|g_xfmt|gethex|"
                           r"hd_init|hexnan|smisc|strtod\w*|strtof|strtopx|strtorx|sum|ulp|"
                           r"mingw_pformat)\.o$")
# A member of an import library, as dlltool makes them: its head, its tail and one stub
# for each function.
IMPORT_STUB = re.compile(r"^lib\w+?(h|t|s\d+)\.o$")


def parts(map_text):
    """(file, member or None) of everything the link took into the program."""
    found = set()
    section = map_text.split("Archive member included to satisfy reference by file (symbol)",
                             1)[-1].split("\nDiscarded input sections", 1)[0]
    for match in re.finditer(r"^(\S+\.a)\(([^)]+)\)", section, re.M):
        found.add((match[1], match[2]))
    for match in re.finditer(r"^LOAD (\S+\.o(bj)?)$", map_text, re.M):
        found.add((match[1], None))
    return found


def library_of(path, member):
    """The library a part comes from: None for Quillet's own, "?" for one not known."""
    if not path.startswith("/"):
        return None  # the build's own archives and objects, relative to the build folder
    name = Path(path).name
    if name in ("libpthread.a", "libwinpthread.a"):
        return "winpthreads"
    if name in GCC_PARTS:
        return "GCC runtime libraries"
    if name == "libmingwex.a" and member and GDTOA_MEMBERS.search(member):
        return "gdtoa"
    if name in MINGW_PARTS or (member and IMPORT_STUB.match(member) and
                               "x86_64-w64-mingw32/lib/" in path):
        return "mingw-w64 runtime"
    return "?"


def sections(notices_text):
    found = {}
    pieces = re.split(r"(?m)^=== (.+) ===$", notices_text)
    for name, body in zip(pieces[1::2], pieces[2::2]):
        found[name] = body
    return found


def check(map_text, notices_text):
    """Problems found, and the libraries with the parts that needed them."""
    needed = {}
    for path, member in sorted(parts(map_text)):
        library = library_of(path, member)
        if library is not None:
            needed.setdefault(library, []).append(f"{Path(path).name}({member})" if member
                                                  else Path(path).name)
    problems = []
    if not needed:
        problems.append("the map names no part of any library: is it a linker map?")
    for unknown in needed.pop("?", []):
        problems.append(f"{unknown}: linked in statically, and no notice is known for it")
    present = sections(notices_text)
    for library in needed:
        if library not in present:
            problems.append(f"{library}: its notice is missing")
            continue
        # Words may be wrapped differently; compare with the blanks made one.
        body = " ".join(present[library].split())
        for words in NOTICES[library]:
            if " ".join(words.split()) not in body:
                problems.append(f"{library}: its notice lacks {words!r}")
    return problems, needed


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems, needed = check(Path(argv[0]).read_text(errors="replace"),
                             Path(argv[1]).read_text(encoding="utf-8"))
    for library, found in needed.items():
        print(f"{library}: {len(found)} parts, e.g. {', '.join(found[:3])}")
    for problem in problems:
        print(f"MISSING: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
