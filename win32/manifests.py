#!/usr/bin/env python3
"""Writes the winget and Scoop manifests of the Windows downloads just made: the templates of
win32/manifests/ with the version, the files' names and SHA-256 checksums, the MSI's product
code and the installer's exit codes (its EXIT_ defines in win32/installer.nsi) filled in.
winget's three go to OUT/manifests/winget/, Scoop's to OUT/manifests/scoop/; they are handed
to winget-pkgs and to a Scoop bucket with each release.

Use: manifests.py SOURCE_DIR OUT_DIR VERSION PRODUCT_CODE
(the downloads quillet-VERSION-setup.exe, -portable.zip and .msi are in OUT_DIR)
"""

import hashlib
import re
import sys
from pathlib import Path


def exit_codes(installer_script):
    return dict(re.findall(r"(?m)^!define (EXIT_\w+) (\d+)$", installer_script))


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    source, out, version, product_code = Path(argv[0]), Path(argv[1]), argv[2], argv[3]
    files = {"SETUP": f"quillet-{version}-setup.exe",
             "PORTABLE": f"quillet-{version}-portable.zip",
             "MSI": f"quillet-{version}.msi"}
    values = {"VERSION": version, "MSI_PRODUCT_CODE": product_code}
    for key, name in files.items():
        values[key] = name
        values[key + "_SHA256"] = hashlib.sha256((out / name).read_bytes()).hexdigest().upper()
    values.update(exit_codes((source / "win32" / "installer.nsi").read_text()))
    places = {"quillet.json": out / "manifests" / "scoop"}
    for template in sorted((source / "win32" / "manifests").iterdir()):
        text = template.read_text(encoding="utf-8")
        filled = re.sub(r"@(\w+)@", lambda m: values[m[1]], text)
        folder = places.get(template.name, out / "manifests" / "winget")
        folder.mkdir(parents=True, exist_ok=True)
        (folder / template.name).write_text(filled, encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv[1:])
