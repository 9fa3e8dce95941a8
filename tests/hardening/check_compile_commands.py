#!/usr/bin/env python3
"""What no program shows of how it was compiled, tried with the compile command of each of our
own sources (compile_commands.json): a format string from data, with no arguments, must stop
the compilation (-Werror=format-security), while the call with a literal compiles, and on Linux
with calls fortified at level 2 or more. Use: check_compile_commands.py BUILD_DIR SOURCE_DIR"""

import json
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

PROBE = """#include <cstdio>
#if defined(__linux__) && (!defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 2)
#error "calls are not fortified at level 2 or more"
#endif
void show(const char* text) { std::printf(%s); }
"""


def try_probe(entry, probe):
    """The entry's command, with the probe in place of its source and nothing written."""
    kept, words = [], iter(shlex.split(entry["command"]))
    for word in words:
        if word in ("-o", "-c", "-MT", "-MF", "-MQ"):
            next(words)
        elif word not in ("-MD", "-MMD"):
            kept.append(word)
    return subprocess.run(kept + ["-fsyntax-only", str(probe)], cwd=entry["directory"],
                          capture_output=True, text=True, timeout=300)


def main():
    build, source = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    files = {Path(entry["file"]).resolve(): entry
             for entry in json.loads((build / "compile_commands.json").read_text())}
    own = {path.relative_to(source): entry for path, entry in files.items()
           if path.is_relative_to(source)}
    failures = [] if own else ["no compile command of our own sources"]
    with tempfile.TemporaryDirectory() as folder:
        literal, data = Path(folder) / "literal.cpp", Path(folder) / "data.cpp"
        literal.write_text(PROBE % '"%s", text')
        data.write_text(PROBE % "text")
        for name, entry in own.items():
            if (result := try_probe(entry, literal)).returncode != 0:
                failures.append(f"{name}: {result.stderr.strip()}")
            elif "-Werror=format-security" not in try_probe(entry, data).stderr:
                failures.append(f"{name}: a format string from data compiles")
    print(f"{len(own)} compile commands: " + ("ok" if not failures else "MISSING"), *failures,
          sep="\n")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
