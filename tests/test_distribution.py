"""End to end: what a packager and a first user meet. --version and --help
of both programs without a terminal; the bash completion of vantrex-tool
through bash itself; the build configured with GoogleTest and with the
document libraries pretended absent, each building what it should; and the
Debian package made by cpack, checked by lintian, installed with dpkg -i,
used, and removed with dpkg -r, leaving the system as it was (as root
only)."""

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
COMPLETION = os.path.join(ROOT, "packaging", "vantrex-tool.bash")
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
DATA = lbn([1, 4, 0, 0], 15, [w for r in range(40) for w in (40 + r, 700 - r)])


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(Vantrex VERSION ([0-9.]+)", f.read()).group(1)


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, stdin=subprocess.DEVNULL, timeout=300,
                          **kwargs)


class VersionAndHelp(unittest.TestCase):
    def test_version_of_both_programs(self):
        for binary, name in ((vxterm.vantrex_bin(), "vantrex"), (vxterm.tool_bin(), "vantrex-tool")):
            vxterm.require_binary(binary)
            for word in ("--version", "-V"):
                with self.subTest(name=name, word=word):
                    p = run([binary, word])
                    self.assertEqual((p.returncode, p.stdout.decode(), p.stderr),
                                     (0, f"{name} {project_version()}\n", b""))

    def test_help_of_the_program_names_every_word(self):
        vxterm.require_binary(vxterm.vantrex_bin())
        for word in ("--help", "-h"):
            p = run([vxterm.vantrex_bin(), word])
            self.assertEqual(p.returncode, 0)
            text = p.stdout.decode()
            named = re.findall(r"^  (\S+(?:, \S+)?)  ", text.split("Environment:")[0], re.M)
            self.assertEqual(named, ["1, 2", "d", "r", "r+", "f", "bN", "mN", "x", "-h, --help",
                                     "-V, --version"])
            for variable in ("VANTREX_COM1", "VANTREX_COM2", "VANTREX_PRN"):
                self.assertIn(variable, text)
        # A word it does not know still gets the usage screen and status 1.
        with vxterm.Terminal([vxterm.vantrex_bin(), "-x"]) as term:
            term.wait_for_text("'VANTREX' can take command line parameters as listed below.")
            term.send_keys("Enter")
            self.assertEqual(term.wait_exit(), 1)

    def test_the_tools_subcommands_line_up(self):
        vxterm.require_binary(vxterm.tool_bin())
        p = run([vxterm.tool_bin(), "--help"])
        lines = p.stdout.decode().split("subcommands:\n")[1].split("\n\n")[0].splitlines()
        self.assertGreaterEqual(len(lines), 7)
        starts = {len(m.group(1)) for m in (re.match(r"(  \S+ +)\S", line) for line in lines)}
        self.assertEqual(len(starts), 1, lines)


@unittest.skipUnless(shutil.which("bash") and os.path.isfile(BASH_COMPLETION),
                     "needs bash and bash-completion")
