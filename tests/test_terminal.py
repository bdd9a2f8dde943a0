"""End-to-end tests of the terminal layer, with the test-only terminal_demo
program in tmux: glyphs, colours, keys, the cursor, resizing, the plain glyph
path, the bytes sent, and the terminal given back after every way of ending.
"""

import os
import signal
import sys
import unittest

import vxterm

# Code page 437 below 0x20 and at 0x7F (Python's codec gives control codes
# there); the rest comes from Python's own cp437 codec.
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def glyph(code):
    if code < 0x20:
        return LOW_GLYPHS[code]
    if code == 0x7F:
        return "\u2302"
    return bytes([code]).decode("cp437")


def demo_bin():
    return os.path.join(vxterm.build_dir(), "platform", "terminal_demo")


class DemoTest(unittest.TestCase):
    def setUp(self):
        vxterm.require_binary(demo_bin())

    def start(self, *args, **kw):
        term = vxterm.Terminal([demo_bin(), *args], **kw)
        self.addCleanup(term.close)
        term.wait_for_text("Terminal check")
        return term

    def key_echo(self, term, code, count):
        term.wait_for_text(f"Key 0x{code:04X}  count {count}", row=21)


class ScreenTest(DemoTest):
    def test_every_code_arrives_as_its_code_page_glyph(self):
        term = self.start()
        rows = term.text()
        for code in range(256):
            with self.subTest(code=hex(code)):
                self.assertEqual(rows[1 + code // 16][4 + 2 * (code % 16)], glyph(code))

    def test_colours_read_back_in_pc_order(self):
        term = self.start()
        cells = term.cells()
        self.assertEqual([cells[18][4 + 2 * f][1] for f in range(16)], list(range(16)))
        self.assertEqual([cells[19][4 + 2 * b][1] for b in range(8)],
                         [b << 4 | 15 for b in range(8)])
        self.assertEqual(cells[19][40], ("B", 0x8E))  # blinking yellow
        self.assertEqual(cells[0][4], ("T", 0x0E))

    def test_cursor_shown_at_its_place_and_hidden_when_parked(self):
        term = self.start()
        self.assertTrue(term.alternate_screen())
        self.assertEqual(term.cursor(), (21, 30, True))
        term.type_text("h")
        term.wait_for(lambda: not term.cursor()[2], what="cursor hidden")
        term.type_text("h")
        term.wait_for(lambda: term.cursor() == (21, 30, True), what="cursor back")

    def test_plain_glyphs_use_the_line_drawing_set_and_ascii(self):
        # Option d, and a locale without UTF-8, both draw without Unicode.
        # In a UTF-8 locale a terminal marked U8 (tmux) cannot take the
        # line-drawing set, which ncurses would send as UTF-8 there: ASCII.
        for args, env, frame in ((["--plain"], {}, "+=|o"), ([], {"LC_ALL": "C"}, "┌─│°")):
            with self.subTest(args=args, env=env):
                term = self.start(*args, env=env)
                rows = term.text()
                at = lambda code: rows[1 + code // 16][4 + 2 * (code % 16)]
                self.assertEqual(at(0xC9) + at(0xCD) + at(0xB3) + at(0xF8), frame)
                self.assertEqual(at(0x82), "e")
                self.assertEqual(at(0x01), "o")
                self.assertEqual(term.attr(18, 4 + 2 * 14), 14)

    def test_terminal_without_colours(self):
        term = self.start(term="vt100")
        cells = term.cells()
        self.assertEqual(cells[1 + 0xC9 // 16][4 + 2 * (0xC9 % 16)][0], "╔")
        # Bright foregrounds bold, non-black backgrounds reversed.
        self.assertEqual([cells[18][4 + 2 * f][1] & 8 for f in (7, 15)], [0, 8])
        self.assertNotEqual(cells[19][4 + 2 * 1][1] >> 4 & 7, 0)
        self.assertEqual(cells[19][4][1] >> 4 & 7, 0)

    def test_smaller_terminal_shows_what_fits_and_redraws_whole_when_resized(self):
        term = self.start(width=50, height=15)
        term.type_text("W")
        term.wait_for_text("Rec.#", row=0)
        self.assertEqual(term.row(0)[31:50], "Rec.#  Date   Time ")
        term.resize(80, 25)
        term.wait_for_text("Chan4", row=0)
        self.assertEqual(term.row(24)[31:36], "   24")
        self.assertEqual(term.attr(1, 40), 0x20)  # the highlight survives
        term.resize(20, 5)
        term.resize(80, 25)
        term.wait_for(lambda: term.row(24)[31:36] == "   24", what="second redraw")
        term.type_text("Q")
        self.assertEqual(term.wait_exit(), 0)


class KeyboardTest(DemoTest):
    def test_keys_arrive_as_pc_codes(self):
        term = self.start()
        cases = [
            (("Up",), 0x4800), (("Down",), 0x5000), (("Left",), 0x4B00), (("Right",), 0x4D00),
            (("Home",), 0x4700), (("End",), 0x4F00), (("PPage",), 0x4900), (("NPage",), 0x5100),
            (("IC",), 0x5200), (("DC",), 0x5300), (("Escape",), 0x001B), (("Enter",), 0x000D),
            (("BSpace",), 0x0008), (("Tab",), 0x0009), (("C-c",), 0x0003), (("C-z",), 0x001A),
            (("C-\\",), 0x001C), (("C-s",), 0x0013), (("C-Left",), 0x7300),
        ] + [((f"F{n}",), 0x3B00 + (n - 1) * 0x100) for n in range(1, 11)]
        count = 0
        for keys, code in cases:
            with self.subTest(keys=keys):
                term.send_keys(*keys)
                count += 1
                self.key_echo(term, code, count)
        self.assertIsNone(term.exited())  # no signal key ended it

    def test_typed_text_in_utf8_and_bytes_that_are_not(self):
        term = self.start()
        term.type_text("é")
        self.key_echo(term, 0x82, 1)
        term.type_text("°")
        self.key_echo(term, 0xF8, 2)
        term.type_text("€")  # not in the code page: no key
        term.send_bytes(b"\xff\xe9\x80")  # not UTF-8: no key
        term.send_bytes(b"\xc3")
        term.type_text("a")
        self.key_echo(term, ord("a"), 3)
        self.assertNotIn("\ufffd", "".join(term.text()))


class EndingTest(DemoTest):
    def test_terminal_restored_after_every_way_of_ending(self):
        cases = [
            ("normal end", "Q", None, 0),
            ("exception caught in main", "X", None, 3),
            ("std::terminate", "T", None, 128 + signal.SIGABRT),
            ("std::exit with the session open", "E", None, 4),
            ("fatal signal", "V", None, 128 + signal.SIGSEGV),
            ("SIGTERM", None, signal.SIGTERM, 128 + signal.SIGTERM),
            ("SIGHUP", None, signal.SIGHUP, 128 + signal.SIGHUP),
            ("SIGINT from outside", None, signal.SIGINT, 128 + signal.SIGINT),
        ]
        for name, key, sig, status in cases:
            with self.subTest(name):
                term = self.start(banner="EARLIER CONTENTS")
                term.send_keys("Up")  # the keypad mode is on while it runs
                self.key_echo(term, 0x4800, 1)
                if key:
                    term.type_text(key)
                else:
                    term.kill(sig)
                self.assertEqual(term.wait_exit(), status)
                self.assertEqual(term.stty_after(), term.stty_before())
                self.assertFalse(term.alternate_screen())
                self.assertEqual(term.row(0).rstrip(), "EARLIER CONTENTS")
                self.assertTrue(term.cursor()[2])


class OutputTest(DemoTest):
    def test_only_changed_cells_are_sent(self):
        term = self.start(capture_output=True)
        term.wait_output_quiet()
        mark = term.output_mark()
        term.type_text("a")
        self.key_echo(term, ord("a"), 1)
        size = term.wait_output_quiet()
        out = term.output_bytes(mark)
        # "Key 0x0061  count 1" is new: about twenty cells, not the screen.
        self.assertLess(size - mark, 120, out)
        self.assertNotIn(b"\x07", out)

    def test_bytes_for_a_browser_scroll_step_and_a_full_redraw(self):
        term = self.start(capture_output=True)
        count = 0

        def measure(key):
            nonlocal count
            term.wait_output_quiet()
            mark = term.output_mark()
            term.type_text(key)
            count += 1
            self.key_echo(term, ord(key), count)
            return term.wait_output_quiet() - mark

        page = measure("W")
        for _ in range(23):  # highlight down to the last row
            term.type_text("S")
        count += 23
        self.key_echo(term, ord("S"), count)
        self.assertEqual(term.attr(24, 40), 0x20)
        scroll = measure("S")
        self.assertEqual(term.row(24)[31:36], "   25")
        full = measure("F")
        print(f"\nbytes sent: browser page drawn {page}, one-line scroll of its 49 columns "
              f"{scroll}, every cell of the screen changed {full}", file=sys.stderr)
        self.assertLess(scroll, page)


class HarnessTest(unittest.TestCase):
    def test_sgr_states_become_pc_attributes(self):
        cases = [
            ([], 0x07),
            (["31"], 0x04),          # ANSI red is PC 4
            (["34;41"], 0x41),       # blue on red
            (["1;33"], 0x0E),        # bold brown is yellow
            (["93"], 0x0E),
            (["38;5;12"], 0x09),     # 256-colour form of bright blue
            (["5", "97;44"], 0x9F),  # state carries over
            (["7"], 0x70),           # reverse video
            (["31", "0"], 0x07),
            (["38;5;196"], 0x0C),    # a cube colour: nearest bright red
        ]
        for params, attr in cases:
            with self.subTest(params=params):
                self.assertEqual(vxterm.pc_attr_from_sgr_state(params), attr)

    def test_capture_parsing_keeps_state_across_lines_and_maps_line_drawing(self):
        raw = "\x1b[31mab\n\x1b[44mc\x0elqk\x0f\n"
        grid = vxterm.parse_capture(raw, rows=3, columns=6)
        self.assertEqual(grid[0][:2], [("a", 0x04), ("b", 0x04)])
        self.assertEqual(grid[1][:4], [("c", 0x14), ("┌", 0x14), ("─", 0x14), ("┐", 0x14)])
        self.assertEqual(grid[2][0], (" ", 0x07))


if __name__ == "__main__":
    unittest.main()
