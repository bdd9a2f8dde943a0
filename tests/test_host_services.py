"""End to end: how the program stands on the host around it, in tmux: Alt
chords from the terminal, option d on a terminal without UTF-8 from the
first window on, UTF-8 host file names, progress windows that reach the
terminal during a long export, and a printer that takes nothing (a FIFO
nobody reads) never holding the program."""

import os
import shutil
import signal
import tempfile
import time
import unittest

import test_output
import vxterm
from lbnfile import MISSING, lbn


def field_lbn(records=5):
    return lbn([1, 0, 4, 0], 3725, [w for _ in range(records) for w in (200, MISSING)],
               in_seconds=True, start=(91, 5, 4, 21, 30, 0))


class Program:
    """The program in tmux in its own folder of files."""

    def __init__(self, test, files=None, argv=("1",), env=None, capture_output=False,
                 term="tmux-256color"):
        vxterm.require_binary(vxterm.vantrex_bin())
        self.dir = tempfile.mkdtemp(prefix="vx-host-")
        test.addCleanup(shutil.rmtree, self.dir, True)
        for name, data in (files or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(data)
        self.term = vxterm.Terminal([vxterm.vantrex_bin(), *argv], cwd=self.dir, env=env,
                                    capture_output=capture_output, term=term)
        test.addCleanup(self.term.close)

    def path(self, name):
        return os.path.join(self.dir, name)

    def wait_menu(self):
        self.term.wait_for_text("ReadLogger Baud", row=11, timeout=10)

    def load(self, shown):
        """LoadFile, the first file of the directory screen, the browser."""
        self.wait_menu()
        self.term.type_text("l")
        self.term.wait_for_text(shown, timeout=10)
        self.term.type_text("c")
        self.wait_browser()

    def wait_browser(self, timeout=10):
        self.term.wait_for(lambda: self.term.row(0).startswith("Filename:")
                           and self.term.row(23)[7:22] == "Jump Print Quit",
                           timeout=timeout, what="the readings browser")


class AltChords(unittest.TestCase):
    def test_alt_letters_are_ignored_by_the_menus(self):
        p = Program(self, files={"FIELD.LBN": field_lbn()})
        p.wait_menu()
        p.term.send_keys("M-l", "M-q", "M-j")  # Esc L / Q / J: Alt chords, not Esc
        time.sleep(0.3)
        self.assertIsNone(p.term.exited())
        p.load("FIELD")
        p.term.send_keys("M-j", "M-q")
        time.sleep(0.3)
        p.wait_browser()
        # Esc alone still leaves, as before.
        p.term.send_keys("Escape")
        p.wait_menu()
        p.term.send_keys("Escape")
        self.assertEqual(p.term.wait_exit(timeout=10), 0)


class PlainScreen(unittest.TestCase):
    def test_option_d_with_r_on_a_vt100_sends_only_ascii(self):
        line = vxterm.PtyPair()
        self.addCleanup(line.close)
        for mode in ("r", "r+"):
            with self.subTest(mode=mode):
                p = Program(self, argv=("d", mode), env={"VANTREX_COM1": line.slave_path},
                            capture_output=True, term="vt100")
                p.term.wait_for(lambda: "Waiting" in "".join(p.term.text()) or None,
                                timeout=10, what="the link window")
                p.term.wait_output_quiet(quiet=0.3, timeout=10)
                out = p.term.output_bytes()
                self.assertTrue(out)
                self.assertEqual([b for b in out if b > 0x7F], [])
                # The frame is drawn with the terminal's own line set.
                self.assertIn(b"\x0e", out)
                p.term.kill(signal.SIGTERM)
                self.assertEqual(p.term.wait_exit(timeout=10), 128 + signal.SIGTERM)


class Utf8Names(unittest.TestCase):
    def test_host_names_are_shown_and_made_in_code_page_437(self):
        files = {"\u00fcn\u00ef.lbn": field_lbn(), "\u65e5.lbn": field_lbn()}
        p = Program(self, files=files)
        p.wait_menu()
        p.term.type_text("l")
        p.term.wait_for_text("\u00fcN\u00ef", timeout=10)
        self.assertNotIn("\u65e5", "".join(p.term.text()))
        p.term.type_text("c")
        p.wait_browser()
        self.assertIn("\u00fcN\u00ef", p.term.row(0))
        p.term.type_text("s")
        p.term.wait_for_text("Text Lotus-123", timeout=10)
        p.term.type_text("t")
        p.term.wait_for_text("Name for file?", timeout=10)
        p.term.send_keys(*["BSpace"] * 8)
        p.term.type_text("\u00fc\u00e9")
        p.term.send_keys("Enter")
        p.wait_browser()
        self.assertIn("\u00fc\u00e9.TXT", os.listdir(p.dir))
        with open(p.path("\u00fc\u00e9.TXT"), "rb") as f:
            self.assertIn("Logger File:\t\u00fcN\u00ef".encode("cp437"), f.read())


class ProgressWindows(unittest.TestCase):
    def test_progress_windows_reach_the_terminal_during_a_long_export(self):
        p = Program(self, files={"BIG.LBN": field_lbn(65535)}, argv=("1", "m512"),
                    capture_output=True)
        p.load("BIG")
        for item, name, shown in (
                ("l", "BIG.WKS", [b"Converting record ", b"(Converting every 16 readings)"]),
                ("t", "BIG.TXT", [])):
            mark = p.term.output_mark()
            p.term.type_text("s")
            p.term.wait_for_text("Text Lotus-123", timeout=10)
            p.term.type_text(item)
            p.term.wait_for_text("Name for file?", timeout=10)
            p.term.send_keys("Enter")
            p.wait_browser(timeout=60)
            self.assertTrue(os.path.exists(p.path(name)))
            out = p.term.output_bytes(since=mark)
            for text in [b"Please wait", b"Saving file..."] + shown:
                self.assertTrue(text in out, f"{text} not sent during the export to {name}")


class StuckPrinter(unittest.TestCase):
    """VANTREX_PRN names a FIFO that nothing reads: its open would block."""

    def start(self, timeout="60"):
        prn = tempfile.mkdtemp(prefix="vx-prn-")
        self.addCleanup(shutil.rmtree, prn, True)
        fifo = os.path.join(prn, "prn")
        os.mkfifo(fifo)
        p = Program(self, files={"FIELD.LBN": field_lbn()},
                    env={"VANTREX_PRN": fifo, "VANTREX_PRN_TIMEOUT": timeout})
        p.load("FIELD")
        p.term.type_text("p")
        p.term.wait_for_text("ESCAPE to stop", timeout=10)
        return p

    def test_esc_stops_the_print(self):
        p = self.start()
        time.sleep(0.3)
        p.term.send_keys("Escape")
        p.wait_browser()
        self.assertNotIn("Disk/Printer error", "".join(p.term.text()))
        p.term.type_text("q")
        p.wait_menu()
        p.term.type_text("q")
        self.assertEqual(p.term.wait_exit(timeout=10), 0)

    def test_sigterm_and_sighup_end_the_program_with_the_terminal_restored(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(sig=sig):
                p = self.start()
                time.sleep(0.3)
                p.term.kill(sig)
                self.assertEqual(p.term.wait_exit(timeout=10), 128 + sig)
                self.assertFalse(p.term.alternate_screen())
                self.assertEqual(p.term.stty_after(), p.term.stty_before())

    def test_a_printer_that_takes_nothing_times_out_with_the_printer_error(self):
        p = self.start(timeout="0.5")
        p.term.wait_for_text("Disk/Printer error", timeout=10)
        p.term.send_keys("Escape")
        p.wait_browser()
        self.assertIsNone(p.term.exited())


@unittest.skipUnless(shutil.which("cupsd") and shutil.which("lp") and shutil.which("lpadmin"),
                     "cups, cups-client and cups-bsd are not installed")
@unittest.skipUnless(os.geteuid() == 0, "a private cupsd with filters needs root")
class RefusedJob(unittest.TestCase):
    def test_the_spoolers_reason_is_shown_under_the_printer_error(self):
        cups = test_output.CupsServer()
        self.addCleanup(cups.close)
        p = Program(self, files={"FIELD.LBN": field_lbn()},
                    env={"VANTREX_PRN": None, "CUPS_SERVER": cups.socket,
                         "PRINTER": "no-such-queue", "LPDEST": None})
        p.load("FIELD")
        p.term.type_text("p")
        row = p.term.wait_for_text("Disk/Printer error", timeout=20)
        reason = p.term.row(row + 1)[19:59]
        self.assertRegex(reason, r"\w{3,}.*\w{3,}")
        p.term.send_keys("Escape")
        p.wait_browser()


if __name__ == "__main__":
    unittest.main()
