"""End to end: the Debian package made by cpack from the test build: every
installed file in it, its dependencies from the libraries, no lintian
error; installed with dpkg -i, used (--version, a report, the manual page),
and removed with dpkg -r, leaving the system as it was. As root only, and
never over a vantrex package that is installed already."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import vxterm
from lbnfile import lbn

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = lbn([1, 4, 0, 0], 15, [w for r in range(40) for w in (40 + r, 700 - r)])


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(Vantrex VERSION ([0-9.]+)", f.read()).group(1)


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, stdin=subprocess.DEVNULL, timeout=300,
                          **kwargs)


def dpkg_status(package):
    p = run(["dpkg-query", "-W", "-f=${Status}", package])
    return p.stdout.decode() if p.returncode == 0 else "unknown"


def dpkg(*args):
    """dpkg, waiting while another dpkg or apt holds the lock."""
    deadline = time.monotonic() + 120
    while True:
        p = run(["dpkg", *args])
        if p.returncode == 0 or b"lock" not in p.stderr or time.monotonic() > deadline:
            return p
        time.sleep(1)


@unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "installs a package: root only")
@unittest.skipUnless(shutil.which("cpack") and shutil.which("dpkg"), "needs cpack and dpkg")
class DebianPackage(unittest.TestCase):
    def setUp(self):
        self.build = vxterm.build_dir()
        if not self.build or not os.path.isfile(os.path.join(self.build, "CPackConfig.cmake")):
            self.skipTest("needs VANTREX_BUILD with CPack")
        if dpkg_status("vantrex").startswith("install"):
            self.skipTest("a vantrex package is installed already; it is left alone")
        self.folder = tempfile.mkdtemp(prefix="vx-deb-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def make_package(self):
        p = run(["cpack", "-G", "DEB", "-B", self.folder, "--config",
                 os.path.join(self.build, "CPackConfig.cmake")])
        self.assertEqual(p.returncode, 0, p.stdout.decode() + p.stderr.decode())
        arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
        deb = os.path.join(self.folder, f"vantrex_{project_version()}_{arch}.deb")
        self.assertTrue(os.path.isfile(deb), os.listdir(self.folder))
        return deb

    def test_package_holds_every_installed_file_and_lintian_finds_no_error(self):
        deb = self.make_package()
        listing = run(["dpkg-deb", "-c", deb]).stdout.decode()
        packaged = {line.split(" ./", 1)[1] for line in listing.splitlines()
                    if not line.startswith("d")}
        prefix = os.path.join(self.folder, "prefix")
        run(["cmake", "--install", self.build, "--prefix", prefix], check=True)
        installed = {os.path.relpath(f, prefix)
                     for f in glob.glob(prefix + "/**", recursive=True) if os.path.isfile(f)}
        # Debian keeps manual pages compressed.
        expected = {"usr/" + (f + ".gz" if re.search(r"/man/man\d/", f) else f)
                    for f in installed}
        self.assertEqual(packaged, expected)
        for path in ("usr/bin/vantrex", "usr/bin/vantrex-tool",
                     "usr/libexec/vantrex/vantrex-tool-documents",
                     "usr/share/man/man1/vantrex.1.gz", "usr/share/man/man1/vantrex-tool.1.gz",
                     "usr/share/doc/vantrex/copyright", "usr/share/doc/vantrex/changelog.gz",
                     "usr/share/bash-completion/completions/vantrex-tool"):
            self.assertIn(path, packaged)
        depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout.decode()
        for library in ("libc6", "libncursesw6", "libcairo2", "libxlsxwriter"):
            self.assertIn(library, depends)
        # Opened at first use, so named by the build rather than found by
        # dpkg-shlibdeps: libcrypto (libssl3) needed, the rest recommended.
        self.assertIn("libssl", depends)
        recommends = run(["dpkg-deb", "-f", deb, "Recommends"]).stdout.decode()
        for library in ("libsqlite3", "libpq", "libcurl"):
            self.assertIn(library, recommends)
        if shutil.which("lintian"):
            p = run(["lintian", deb])
            errors = [line for line in p.stdout.decode().splitlines() if line.startswith("E:")]
            self.assertEqual(errors, [])

    def test_install_use_and_remove(self):
        deb = self.make_package()
        # Every path of the package, folders too, as it is before: others
        # may install packages meanwhile, so only these are compared.
        listing = run(["dpkg-deb", "-c", deb]).stdout.decode()
        paths = [line.split(" ./", 1)[1].rstrip("/") for line in listing.splitlines()]
        paths = ["/" + p for p in paths if p]

        def state():
            return {p: os.path.lexists(p) for p in paths}, dpkg_status("vantrex")

        before = state()
        p = dpkg("-i", deb)
        self.addCleanup(lambda: dpkg_status("vantrex").startswith("install") and
                        dpkg("-r", "vantrex"))
        self.assertEqual(p.returncode, 0, p.stderr)

        p = run(["/usr/bin/vantrex-tool", "--version"])
        self.assertEqual(p.stdout.decode(), f"vantrex-tool {project_version()}\n")
        data = os.path.join(self.folder, "DATA.LBN")
        with open(data, "wb") as f:
            f.write(DATA)
        pdf = os.path.join(self.folder, "DATA.pdf")
        p = run(["/usr/bin/vantrex-tool", "report", data, "-o", pdf])
        self.assertEqual(p.returncode, 0, p.stderr)
        with open(pdf, "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")
        if shutil.which("man"):
            p = run(["man", "-w", "vantrex"])
            self.assertEqual(p.stdout.decode().strip(), "/usr/share/man/man1/vantrex.1.gz")

        p = dpkg("-r", "vantrex")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(state(), before)


if __name__ == "__main__":
    unittest.main()
