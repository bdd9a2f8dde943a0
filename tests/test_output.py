"""End to end: the report, the text export and the worksheet export from the
readings browser of the real program in tmux, with real programs at the
other end: the worksheet read by a spreadsheet program (gnumeric's
ssconvert), the report printed through lp to a private CUPS server whose
queue writes to a file, and the printer errors answered at the box."""

import csv
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time
import unittest

import vxterm
from lbnfile import MISSING, lbn

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "output", "fixtures")


def lbn_file(records=None):
    """Channel 1 a temperature (type 1) and channel 3 a humidity (type 4)
    that never read, one record every 62 minutes 5 seconds from 4 June 1991
    21:30:00: the data set of output/fixtures/report_small.txt."""
    readings = (215, MISSING, -35, 1000, 187) if records is None else [200] * records
    return lbn([1, 0, 4, 0], 3725, [w for c1 in readings for w in (c1, MISSING)],
               in_seconds=True, start=(91, 5, 4, 21, 30, 0))


def fixture_report():
    with open(os.path.join(FIXTURES, "report_small.txt"), "rb") as f:
        return f.read()


# The heading's second line carries the current date and time.
HEADING = re.compile(rb"\t[A-Z][a-z]+ \d{1,2} \d{4} \d\d:\d\d")


def without_heading_date(report):
    masked, n = HEADING.subn(b"\tDATE", report, count=1)
    assert n == 1, report[:60]
    return masked


def printed(report):
    """What the printer receives for a report written to it: each LF as
    CR LF (the separator LF CR arrives as CR LF CR)."""
    return report.replace(b"\n", b"\r\n")


class Session:
    """The program in tmux with FIELD.LBN loaded, at the readings browser."""

    def __init__(self, test, env=None, records=None):
        vxterm.require_binary(vxterm.vantrex_bin())
        self.dir = tempfile.mkdtemp(prefix="vx-output-")
        test.addCleanup(shutil.rmtree, self.dir, True)
        with open(os.path.join(self.dir, "FIELD.LBN"), "wb") as f:
            f.write(lbn_file(records))
        self.term = vxterm.Terminal([vxterm.vantrex_bin(), "1"], cwd=self.dir, env=env)
        test.addCleanup(self.term.close)
        self.term.load_first_file("FIELD")
        self.wait_browser()

    def wait_browser(self, timeout=10):
        self.term.wait_for(lambda: self.term.row(0).startswith("Filename:")
                           and self.term.row(23)[7:22] == "Jump Print Quit",
                           timeout=timeout, what="the readings browser")

    def path(self, name):
        return os.path.join(self.dir, name)

    def export(self, item):
        """Save, then the export menu's item, then the name offered."""
        self.term.type_text("s")
        self.term.wait_for_text("Text Lotus-123", timeout=10)
        self.term.type_text(item)
        self.term.wait_for_text("Name for file?", timeout=10)
        self.term.send_keys("Enter")
        self.wait_browser()


