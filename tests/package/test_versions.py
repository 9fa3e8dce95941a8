"""The version a build carries, and release.sh's refusal to release a commit that is none.

Each case is a throwaway git repository holding the files the version is worked out from
(CMakeLists.txt, CHANGELOG.md, cmake/) and release.sh, with a commit of a known date: the
version cmake/version.py gives in the checkout and from a source archive of it without git,
and what release.sh --check and release.sh say. No release is built: an accepted commit is
shown by --check, which stops where the building would begin.

And the OpenPGP signature of SHA256SUMS (scripts/sign-checksums.sh), made with a throwaway
key in a GNUPGHOME of its own and checked as a user does, with only the public key.
"""

import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
COMMIT_DATE = "2027-01-04T10:00:00+00:00"

RELEASED_1_0 = "## [1.0.0] - 2026-12-15\n\n### Added\n- The first release.\n"
UNRELEASED = "## [Unreleased]\n\n### Fixed\n- Data loss: a fix.\n\n"
RELEASED_1_1 = "## [1.1.0] - 2027-01-04\n\n### Fixed\n- Data loss: a fix.\n\n"


def git(repo, *arguments):
    env = dict(os.environ, GIT_AUTHOR_NAME="Test", GIT_AUTHOR_EMAIL="test@quillet.org",
               GIT_COMMITTER_NAME="Test", GIT_COMMITTER_EMAIL="test@quillet.org",
               GIT_AUTHOR_DATE=COMMIT_DATE, GIT_COMMITTER_DATE=COMMIT_DATE)
    return subprocess.run(["git", "-C", str(repo), *arguments], env=env, check=True,
                          capture_output=True, text=True, timeout=60).stdout.strip()


