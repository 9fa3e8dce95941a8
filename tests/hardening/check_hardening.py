#!/usr/bin/env python3
"""Reads the protections out of built programs and fails when one is missing.

Linux programs (ELF, x86-64 or arm64), read with readelf:
  PIE             a position-independent executable (type DYN with the PIE flag)
  RELRO           a read-only relocation segment (GNU_RELRO)
  BIND_NOW        every symbol bound at start, so that all of RELRO can be made read-only
  NX stack        a stack segment that is not executable (GNU_STACK without E)
  stack protector __stack_chk_fail called
  fortify         at least one checked (__*_chk) C library function called

Windows programs (PE), read with objdump -p:
  ASLR            DYNAMIC_BASE and HIGH_ENTROPY_VA set, and base relocations kept
  DEP             NX_COMPAT set
  stack protector libssp linked in (its message is in the image), no libssp-0.dll needed
  terminal server TERMINAL_SERVICE_AWARE set, so that Windows gives a Remote Desktop session
                  its own folders and registry rather than a compatibility copy
  icon            (a program with resources) its first icon holds a 256-pixel image, which
                  Windows shows in its large views instead of a blurred 48

How the code was compiled leaves no other trace in a program, but a program with debugging
information names the options every one of its compilation units was compiled with
(DW_AT_producer): each of our own units (named "./" and its path in the source folder, or
"build/" and its path in the build folder, as the build's file prefix maps make it) must
show optimisation, the stack protector and, on Linux, position-independent code, stack-clash
protection and control-flow protection (-fcf-protection on x86-64, -mbranch-protection on
arm64).

A stripped copy (the one packed into a download) carries no debugging information: it counts
as compiled like the program with debugging information given beside it that has the same
build ID, and fails without one.

Use: check_hardening.py [--readelf TOOL] [--objdump TOOL] [--source DIR] PROGRAM...
Prints what it found for each program; exit status 1 when something is missing.
"""

import argparse
import re
import subprocess
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed: {result.stderr.strip()}")
    return result.stdout


def producers(units_text):
    """(unit name, producer) of every compilation unit in a DWARF dump of depth 1."""
    units = []
    producer = None
    for line in units_text.splitlines():
        found = re.search(r"DW_AT_producer\s*:\s*(?:\(.*?\):\s*)?(.*)$", line)
        if found:
            producer = found.group(1).strip()
            continue
        found = re.search(r"DW_AT_name\s*:\s*(?:\(.*?\):\s*)?(.*)$", line)
        if found and producer is not None:
            units.append((found.group(1).strip(), producer))
            producer = None
    return units


def own_unit(name, source):
    """Whether a compilation unit is of our own sources (the files the build generates
    included), not of a library linked in statically that was built with the same prefix."""
    return name.startswith("build/") or (name.startswith("./") and (source / name).is_file())


def compile_options(units, wanted, source):
    """What each wanted option (name -> pattern) says over our own units: a list of
    (name, ok, detail)."""
    own = [(name, producer) for name, producer in units if own_unit(name, source)]
    if not own:
        return [("compile options", False, "no compilation unit of our own sources found")]
    results = []
    for option, pattern in wanted.items():
        lacking = [name for name, producer in own if not re.search(pattern, producer)]
        detail = (f"all {len(own)} units" if not lacking else
                  f"{len(lacking)} of {len(own)} units lack it, e.g. {lacking[0]}")
        results.append((option, not lacking, detail))
    return results


