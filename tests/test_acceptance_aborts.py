"""Whole program: the messages that abandon a read, each answered with a key
and followed by a usable main menu with the data set read before intact;
and the last offer to save when quitting."""

import os
import tempfile
import unittest

import test_output
import vxlink


def partial_file_then_key(s):
    # Half of another file arrives, then the user leaves the idle line.
    blocks = vxlink.logger_blocks(name=b"OTHER", types=(5, 5, 5, 5), words=[7] * 240)
    for block in blocks[:4]:
        s.logger.pty.write(vxlink.frame(block))
        s.test.assertEqual(s.logger.answer(5), vxlink.ACK)
    s.p.type_text("x")  # the key is also the box's answer


def not_binary(s):
    s.logger.pty.write(vxlink.frame(b"\x14NOTES"))


def twelve_bad_blocks(s):
    bad = bytearray(vxlink.frame(b"\x13FIELD"))
    bad[-1] ^= 0xFF
    for _ in range(12):
        s.logger.pty.write(bytes(bad))
        s.test.assertEqual(s.logger.answer(5), vxlink.NAK)


class AbortPaths(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="vx-abort-")
        self.addCleanup(self.tmp.cleanup)

    def work(self, name):
        path = os.path.join(self.tmp.name, name)
        os.mkdir(path)
        return path

    def test_each_aborting_message_leads_to_the_menu_with_the_data_kept(self):
        for n, (message, act) in enumerate([
                ("User abonded", partial_file_then_key),
                ("Binary File only", not_binary),
                ("Transmission error -1", twelve_bad_blocks)]):
            with self.subTest(message=message):
                s = vxlink.Unsaved(self, self.work(f"w{n}"), capture_output=True)
                s.p.type_text("r")
                s.p.wait_waiting()
                act(s)
                vxlink.wait_until(lambda: message.encode() in s.p.output_bytes(), what=message)
                s.p.type_text("x")
                s.p.wait_menu()
                # Nothing more was answered after the abort.
                self.assertIsNone(s.logger.answer(0.2))
                s.assert_quit_saves_field(test_output.lbn_file())

    def test_quit_asks_for_a_name_only_for_data_not_yet_saved(self):
        # Read and not saved: Quit asks, and Esc there leaves without a file.
        s = vxlink.Unsaved(self, self.work("unsaved"))
        s.p.type_text("q")
        s.p.wait_menu()
        s.p.type_text("q")
        s.p.wait_name_prompt("FIELD")
        s.p.send_keys("Escape")
        self.assertEqual(s.p.wait_exit(timeout=10), 0)
        self.assertEqual(os.listdir(s.work), [])

        # Loaded from a file: Quit ends at once.
        work = self.work("loaded")
        with open(os.path.join(work, "FIELD.LBN"), "wb") as f:
            f.write(test_output.lbn_file())
        p = vxlink.Program(self, ["1"], work)
        p.wait_menu()
        p.load("FIELD")
        self.assertEqual(p.quit_from_browser(), 0)


if __name__ == "__main__":
    unittest.main()
