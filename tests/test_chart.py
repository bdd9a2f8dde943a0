"""End to end: the chart screen reached from the readings browser in a real
terminal (tmux at 80x25): G opens it with braille in the plot, End and Esc
come back to the last record highlighted in the browser, option d on a
VT100 draws the curve with the line-drawing set and ASCII only, and the
bytes one cursor step sends against the whole screen."""

import os
import sys
import tempfile
import unittest

import vxterm
from lbnfile import lbn

RECORDS = 500
SCAN_LINES = set("\u23ba\u23bb\u2500\u23bc\u23bd\u2502")


def lbn_file():
    """Channel 1 a temperature: 20.0 degrees rising by 0.1 a record, with
    one reading of 90.0 at record 250; channel 3 millivolts. One record a
    minute from 4 June 1991 12:00:00."""
    words = []
    for r in range(1, RECORDS + 1):
        words += [900 if r == 250 else 200 + r % 100, 1000 + r]
    return lbn([1, 0, 5, 0], 60, words, in_seconds=True)


def plot(text):
    """The plot's cells, rows 1 to 21 right of the value axis."""
    return "".join(row[8:] for row in text[1:22])


class Chart(unittest.TestCase):
    def start(self, *words, **options):
        vxterm.require_binary(vxterm.vantrex_bin())
        folder = tempfile.TemporaryDirectory(prefix="vx-chart-")
        self.addCleanup(folder.cleanup)
        with open(os.path.join(folder.name, "RIVER.LBN"), "wb") as f:
            f.write(lbn_file())
        term = vxterm.Terminal([vxterm.vantrex_bin(), "1", *words], cwd=folder.name,
                               capture_output=True, **options)
        self.addCleanup(term.close)
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        term.type_text("l")
        term.wait_for_text("RIVER", timeout=10)
        term.type_text("c")
        term.wait_for_text("G Chart", row=24, timeout=10)
        return term

    def open_chart(self, term):
        term.type_text("G")
        term.wait_for_text("Records 1-500 of 500", row=0, timeout=10)
        term.wait_output_quiet()

    def test_g_opens_the_chart_with_braille_and_end_esc_highlights_the_last_record(self):
        term = self.start()
        self.assertEqual(term.row(24)[24:31], "G Chart")
        self.open_chart(term)
        text = term.text()
        self.assertIn("RIVER", text[0])
        self.assertIn("Chan. 1 \u00b0C", text[0])
        cells = plot(text)
        self.assertTrue(any("\u2801" <= ch <= "\u28ff" for ch in cells), term.screen_dump())
        # The single high reading reaches the plot's top row.
        self.assertTrue(any(ch != " " for ch in text[1][8:]), term.screen_dump())
        self.assertEqual(text[23][:5], "   24")  # the browser's current record
        term.send_keys("End")
        term.wait_for(lambda: term.row(23)[:5] == "  500", timeout=10, what="readout of 500")
        term.send_keys("Escape")
        term.wait_for(lambda: term.row(24)[31:36] == "  500" and term.attr(24, 31) == 0x20,
                      timeout=10, what="record 500 highlighted on the bottom line")
        self.assertEqual(term.row(1)[31:36], "  477")

    def test_option_d_on_a_vt100_sends_no_byte_above_0x7f_and_draws_the_curve(self):
        term = self.start("d", term="vt100", env={"LANG": "C", "LC_ALL": "C"})
        self.open_chart(term)
        text = term.text()
        cells = plot(text)
        self.assertTrue(SCAN_LINES & set(cells), term.screen_dump())
        self.assertFalse(any("\u2800" <= ch <= "\u28ff" for ch in cells))
        term.send_keys("Right", "+", "0")
        term.wait_for(lambda: "Chan. 3" in term.row(0), timeout=10, what="every channel")
        term.wait_output_quiet()
        self.assertTrue(SCAN_LINES & set(plot(term.text())), term.screen_dump())
        out = term.output_bytes()
        self.assertFalse([b for b in out if b > 0x7F], "bytes above 0x7F were sent")

    def test_bytes_sent_for_one_cursor_step(self):
        term = self.start()
        mark = term.output_mark()
        self.open_chart(term)
        full = len(term.output_bytes(mark))

        def step(record):
            term.wait_output_quiet()
            mark = term.output_mark()
            term.send_keys("Right")
            term.wait_for(lambda: term.row(23)[:5] == "%5d" % record, timeout=10,
                          what=f"readout of {record}")
            term.wait_output_quiet()
            return len(term.output_bytes(mark))

        # Records 24 to 28 share a plot column (500 records on 72 cells);
        # record 29 takes the cursor to the next one.
        within = step(25)
        for record in (26, 27, 28):
            step(record)
        across = step(29)
        print(f"\nbytes to the terminal: chart drawn whole {full}, one cursor step "
              f"{within} within a column and {across} to the next column", file=sys.stderr)
        self.assertLess(max(within, across), full // 4)


if __name__ == "__main__":
    unittest.main()