def wait_file(path, done, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = f.read()
            if done(data):
                return data
        time.sleep(0.05)
    raise AssertionError(f"{path} not complete in {timeout} s")


class Exports(unittest.TestCase):
    def test_text_export_is_the_report_with_lf_cr_separators(self):
        s = Session(self)
        s.export("t")
        with open(s.path("FIELD.TXT"), "rb") as f:
            text = f.read()
        self.assertEqual(without_heading_date(text), without_heading_date(fixture_report()))
        self.assertEqual(sorted(os.listdir(s.dir)), ["FIELD.LBN", "FIELD.TXT"])

    def test_worksheet_export_bytes(self):
        s = Session(self)
        s.export("l")
        with open(s.path("FIELD.WKS"), "rb") as f:
            wks = f.read()
        with open(os.path.join(FIXTURES, "worksheet_small.wks"), "rb") as f:
            settings = f.read()[:1261]
        self.assertEqual(wks[:1261], settings)
        # Every record whole, up to the end record and the final 0x1A.
        at, opcodes = 0, []
        while at + 4 <= len(wks):
            opcode, length = struct.unpack_from("<HH", wks, at)
            opcodes.append(opcode)
            at += 4 + length
            if opcode == 0x0001:
                break
        self.assertEqual(opcodes[-1], 0x0001)
        self.assertEqual(wks[at:], b"\x1a")
        self.assertEqual(opcodes.count(0x000D), 5)  # one record number a row

    def test_directory_item_comes_back_to_the_export_menu(self):
        s = Session(self)
        s.term.type_text("s")
        s.term.wait_for_text("Text Lotus-123", timeout=10)
        s.term.type_text("d")
        s.term.wait_for_text("New drive/dir:", timeout=10)
        s.term.send_keys("Escape")
        s.term.wait_for_text("Text Lotus-123", timeout=10)
        s.term.type_text("q")
        s.wait_browser()
        self.assertEqual(os.listdir(s.dir), ["FIELD.LBN"])


@unittest.skipUnless(shutil.which("ssconvert"), "gnumeric's ssconvert is not installed")
class SpreadsheetReader(unittest.TestCase):
    def test_ssconvert_reads_the_exported_worksheet(self):
        s = Session(self)
        s.export("l")
        out = s.path("field.csv")
        run = subprocess.run(
            ["ssconvert", "-I", "Gnumeric_lotus:lotus", "-T", "Gnumeric_stf:stf_assistant",
             "-O", "format=preserve", s.path("FIELD.WKS"), out],
            capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotIn("Truncated", run.stderr)
        with open(out, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        stars = "    *****"
        self.assertEqual(rows[0][:3], ["Logger File:", "", "C:\\FIELD.LBN"])
        self.assertEqual(rows[2][3:6], ["Chan. 1", "", "Chan. 3"])
        self.assertEqual(rows[3][:6], ["Date", "Record #", "Time", "\u00b0C", "", "%H"])
        self.assertEqual([r[:6] for r in rows[4:9]], [
            [" 4/06/91", "1", "21:30", "21.5", "", stars],
            ["", "2", "22:32", stars, "", stars],
            ["", "3", "23:34", "\u22123.5", "", stars],
            [" 5/06/91", "4", "00:36", "100.0", "", stars],
            ["", "5", "01:38", "18.7", "", stars],
        ])
        self.assertEqual(len(rows), 9)


class Printing(unittest.TestCase):
    def test_report_on_the_printer_device(self):
        prn = tempfile.mkdtemp(prefix="vx-prn-")
        self.addCleanup(shutil.rmtree, prn, True)
        device = os.path.join(prn, "prn")
        s = Session(self, env={"VANTREX_PRN": device})
        s.term.type_text("p")
        data = wait_file(device, lambda d: d.endswith(b"\x0c"))
        s.wait_browser()
        report = fixture_report()
        self.assertEqual(without_heading_date(data),
                         printed(without_heading_date(report)[:-2]) + b"\x0c")
        self.assertIn(b"\r\n\rEnd of data               5\x0c", data)

    def test_esc_stops_a_slow_printer_after_the_current_line(self):
        # A printer slower than the program, as printers are: a pipe that is
        # read only after Esc was typed, so the report is mid-way when the
        # stop test sees the key.
        prn = tempfile.mkdtemp(prefix="vx-prn-")
        self.addCleanup(shutil.rmtree, prn, True)
        fifo = os.path.join(prn, "prn")
        os.mkfifo(fifo)
        s = Session(self, env={"VANTREX_PRN": fifo}, records=5000)
        got, started, esc_sent = [], threading.Event(), threading.Event()

        def printer():
            with open(fifo, "rb") as f:
                got.append(f.read(1024))
                started.set()
                esc_sent.wait(20)
                # At a printer's pace, so that the lone Esc is told from the
                # start of a key sequence (50 ms) before the report is done.
                while chunk := f.read1(4096):
                    got.append(chunk)
                    time.sleep(0.005)

        reader = threading.Thread(target=printer, daemon=True)
        reader.start()
        s.term.type_text("p")
        self.assertTrue(started.wait(20))
        s.term.wait_for_text("ESCAPE to stop", timeout=10)
        s.term.send_keys("Escape")
        time.sleep(0.3)
        esc_sent.set()
        reader.join(20)
        s.wait_browser()
        data = b"".join(got)
        self.assertNotIn(b"End of data", data)
        self.assertRegex(data, rb"\r\n\r {10}\d\d:\d\d:\d\d +\d+ {8}20\.0 {5}\*\*\*\* \x0c$")
        self.assertLess(len(data), 5000 * 50)

    def test_unreachable_printer_esc_ends_the_print_and_the_program_goes_on(self):
        device = "/nonexistent-vantrex-dir/prn"
        s = Session(self, env={"VANTREX_PRN": device})
        s.term.type_text("p")
        s.term.wait_for_text("Disk/Printer error", timeout=10)
        s.term.send_keys("Escape")
        s.wait_browser()
        self.assertIsNone(s.term.exited())
        # Any other key: the report runs on without output; the next print
        # meets the error again (a fresh error state each print).
        s.term.type_text("p")
        s.term.wait_for_text("Disk/Printer error", timeout=10)
        s.term.send_keys("Enter")
        s.wait_browser()
        s.term.type_text("q")  # the browser's Quit leads to the main menu
        s.term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        s.term.type_text("q")
        self.assertEqual(s.term.wait_exit(timeout=10), 0)


class CupsServer:
    """A private cupsd on a Unix socket in its own folder, with one queue
    "vxq" whose device is the file out.prn. Its PPD's only filter copies the
    job, so the bytes arrive as lp sent them."""

    PPD = """*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VXCOPY.PPD"
*Manufacturer: "Test"
*Product: "(Copy)"
*ModelName: "Copy"
*ShortNickName: "Copy"
*NickName: "Copy"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/vnd.cups-raw 0 {filter}"
*cupsFilter: "text/plain 0 {filter}"
*cupsFilter: "application/octet-stream 0 {filter}"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
"""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="vx-cups-")
        os.chmod(self.root, 0o755)  # the filters run as the lp user
        for d in ("etc/ppd", "spool", "tmp", "cache", "state", "log", "filter"):
            os.makedirs(os.path.join(self.root, d))
        self.socket = os.path.join(self.root, "cups.sock")
        self.device = os.path.join(self.root, "out.prn")
        etc = os.path.join(self.root, "etc")
        with open(os.path.join(etc, "cupsd.conf"), "w") as f:
            f.write(f"Listen {self.socket}\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                    "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                    "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                    "  </Limit>\n</Policy>\n")
        with open(os.path.join(etc, "cups-files.conf"), "w") as f:
            r = self.root
            f.write(f"ServerRoot {etc}\nRequestRoot {r}/spool\nTempDir {r}/tmp\n"
                    f"CacheDir {r}/cache\nStateDir {r}/state\nAccessLog {r}/log/access_log\n"
                    f"ErrorLog {r}/log/error_log\nPageLog {r}/log/page_log\nFileDevice Yes\n")
        filt = os.path.join(self.root, "filter", "copy")
        with open(filt, "w") as f:
            f.write('#!/bin/sh\nexec cat -- "${6:--}"\n')
        os.chmod(filt, 0o755)
        ppd = os.path.join(self.root, "copy.ppd")
        with open(ppd, "w") as f:
            f.write(self.PPD.format(filter=filt))
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        self.proc = subprocess.Popen(
            ["cupsd", "-f", "-c", os.path.join(etc, "cupsd.conf"),
             "-s", os.path.join(etc, "cups-files.conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while not os.path.exists(self.socket):
            if time.time() > deadline or self.proc.poll() is not None:
                self.close()
                raise unittest.SkipTest("the private cupsd did not start")
            time.sleep(0.05)
        subprocess.run(["lpadmin", "-p", "vxq", "-E", "-v", "file://" + self.device, "-P", ppd],
                       env=self.env, check=True, capture_output=True, timeout=30)

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.root, True)


@unittest.skipUnless(shutil.which("cupsd") and shutil.which("lp") and shutil.which("lpadmin"),
                     "cups, cups-client and cups-bsd are not installed")
@unittest.skipUnless(os.geteuid() == 0, "a private cupsd with filters needs root")
class PrintingThroughCups(unittest.TestCase):
    def setUp(self):
        self.cups = CupsServer()
        self.addCleanup(self.cups.close)

    def test_report_reaches_the_queue_as_the_printer_stream_wrote_it(self):
        s = Session(self, env={"VANTREX_PRN": None, "CUPS_SERVER": self.cups.socket,
                               "PRINTER": "vxq", "LPDEST": None})
        s.export("t")
        with open(s.path("FIELD.TXT"), "rb") as f:
            text = f.read()
        s.term.type_text("p")
        data = wait_file(self.cups.device, lambda d: d.endswith(b"\x0c"), timeout=20)
        s.wait_browser()
        # The same report, each separator as CR LF CR and a form feed last.
        self.assertEqual(without_heading_date(data),
                         printed(without_heading_date(text)[:-2]) + b"\x0c")
        self.assertEqual(data.count(b"\r\n\r"), text.count(b"\n\r") - 1)
        self.assertIsNone(s.term.exited())

    def test_a_job_lp_refuses_shows_the_printer_error(self):
        s = Session(self, env={"VANTREX_PRN": None, "CUPS_SERVER": self.cups.socket,
                               "PRINTER": "no-such-queue", "LPDEST": None})
        s.term.type_text("p")
        s.term.wait_for_text("Disk/Printer error", timeout=20)
        s.term.send_keys("Escape")
        s.wait_browser()
        self.assertIsNone(s.term.exited())
        self.assertFalse(os.path.exists(self.cups.device))


if __name__ == "__main__":
    unittest.main()