class Elf:
    def __init__(self, path, readelf):
        self.path = path
        self.readelf = readelf
        self.header = run(readelf, "-hlW", str(path))
        self.dynamic = run(readelf, "-dW", str(path))
        self.symbols = run(readelf, "--dyn-syms", "-W", str(path))
        notes = run(readelf, "-nW", str(path))
        found = re.search(r"Build ID:\s*([0-9a-f]+)", notes)
        self.build_id = found.group(1) if found else None
        self.machine = re.search(r"Machine:\s*(.*)", self.header).group(1).strip()

    def undefined(self):
        names = set()
        for line in self.symbols.splitlines():
            fields = line.split()
            if len(fields) >= 8 and fields[6] == "UND":
                names.add(fields[7].split("@")[0])
        return names

    def protections(self):
        flags_1 = re.search(r"\(FLAGS_1\)\s*Flags:(.*)", self.dynamic)
        flags_1 = flags_1.group(1).split() if flags_1 else []
        flags = re.search(r"\(FLAGS\)\s*(.*)", self.dynamic)
        flags = flags.group(1).split() if flags else []
        stack = re.search(r"^\s*GNU_STACK\s.*?\s(R?W?E?)\s+0x[0-9a-f]+\s*$", self.header, re.M)
        undefined = self.undefined()
        fortified = sorted(name for name in undefined
                           if name.endswith("_chk") and name != "__stack_chk_fail")
        return [
            ("PIE", "Type:                              DYN" in self.header and "PIE" in flags_1,
             "position-independent executable"),
            ("RELRO", bool(re.search(r"^\s*GNU_RELRO\s", self.header, re.M)), "GNU_RELRO segment"),
            ("BIND_NOW", "BIND_NOW" in flags or "NOW" in flags_1, "immediate binding"),
            ("NX stack", stack is not None and "E" not in stack.group(1),
             f"GNU_STACK {stack.group(1) if stack else 'missing'}"),
            ("stack protector", "__stack_chk_fail" in undefined, "calls __stack_chk_fail"),
            ("fortify", bool(fortified),
             f"{len(fortified)} checked functions, e.g. {', '.join(fortified[:3])}"
             if fortified else "no checked function called"),
        ]

    def units(self):
        return producers(run(self.readelf, "--debug-dump=info", "--dwarf-depth=1",
                             str(self.path)))

    def wanted_options(self):
        wanted = {"optimised": r" -O[123s]\b",
                  "position-independent code": r" -f(PIE|PIC|pie|pic)\b",
                  "-fstack-protector-strong": r" -fstack-protector-strong\b",
                  "-fstack-clash-protection": r" -fstack-clash-protection\b"}
        if "AArch64" in self.machine:
            wanted["-mbranch-protection=standard"] = r" -mbranch-protection=standard\b"
        else:
            wanted["-fcf-protection=full"] = r" -fcf-protection(=full)?( |$)"
        return wanted


def flag_lines(headers, name):
    """The flags objdump -p lists, one to an indented line, under a header field."""
    found = re.search(rf"^{name}\s+(?:0x)?[0-9a-f]+\n((?:\t.*\n)*)", headers, re.M)
    return [line.strip() for line in found.group(1).splitlines()] if found else []


def icon_sizes(image):
    """The widths of the images in a Windows program's first icon (RT_GROUP_ICON), from its
    resource section; None when it has no icon."""
    def word(at):
        return int.from_bytes(image[at:at + 2], "little")

    def dword(at):
        return int.from_bytes(image[at:at + 4], "little")

    header = dword(0x3C)
    sections, optional_size = word(header + 6), word(header + 20)
    optional = header + 24
    directories = optional + (112 if word(optional) == 0x20B else 96)
    resource_rva = dword(directories + 2 * 8)
    if resource_rva == 0:
        return None
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            entry = table + 40 * i
            address, raw_size, raw = dword(entry + 12), dword(entry + 16), dword(entry + 20)
            if address <= rva < address + max(raw_size, dword(entry + 8)):
                return raw + rva - address
        raise ValueError(f"address {rva:#x} is in no section")

    base = offset(resource_rva)

    def entries(directory):
        count = word(directory + 12) + word(directory + 14)
        return [(dword(directory + 16 + 8 * i), dword(directory + 20 + 8 * i))
                for i in range(count)]

    for kind, target in entries(base):
        if kind != 14 or not target & 0x80000000:
            continue
        # The first name, its first language: a data entry.
        _, target = entries(base + (target & 0x7FFFFFFF))[0]
        _, target = entries(base + (target & 0x7FFFFFFF))[0]
        data = offset(dword(base + target))
        return [image[data + 6 + 14 * i] or 256 for i in range(word(data + 4))]
    return None


