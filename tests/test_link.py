"""End to end: the program reads the logger over a pseudo-terminal made by
`vantrex-tool simulate` (VANTREX_COM1 names its link), in the read modes r f
and r+ f and from the main menu with the baud menu, and the aborting
messages of the link, Esc at any of them ending the read modes with status 1.
Also the simulator's own command line."""

import os
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import vxterm
from lbnfile import lbn


class Simulator:
    """vantrex-tool simulate on a pseudo-terminal published at `link`."""

    def __init__(self, link, *args):
        self.link = link
        self.proc = subprocess.Popen(
            [vxterm.tool_bin(), "simulate", "--pty-link", link, *args],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 10
        while not os.path.islink(link):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("simulator did not start: " + self.proc.stderr.read())
            time.sleep(0.01)

    def finish(self, timeout=20):
        """The exit status and the summary as a dict of its lines."""
        out, err = self.proc.communicate(timeout=timeout)
        summary = dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)
        summary["stderr"] = err
        return self.proc.returncode, summary

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.communicate()


class LinkTestCase(unittest.TestCase):
    def setUp(self):
        vxterm.require_binary(vxterm.vantrex_bin())
        vxterm.require_binary(vxterm.tool_bin())
        self.dir = tempfile.TemporaryDirectory(prefix="vx-link-")
        self.addCleanup(self.dir.cleanup)
        self.link = os.path.join(self.dir.name, "com1")
        self.work = os.path.join(self.dir.name, "work")
        os.mkdir(self.work)

    def simulator(self, *args):
        sim = Simulator(self.link, *args)
        self.addCleanup(sim.kill)
        return sim

    def vantrex(self, *words, env=None):
        term = vxterm.Terminal([vxterm.vantrex_bin(), *words], cwd=self.work,
                               env={"VANTREX_COM1": self.link, **(env or {})})
        self.addCleanup(term.close)
        return term

    def message(self, term, text):
        """Waits for a message box text: interior row 1 of the box (screen row
        20, columns 20 to 57) and the row below, where a long text goes on
        from its last whole word."""
        def shown():
            rows = term.text()
            return text in " ".join(r[20:58].strip() for r in rows[20:22])
        term.wait_for(shown, timeout=10, what="message " + text)


