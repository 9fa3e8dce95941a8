"""The Debian changelog and the metainfo's releases written from CHANGELOG.md.

Runs cmake/release_notes.py, as the build does, on small changelogs, and reads what it writes
with Debian's own changelog parser, an XML parser and the AppStream validator.
"""

import re
import subprocess
import sys
import tempfile
import textwrap
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
SCRIPT = SOURCE / "cmake" / "release_notes.py"
TEMPLATE = SOURCE / "resources" / "org.quillet.Quillet.metainfo.xml.in"
MAINTAINER = "The Quillet developers <developers@quillet.org>"

TWO_RELEASES = textwrap.dedent("""\
    # Changelog

    Some words about this file.

    ## [Unreleased]

    ### Added
    - Something not yet released.

    ## [1.1.0] - 2027-03-01

    ### Fixed
    - Data loss: a table of 100 pairs lost its last pair when a name held `<`, `&` or `>`,
      which is an item long enough to be wrapped in the Debian changelog, more than once, and
      a word that stays whole: /home/someone/rates/a/rather/long/path/that/is/not/broken.cfg.

    ### Changed
    - The [list](https://quillet.org/list) is taller.

    ## [1.0.0] - 2026-12-15

    ### Added
    - The first release.

    [1.0.0]: https://quillet.org/1.0.0
    """)


class ReleaseNotes(unittest.TestCase):
    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="quillet-release-notes-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.work)])

    def generate(self, changelog_text, version):
        changelog = self.work / "CHANGELOG.md"
        changelog.write_text(changelog_text)
        for name in ("changelog", "metainfo.xml"):
            (self.work / name).unlink(missing_ok=True)
        return subprocess.run(
            [sys.executable, str(SCRIPT), "--changelog", str(changelog), "--version", version,
             "--maintainer", MAINTAINER, "--debian", str(self.work / "changelog"),
             "--metainfo-template", str(TEMPLATE),
             "--metainfo", str(self.work / "metainfo.xml")],
            capture_output=True, text=True, timeout=60)

    def debian_entries(self):
        """Version and date of each entry, as Debian's own parser reads them; it warns of
        nothing."""
        parsed = subprocess.run(
            ["dpkg-parsechangelog", "-l", str(self.work / "changelog"), "--all",
             "--format", "rfc822"], check=True, capture_output=True, text=True, timeout=60)
        self.assertEqual(parsed.stderr, "")
        return list(zip(re.findall(r"(?m)^Version: (.*)$", parsed.stdout),
                        re.findall(r"(?m)^Date: (.*)$", parsed.stdout)))

    def metainfo_releases(self):
        root = ElementTree.parse(self.work / "metainfo.xml").getroot()
        return root.find("releases").findall("release")

    def test_released_versions_newest_first_in_both(self):
        result = self.generate(TWO_RELEASES, "1.1.0")
        self.assertEqual(result.returncode, 0, result.stderr)

        debian = (self.work / "changelog").read_text()
        self.assertNotIn("not yet released", debian)
        self.assertEqual(re.findall(r"(?m)^quillet \((\S+)\) unstable; urgency=medium$", debian),
                         ["1.1.0", "1.0.0"])
        self.assertEqual(re.findall(r"(?m)^ -- (.*)  .*$", debian), [MAINTAINER] * 2)
        self.assertEqual(self.debian_entries(),
                         [("1.1.0", "Mon, 01 Mar 2027 12:00:00 +0000"),
                          ("1.0.0", "Tue, 15 Dec 2026 12:00:00 +0000")])
        self.assertEqual([line for line in debian.splitlines()
                          if len(line) > 80 and not line.startswith(" -- ")], [])
        self.assertIn("    - Data loss: a table of 100 pairs lost its last pair when a name held <,",
                      debian)
        self.assertIn("/home/someone/rates/a/rather/long/path/that/is/not/broken.cfg.", debian)
        self.assertIn("    - The list is taller.", debian)

        releases = self.metainfo_releases()
        self.assertEqual([(r.get("version"), r.get("date")) for r in releases],
                         [("1.1.0", "2027-03-01"), ("1.0.0", "2026-12-15")])
        fixed = releases[0].find("description").findall("ul")[0].find("li")
        self.assertEqual([code.text for code in fixed.findall("code")], ["<", "&", ">"])
        self.assertEqual(releases[0].find("description").find("p").text, "Fixed:")
        validated = subprocess.run(["appstreamcli", "validate", "--no-net",
                                    str(self.work / "metainfo.xml")],
                                   capture_output=True, text=True, timeout=60)
        self.assertEqual(validated.returncode, 0, validated.stdout + validated.stderr)

    def test_refused_changelogs(self):
        released = "## [1.0.0] - 2026-12-15\n\n### Added\n- The first release.\n"
        cases = [
            ("another version than the build's", released, "2.0.0", "the build makes 2.0.0"),
            ("only unreleased changes", "## [Unreleased]\n\n### Added\n- Soon.\n", "1.0.0",
             "no released version"),
            ("older version above a newer one",
             released + "\n## [1.1.0] - 2027-03-01\n\n### Added\n- More.\n", "1.0.0",
             "newest first"),
            ("a later version dated earlier",
             "## [1.1.0] - 2026-01-01\n\n### Added\n- More.\n\n" + released, "1.1.0",
             "newest first"),
            ("a heading without a date", "## [1.0.0]\n\n### Added\n- x\n", "1.0.0",
             "version heading"),
            ("no such day", "## [1.0.0] - 2026-02-30\n\n### Added\n- x\n", "1.0.0",
             "no such date"),
            ("an unknown kind of change", "## [1.0.0] - 2026-12-15\n\n### Improved\n- x\n",
             "1.0.0", "kind of change is one of"),
            ("an item outside a kind of change", "## [1.0.0] - 2026-12-15\n\n- x\n", "1.0.0",
             "belongs under a kind of change"),
            ("prose inside a version",
             "## [1.0.0] - 2026-12-15\n\nA fine release.\n\n### Added\n- x\n", "1.0.0",
             "inside a version"),
            ("a nested item", released + "  - nested\n", "1.0.0", "do not nest"),
            ("a version with no change", "## [1.0.0] - 2026-12-15\n\n### Added\n", "1.0.0",
             "lists no change"),
            ("an unclosed code mark",
             "## [1.0.0] - 2026-12-15\n\n### Added\n- The `quillet.cfg file.\n", "1.0.0",
             "not closed"),
        ]
        for name, text, version, message in cases:
            with self.subTest(name):
                result = self.generate(text, version)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