class Completion(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vx-completion-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        for name in ("A.LBN", "b.lbn", "c.txt"):
            open(os.path.join(self.folder, name), "w").close()
        os.mkdir(os.path.join(self.folder, "sub"))

    def complete(self, line):
        """What bash offers for the line, completed at its end, as the
        shell's programmable completion calls the function."""
        script = f"""
            source {BASH_COMPLETION}
            source {COMPLETION}
            line=$1
            read -ra COMP_WORDS <<< "$line"
            [[ $line == *" " ]] && COMP_WORDS+=("")
            COMP_LINE=$line COMP_POINT=${{#line}} COMP_CWORD=$((${{#COMP_WORDS[@]}} - 1))
            complete -p vantrex-tool >/dev/null || exit 3
            _vantrex_tool vantrex-tool "${{COMP_WORDS[COMP_CWORD]}}" \
              "${{COMP_WORDS[COMP_CWORD-1]}}"
            printf '%s\\n' "${{COMPREPLY[@]}}"
        """
        p = run(["bash", "-c", script, "bash", line], cwd=self.folder)
        self.assertEqual(p.returncode, 0, p.stderr)
        return sorted(w for w in p.stdout.decode().split("\n") if w)

    def test_subcommands_options_values_and_files(self):
        cases = [
            ("vantrex-tool ", ["--help", "--version", "export", "info", "plot", "ports",
                               "receive", "report", "simulate"]),
            ("vantrex-tool re", ["receive", "report"]),
            ("vantrex-tool export --f", ["--format"]),
            ("vantrex-tool export --format ", ["csv", "txt", "wks", "xlsx"]),
            ("vantrex-tool plot --format p", ["png"]),
            ("vantrex-tool report --paper ", ["a4", "letter"]),
            ("vantrex-tool info --tz n", ["none"]),
            ("vantrex-tool info --tz Europe/Berl", ["Europe/Berlin"]),
            ("vantrex-tool info --tz Europ", ["Europe/"]),
            ("vantrex-tool info ", ["A.LBN", "b.lbn", "sub"]),
            ("vantrex-tool export --format csv -d ", ["sub"]),
            ("vantrex-tool simulate --from ", ["A.LBN", "b.lbn", "sub"]),
            ("vantrex-tool info --limits ", []),
        ]
        for line, offered in cases:
            with self.subTest(line=line):
                self.assertEqual(self.complete(line), offered)

    def test_each_subcommands_options_are_its_help_s(self):
        vxterm.require_binary(vxterm.tool_bin())
        for sub in ("simulate", "info", "export", "plot", "report", "receive", "ports"):
            with self.subTest(sub=sub):
                help_text = run([vxterm.tool_bin(), sub, "--help"]).stdout.decode()
                listed = set(re.findall(r"^ +(?:(-[a-z]), )?(--[a-z][a-z-]*)", help_text, re.M))
                listed = {o for pair in listed for o in pair if o} | {"--help"}
                mentioned = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*|-[od])\b", help_text))
                offered = set(self.complete(f"vantrex-tool {sub} -"))
                self.assertEqual(listed - offered, set())
                self.assertEqual(offered - mentioned - {"--help"}, set())


@unittest.skipUnless(shutil.which("cmake"), "needs cmake")
class Builds(unittest.TestCase):
    """The build with optional libraries pretended absent, at -O0 and only
    the targets that show the difference, to keep it quick."""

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

    def test_without_the_document_libraries(self):
        folder, status, out = self.configure("-DVANTREX_PRETEND_ABSENT=cairo", "-DVANTREX_TESTS=ON")
        self.assertNotEqual(status, 0)
        self.assertIn("libcairo2-dev", out)
        folder, status, out = self.configure("-DVANTREX_PRETEND_ABSENT=cairo", "-DVANTREX_DOCUMENTS=ON")
        self.assertNotEqual(status, 0)
        self.assertIn("libcairo2-dev", out)

        folder, status, out = self.configure("-DVANTREX_PRETEND_ABSENT=cairo")
        self.assertEqual(status, 0, out)
        self.assertIn("Not building the documents of vantrex-tool", out)
        self.assertIn("Not building the tests", out)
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
        p = run([tool, "export", "--format", "csv", data])
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(p.stdout.startswith(b"Record,Time,"))

        prefix = os.path.join(folder, "prefix")
        p = run(["cmake", "--install", folder, "--prefix", prefix])
        self.assertEqual(p.returncode, 0, p.stderr)
        installed = {os.path.relpath(f, prefix)
                     for f in glob.glob(prefix + "/**", recursive=True) if os.path.isfile(f)}
        self.assertIn("bin/vantrex-tool", installed)
        self.assertIn("share/man/man1/vantrex-tool.1", installed)
        self.assertFalse([f for f in installed if f.startswith("libexec/")], installed)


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


def tree(*folders):
    """Every path under the folders, for seeing that nothing is left."""
    paths = set()
    for folder in folders:
        for base, dirs, files in os.walk(folder):
            paths.update(os.path.join(base, n) for n in dirs + files)
    return paths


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
        if shutil.which("lintian"):
            p = run(["lintian", deb])
            errors = [line for line in p.stdout.decode().splitlines() if line.startswith("E:")]
            self.assertEqual(errors, [])

    def test_install_use_and_remove(self):
        deb = self.make_package()
        watched = ["/usr/bin", "/usr/libexec", "/usr/share/man/man1", "/usr/share/doc",
                   "/usr/share/bash-completion/completions"]
        before = tree(*watched), dpkg_status("vantrex")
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
        self.assertEqual((tree(*watched), dpkg_status("vantrex")), before)


if __name__ == "__main__":
    unittest.main()
