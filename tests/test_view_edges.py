"""End to end: data files at the edges of what the browser, the jump and the
exports must reach: log-on-request records after gaps of 0, an interval of
0, record numbers above 32767 and years from 2000 on, loaded in the program
(tmux at 80x25) and exported by vantrex-tool."""

import csv
import os
import shutil
import subprocess
import tempfile
import unittest

import vxterm
from lbnfile import lbn

# Logged on request, gaps in minutes 5, 7, 0, 1440, 3, 0; record 7 holds
# channel 1's maximum, 21.6.
ZEROGAP = lbn([1, 0, 0, 0], 0,
              [200, 5, 201, 7, 202, 0, 203, 1440, 204, 3, 205, 0, 216], on_request=True)
# Interval mode with an interval of 0: three records of two channels.
NOINTERVAL = lbn([1, 5, 0, 0], 0, [201, 1001, 202, 1002, 203, 1003], in_seconds=True)
# 40000 records, one a second (the program needs option m128 for them).
LARGE = lbn([5, 0, 0, 0], 1, [r % 20000 for r in range(1, 40001)], in_seconds=True)
# Started on 28 March 2026 at 12:00:00, one record every 12 hours.
YEAR2026 = lbn([1, 0, 0, 0], 720, [100, 101, 102], start=(126, 2, 28, 12, 0, 0))


def tool(*args):
    binary = vxterm.tool_bin()
    if not os.access(binary, os.X_OK):
        raise unittest.SkipTest(f"{binary} is not built")
    return subprocess.run([binary, *args], capture_output=True, timeout=60,
                          env=dict(os.environ, SOURCE_DATE_EPOCH="676026300", TZ="UTC"))


