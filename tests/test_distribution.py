"""End to end: what a first user meets beside the screens. --version and
--help of both programs without a terminal, the design's usage screen still
the answer to an unknown word, the tool's aligned subcommand list, and the
bash completion of vantrex-tool run by bash itself against each
subcommand's --help."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import vxterm

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMPLETION = os.path.join(ROOT, "packaging", "vantrex-tool.bash")
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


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
            ("vantrex-tool ", ["--help", "--version", "archive", "export", "info", "plot",
                               "ports", "receive", "report", "simulate", "station"]),
            ("vantrex-tool archive ", ["add", "downloads", "limits", "list", "log", "verify"]),
            ("vantrex-tool re", ["receive", "report"]),
            ("vantrex-tool export --f", ["--fahrenheit", "--format"]),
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
            ("vantrex-tool station --d", ["--daily", "--delay", "--dir"]),
            ("vantrex-tool station --dir ", ["sub"]),
        ]
        for line, offered in cases:
            with self.subTest(line=line):
                self.assertEqual(self.complete(line), offered)

    def test_each_subcommands_options_are_its_help_s(self):
        vxterm.require_binary(vxterm.tool_bin())
        for sub in ("simulate", "info", "export", "plot", "report", "receive", "ports", "station"):
            with self.subTest(sub=sub):
                help_text = run([vxterm.tool_bin(), sub, "--help"]).stdout.decode()
                listed = set(re.findall(r"^ +(?:(-[a-z]), )?(--[a-z][a-z-]*)", help_text, re.M))
                listed = {o for pair in listed for o in pair if o} | {"--help"}
                mentioned = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*|-[od])\b", help_text))
                offered = set(self.complete(f"vantrex-tool {sub} -"))
                self.assertEqual(listed - offered, set())
                self.assertEqual(offered - mentioned - {"--help"}, set())


if __name__ == "__main__":
    unittest.main()
