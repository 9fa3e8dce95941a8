"""Checks that the layers run one way and that no toolkit leaks below the front-ends.

- Every "folder/header.h" that a source includes belongs to its own folder or a layer below.
- Qt headers appear only in the Qt front-end (and in the tests and benchmarks written for it).
- <windows.h> and the other Windows headers appear only in Windows code.
- The libraries below the front-ends (given on the command line) leave no Qt symbol undefined:
  nothing in them calls into Qt.

Run by CTest; prints every violation and exits 1 when there is any.
"""

import argparse
import re
import subprocess
import sys
from pathlib import Path

# From the bottom up; each layer may use those before it.
LAYERS = ["platform", "base", "checkproc", "table", "converter", "app"]
FRONT_ENDS = ["qt", "win32"]
SOURCE_SUFFIXES = {".h", ".cpp", ".rc"}

OWN_INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"', re.M)
QT_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"](Q[A-Za-z]+|Qt[A-Za-z]*/[^>"]*)[>"]', re.M)
WINDOWS_INCLUDE = re.compile(
    r'^\s*#\s*include\s+[<"](windows|winuser|commctrl|oleacc|objbase|shellapi|shlobj|'
    r'uxtheme|process|io)\.h[>"]', re.M | re.I)
QT_SYMBOL = re.compile(r"\bQ[A-Z][A-Za-z]+(::|\b)|\bqt_[a-z]|\bQt::")


def allowed(folder):
    if folder in FRONT_ENDS:
        return set(LAYERS) | {folder}
    return set(LAYERS[: LAYERS.index(folder) + 1])


def sources(root, folder):
    return [path for path in sorted((root / folder).rglob("*"))
            if path.suffix in SOURCE_SUFFIXES and path.is_file()]


def is_windows_code(path, root):
    parts = path.relative_to(root).parts
    return ("windows" in parts or "win32" in parts or "windows" in path.stem
            or "win32" in path.stem)


def check_includes(root):
    problems = []
    edges = {}
    for folder in LAYERS + FRONT_ENDS:
        if not (root / folder).is_dir():
            continue
        for path in sources(root, folder):
            text = path.read_text(errors="replace")
            for used in OWN_INCLUDE.findall(text):
                if (root / used).is_dir() and used not in allowed(folder):
                    problems.append(f"{path.relative_to(root)} includes {used}/, "
                                    f"which {folder}/ may not use")
                if (root / used).is_dir() and used != folder:
                    edges.setdefault(folder, set()).add(used)
    for top in ["bench", "fuzz", "tests"] + LAYERS + FRONT_ENDS:
        if not (root / top).is_dir():
            continue
        for path in sources(root, top):
            text = path.read_text(errors="replace")
            relative = path.relative_to(root)
            in_qt = relative.parts[0] in ("qt", "bench") or "qt" in relative.parts
            if QT_INCLUDE.search(text) and not in_qt:
                problems.append(f"{relative} includes Qt outside the Qt front-end")
            if WINDOWS_INCLUDE.search(text) and not is_windows_code(path, root) \
                    and "_WIN32" not in text:
                problems.append(f"{relative} includes a Windows header outside Windows code")
    return problems, edges


def find_cycle(edges):
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for target in sorted(edges.get(node, ())):
            if state.get(target) == "open":
                return trail + [node, target]
            if target not in state:
                found = visit(target, trail + [node])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def check_symbols(libraries):
    problems = []
    for library in libraries:
        listing = subprocess.run(["nm", "--undefined-only", "--demangle", library],
                                 capture_output=True, text=True, check=True).stdout
        for line in listing.splitlines():
            if QT_SYMBOL.search(line):
                problems.append(f"{Path(library).name} calls into Qt: {line.strip()}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("libraries", nargs="*", help="libraries that must not call into Qt")
    arguments = parser.parse_args()
    problems, edges = check_includes(arguments.source.resolve())
    cycle = find_cycle(edges)
    if cycle:
        problems.append("folders include each other in a circle: " + " -> ".join(cycle))
    problems += check_symbols(arguments.libraries)
    for problem in problems:
        print(problem)
    if not problems:
        print("layers run one way:", ", ".join(
            f"{folder} -> {', '.join(sorted(used))}" for folder, used in sorted(edges.items())))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