class Pe:
    def __init__(self, path, objdump):
        self.path = path
        self.objdump = objdump
        self.headers = run(objdump, "-p", str(path))
        found = re.search(r"format RSDS signature ([0-9a-f]+)", self.headers)
        self.build_id = found.group(1) if found else None

    def protections(self):
        # The flags of the file header and of the optional header, one to a line below each.
        image_flags = flag_lines(self.headers, "Characteristics")
        characteristics = flag_lines(self.headers, "DllCharacteristics")
        # Without its relocations an image cannot be moved, whatever its flags say.
        relocations = ("PE File Base Relocations" in self.headers and
                       "relocations stripped" not in image_flags)
        dlls = re.findall(r"DLL Name:\s*(\S+)", self.headers)
        image = self.path.read_bytes()
        return [
            ("ASLR", "DYNAMIC_BASE" in characteristics and relocations,
             "DYNAMIC_BASE, relocations kept"),
            ("high-entropy ASLR", "HIGH_ENTROPY_VA" in characteristics, "HIGH_ENTROPY_VA"),
            ("DEP", "NX_COMPAT" in characteristics, "NX_COMPAT"),
            ("stack protector", b"stack smashing detected" in image, "libssp linked in"),
            ("libssp static", not any(dll.lower().startswith("libssp") for dll in dlls),
             "imports " + ", ".join(dlls)),
            ("terminal-server aware", "TERMINAL_SERVICE_AWARE" in characteristics,
             "TERMINAL_SERVICE_AWARE"),
        ] + self.icon()

    def icon(self):
        """A program with resources shows its icon in Explorer: it must come in 256 pixels.
        (The tests' small programs have no resources, and no icon to check.)"""
        image = self.path.read_bytes()
        sizes = icon_sizes(image)
        if sizes is None:
            return []
        return [("256-pixel icon", 256 in sizes,
                 "icon of " + ", ".join(str(size) for size in sizes) + " pixels")]

    def units(self):
        return producers(run(self.objdump, "--dwarf=info", "--dwarf-depth=1", str(self.path)))

    def wanted_options(self):
        return {"optimised": r" -O[123s]\b",
                "-fstack-protector-strong": r" -fstack-protector-strong\b"}


def open_program(path, tools):
    magic = path.read_bytes()[:4]
    if magic == b"\x7fELF":
        return Elf(path, tools.readelf)
    if magic[:2] == b"MZ":
        return Pe(path, tools.objdump)
    raise SystemExit(f"{path}: neither an ELF nor a Windows program")


def check(paths, tools):
    """Prints the findings; returns True when every program has every protection."""
    programs = [open_program(Path(path), tools) for path in paths]
    units = {program.path: program.units() for program in programs}
    compiled = {}
    for program in programs:
        if units[program.path] and program.build_id:
            compiled[program.build_id] = program
    all_ok = True
    for program in programs:
        results = program.protections()
        if units[program.path]:
            results += compile_options(units[program.path], program.wanted_options(),
                                       tools.source)
        else:
            source = compiled.get(program.build_id) if program.build_id else None
            if source is None:
                results.append(("compile options", False,
                                "no debugging information, and no program with it and the same "
                                "build ID given"))
            else:
                results.append(("compile options", True,
                                f"same build ID as {source.path}, checked there"))
        print(f"{program.path}:")
        for name, ok, detail in results:
            print(f"  {name + ':':30} {'yes' if ok else 'MISSING'}  ({detail})")
            all_ok = all_ok and ok
    return all_ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--source", type=Path, default=SOURCE,
                        help="the source folder the programs were built from")
    parser.add_argument("programs", nargs="+")
    tools = parser.parse_args()
    return 0 if check(tools.programs, tools) else 1


if __name__ == "__main__":
    sys.exit(main())
