"""The Debian package, as a person installs and starts it.

Builds the package from the build tree with CPack, checks its metadata and contents, starts
the program unpacked from it, and (as root, when the package is not installed already)
installs it with apt, starts it from its menu entry and from the command line, and removes
it again.
"""

import datetime
import gzip
import io
import os
import re
import shlex
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from quillet_e2e import MAIN_TITLE, PLACEHOLDER, QuilletTestCase  # noqa: E402

SOURCE = Path(__file__).resolve().parents[2]
APP_ID = "org.quillet.Quillet"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=300,
                          **options)


def build_version():
    """What cmake/version.py says of this source: version, release, commit, time, ..."""
    lines = run(sys.executable, str(SOURCE / "cmake" / "version.py"), str(SOURCE)).stdout
    return dict(line.split("=", 1) for line in lines.splitlines())


def commit_date():
    """The time every packed file gets: from git in a checkout, from the source archive's
    cmake/commit-date without one."""
    env = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
    return int(run("bash", str(SOURCE / "cmake" / "source-date-epoch.sh"), str(SOURCE),
                   env=env).stdout)


def desktop_exec(desktop_file):
    """The arguments of a desktop entry's Exec key, unescaped as a launcher does: first the
    file's string escapes, then the Exec quoting, where a backslash inside double quotes
    escapes a double quote, backquote, dollar sign or backslash."""
    for line in Path(desktop_file).read_text().splitlines():
        if line.startswith("Exec="):
            value = line[len("Exec="):].replace("\\\\", "\\")
            break
    else:
        raise AssertionError("no Exec key in " + str(desktop_file))
    arguments, current, quoted, started, i = [], "", False, False, 0
    while i < len(value):
        c = value[i]
        if quoted and c == "\\" and i + 1 < len(value) and value[i + 1] in '"`$\\':
            current += value[i + 1]
            i += 1
        elif c == '"':
            quoted, started = not quoted, True
        elif c == " " and not quoted:
            if current or started:
                arguments.append(current)
            current, started = "", False
        else:
            current += c
        i += 1
    if current or started:
        arguments.append(current)
    return arguments


def assert_debian_checker_finds_nothing(test, deb):
    """Errors and warnings of Debian's checker all count. Of the informational tags, which it
    hides by default, those on hardening count too (lazy binding and unfortified calls are
    only informational)."""
    result = subprocess.run(["lintian", "--display-info", "--fail-on", "warning", str(deb)],
                            capture_output=True, text=True, timeout=600)
    test.assertEqual(result.returncode, 0, result.stdout + result.stderr)
    found = [line for line in result.stdout.splitlines()
             if not line.startswith("I: ") or "hardening" in line]
    test.assertEqual(found, [], result.stdout)


