"""End to end: the chart screen reached from the readings browser in a real
terminal (tmux at 80x25): G opens it with braille in the plot, End and Esc
come back to the last record highlighted in the browser, option d draws the
curve with the line-drawing set and ASCII only in any locale, the bytes one
cursor step sends against the whole screen; a one-record spike joined at
the deepest zoom, a far limit as an edge arrow, readings beyond a limit told
apart on a terminal without colours, stacked bands, and a file logged at
an interval of 0."""

import os
import sys
import tempfile
import unittest

import vxterm
from lbnfile import MISSING, lbn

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


def interval_zero_file():
    """Channel 1 a sawtooth of 300 temperatures at an interval of 0; channel 2
    without a valid reading."""
    words = []
    for r in range(1, 301):
        words += [200 + r % 50, MISSING]
    return lbn([1, 5, 0, 0], 0, words, in_seconds=True)


def background(attr):
    return attr >> 4 & 7


class Chart(unittest.TestCase):
    def start(self, *words, data=None, limits=None, **options):
        vxterm.require_binary(vxterm.vantrex_bin())
        folder = tempfile.TemporaryDirectory(prefix="vx-chart-")
        self.addCleanup(folder.cleanup)
        with open(os.path.join(folder.name, "RIVER.LBN"), "wb") as f:
            f.write(data or lbn_file())
        if limits:
            with open(os.path.join(folder.name, "RIVER.LIM"), "w") as f:
                f.write(limits)
        term = vxterm.Terminal([vxterm.vantrex_bin(), "1", *words], cwd=folder.name,
                               capture_output=True, **options)
        self.addCleanup(term.close)
        term.load_first_file("RIVER")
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

    def test_option_d_sends_no_byte_above_0x7f_in_any_locale(self):
        # A VT100 draws the curve with its line-drawing set, which lacks the
        # key row's arrows; tmux cannot take that set in a UTF-8 locale, so
        # there everything is ASCII.
        for term_type, lang, lines in (("vt100", "C", True), ("vt100", "C.UTF-8", True),
                                       ("tmux-256color", "C.UTF-8", False)):
            with self.subTest(term=term_type, lang=lang):
                term = self.start("d", term=term_type, env={"LANG": lang, "LC_ALL": lang})
                self.open_chart(term)
                cells = plot(term.text())
                self.assertEqual(bool(SCAN_LINES & set(cells)), lines, term.screen_dump())
                self.assertFalse(any("\u2800" <= ch <= "\u28ff" for ch in cells))
                term.send_keys("Right", "+", "0")
                term.wait_for(lambda: "Chan. 3" in term.row(0), timeout=10, what="every channel")
                term.wait_output_quiet()
                self.assertIn("<> Record", term.row(24))
                out = term.output_bytes()
                self.assertFalse([b for b in out if b > 0x7F], "bytes above 0x7F were sent")
                term.close()

    def test_a_one_record_spike_at_the_deepest_zoom_is_joined_to_the_curve(self):
        term = self.start()
        self.open_chart(term)
        term.send_keys(*["PgDn"] * 4, *["Right"] * 26)
        term.wait_for(lambda: term.row(23)[:5] == "  250", timeout=10, what="readout of 250")
        term.type_text("++++++++")
        term.wait_for(lambda: "Records 179-322 of 500" in term.row(0), timeout=10,
                      what="the deepest zoom")
        term.wait_output_quiet()
        text = term.text()
        tops = [c for c in range(8, 80) if text[1][c] != " "]
        self.assertTrue(1 <= len(tops) <= 2, term.screen_dump())
        # From the top row down to the curve's rows without a gap, the dots
        # under the cursor in view (no background behind them).
        for c in tops:
            self.assertTrue(all(text[r][c] != " " for r in range(1, 19)), term.screen_dump())
            self.assertEqual(background(term.attr(1, c)), 0)
        self.assertEqual(term.row(23)[:5], "  250")

    def test_a_far_limit_is_an_arrow_with_its_value_and_the_curve_spans_the_plot(self):
        # Nearly the largest bound a limit may have (1e9 either way).
        term = self.start(limits="channel 1 high 999999999\n")
        self.open_chart(term)
        text = term.text()
        self.assertTrue(text[1].endswith("\u2191 high 999999999.0"), term.screen_dump())
        self.assertEqual(text[2][:8], "   90.0\u2524")  # the spike's row, below the arrow
        self.assertTrue(any(ch != " " for ch in text[2][8:]), term.screen_dump())
        self.assertTrue(any(ch != " " for ch in text[21][8:]), term.screen_dump())
        self.assertIn("20.0", "".join(row[:7] for row in text[19:22]))

    def test_readings_beyond_a_limit_stand_out_without_colours(self):
        for words, lang in (((), "C.UTF-8"), (("d",), "C")):
            with self.subTest(words=words):
                term = self.start(*words, limits="channel 1 high 50\n", term="vt100",
                                  env={"LANG": lang, "LC_ALL": lang})
                self.open_chart(term)
                text = term.text()
                # The spike above the limit's row reversed, the curve below not.
                spike = [(r, c) for r in range(1, 9) for c in range(8, 80) if text[r][c] != " "
                         and text[r][c] not in "\u2591\u2592#"]
                curve = [(r, c) for r in range(19, 22) for c in range(8, 80) if text[r][c] != " "]
                self.assertTrue(spike and curve, term.screen_dump())
                self.assertTrue(all(background(term.attr(r, c)) for r, c in spike),
                                [term.attr(r, c) for r, c in spike])
                self.assertFalse(any(background(term.attr(r, c)) for r, c in curve),
                                 [term.attr(r, c) for r, c in curve])
                term.close()

    def test_stacked_bands_have_a_rule_a_caption_and_one_count_of_decimals(self):
        term = self.start()
        self.open_chart(term)
        term.type_text("0")
        term.wait_for(lambda: "Chan. 3" in term.row(0), timeout=10, what="every channel")
        term.wait_output_quiet()
        text = term.text()
        self.assertTrue(text[1].startswith("\u2500" * 7 + "\u252c\u2500 Chan. 1 \u00b0C \u2500"),
                        term.screen_dump())
        self.assertEqual(text[11][7:22], "\u253c\u2500 Chan. 3 mV \u2500")
        first = [row[:7].strip() for row in text[2:11] if row[:7].strip()]
        second = [row[:7].strip() for row in text[12:22] if row[:7].strip()]
        self.assertTrue(len(first) >= 2 and len(second) >= 2, term.screen_dump())
        self.assertEqual({len(t.partition(".")[2]) for t in first}, {1}, first)
        self.assertEqual({len(t.partition(".")[2]) for t in second}, {0}, second)

    def test_a_file_at_an_interval_of_0_is_spread_by_record_number(self):
        term = self.start(data=interval_zero_file())
        term.type_text("G")
        term.wait_for_text("Records 1-300 of 300", row=0, timeout=10)
        term.type_text("0")
        term.wait_for_text("no valid reading", timeout=10)
        term.wait_output_quiet()
        text = term.text()
        columns = {c for r in range(2, 11) for c in range(8, 80) if text[r][c] != " "}
        self.assertGreater(len(columns), 60, term.screen_dump())
        labels = text[22].split()
        self.assertGreaterEqual(len(labels), 3, term.screen_dump())
        self.assertTrue(all(label.isdigit() for label in labels), labels)
        self.assertEqual(labels, sorted(labels, key=int))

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