class ReadModes(LinkTestCase):
    def test_read_once_saves_the_file_under_the_loggers_name(self):
        sim = self.simulator("--name", "field", "--channels", "1,0,4", "--records", "120",
                             "--interval", "15")
        term = self.vantrex("r", "f")
        self.assertEqual(term.wait_exit(timeout=15), 0)
        status, summary = sim.finish()
        self.assertEqual(status, 0, summary)
        # Name, header, start, two data blocks; NAK for the end; the last ACK.
        self.assertEqual(summary["answers"], "AAAAANA")
        self.assertEqual(os.listdir(self.work), ["FIELD.LBN"])
        with open(os.path.join(self.work, "FIELD.LBN"), "rb") as f:
            saved = f.read()
        self.assertEqual(saved[:4], bytes([1, 0, 4, 0]))
        self.assertEqual(struct.unpack(">hBB", saved[4:8]), (15, 0, 0))
        self.assertEqual(tuple(saved[11:17]), (91, 5, 4, 12, 0, 0))
        words = struct.unpack(">%dH" % ((len(saved) - 19) // 2), saved[19:])
        self.assertEqual(len(words), 241)  # 120 records of two channels, the marker
        self.assertEqual(words[-1], 0xD0D0)

    def test_read_repeatedly_takes_two_files_in_a_row(self):
        source = os.path.join(self.dir.name, "source")
        os.mkdir(source)
        files = {"FIRST": lbn([1, 0, 0, 0], 1, range(100, 400)),
                 "SECOND": lbn([0, 5, 6, 0], 30, range(1000, 1100), in_seconds=True)}
        for name, data in files.items():
            with open(os.path.join(source, name.lower() + ".lbn"), "wb") as f:
                f.write(data)
        sim = self.simulator("--from", os.path.join(source, "first.lbn"),
                             "--from", os.path.join(source, "second.lbn"))
        term = self.vantrex("r+", "f")
        status, summary = sim.finish()
        self.assertEqual(status, 0, summary)
        self.assertEqual(summary["files"].split()[0], "2")
        self.assertEqual(summary["answers"], "AAAAAANA" + "AAAANA")
        # The simulator has gone with its line: the third read finds it hung up.
        self.message(term, "failed: line hung up")
        for name, data in files.items():
            with open(os.path.join(self.work, name + ".LBN"), "rb") as f:
                self.assertEqual(f.read(), data, name)
        term.send_keys("Escape")
        self.assertEqual(term.wait_exit(timeout=10), 1)

    def test_esc_at_each_aborting_message_ends_the_read_mode_with_status_1(self):
        cases = [
            (["--type", "20", "--timeout", "1"], "Binary File only"),
            (["--bad-checksum", "12", "--bad-block", "3", "--timeout", "1"],
             "Transmission error -1"),
            (["--hangup-after", "4"], "failed: line hung up"),
        ]
        for args, text in cases:
            with self.subTest(text=text):
                sim = self.simulator(*args)
                term = self.vantrex("r")
                self.message(term, text)
                term.send_keys("Escape")
                self.assertEqual(term.wait_exit(timeout=10), 1)
                sim.finish()
                self.assertEqual(os.listdir(self.work), [])

    def test_a_missing_device_is_named_and_another_key_retries_the_read(self):
        term = self.vantrex("r", env={"VANTREX_COM1": "/nonexistent/ttyUSB7"})
        self.message(term, "Cannot open /nonexistent/ttyUSB7: no")
        term.type_text(" ")  # not Esc: the read mode starts the read again, which fails again
        self.message(term, "Cannot open /nonexistent/ttyUSB7: no")
        term.send_keys("Escape")
        self.assertEqual(term.wait_exit(timeout=10), 1)


class MainMenu(LinkTestCase):
    def test_baud_menu_reprograms_the_line_and_a_key_abandons_an_idle_read(self):
        sim = self.simulator("--silence-after", "0", "--silence", "30")
        term = self.vantrex("1")
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        term.type_text("b")
        term.wait_for_text("Baud Rate", timeout=10)
        term.type_text("3")  # 300
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        term.type_text("r")
        term.wait_for_text("Waiting for data on serial port 1 at 300 Baud.", timeout=10)
        fd = os.open(self.link, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            attrs = termios.tcgetattr(fd)
        finally:
            os.close(fd)
        self.assertEqual(attrs[5], termios.B300)
        self.assertEqual(attrs[2] & termios.CSIZE, termios.CS8)
        self.assertFalse(attrs[3] & (termios.ICANON | termios.ECHO))
        time.sleep(0.5)  # a few idle waits, each sending XON
        # The key ends the wait, and the "User abonded" box takes it at once.
        term.type_text("x")
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        sim.kill()
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)


class SimulatorCommandLine(LinkTestCase):
    def run_tool(self, *args):
        return subprocess.run([vxterm.tool_bin(), *args], capture_output=True, text=True,
                              timeout=30)

    def test_help_usage_errors_and_data_errors(self):
        for args in (["--help"], ["simulate", "--help"], ["simulate", "-h"]):
            result = self.run_tool(*args)
            self.assertEqual(result.returncode, 0, args)
            self.assertIn("usage: vantrex-tool", result.stdout)
        link = ["--pty-link", self.link]
        usage = [[], ["nonsense"], ["simulate"], ["simulate", "--bogus", *link],
                 ["simulate", "--device", "/dev/null", *link], ["simulate", *link, "--baud"],
                 ["simulate", *link, "--start", "1991-13-01 00:00:00"],
                 ["simulate", *link, "--type", "19", "--fahrenheit"],
                 ["simulate", *link, "--channels", "1,2,3,4,5"], ["simulate", *link, "extra"]]
        for args in usage:
            result = self.run_tool(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertNotEqual(result.stderr, "", args)
        with open(self.link, "w") as f:
            f.write("not a link")
        failed = [["simulate", "--from", os.path.join(self.dir.name, "missing.lbn"), *link],
                  ["simulate", "--device", "/nonexistent/ttyS9"],
                  ["simulate", *link]]  # a file that is not a link is never replaced
        for args in failed:
            result = self.run_tool(*args)
            self.assertEqual(result.returncode, 1, args)
            self.assertNotEqual(result.stderr, "", args)
        with open(self.link) as f:
            self.assertEqual(f.read(), "not a link")

    def test_no_answer_is_a_failure_with_its_summary(self):
        result = self.run_tool("simulate", "--pty-link", self.link, "--timeout", "0.2")
        self.assertEqual(result.returncode, 1)
        self.assertIn("result: no answer", result.stdout)
        self.assertIn("error: no answer to block 1", result.stdout)
        self.assertFalse(os.path.lexists(self.link))  # the link goes with the simulator

    def test_a_signal_stops_it_with_its_summary_and_removes_the_link(self):
        sim = Simulator(self.link, "--silence-after", "0", "--silence", "60")
        sim.proc.send_signal(signal.SIGTERM)
        status, summary = sim.finish(timeout=10)
        self.assertEqual(status, 1)
        self.assertEqual(summary["result"], "stopped")
        self.assertIn("stopped by", summary["error"])
        self.assertFalse(os.path.lexists(self.link))


if __name__ == "__main__":
    unittest.main()
