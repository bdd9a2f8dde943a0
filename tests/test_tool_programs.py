"""End to end: vantrex-tool and vantrex-tool-documents, the program that runs
its document commands. Installed into a temporary prefix, the tool finds it
in libexec/vantrex and nowhere else (not on PATH); copied alone, the tool
still runs its other commands and says plainly that the documents program
is missing; and the tool itself loads neither cairo nor libxlsxwriter, and
opens libcrypto, libsqlite3, libpq and libcurl only when a command first
calls them."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

import vxterm
from lbnfile import lbn

DATA = lbn([1, 0, 0, 0], 1, [200 + r for r in range(20)])


class ToolProgramsTest(unittest.TestCase):
    def setUp(self):
        self.tool = vxterm.tool_bin()
        vxterm.require_binary(self.tool)
        self.folder = tempfile.mkdtemp(prefix="vx-programs-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.data = os.path.join(self.folder, "DATA.LBN")
        with open(self.data, "wb") as f:
            f.write(DATA)

    def run_tool(self, tool, *args, env=None):
        return subprocess.run([tool, *args], capture_output=True, timeout=60, env=env,
                              cwd=self.folder)

    # (words, the output file) of each command that runs in the documents
    # program.
    def document_commands(self):
        out = os.path.join(self.folder, "out")
        return [(["plot", self.data, "--format", "svg", "-o", out + ".svg"], out + ".svg"),
                (["report", self.data, "-o", out + ".pdf"], out + ".pdf"),
                (["export", "--format", "xlsx", self.data, "-o", out + ".xlsx"], out + ".xlsx")]

    def test_installed_tool_runs_the_documents_program_beside_it_not_on_path(self):
        build = vxterm.build_dir()
        cmake = shutil.which("cmake")
        if not build or not cmake:
            self.skipTest("needs VANTREX_BUILD and cmake")
        prefix = os.path.join(self.folder, "prefix")
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       capture_output=True, timeout=120)
        self.assertTrue(os.path.isfile(
            os.path.join(prefix, "libexec", "vantrex", "vantrex-tool-documents")))
        # A program of the same name on PATH that would leave a mark.
        decoy_dir = os.path.join(self.folder, "decoy")
        os.mkdir(decoy_dir)
        mark = os.path.join(self.folder, "decoy-ran")
        decoy = os.path.join(decoy_dir, "vantrex-tool-documents")
        with open(decoy, "w") as f:
            f.write("#!/bin/sh\ntouch %s\nexit 0\n" % mark)
        os.chmod(decoy, stat.S_IRWXU)
        env = dict(os.environ, PATH=decoy_dir + os.pathsep + os.environ.get("PATH", ""))
        tool = os.path.join(prefix, "bin", "vantrex-tool")
        for words, out in self.document_commands():
            with self.subTest(words[0]):
                p = self.run_tool(tool, *words, env=env)
                self.assertEqual(p.returncode, 0, p.stderr)
                self.assertGreater(os.path.getsize(out), 0)
        self.assertFalse(os.path.exists(mark))

    def test_tool_alone_says_the_documents_program_is_missing(self):
        alone = os.path.join(self.folder, "alone")
        os.mkdir(alone)
        tool = os.path.join(alone, "vantrex-tool")
        shutil.copy2(self.tool, tool)
        for words, out in self.document_commands():
            with self.subTest(words[0]):
                p = self.run_tool(tool, *words)
                self.assertEqual(p.returncode, 1)
                self.assertIn(b"vantrex-tool %s: needs vantrex-tool-documents" % words[0].encode(),
                              p.stderr)
                self.assertIn(b"libexec/vantrex/vantrex-tool-documents", p.stderr)
                self.assertFalse(os.path.exists(out))
        # Usage errors and the other commands need no documents program.
        p = self.run_tool(tool, "export", "--format", "xlsx")
        self.assertEqual(p.returncode, 2)
        self.assertIn(b"name at least one data file", p.stderr)
        txt = os.path.join(self.folder, "out.txt")
        p = self.run_tool(tool, "export", "--format", "txt", self.data, "-o", txt)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertGreater(os.path.getsize(txt), 0)
        self.assertEqual(self.run_tool(tool, "info", "--json", self.data).returncode, 0)

    def test_tool_loads_neither_cairo_nor_xlsxwriter(self):
        readelf = shutil.which("readelf")
        if not readelf:
            self.skipTest("needs readelf")
        needed = subprocess.run([readelf, "-d", self.tool], capture_output=True, check=True,
                                timeout=30).stdout
        self.assertIn(b"NEEDED", needed)
        self.assertNotIn(b"cairo", needed)
        self.assertNotIn(b"xlsxwriter", needed)

    def test_libraries_opened_at_first_use_are_opened_only_then(self):
        # The loader's own account of each file it opens (glibc's LD_DEBUG).
        def opened(*args):
            env = dict(os.environ, LD_DEBUG="files")
            p = self.run_tool(self.tool, *args, env=env)
            self.assertEqual(p.returncode, 0, p.stderr)
            return {lib for lib in ("libcrypto", "libsqlite3", "libpq", "libcurl")
                    if ("file=%s." % lib).encode() in p.stderr}

        txt = os.path.join(self.folder, "out.txt")
        self.assertEqual(opened("export", "--format", "txt", self.data, "-o", txt), set())
        # info shows the file's SHA-256: libcrypto, and nothing else.
        self.assertEqual(opened("info", self.data), {"libcrypto"})


if __name__ == "__main__":
    unittest.main()
