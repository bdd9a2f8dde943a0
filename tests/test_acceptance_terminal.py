"""Whole program: the terminal is given back after every way of ending, and
nothing the logger sends reaches the terminal as a control sequence: file
names and unit texts holding every byte from 1 to 255 are shown as their
code page 437 glyphs (codes below 0x20 in window text are the window's own
controls, and names holding them are refused), and the bytes written to the terminal hold no control
character or escape sequence beyond the program's own screen output."""

import os
import re
import signal
import tempfile
import unittest

import test_terminal
import vxlink

BANNER = "EARLIER CONTENTS"
ILLEGAL_IN_NAMES = set(b' *+=[]:;",.?/\\')


class TerminalRestored(unittest.TestCase):
    def test_terminal_modes_screen_and_cursor_come_back(self):
        def quit_at_menu(p, logger):
            p.wait_menu()
            p.type_text("q")

        def usage(p, logger):
            p.wait_for_text("Press any key..")
            p.type_text("x")

        def esc_while_reading(p, logger):
            p.wait_waiting()
            p.send_keys("Escape")

        def signal_while_reading(sig):
            def act(p, logger):
                p.wait_waiting()
                p.kill(sig)
            return act

        def sighup_at_a_message(p, logger):
            p.wait_menu()
            p.type_text("r")
            p.wait_waiting()
            logger.pty.write(vxlink.frame(b"\x14NOTES"))
            p.wait_message("Binary File only")
            p.kill(signal.SIGHUP)

        for name, words, act, status in [
                ("quit", ["1"], quit_at_menu, 0),
                ("usage text", ["3"], usage, 1),
                ("Esc in a read mode", ["r+"], esc_while_reading, 1),
                ("SIGTERM while reading", ["r"], signal_while_reading(signal.SIGTERM), None),
                ("SIGHUP at a message box", ["1"], sighup_at_a_message, None)]:
            with self.subTest(name):
                tmp = tempfile.TemporaryDirectory(prefix="vx-restore-")
                self.addCleanup(tmp.cleanup)
                logger = vxlink.Logger()
                self.addCleanup(logger.close)
                p = vxlink.Program(self, words, tmp.name, line=logger.path, banner=BANNER)
                act(p, logger)
                got = p.wait_exit(timeout=10)
                if status is None:
                    self.assertNotEqual(got, 0)
                else:
                    self.assertEqual(got, status)
                self.assertEqual(p.stty_after(), p.stty_before())
                self.assertFalse(p.alternate_screen())
                p.wait_for_text(BANNER, row=0)
                self.assertTrue(p.cursor()[2], "cursor visible")


# What the program may send on its own: text, CR, LF, BS, TAB, SO/SI (the
# line-drawing set) and BEL, and escape sequences of the kinds a screen
# library uses; never OSC, DCS, APC, PM or a C1 control.
ALLOWED_CONTROLS = set("\r\n\b\t\x0e\x0f\x07\x1b")
ESCAPE = re.compile(r"\x1b(\[[0-?]*[ -/]*[@-~]|[()*+][0-~]|[78=>Mc])")


def unexpected_output(data):
    """What in the bytes written to the terminal is not plain screen output."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        return f"bytes that are not UTF-8 at {e.start}: {data[e.start:e.start + 8]!r}"
    i = 0
    while i < len(text):
        ch = text[i]
        if ch == "\x1b":
            m = ESCAPE.match(text, i)
            if not m:
                return f"escape sequence {text[i:i + 12]!r}"
            i = m.end()
            continue
        if (ord(ch) < 0x20 and ch not in ALLOWED_CONTROLS) or 0x7F <= ord(ch) <= 0x9F:
            return f"control character {ch!r} at {i}: {text[max(0, i - 20):i + 20]!r}"
        i += 1
    return None


def translated(b):
    return {0xDF: 0xF8, 0xF4: 0xEA}.get(b, b)


class EscapeInjection(unittest.TestCase):
    def test_every_byte_from_the_logger_is_shown_as_a_glyph(self):
        tmp = tempfile.TemporaryDirectory(prefix="vx-inject-")
        self.addCleanup(tmp.cleanup)
        s = vxlink.Unsaved(self, tmp.name, capture_output=True)
        p = s.p
        codes = list(range(1, 256)) + [0x41]
        legal = [c for c in codes if c >= 0x20 and c not in ILLEGAL_IN_NAMES]
        names = [bytes(legal[i:i + 8]) for i in range(0, len(legal), 8)]
        # Names the file name rules refuse: control codes and escape sequences.
        names += [bytes(range(i, i + 8)) for i in range(1, 32, 8)]
        names += [b"\x1b[2J\x1b]0;", b"\x9b2J\x1bP\x1b\\"]
        offered = "FIELD"
        for k in range(32):
            units = codes[8 * k:8 * k + 8]
            name = names[k]
            self.assertTrue(s.read(vxlink.logger_blocks(
                name=name, types=(1, 1, 1, 1), words=[200] * 8,
                units=[bytes(units[2 * c:2 * c + 2]) for c in range(4)],
                free_text=bytes(c for c in range(1, 152) if c != 0x46))), f"file {k}")
            refused = any(c < 0x20 or c in ILLEGAL_IN_NAMES for c in name)
            if not refused:
                offered = "".join(test_terminal.glyph(c) for c in name.upper())
            p.wait_name_prompt()
            p.wait_for(lambda: p.row(23)[17:17 + len(offered)] == offered,
                       what=f"file {k}: the name {offered!r} offered")
            p.send_keys("Escape")
            p.wait_browser()
            for c in range(4):
                # Window text takes codes below 0x20 as its own controls
                # (line feed, backspace) or writes nothing for them.
                want = "".join(test_terminal.glyph(translated(u)) if u >= 0x20 else " "
                               for u in units[2 * c:2 * c + 2])
                self.assertEqual(p.row(6 + 4 * c)[6:13], "20.0" + want + " ",
                                 f"file {k}, channel {c + 1}: units {units[2 * c:2 * c + 2]}")
        p.type_text("q")
        p.wait_menu()
        p.type_text("q")
        p.wait_name_prompt()
        p.send_keys("Escape")
        self.assertEqual(p.wait_exit(timeout=10), 0)
        out = p.output_bytes()
        self.assertGreater(len(out), 20000)  # 32 summaries were drawn
        self.assertIsNone(unexpected_output(out))

    def test_the_output_check_finds_injected_sequences(self):
        for data in (b"\x1b]0;title\x07", b"\x9b2J", b"a\x1bPq", b"\x05", b"\xc2\x9b"):
            self.assertIsNotNone(unexpected_output(b"\x1b[H" + data), data)
        self.assertIsNone(unexpected_output("\x1b[1;31mA\u2190\x0eq\x0f\x1b(B\r\n".encode()))


if __name__ == "__main__":
    unittest.main()