def version_of(source):
    result = subprocess.run([sys.executable, str(source / "cmake" / "version.py"), str(source)],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError(result.stderr)
    return dict(line.split("=", 1) for line in result.stdout.splitlines())


class Versions(unittest.TestCase):
    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="quillet-versions-"))
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def repository(self, name, project_version, changelog):
        """A repository of one commit: the version's files of this source, with the given
        version in CMakeLists.txt and the given changelog."""
        repo = self.work / name
        (repo / "scripts").mkdir(parents=True)
        shutil.copytree(SOURCE / "cmake", repo / "cmake",
                        ignore=shutil.ignore_patterns("__pycache__"))
        for script in ("release.sh", "sign-checksums.sh"):
            shutil.copy(SOURCE / "scripts" / script, repo / "scripts" / script)
        shutil.copy(SOURCE / ".gitattributes", repo / ".gitattributes")
        # The commit of a source archive is its own, not that of the archive it came from.
        (repo / "cmake" / "commit").write_text("$Format:%H$\n")
        (repo / "cmake" / "commit-date").write_text("$Format:%ct$\n")
        (repo / "CMakeLists.txt").write_text(
            f"cmake_minimum_required(VERSION 3.25)\nproject(quillet VERSION {project_version} "
            "LANGUAGES CXX)\n")
        (repo / "CHANGELOG.md").write_text("# Changelog\n\nWhat changed.\n\n" + changelog)
        git(repo, "init", "-q")
        git(repo, "add", "-A")
        git(repo, "commit", "-q", "-m", "A commit")
        return repo

    def release_script(self, repo, *options):
        return subprocess.run(["bash", str(repo / "scripts" / "release.sh"), *options,
                               "--work", str(self.work / "release-work"),
                               "--dist", str(self.work / "dist")],
                              capture_output=True, text=True, timeout=120,
                              stdin=subprocess.DEVNULL)

    def test_release_and_development_builds(self):
        # (name, version of CMakeLists.txt, changelog, version built, what --check says)
        cases = [
            ("changes not yet released", "1.0.0", UNRELEASED + RELEASED_1_0, None,
             "lists 1 change(s) under [Unreleased]"),
            ("the version bumped, its section not dated yet", "1.1.0",
             UNRELEASED + RELEASED_1_0, None, "no dated section for 1.1.0"),
            ("a release", "1.1.0", RELEASED_1_1 + RELEASED_1_0, "1.1.0", "HEAD is release 1.1.0"),
            ("a release, with an empty [Unreleased] for what comes next", "1.1.0",
             "## [Unreleased]\n\n" + RELEASED_1_1 + RELEASED_1_0, "1.1.0",
             "HEAD is release 1.1.0"),
        ]
        for name, project_version, changelog, expected, said in cases:
            with self.subTest(name):
                repo = self.repository(re.sub(r"\W+", "-", name), project_version, changelog)
                commit = git(repo, "rev-parse", "HEAD")
                built = version_of(repo)
                self.assertEqual(built["commit"], commit)
                check = self.release_script(repo, "--check")
                if expected:
                    self.assertEqual(built["version"], expected)
                    self.assertEqual(built["release"], "1")
                    self.assertEqual(check.returncode, 0, check.stderr)
                    self.assertIn(said, check.stdout)
                    continue
                # Ordered after the last release by Debian, naming the commit's day and hash;
                # the Windows numbers count the day from 1 January 2000.
                self.assertEqual(built["version"], f"{project_version}+git20270104.{commit[:7]}")
                self.assertEqual(built["release"], "0")
                self.assertEqual(built["quad"], f"{project_version}.9865")
                self.assertEqual(subprocess.run(
                    ["dpkg", "--compare-versions", built["version"], "gt", project_version],
                    timeout=60).returncode, 0)
                self.assertEqual(check.returncode, 1)
                self.assertIn(said, check.stderr)
                refused = self.release_script(repo)
                self.assertEqual(refused.returncode, 1)
                self.assertIn(said, refused.stderr)
                self.assertIn("No release made", refused.stderr)
                self.assertFalse((self.work / "dist").exists())
                self.assertFalse((self.work / "release-work").exists())

    def test_a_source_archive_carries_its_commit(self):
        repo = self.repository("archived", "1.0.0", UNRELEASED + RELEASED_1_0)
        in_checkout = version_of(repo)
        archive = self.work / "quillet.tar"
        git(repo, "archive", "--format=tar", "--prefix=quillet/", "-o", str(archive), "HEAD")
        # Unpacked outside any checkout, and inside a checkout whose HEAD has moved on since:
        # the archive's own commit both times.
        (repo / "later").write_text("another commit\n")
        git(repo, "add", "-A")
        git(repo, "commit", "-q", "-m", "Another commit")
        for place in (self.work / "outside", repo / "build-release"):
            with self.subTest(place=place.name):
                with tarfile.open(archive) as tar:
                    tar.extractall(place)
                self.assertEqual(version_of(place / "quillet"), in_checkout)

        # A copy that is neither a checkout nor an archive knows no commit, and says so.
        copy = self.work / "copy"
        shutil.copytree(repo, copy, ignore=shutil.ignore_patterns(".git"))
        result = subprocess.run([sys.executable, str(copy / "cmake" / "version.py"), str(copy)],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no commit known", result.stderr)

    def test_windows_numbers_of_a_version(self):
        for version, expected in (("1.1.0", "1.1.0.0"), ("1.0.0+git20000101.abcdef0", "1.0.0.0"),
                                  ("1.0.0+git20270104.ac83527", "1.0.0.9865"),
                                  ("2.3.4+git20991231.0000000", "2.3.4.36524")):
            with self.subTest(version=version):
                result = subprocess.run([sys.executable, str(SOURCE / "cmake" / "version.py"),
                                         "--quad", version], capture_output=True, text=True,
                                        timeout=60)
                self.assertEqual(result.stdout, expected + "\n", result.stderr)
        result = subprocess.run([sys.executable, str(SOURCE / "cmake" / "version.py"),
                                 "--quad", "1.0"], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)


class ChecksumSignature(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="quillet-gpg-"))
        cls.signer = cls.work / "signer"
        cls.signer.mkdir(mode=0o700)
        cls.passphrase = "a throwaway passphrase"
        cls.gpg(cls.signer, "--passphrase", cls.passphrase, "--pinentry-mode", "loopback",
                "--quick-generate-key", "Quillet test signer <signer@quillet.org>", "ed25519",
                "sign", "1d")
        cls.fingerprint = re.search(r"(?m)^fpr:+([0-9A-F]{40}):",
                                    cls.gpg(cls.signer, "--with-colons",
                                            "--list-secret-keys")).group(1)
        # A user's keyring holds only the public key, taken from the release's page.
        cls.user = cls.work / "user"
        cls.user.mkdir(mode=0o700)
        public = cls.work / "public.asc"
        cls.gpg(cls.signer, "--armor", "--output", str(public), "--export", cls.fingerprint)
        cls.gpg(cls.user, "--import", str(public))

    @classmethod
    def tearDownClass(cls):
        for home in (cls.signer, cls.user):
            subprocess.run(["gpgconf", "--kill", "all"], env=dict(os.environ, GNUPGHOME=str(home)),
                           capture_output=True, timeout=60)
        shutil.rmtree(cls.work, ignore_errors=True)

    @staticmethod
    def gpg(home, *arguments, check=True):
        result = subprocess.run(["gpg", "--batch", *arguments],
                                env=dict(os.environ, GNUPGHOME=str(home)),
                                capture_output=True, text=True, timeout=120)
        if check and result.returncode != 0:
            raise AssertionError(f"gpg {arguments} failed: {result.stderr}")
        return result.stdout if check else result

    def test_signed_with_the_key_named_and_checked_with_its_public_key(self):
        dist = self.work / "dist"
        dist.mkdir()
        (dist / "quillet-1.1.0.tar.gz").write_bytes(b"a download")
        sums = dist / "SHA256SUMS"
        sums.write_text(subprocess.run(["sha256sum", "quillet-1.1.0.tar.gz"], cwd=dist,
                                       check=True, capture_output=True, text=True).stdout)
        env = dict(os.environ, GNUPGHOME=str(self.signer), QUILLET_GPG_KEY=self.fingerprint,
                   QUILLET_GPG_PASSPHRASE=self.passphrase)
        result = subprocess.run(["bash", str(SOURCE / "scripts" / "sign-checksums.sh"),
                                 str(sums)], env=env, capture_output=True, text=True, timeout=120,
                                stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        signature = dist / "SHA256SUMS.asc"
        self.assertTrue(signature.read_text().startswith("-----BEGIN PGP SIGNATURE-----\n"))

        # As the README tells a user: the signature, then the checksums.
        verified = self.gpg(self.user, "--status-fd", "1", "--verify", str(signature), str(sums),
                            check=False)
        self.assertEqual(verified.returncode, 0, verified.stderr)
        self.assertIn(f"VALIDSIG {self.fingerprint}", verified.stdout)
        self.assertEqual(subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=dist,
                                        capture_output=True, timeout=60).returncode, 0)

        # A checksum changed after signing no longer checks out.
        sums.write_text(sums.read_text().replace(sums.read_text()[0], "0" if
                                                 sums.read_text()[0] != "0" else "1", 1))
        tampered = self.gpg(self.user, "--status-fd", "1", "--verify", str(signature),
                            str(sums), check=False)
        self.assertNotEqual(tampered.returncode, 0)
        self.assertIn("BADSIG", tampered.stdout)

    def test_without_a_key_named_it_fails(self):
        sums = self.work / "SHA256SUMS-unsigned"
        sums.write_text("0" * 64 + "  file\n")
        result = subprocess.run(["bash", str(SOURCE / "scripts" / "sign-checksums.sh"),
                                 str(sums)], env=dict(os.environ, QUILLET_GPG_KEY=""),
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertFalse(Path(str(sums) + ".asc").exists())


if __name__ == "__main__":
    unittest.main()
