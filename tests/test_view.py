"""End to end: a data file loaded from the main menu, then the file summary
panel and the readings browser beside it in a real terminal (tmux at 80x25):
the texts and colours, scrolling, the jump with its beep, and the bytes a
scroll step sends to the terminal."""

import os
import sys
import tempfile
import unittest

import vxterm
from lbnfile import lbn

RECORDS = 100


def lbn_file(records):
    """Channel 1 a temperature (type 1), channel 3 millivolts (type 5), one
    record a minute from 4 June 1991 12:00:00: record r reads 20.0 + r/10
    degrees and 1000 + r mV."""
    return lbn([1, 0, 5, 0], 60, [w for r in range(1, records + 1) for w in (200 + r, 1000 + r)],
               in_seconds=True)


def record_line(r):
    """The browser's line of record r, 49 columns."""
    minutes = r - 1
    time = "%02d:%02d:00" % (12 + minutes // 60, minutes % 60)
    line = "%5d 04Jun %s " % (r, time) + "%6.1f" % (20.0 + r / 10) + " " * 8 + "%6.0f" % (1000 + r)
    return line.ljust(49)


class View(unittest.TestCase):
    def setUp(self):
        vxterm.require_binary(vxterm.vantrex_bin())
        self.dir = tempfile.TemporaryDirectory(prefix="vx-view-")
        self.addCleanup(self.dir.cleanup)
        with open(os.path.join(self.dir.name, "RIVER.LBN"), "wb") as f:
            f.write(lbn_file(RECORDS))
        self.term = vxterm.Terminal([vxterm.vantrex_bin(), "1"], cwd=self.dir.name,
                                    capture_output=True)
        self.addCleanup(self.term.close)
        self.term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        self.term.type_text("l")
        self.term.wait_for_text("RIVER", timeout=10)
        self.full_mark = self.term.output_mark()
        self.term.type_text("c")
        self.term.wait_for_text("Filename:", row=0, timeout=10)
        self.wait_records(1)

    def wait_records(self, first, highlighted=24):
        """Waits until the body shows records from `first` on, and the
        highlight stands on screen row `highlighted`."""
        def shown():
            text = self.term.text()
            return (text[1][31:36] == "%5d" % first
                    and self.term.attr(highlighted, 31) == 0x20)
        self.term.wait_for(shown, timeout=10, what=f"records from {first}, highlight on {highlighted}")

    def body(self):
        return [row[31:] for row in self.term.text()[1:]]

    def step_bytes(self, *keys):
        """Bytes the terminal received for the keys, once it is quiet again."""
        self.term.wait_output_quiet()
        mark = self.term.output_mark()
        self.term.send_keys(*keys)
        self.term.wait_output_quiet()
        return len(self.term.output_bytes(mark))

    def test_summary_and_browser_texts_and_colours(self):
        term = self.term
        text = term.text()
        for row, words in [
            (0, "Filename:                RIVER "),
            (1, "Data starts: 12:00:00  04Jun91 "),
            (2, "Data ends:   13:39:00  04Jun91 "),
            (3, "# Records:   100               "),
            (4, "Interval:     1 mins  0 secs   "),
            (5, "Chan. 1:                       "),
            (6, " Max  30.0°C 13:39:00  04Jun91 "),
            (7, " Min  20.1°C 12:00:00  04Jun91 "),
            (13, "Chan. 3:                       "),
            (14, " Max  1100mV 13:39:00  04Jun91 "),
            (15, " Min  1001mV 12:00:00  04Jun91 "),
        ]:
            self.assertEqual(text[row][:31], words, f"row {row}")
        for row in (9, 10, 11, 12, 17, 18, 19, 20):
            self.assertEqual(text[row][:31].strip(), "", f"row {row}")
        self.assertEqual(text[0][31:], "Rec.#  Date   Time    Chan1         Chan3        ".ljust(49))
        body = self.body()
        for r in range(24):
            self.assertEqual(body[r], record_line(r + 1), f"body row {r}")
        self.assertEqual(text[22][7:23], "Load Read Save  ")
        self.assertEqual(text[23][7:23], "Jump Print Quit ")

        cells = term.cells()
        self.assertEqual(cells[0][0][1], 0x60)     # black on brown
        self.assertEqual(cells[20][30][1], 0x60)
        self.assertEqual(cells[0][31][1], 0x07)    # header light grey on black
        self.assertEqual(cells[1][31][1], 0x02)    # body green on black
        self.assertEqual(cells[23][79][1], 0x02)
        for col in (31, 55, 79):
            self.assertEqual(cells[24][col][1], 0x20, f"highlight at column {col}")  # black on green
        self.assertEqual(cells[22][8][1], 0x70)    # the menu, black on light grey

    def test_scroll_jump_and_menu(self):
        term = self.term
        term.send_keys("Down")
        self.wait_records(2)
        self.assertEqual(self.body()[23], record_line(25))
        self.assertEqual(term.attr(23, 40), 0x02)

        term.send_keys("End")
        self.wait_records(77)
        self.assertEqual(self.body()[23], record_line(100))
        term.send_keys("PgUp")
        self.wait_records(77, highlighted=4)
        self.assertEqual(self.body()[3], record_line(80))

        term.type_text("j")
        term.wait_for_text("Jump to reading...", row=20)
        self.assertEqual(term.attr(20, 42), 0x70)
        term.type_text("50")
        term.send_keys("Enter")
        self.wait_records(27)
        self.assertEqual(self.body()[23], record_line(50))
        self.assertNotIn("Jump to", "\n".join(term.text()))

        mark = term.output_mark()
        term.type_text("j")
        term.wait_for_text("Jump to reading...", row=20)
        term.type_text("101")
        term.send_keys("Enter")
        self.wait_records(100, highlighted=1)
        self.assertIn(b"\x07", term.output_bytes(mark))  # the beep
        self.assertEqual(self.body()[1].strip(), "")

        term.send_keys("Home")
        self.wait_records(1)
        # Quit leaves the browser for the main menu; its Quit ends the program.
        term.type_text("q")
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_bytes_sent_for_one_step(self):
        self.term.wait_output_quiet()
        full = len(self.term.output_bytes(self.full_mark))
        move = self.step_bytes("Up")        # the highlight moves up a row
        self.wait_records(1, highlighted=23)
        back = self.step_bytes("Down")      # and down again
        self.wait_records(1, highlighted=24)
        scroll = self.step_bytes("Down")    # the body scrolls up a line
        self.wait_records(2)
        redraw = self.step_bytes("Home")    # the body redrawn
        self.wait_records(1)
        print(f"\nbytes to the terminal: whole screen {full}, highlight move {move} and {back}, "
              f"scroll step {scroll}, body redraw {redraw}", file=sys.stderr)
        # A move that does not scroll changes two rows, never the screen.
        self.assertLess(max(move, back), full // 4)
        self.assertLess(scroll, full)


if __name__ == "__main__":
    unittest.main()
