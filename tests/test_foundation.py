"""End to end: the program's start, title screen, main menu, command line
and end in a real terminal (tmux at 80x25)."""

import os
import signal
import tempfile
import time
import unittest

import vxterm

BANNER = "earlier contents of the terminal"


def vantrex(*words):
    return [vxterm.vantrex_bin(), *words]


class Foundation(unittest.TestCase):
    def setUp(self):
        vxterm.require_binary(vxterm.vantrex_bin())
        self.dir = tempfile.TemporaryDirectory(prefix="vx-foundation-")
        self.addCleanup(self.dir.cleanup)

    def terminal(self, *words, **kwargs):
        kwargs.setdefault("cwd", self.dir.name)
        term = vxterm.Terminal(vantrex(*words), **kwargs)
        self.addCleanup(term.close)
        return term

    def wait_menu(self, term):
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)

    def assert_running(self, term, for_seconds=0.3):
        time.sleep(for_seconds)
        self.assertIsNone(term.exited(), "\n".join(term.text()))

    def test_title_screen_and_main_menu_with_their_colours(self):
        term = self.terminal()
        self.wait_menu(term)
        text = term.text()
        for row, col, words in [
            (3, 35, "Vantrex"),
            (4, 35, "-------"),
            (6, 31, "Analysis Program"),
            (18, 33, "Version 2.03"),
            (20, 17, "Distributed by Corvane Instrumentation Ltd."),
            (11, 31, "ReadLogger Baud "),
            (12, 31, "LoadFile Quit   "),
        ]:
            self.assertEqual(text[row][col:col + len(words)], words, f"row {row}")
        self.assertEqual(text[10][30:48], "┌" + "─" * 16 + "┐")
        self.assertEqual(text[13][30:48], "└" + "─" * 16 + "┘")
        # Everything else is blank: no frame around the title.
        self.assertEqual(text[2].strip(), "")
        self.assertEqual(text[0].strip(), "")
        self.assertEqual(term.attr(3, 36), 0x0E)  # yellow on black
        self.assertEqual(term.attr(20, 20), 0x0E)
        for row, col in [(10, 30), (11, 31), (11, 40), (12, 46), (13, 47)]:
            self.assertEqual(term.attr(row, col), 0x70, f"({row}, {col})")  # black on light grey
        row, col, visible = term.cursor()
        self.assertEqual((row, col, visible), (11, 31, True))
        term.send_keys("Right")
        term.wait_for(lambda: term.cursor()[:2] == (11, 42), what="cursor on Baud")

    def test_q_quits_with_status_0_and_the_terminal_comes_back(self):
        term = self.terminal(banner=BANNER)
        self.wait_menu(term)
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)
        term.wait_for_text(BANNER, timeout=5)
        self.assertFalse(term.alternate_screen())
        self.assertEqual(term.stty_before(), term.stty_after())

    def test_arrows_and_enter_choose_quit(self):
        term = self.terminal()
        self.wait_menu(term)
        term.send_keys("Left", "Enter")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_b_opens_the_baud_menu_and_esc_keeps_the_rate(self):
        term = self.terminal()
        self.wait_menu(term)
        term.type_text("b")
        term.wait_for_text("Baud Rate", row=10, timeout=10)
        self.assertIn("300 600 1200", term.row(11))
        term.send_keys("Escape")
        self.wait_menu(term)
        self.assertNotIn("Baud Rate", "".join(term.text()))
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_option_d_draws_the_menu_on_a_terminal_without_utf8(self):
        term = self.terminal("d", term="vt100", env={"LANG": "C", "LC_ALL": "C"})
        self.wait_menu(term)
        self.assertEqual(term.row(3)[35:42], "Vantrex")
        self.assertEqual(term.attr(11, 31), 0x70)
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_control_keys_at_the_menu_do_not_end_the_program(self):
        term = self.terminal()
        self.wait_menu(term)
        term.send_keys("C-c")
        term.send_keys("C-z")
        term.send_keys("C-\\")
        self.assert_running(term)
        self.assertEqual(term.row(11)[31:46], "ReadLogger Baud")
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_wrong_command_lines_show_the_usage_text_wait_for_a_key_and_exit_1(self):
        for words in (["3"], ["z"], ["1", "2"], ["2", "2"], ["-r"], ["b0"], ["b200000"]):
            with self.subTest(words=words):
                term = self.terminal(*words, banner=BANNER)
                term.wait_for_text("Press any key..", row=8, timeout=10)
                text = term.text()
                self.assertEqual(
                    text[0].rstrip(),
                    "'VANTREX' can take command line parameters as listed below.")
                self.assertEqual(text[1].rstrip(), "1 or 2  Use serial port (COM1 or COM2)")
                self.assertEqual(
                    text[6].rstrip(), "m[n]    Reserve [n] kbytes memory, eg m128 for 128k Datapak")
                self.assertEqual(text[7].strip(), "")
                self.assert_running(term, 0.2)  # waits for the key
                term.type_text("x")
                self.assertEqual(term.wait_exit(timeout=10), 1)
                term.wait_for_text(BANNER, timeout=5)
                self.assertEqual(term.stty_before(), term.stty_after())

    def test_more_than_32_words_end_before_the_program_starts(self):
        term = self.terminal(*(["x"] * 33))
        self.assertEqual(term.wait_exit(timeout=10), 1)
        term.wait_for_text("Max of 32 args allowed", timeout=5)
        # Exactly 32 words are accepted.
        term = self.terminal(*(["x"] * 32))
        self.wait_menu(term)
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_a_store_that_cannot_be_had_is_reported_and_exits_1(self):
        term = self.terminal("m", banner=BANNER)
        term.wait_for_text("insufficient memory", row=20, timeout=10)
        term.type_text("x")
        self.assertEqual(term.wait_exit(timeout=10), 1)
        term.wait_for_text(BANNER, timeout=5)
        self.assertEqual(term.stty_before(), term.stty_after())

    def test_a_small_terminal_shows_what_fits_and_redraws_when_enlarged(self):
        term = self.terminal(width=60, height=20)
        term.wait_for_text("Vantrex", row=3, timeout=10)
        self.assert_running(term)
        term.resize(80, 25)
        term.wait_for_text("Distributed by Corvane Instrumentation Ltd.", row=20, timeout=10)
        self.wait_menu(term)
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_a_byte_that_is_not_utf8_is_harmless(self):
        term = self.terminal()
        self.wait_menu(term)
        before = term.text()
        term.send_bytes(b"\xff\xc3")
        term.send_bytes(b"\x80\xfe")
        self.assert_running(term)
        self.assertEqual(term.text(), before)
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_keys_typed_before_the_first_screen_are_kept(self):
        term = self.terminal(start=False)
        term.start()
        term.type_text("bq")  # typed while the program is still starting
        # The baud menu takes the q (Esc or Q leaves it), the main menu the
        # second one.
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_sigterm_and_sighup_end_the_program_with_the_terminal_restored(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig):
                term = self.terminal(banner=BANNER)
                self.wait_menu(term)
                term.kill(sig)
                status = term.wait_exit(timeout=10)
                self.assertNotEqual(status, 0)
                term.wait_for_text(BANNER, timeout=5)
                self.assertEqual(term.stty_before(), term.stty_after())


if __name__ == "__main__":
    unittest.main()
