"""The winget and Scoop manifests the build writes (win32/manifests.py), held against the
downloads they describe: the version, each file's name and SHA-256, the MSI's product code,
the silent switches the installer knows, and the exit codes it ends with."""

import hashlib
import json
import os
import re
import subprocess
import unittest
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
INSTALLER_SCRIPT = (SOURCE / "win32" / "installer.nsi").read_text()
# What each of the installer's exit codes means to winget.
RESPONSES = {"EXIT_RIGHTS_REFUSED": "cancelledByUser", "EXIT_RUNNING": "packageInUseByApplication",
             "EXIT_OLD_WINDOWS": "systemNotSupported"}


def parse_yaml(text):
    """The block mappings, lists and plain or single-quoted scalars the manifests are written
    in (a JSON-like value)."""
    lines = [line for line in text.splitlines()
             if line.strip() and not line.lstrip().startswith("#")]

    def scalar(value):
        value = value.strip()
        return value[1:-1] if value.startswith("'") and value.endswith("'") else value

    def block(i, indent):
        if lines[i].startswith(" " * indent + "- "):
            items = []
            while i < len(lines) and lines[i].startswith(" " * indent + "- "):
                lines[i] = " " * (indent + 2) + lines[i][indent + 2:]
                item, i = block(i, indent + 2)
                items.append(item)
            return items, i
        mapping = {}
        while i < len(lines) and len(lines[i]) - len(lines[i].lstrip()) == indent \
                and not lines[i].lstrip().startswith("- "):
            key, _, value = lines[i].strip().partition(":")
            if value.strip():
                mapping[key], i = scalar(value), i + 1
            else:
                nested = len(lines[i + 1]) - len(lines[i + 1].lstrip())
                mapping[key], i = block(i + 1, nested)
        return mapping, i

    return block(0, 0)[0]


def problems(build, version):
    """What in the build's manifests disagrees with its downloads."""
    found = []
    files = {name: build / name for name in (f"quillet-{version}-setup.exe",
                                             f"quillet-{version}-portable.zip",
                                             f"quillet-{version}.msi")}
    sha = {name: hashlib.sha256(path.read_bytes()).hexdigest() for name, path in files.items()}
    winget = build / "manifests" / "winget"
    manifests = {path.name: parse_yaml(path.read_text()) for path in winget.glob("*.yaml")}
    for name, manifest in manifests.items():
        if manifest.get("PackageVersion") != version:
            found.append(f"{name}: version {manifest.get('PackageVersion')}")
    installer = manifests["Quillet.Quillet.installer.yaml"]
    codes = {name: int(code) for name, code in
             re.findall(r"(?m)^!define (EXIT_\w+) (\d+)$", INSTALLER_SCRIPT)}
    product_code = subprocess.run(["msiinfo", "export", str(files[f"quillet-{version}.msi"]),
                                   "Property"], check=True, capture_output=True, text=True,
                                  timeout=60).stdout
    product_code = re.search(r"(?m)^ProductCode\t(\S+)$", product_code)[1]
    for entry in installer["Installers"]:
        name = entry["InstallerUrl"].rsplit("/", 1)[-1]
        what = f"{entry['InstallerType']} for {entry['Scope'] if 'Scope' in entry else 'zip'}"
        if name not in sha:
            found.append(f"{what}: {name} is no download of the build")
            continue
        if entry["InstallerSha256"].lower() != sha[name]:
            found.append(f"{what}: the checksum of {name} is another")
        if entry["InstallerType"] == "nullsoft":
            mode = "/CurrentUser" if entry["Scope"] == "user" else "/AllUsers"
            for switch in ("Silent", "SilentWithProgress"):
                if entry["InstallerSwitches"][switch] != f"/S {mode}":
                    found.append(f"{what}: {switch} is {entry['InstallerSwitches'][switch]!r}")
            if f'${{GetOptions}} $R0 "{mode}"' not in INSTALLER_SCRIPT:
                found.append(f"{what}: the installer knows no {mode}")
            expected = sorted((codes[define], response) for define, response in RESPONSES.items())
            given = sorted((int(code["InstallerReturnCode"]), code["ReturnResponse"])
                           for code in entry["ExpectedReturnCodes"])
            if given != expected:
                found.append(f"{what}: return codes {given}, the installer's are {expected}")
        if entry["InstallerType"] == "wix" and entry["ProductCode"] != product_code:
            found.append(f"{what}: product code {entry['ProductCode']}, the MSI's {product_code}")
    if set(codes) != set(RESPONSES) | {"EXIT_RIGHTS_REFUSED"}:
        found.append(f"the installer's exit codes {sorted(codes)} are not all in the manifest")

    scoop = json.loads((build / "manifests" / "scoop" / "quillet.json").read_text())
    zip_name = f"quillet-{version}-portable.zip"
    if scoop["version"] != version:
        found.append(f"scoop: version {scoop['version']}")
    download = scoop["architecture"]["64bit"]
    if download["url"].rsplit("/", 1)[-1] != zip_name or download["hash"].lower() != sha[zip_name]:
        found.append("scoop: another zip than the build's")
    with zipfile.ZipFile(files[zip_name]) as archive:
        if f"{scoop['extract_dir']}/{scoop['bin']}" not in archive.namelist():
            found.append(f"scoop: the zip has no {scoop['extract_dir']}/{scoop['bin']}")
    return found


class Manifests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.build = Path(os.environ["QUILLET_WIN32_BUILD"])
        cls.version = (cls.build / "version.txt").read_text().split()[0]

    def test_the_manifests_describe_the_downloads(self):
        self.assertEqual(problems(self.build, self.version), [])

    def test_a_manifest_that_disagrees_is_caught(self):
        installer = self.build / "manifests" / "winget" / "Quillet.Quillet.installer.yaml"
        scoop = self.build / "manifests" / "scoop" / "quillet.json"
        original = {installer: installer.read_text(), scoop: scoop.read_text()}
        self.addCleanup(lambda: [path.write_text(text) for path, text in original.items()])
        cases = [
            (installer, lambda t: re.sub(r"InstallerSha256: \w", "InstallerSha256: 0", t, 1),
             "nullsoft for user: the checksum"),
            (installer, lambda t: t.replace("Silent: /S /AllUsers", "Silent: /S", 1),
             "Silent is '/S'"),
            (installer, lambda t: t.replace("InstallerReturnCode: 4", "InstallerReturnCode: 2", 1),
             "return codes"),
            (scoop, lambda t: t.replace(f'"{self.version}"', '"0.0.1"', 1), "scoop: version"),
        ]
        for path, change, expected in cases:
            with self.subTest(expected):
                path.write_text(change(original[path]))
                found = problems(self.build, self.version)
                path.write_text(original[path])
                self.assertTrue(any(expected in problem for problem in found), found)


if __name__ == "__main__":
    unittest.main()