class Edges(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vx-edges-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def export(self, fmt, name):
        out = self.path(os.path.splitext(name)[0] + "." + fmt)
        run = tool("export", "--format", fmt, self.path(name), "-o", out)
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        with open(out, "rb") as f:
            return f.read()

    def report_lines(self, name):
        return self.export("txt", name).decode("cp437").split("\n\r")

    def info(self, name):
        run = tool("info", self.path(name))
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        return run.stdout.decode().splitlines()

    def load(self, name, data, *options):
        """Starts the program on a directory holding only this file and loads
        it; the browser is up when this returns."""
        vxterm.require_binary(vxterm.vantrex_bin())
        self.write(name, data)
        term = vxterm.Terminal([vxterm.vantrex_bin(), "1", *options], cwd=self.dir,
                               capture_output=True)
        self.addCleanup(term.close)
        term.load_first_file(os.path.splitext(name)[0])
        term.wait_for_text("Filename:", row=0, timeout=20)
        return term

    def wait_shown(self, term, first, last, highlighted):
        """Waits until the body shows records first..last from its top row
        and the highlight stands on record `highlighted`."""
        def shown():
            body = [row[31:36] for row in term.text()[1:25]]
            rows = last - first + 1
            want = ["%5d" % r for r in range(first, last + 1)] + ["     "] * (24 - rows)
            return body == want and term.attr(1 + highlighted - first, 31) == 0x20
        term.wait_for(shown, timeout=10,
                      what=f"records {first}..{last}, highlight on {highlighted}")

    def jump(self, term, number):
        mark = term.output_mark()
        term.type_text("j")
        term.wait_for_text("Jump to reading...", row=20)
        term.type_text(number)
        term.send_keys("Enter")
        return mark

    def test_on_request_records_after_gaps_of_zero_are_browsed_and_reported(self):
        term = self.load("ZEROGAP.LBN", ZEROGAP)
        self.assertEqual(term.text()[3][:31], "# Records:   7                 ")
        self.wait_shown(term, 1, 7, 7)
        self.assertEqual(term.text()[7][31:58], "    7 05Jun 12:15:00   21.6")
        term.send_keys("Up")
        self.wait_shown(term, 1, 7, 6)
        mark = self.jump(term, "7")
        self.wait_shown(term, 1, 7, 7)
        term.send_keys("Up")
        self.wait_shown(term, 1, 7, 6)
        term.send_keys("End")
        self.wait_shown(term, 1, 7, 7)
        self.assertNotIn(b"\x07", term.output_bytes(mark))

        lines = self.report_lines("ZEROGAP.LBN")
        self.assertEqual(lines[-3:], ["          12:15:00        7        21.6 ",
                                      "End of data               7", ""])
        self.assertIn("Records:      7", self.info("ZEROGAP.LBN"))

    def test_an_interval_of_zero_keeps_every_record_at_the_start_time(self):
        self.write("NOINT.LBN", NOINTERVAL)
        info = self.info("NOINT.LBN")
        for line in ["Records:      3", "Interval:     0 mins 0 secs",
                     "Data ends:    1991-06-04 12:00:00"]:
            self.assertIn(line, info)
        lines = self.report_lines("NOINT.LBN")
        self.assertEqual(lines[-5:], ["04 Jun 91 12:00:00        1        20.1      1001 ",
                                      "          12:00:00        2        20.2      1002 ",
                                      "          12:00:00        3        20.3      1003 ",
                                      "End of data               3", ""])
        rows = list(csv.reader(self.export("csv", "NOINT.LBN").decode().splitlines()))
        self.assertEqual([r[:2] for r in rows[1:]],
                         [[str(r), "1991-06-04T12:00:00+00:00"] for r in (1, 2, 3)])
        wks = self.export("wks", "NOINT.LBN")
        self.assertEqual(wks[:6], b"\x00\x00\x02\x00\x04\x04")
        self.assertEqual(wks[-5:], b"\x01\x00\x00\x00\x1a")
        if shutil.which("ssconvert"):
            out = self.path("noint.csv")
            run = subprocess.run(
                ["ssconvert", "-I", "Gnumeric_lotus:lotus", "-T", "Gnumeric_stf:stf_assistant",
                 "-O", "format=preserve", self.path("NOINT.wks"), out],
                capture_output=True, text=True, timeout=120)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(out, newline="", encoding="utf-8") as f:
                sheet = list(csv.reader(f))
            self.assertEqual([r[:3] for r in sheet[4:]],
                             [[" 4/06/91", "1", "12:00:00"], ["", "2", "12:00:00"],
                              ["", "3", "12:00:00"]])

        # Loaded in the program: all three records, and the jump and the
        # steps through them end.
        term = self.load("NOINT.LBN", NOINTERVAL)
        self.assertEqual(term.text()[3][:31], "# Records:   3                 ")
        self.assertEqual(term.text()[4][:31], "Interval:     0 mins  0 secs   ")
        self.wait_shown(term, 1, 3, 3)
        self.assertEqual(term.text()[3][31:58], "    3 04Jun 12:00:00   20.3")
        self.jump(term, "9")
        self.wait_shown(term, 3, 3, 3)
        term.send_keys("Home")
        self.wait_shown(term, 1, 3, 3)
        term.type_text("q")
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)

    def test_jump_reaches_a_record_above_32767(self):
        term = self.load("LARGE.LBN", LARGE, "m128")
        self.assertEqual(term.text()[3][:31], "# Records:   40000             ")
        mark = self.jump(term, "35000")
        self.wait_shown(term, 34977, 35000, 35000)
        self.assertEqual(term.text()[24][31:59], "35000 04Jun 21:43:19  15000 ")
        self.assertNotIn(b"\x07", term.output_bytes(mark))
        mark = self.jump(term, "99999")
        self.wait_shown(term, 40000, 40000, 40000)
        self.assertIn(b"\x07", term.output_bytes(mark))

    def test_years_from_2000_on_show_two_digits(self):
        term = self.load("Y2026.LBN", YEAR2026)
        self.assertEqual(term.text()[1][:31], "Data starts: 12:00:00  28Mar26 ")
        self.assertEqual(term.text()[2][:31], "Data ends:   12:00:00  29Mar26 ")
        self.assertEqual(term.text()[1][31:58], "    1 28Mar 12:00:00   10.0")
        lines = self.report_lines("Y2026.LBN")
        self.assertIn("28 Mar 26 12:00:00        1        10.0 ", lines)
        self.assertIn("29 Mar 26 00:00:00        2        10.1 ", lines)


if __name__ == "__main__":
    unittest.main()
