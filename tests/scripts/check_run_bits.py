#!/usr/bin/env python3
"""Every script of the source tree can be run as it is: a file that git keeps and that starts
with "#!" is kept with its run bit (mode 100755), so that a checkout runs `scripts/test.sh` or
`tests/docs/check_links.py DIR` without naming the interpreter. Outside a git checkout (an
unpacked source archive) there is nothing to read the modes from: the check is skipped (77).

Use: check_run_bits.py SOURCE_DIR
"""

import subprocess
import sys
from pathlib import Path

SKIPPED = 77


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    source = Path(sys.argv[1]).resolve()
    try:
        listing = subprocess.run(["git", "-C", str(source), "ls-files", "-s", "-z"],
                                 check=True, capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError):
        print("not a git checkout: no modes to check", file=sys.stderr)
        sys.exit(SKIPPED)
    lacking = []
    for record in filter(None, listing.split(b"\0")):
        fields, _, name = record.partition(b"\t")
        path = source / name.decode("utf-8", "surrogateescape")
        if fields.split()[0] != b"100644" or not path.is_file():
            continue
        with path.open("rb") as file:
            if file.read(2) == b"#!":
                lacking.append(path.relative_to(source))
    for name in lacking:
        print(f"{name}: starts with #! but git keeps it without its run bit", file=sys.stderr)
    sys.exit(1 if lacking else 0)


if __name__ == "__main__":
    main()