class Package(QuilletTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        build = Path(os.environ["QUILLET_BUILD_DIR"])
        cls.package_dir = Path(tempfile.mkdtemp(prefix="quillet-package-"))
        # Packed with a umask that leaves folders group-writable, which must not reach the
        # package (Debian's checker would see it).
        run("cpack", "-G", "DEB", "--config", str(build / "CPackConfig.cmake"),
            "-B", str(cls.package_dir), cwd=build, preexec_fn=lambda: os.umask(0o002))
        debs = list(cls.package_dir.glob("quillet_*.deb"))
        if len(debs) != 1:
            raise AssertionError(f"expected one package, found {debs}")
        cls.deb = debs[0]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.package_dir, ignore_errors=True)

    def start_command(self, command, home_dir):
        """Starts a command line as a launcher does, with the given home directory."""
        return self.start(*command[1:], binary=shutil.which(command[0]),
                          env={"HOME": str(home_dir)})

    def test_metadata_is_valid(self):
        root = self.work / "metadata"
        run("dpkg-deb", "-x", str(self.deb), str(root))
        run("desktop-file-validate", str(root / f"usr/share/applications/{APP_ID}.desktop"))
        run("appstreamcli", "validate", "--no-net",
            str(root / f"usr/share/metainfo/{APP_ID}.metainfo.xml"))

    def test_contents_and_dependencies(self):
        depends = run("dpkg-deb", "-f", str(self.deb), "Depends").stdout
        for needed in ("libqt6widgets6", "libqt6gui6", "qt6-qpa-plugins", "fonts-liberation"):
            self.assertIn(needed, depends)
        listing = run("dpkg-deb", "-c", str(self.deb)).stdout
        self.assertIn("./usr/bin/quillet -> ../lib/quillet/quillet", listing)
        expected = ["./usr/lib/quillet/quillet", "./usr/lib/quillet/quillet.doc",
                    "./usr/lib/quillet/quillet.ico",
                    f"./usr/share/applications/{APP_ID}.desktop",
                    f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
                    f"./usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"]
        expected += [f"./usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES]
        expected += ["./usr/share/man/man1/quillet.1.gz", "./usr/share/doc/quillet/copyright",
                     "./usr/share/doc/quillet/changelog.gz"]
        for path in expected:
            self.assertIn(" " + path + "\n", listing + "\n")
        # Every file carries the commit's date, not the time it was built or packed.
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(self.deb)], check=True,
                              capture_output=True, timeout=300).stdout
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            self.assertEqual({member.mtime for member in archive.getmembers()},
                             {commit_date()})

    def test_debian_checker_finds_nothing(self):
        assert_debian_checker_finds_nothing(self, self.deb)

    def test_program_is_the_hardened_build(self):
        if not os.environ.get("QUILLET_CHECK_HARDENING"):
            self.skipTest("hardening is checked in builds with optimisation and debugging "
                          "information")
        root = self.work / "hardened"
        run("dpkg-deb", "-x", str(self.deb), str(root))
        # The packed program is stripped: the checker reads how it was compiled from the
        # build's own program, whose build ID it carries.
        result = subprocess.run(
            [sys.executable, str(SOURCE / "tests" / "hardening" / "check_hardening.py"),
             str(root / "usr/lib/quillet/quillet"), os.environ["QUILLET_BINARY"]],
            capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("same build ID as", result.stdout)

    def test_manual_licence_and_changelog_agree_with_the_package(self):
        root = self.work / "docs"
        run("dpkg-deb", "-x", str(self.deb), str(root))
        version = run("dpkg-deb", "-f", str(self.deb), "Version").stdout.strip()
        built = build_version()
        # The package, the program and the manual all carry the version of the build: a
        # release's, or a development build's, which names its commit.
        self.assertEqual(version, built["version"])
        self.assertEqual(run(str(root / "usr/bin/quillet"), "--version").stdout,
                         f"quillet {version}\n")
        if built["release"] == "0":
            self.assertRegex(version, rf"^{re.escape(built['project'])}\+git\d{{8}}\."
                                      rf"{built['commit'][:7]}$")

        manual = gzip.decompress((root / "usr/share/man/man1/quillet.1.gz").read_bytes())
        source_manual = (SOURCE / "resources" / "quillet.1").read_bytes()
        self.assertEqual(manual.replace(f'"Quillet {version}"'.encode(), b""),
                         re.sub(rb'"Quillet [^"]*"', b"", source_manual, count=1))
        self.assertIn(f'"Quillet {version}"', manual.decode())
        # Every option the program's own help names is in the manual, and so is every exit
        # code.
        help_text = run(str(root / "usr/lib/quillet/quillet"), "--help").stdout
        options = set(re.findall(r"(?<![\w-])--[a-z]*", help_text))
        self.assertEqual(options, {"--", "--help", "--version"})
        rendered = run("man", "-l", "-", input=manual.decode(),
                       env=dict(os.environ, MANWIDTH="200", MAN_KEEP_FORMATTING="")).stdout
        rendered = re.sub(".\b", "", rendered)
        for option in options:
            self.assertRegex(rendered, rf"(?m)^\s+{re.escape(option)}(\s|$)")
        exit_codes = re.findall(r"(?m)^ {7}(\d)\s", rendered.split("EXIT STATUS")[1])
        self.assertEqual(exit_codes, ["0", "1", "2", "3"])

        # The Debian changelog and the metainfo's releases list the released versions of
        # CHANGELOG.md with their dates, newest first, the package's own on top: a release's
        # is the newest there, a development build's comes above it, of its commit's time.
        released = re.findall(r"(?m)^## \[(\d[^\]]*)\] - (\S+)$",
                              (SOURCE / "CHANGELOG.md").read_text())
        self.assertEqual(released[0][0], built["project"])
        stamps = [str(int(datetime.datetime.fromisoformat(f"{date}T12:00:00+00:00").timestamp()))
                  for _, date in released]
        if built["release"] == "0":
            commit_day = datetime.datetime.fromtimestamp(int(built["time"]),
                                                         datetime.timezone.utc).date()
            released.insert(0, (version, commit_day.isoformat()))
            stamps.insert(0, built["time"])
        changelog = root / "changelog"
        changelog.write_bytes(
            gzip.decompress((root / "usr/share/doc/quillet/changelog.gz").read_bytes()))
        parsed = run("dpkg-parsechangelog", "-l", str(changelog), "--all", "--format", "rfc822")
        self.assertEqual(parsed.stderr, "")
        self.assertEqual(re.findall(r"(?m)^Version: (.*)$", parsed.stdout),
                         [version for version, _ in released])
        self.assertEqual(re.findall(r"(?m)^Timestamp: (.*)$", parsed.stdout), stamps)
        metainfo = (root / f"usr/share/metainfo/{APP_ID}.metainfo.xml").read_text()
        self.assertEqual(re.findall(r'<release version="([^"]*)" date="([^"]*)"', metainfo),
                         released)
        self.assertIn("<project_license>MIT</project_license>", metainfo)

        # The copyright file carries the licence of LICENSE word for word.
        licence = (SOURCE / "LICENSE").read_text().split("\n\n", 2)
        self.assertEqual(licence[0], "MIT License")
        self.assertEqual(licence[1], "Copyright (c) 2026 The Quillet developers")
        copyright_text = (root / "usr/share/doc/quillet/copyright").read_text()
        self.assertIn("Copyright: 2026 The Quillet developers\nLicense: Expat\n", copyright_text)
        stanza = copyright_text.split("\nLicense: Expat\n")[-1]
        self.assertEqual(
            "\n".join("" if line == " ." else line[1:] for line in stanza.splitlines()),
            licence[2].rstrip("\n"))

    def test_unpacked_program_starts_from_another_directory(self):
        root = self.work / "root"
        run("dpkg-deb", "-x", str(self.deb), str(root))
        # The document must be the one the program was built with, byte for byte.
        self.assertEqual((root / "usr/lib/quillet/quillet.doc").read_bytes(),
                         (SOURCE / "resources" / "quillet.doc").read_bytes())
        program, _ = self.start_main_window(binary=root / "usr" / "bin" / "quillet")
        self.shot("unpacked")
        self.x.key("alt+x")
        self.assert_exit(program, 0)
        # Made, and left alone: nothing more is written.
        self.assertEqual((self.start_dir / "quillet.cfg").read_bytes(), PLACEHOLDER * 8)
        self.assert_windows_seen([MAIN_TITLE])

    def test_install_start_and_remove(self):
        if os.geteuid() != 0:
            self.skipTest("installing a package needs root")
        if subprocess.run(["dpkg", "-s", "quillet"], capture_output=True).returncode == 0:
            self.skipTest("a quillet package is installed already; leaving it alone")
        run("apt-get", "install", "-y", "--no-install-recommends", str(self.deb),
            env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        try:
            installed = [Path(line) for line in run("dpkg", "-L", "quillet").stdout.splitlines()]
            files = [path for path in installed if path.is_file() or path.is_symlink()]
            self.assertIn(Path("/usr/bin/quillet"), files)
            desktop = Path(f"/usr/share/applications/{APP_ID}.desktop")
            self.assertTrue(desktop.is_file())
            self.assertTrue(Path(f"/usr/share/icons/hicolor/48x48/apps/{APP_ID}.png").is_file())

            # From the menu: the entry's own command, which starts in the home directory.
            home = self.work / "home"
            home.mkdir()
            command = desktop_exec(desktop)
            program = self.start_command(command, home_dir=home)
            self.x.focus(self.x.wait_for_window(MAIN_TITLE))
            self.shot("from-menu")
            self.x.key("alt+x")
            self.assert_exit(program, 0)
            self.assertEqual((home / "quillet.cfg").read_bytes(), PLACEHOLDER * 8)
            self.assertFalse((self.start_dir / "quillet.cfg").exists())

            # From a terminal: "quillet" on the PATH, in the current directory.
            program, _ = self.start_main_window(binary=Path(shutil.which("quillet")))
            self.x.key("alt+x")
            self.assert_exit(program, 0)
            self.assertEqual((self.start_dir / "quillet.cfg").read_bytes(), PLACEHOLDER * 8)
        finally:
            run("apt-get", "remove", "-y", "quillet",
                env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        # Nothing the package brought is left behind; the user's tables stay theirs.
        left = [str(path) for path in files if path.exists() or path.is_symlink()]
        self.assertEqual(left, [])
        self.assertTrue((home / "quillet.cfg").exists())


if __name__ == "__main__":
    unittest.main()
