"""End to end: the build as packagers configure it, with GoogleTest, the
document libraries and libcurl pretended absent (VANTREX_PRETEND_ABSENT), each
building what it should, and an explicit ON failing with the packages to
install. Built at -O0 and only the targets that show the difference, to
keep it quick."""

import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from lbnfile import lbn

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = lbn([1, 4, 0, 0], 15, [w for r in range(40) for w in (40 + r, 700 - r)])


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, stdin=subprocess.DEVNULL, timeout=300,
                          **kwargs)


@unittest.skipUnless(shutil.which("cmake"), "needs cmake")
class Builds(unittest.TestCase):
    def configure(self, *options):
        folder = tempfile.mkdtemp(prefix="vx-build-")
        self.addCleanup(shutil.rmtree, folder, True)
        p = run(["cmake", "-S", ROOT, "-B", folder, *options])
        return folder, p.returncode, (p.stdout + p.stderr).decode()

    def targets(self, folder):
        return run(["cmake", "--build", folder, "--target", "help"]).stdout.decode()

    def test_without_googletest(self):
        folder, status, out = self.configure("-DVANTREX_PRETEND_ABSENT=GTest")
        self.assertEqual(status, 0, out)
        self.assertIn("Not building the tests (install libgtest-dev libgmock-dev)", out)
        targets = self.targets(folder)
        for target in ("vantrex", "vantrex-tool", "vantrex-tool-documents"):
            self.assertIn(f"... {target}\n", targets)
        self.assertNotIn("_test", targets)
        p = run(["cmake", "--build", folder, "-j4", "--target", "vx_documents"])
        self.assertEqual(p.returncode, 0, p.stdout.decode()[-3000:] + p.stderr.decode())
        folder, status, out = self.configure("-DVANTREX_PRETEND_ABSENT=GTest",
                                             "-DVANTREX_TESTS=ON")
        self.assertNotEqual(status, 0)
        self.assertIn("libgtest-dev", out)

    def test_an_archive_back_end_asked_for_without_its_library(self):
        for absent, option, package in (("sqlite3", "-DVANTREX_SQLITE=ON", "libsqlite3-dev"),
                                        ("libpq", "-DVANTREX_POSTGRESQL=ON", "libpq-dev")):
            with self.subTest(option=option):
                folder, status, out = self.configure(f"-DVANTREX_PRETEND_ABSENT={absent}", option)
                self.assertNotEqual(status, 0)
                self.assertIn(package, out)
    def test_mail_needs_libcurl_when_asked_for(self):
        folder, status, out = self.configure("-DVANTREX_PRETEND_ABSENT=CURL", "-DVANTREX_MAIL=ON")
        self.assertNotEqual(status, 0)
        self.assertIn("libcurl4-openssl-dev", out)

    def test_without_the_document_libraries(self):
        folder, status, out = self.configure("-DVANTREX_PRETEND_ABSENT=cairo", "-DVANTREX_TESTS=ON")
        self.assertNotEqual(status, 0)
        self.assertIn("libcairo2-dev", out)
        folder, status, out = self.configure("-DVANTREX_PRETEND_ABSENT=cairo", "-DVANTREX_DOCUMENTS=ON")
        self.assertNotEqual(status, 0)
        self.assertIn("libcairo2-dev", out)

        # The archive's back ends, the hash and the station's mail are left out of the same
        # build.
        folder, status, out = self.configure(
            "-DVANTREX_PRETEND_ABSENT=cairo;sqlite3;libpq;CURL;libcrypto;zlib")
        self.assertEqual(status, 0, out)
        self.assertIn("Not building the documents of vantrex-tool", out)
        self.assertIn("Not building the archive's SQLite back end (install libsqlite3-dev", out)
        self.assertIn("Not building the archive's PostgreSQL back end (install libpq-dev", out)
        self.assertIn("Not building the tests", out)
        self.assertIn("Not building the station's mail (install libcurl4-openssl-dev)", out)
        p = run(["cmake", "--build", folder, "-j4", "--target", "vantrex", "vantrex-tool",
                 "changelog"])
        self.assertEqual(p.returncode, 0, p.stdout.decode()[-3000:] + p.stderr.decode())
        self.assertNotIn("vantrex-tool-documents", self.targets(folder))

        tool = os.path.join(folder, "tools", "vantrex-tool")
        data = os.path.join(folder, "DATA.LBN")
        with open(data, "wb") as f:
            f.write(DATA)
        out = os.path.join(folder, "out")
        for words in (["plot", data, "--format", "svg", "-o", out],
                      ["report", data, "-o", out],
                      ["export", "--format", "xlsx", data, "-o", out],
                      ["info", "--json", data]):
            with self.subTest(words=words[:2]):
                p = run([tool, *words])
                self.assertEqual(p.returncode, 2)
                self.assertIn(b"built without document support", p.stderr)
                self.assertFalse(os.path.exists(out))
        for url in (os.path.join(folder, "a.sqlite"), "postgresql:///x?host=/nonexistent"):
            with self.subTest(url=url):
                p = run([tool, "archive", "list", "--archive", url])
                self.assertEqual(p.returncode, 1)
                self.assertIn(b"the archive is not built", p.stderr)
        self.assertFalse(os.path.exists(os.path.join(folder, "a.sqlite")))
        p = run([tool, "export", "--format", "csv", data])
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(p.stdout.startswith(b"Record,Time,"))
        station = [tool, "station", "--port", os.path.join(folder, "line"), "--dir", folder]
        for words, reason in ((["--mail-to", "a@b.example", "--smtp", "smtp://127.0.0.1:25"],
                               b"--mail-to: built without mail support"),
                              (["--on-alarm", "true"], b"--on-alarm: built without document"),
                              (["--json-log"], b"--json-log: built without document")):
            with self.subTest(words=words[0]):
                p = run(station + words)
                self.assertEqual(p.returncode, 2)
                self.assertIn(reason, p.stderr)
        p = run(["ldd", tool])
        self.assertNotIn(b"libcurl", p.stdout)

        prefix = os.path.join(folder, "prefix")
        p = run(["cmake", "--install", folder, "--prefix", prefix])
        self.assertEqual(p.returncode, 0, p.stderr)
        installed = {os.path.relpath(f, prefix)
                     for f in glob.glob(prefix + "/**", recursive=True) if os.path.isfile(f)}
        self.assertIn("bin/vantrex-tool", installed)
        self.assertIn("share/man/man1/vantrex-tool.1", installed)
        self.assertFalse([f for f in installed if f.startswith("libexec/")], installed)


if __name__ == "__main__":
    unittest.main()
