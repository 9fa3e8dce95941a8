"""The Windows downloads as win32/package.sh makes them: the same bytes from the same program
wherever and whenever they are packed, and signed (quillet.exe, the installer and its
uninstaller) when a certificate and key are given, here a throwaway one made for the test.

The full check, two builds of one commit in two folders at two times, is
scripts/reproducible.sh; this one packs a built program twice, which takes seconds.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

from test_installer import InstallerTestCase

SOURCE = Path(__file__).resolve().parents[2]
# The version the build carries (cmake/version.cmake).
VERSION = (Path(os.environ["QUILLET_WIN32_BUILD"]) / "version.txt").read_text().split()[0]


def commit_date():
    env = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
    return int(subprocess.run(["bash", str(SOURCE / "cmake" / "source-date-epoch.sh"),
                               str(SOURCE)], env=env, check=True, capture_output=True,
                              text=True).stdout)


def pe_time_stamp(path):
    """The time stamp in the file header of a Windows executable."""
    data = Path(path).read_bytes()[:4096]
    header = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[header:header + 4] == b"PE\0\0", f"{path} is no Windows executable"
    return struct.unpack_from("<I", data, header + 8)[0]


def package(exe, out, environment=None, version=VERSION):
    """Runs package.sh on exe into out; returns the finished process."""
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("QUILLET_SIGN_") and key != "SOURCE_DATE_EPOCH"}
    env.update(environment or {})
    return subprocess.run(["bash", str(SOURCE / "win32" / "package.sh"), str(exe),
                           os.environ["QUILLET_STRIP"], str(SOURCE), str(out), version],
                          env=env, capture_output=True, text=True, timeout=300)


def msi_summary(path):
    """The summary information of an MSI, as msiinfo prints it."""
    text = subprocess.run(["msiinfo", "suminfo", str(path)], check=True, capture_output=True,
                          text=True, timeout=60).stdout
    return dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)


def verify(path, certificate):
    """osslsigncode's verdict on a file's signature, checked against the given certificate."""
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(certificate),
                           "-in", str(path)], capture_output=True, text=True, timeout=60)


class Packaging(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.build = Path(os.environ["QUILLET_WIN32_BUILD"])
        cls.tmp = Path(tempfile.mkdtemp(prefix="quillet-packaging-"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_no_time_stamp_from_the_link_and_the_commit_date_after_stripping(self):
        self.assertEqual(pe_time_stamp(self.build / "quillet.exe"), 0)
        self.assertEqual(pe_time_stamp(self.build / "package" / "Quillet" / "quillet.exe"),
                         commit_date())

    def test_packing_twice_in_other_folders_gives_the_same_bytes(self):
        # Two copies of the program, in folders of different names and depths, with different
        # file times, packed into different folders.
        made = []
        for k, (folder, mtime) in enumerate([("a", 1_000_000_000),
                                             ("second/copy/of/b", 1_700_000_000)]):
            place = self.tmp / folder
            place.mkdir(parents=True)
            exe = place / "quillet.exe"
            shutil.copy(self.build / "quillet.exe", exe)
            os.utime(exe, (mtime, mtime))
            result = package(exe, place / "out")
            self.assertEqual(result.returncode, 0, result.stderr)
            made.append(place / "out")
        for name in (f"quillet-{VERSION}-setup.exe", f"quillet-{VERSION}-portable.zip",
                     f"quillet-{VERSION}.msi"):
            with self.subTest(name=name):
                self.assertEqual((made[0] / name).read_bytes(), (made[1] / name).read_bytes())
                # The build's own downloads are the same bytes too.
                self.assertEqual((made[0] / name).read_bytes(), (self.build / name).read_bytes())

    def test_the_msi_carries_the_commit_date_and_a_package_code_of_its_files(self):
        summary = msi_summary(self.build / f"quillet-{VERSION}.msi")
        stamp = time.strftime("%a %b %e %H:%M:%S %Y", time.localtime(commit_date()))
        self.assertEqual((summary["Created"], summary["Last saved"]), (stamp, stamp))
        self.assertRegex(summary["Revision number (UUID)"], r"^\{[0-9A-F-]{36}\}$")
        self.assertIn(VERSION, summary["Subject"])

    def test_the_portable_zip_holds_the_five_files_at_the_commit_date(self):
        stamp = commit_date()
        # DOS times count in steps of two seconds; zip rounds an odd second up.
        expected_time = tuple(time.gmtime(stamp + stamp % 2)[:6])
        with zipfile.ZipFile(self.build / f"quillet-{VERSION}-portable.zip") as archive:
            entries = archive.infolist()
            self.assertEqual([entry.filename for entry in entries],
                             ["Quillet/quillet.exe", "Quillet/quillet.doc", "Quillet/quillet.ico",
                              "Quillet/LICENSE", "Quillet/NOTICES.txt"])
            for entry in entries:
                self.assertEqual(entry.date_time, expected_time, entry.filename)
                self.assertEqual(entry.extra, b"", entry.filename)
            self.assertEqual(archive.read("Quillet/LICENSE"), (SOURCE / "LICENSE").read_bytes())
            self.assertEqual(archive.read("Quillet/NOTICES.txt"),
                             (SOURCE / "win32" / "NOTICES.txt").read_bytes())
            # The packed copy whose protections the hardening test reads, byte for byte.
            self.assertEqual(archive.read("Quillet/quillet.exe"),
                             (self.build / "package" / "Quillet" / "quillet.exe").read_bytes())


class Signing(InstallerTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        keys = cls.tmp / "keys"
        keys.mkdir()
        cls.certificate = keys / "certificate.pem"
        cls.key = keys / "key.pem"
        cls.password = "a throwaway password"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-days", "2",
                        "-subj", "/CN=Quillet test signer", "-addext",
                        "extendedKeyUsage=codeSigning", "-keyout", str(cls.key),
                        "-passout", f"pass:{cls.password}", "-out", str(cls.certificate)],
                       check=True, capture_output=True, timeout=60)
        cls.signed = cls.tmp / "signed"
        result = package(cls.build / "quillet.exe", cls.signed,
                         {"QUILLET_SIGN_CERT": str(cls.certificate),
                          "QUILLET_SIGN_KEY": str(cls.key),
                          "QUILLET_SIGN_KEY_PASSWORD": cls.password})
        if result.returncode != 0:
            raise AssertionError("packing with a certificate failed:\n" + result.stdout +
                                 result.stderr)

    def assert_signed(self, path):
        result = verify(path, self.certificate)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("Signature verification: ok", result.stdout)
        self.assertIn("/CN=Quillet test signer", result.stdout)

    def test_program_installer_and_uninstaller_are_signed(self):
        self.assert_signed(self.signed / "package" / "Quillet" / "quillet.exe")
        installer = self.signed / f"quillet-{VERSION}-setup.exe"
        self.assert_signed(installer)
        # The zip carries the signed program.
        unpacked = self.tmp / "unpacked"
        with zipfile.ZipFile(self.signed / f"quillet-{VERSION}-portable.zip") as archive:
            archive.extract("Quillet/quillet.exe", unpacked)
        self.assert_signed(unpacked / "Quillet" / "quillet.exe")
        # Without its signature the program is the unsigned one, byte for byte: what a
        # rebuild of a signed release is compared with.
        stripped = self.tmp / "without-signature.exe"
        subprocess.run(["osslsigncode", "remove-signature", "-in",
                        str(self.signed / "package" / "Quillet" / "quillet.exe"), "-out",
                        str(stripped)], check=True, capture_output=True, timeout=60)
        self.assertEqual(stripped.read_bytes(),
                         (self.build / "package" / "Quillet" / "quillet.exe").read_bytes())

        # The MSI is signed, and it is another package than the unsigned one.
        msi = self.signed / f"quillet-{VERSION}.msi"
        self.assert_signed(msi)
        self.assertNotEqual(msi_summary(msi)["Revision number (UUID)"],
                            msi_summary(self.build / f"quillet-{VERSION}.msi")[
                                "Revision number (UUID)"])

        # The uninstaller exists only inside the installer until it is installed. The signed
        # installer still checks out whole and installs.
        self.assertEqual(self.install(installer, "/S"), 0)
        uninstaller = self.modes["current"]["folder"] / "uninstall.exe"
        self.assert_signed(uninstaller)
        self.uninstall("current")

    def test_without_certificate_and_key_nothing_is_signed(self):
        for path in (self.build / "package" / "Quillet" / "quillet.exe",
                     self.build / f"quillet-{VERSION}-setup.exe",
                     self.build / f"quillet-{VERSION}.msi"):
            with self.subTest(path=path.name):
                result = verify(path, self.certificate)
                self.assertNotEqual(result.returncode, 0)
                # osslsigncode's words for a program ("No signature found") and for an MSI
                # ("MSI file has no signature").
                self.assertRegex(result.stdout + result.stderr, r"(?i)no signature")

    def test_a_certificate_without_its_key_is_refused(self):
        for given in ({"QUILLET_SIGN_CERT": str(self.certificate)},
                      {"QUILLET_SIGN_KEY": str(self.key)}):
            with self.subTest(given=list(given)):
                out = self.tmp / "half"
                result = package(self.build / "quillet.exe", out, given)
                self.assertEqual(result.returncode, 1)
                self.assertIn("needs both QUILLET_SIGN_CERT and QUILLET_SIGN_KEY", result.stderr)
                self.assertFalse((out / f"quillet-{VERSION}-setup.exe").exists())


if __name__ == "__main__":
    unittest.main()
