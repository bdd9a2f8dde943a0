"""Whole program against the simulator and logger peers on pseudo-terminals:
files the logger sends as they are (interval 0, header flag bytes other
than 0 and 1), saves that fail without trapping the user or dropping the
reading, refused logger names with option f, a line that talks without
ever sending a block, and device messages that fit the message box."""

import os
import subprocess
import tempfile
import threading
import time
import unittest

import vxlink
import vxterm
from lbnfile import lbn

WORDS = [200 + r for r in range(5)]


class LinkTraps(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="vx-traps-")
        self.addCleanup(self.tmp.cleanup)
        self.work = os.path.join(self.tmp.name, "work")
        os.mkdir(self.work)

    def simulator(self, *options):
        sim = vxlink.Simulator(self.tmp.name, *options)
        self.addCleanup(sim.close)
        return sim

    def source(self, name, data):
        path = os.path.join(self.tmp.name, name + ".LBN")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def answer_messages_until_browser(self, p):
        """Each message box gets a key until the browser shows; the texts."""
        texts = []
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if p.row(0).startswith("Filename:") and p.row(23)[7:22] == "Jump Print Quit":
                return texts
            text = p.message()
            if text:
                texts.append(text)
                p.type_text("x")
                vxlink.wait_until(lambda: p.message() != text, what="the next screen")
            time.sleep(0.05)
        raise AssertionError(f"no browser; messages {texts}: {p.screen()}")

    def test_the_loggers_bytes_are_kept_through_the_link(self):
        # Interval 0 (every record at the start time), and flag bytes 5 and 3.
        cases = [("ZERO", lbn([1, 0, 0, 0], 0, WORDS)),
                 ("FLAGS", lbn([1, 0, 0, 0], 7, [200, 7, 201, 7, 202], in_seconds=5,
                               on_request=3))]
        for name, data in cases:
            with self.subTest(name=name):
                source = self.source(name, data)
                sim = self.simulator("--from", source)
                p = vxlink.Program(self, ["r", "f"], self.work, line=sim.link)
                self.assertEqual(p.wait_exit(timeout=10), 0)
                self.assertEqual(sim.finish()[0], 0)
                self.assertEqual(vxlink.read_file(os.path.join(self.work, name + ".LBN")), data)

        # The normal mode shows the interval-0 file.
        sim = self.simulator("--from", self.source("ZERO", cases[0][1]))
        p = vxlink.Program(self, [], self.tmp.name, line=sim.link)
        p.wait_menu()
        p.type_text("r")
        p.wait_name_prompt("ZERO")
        p.send_keys("Escape")
        p.wait_browser()
        self.assertEqual(p.row(3)[:15], "# Records:   5 ")

    def test_a_failed_save_at_quit_with_f_asks_for_a_name_and_esc_leaves(self):
        logger = vxlink.Logger()
        self.addCleanup(logger.close)
        p = vxlink.Program(self, ["f"], self.work, line=logger.path)
        p.wait_menu()
        p.type_text("r")
        p.wait_waiting()
        self.assertTrue(logger.send_file(vxlink.field_blocks()))
        p.wait_browser()
        saved = vxlink.read_file(os.path.join(self.work, "FIELD.LBN"))
        # Save > Directory: drive A:, which is never ready.
        p.type_text("s")
        p.wait_for_text("Text Lotus-123", timeout=10)
        p.type_text("d")
        p.wait_for_text("New drive/dir: C:", timeout=10)
        p.send_keys("BSpace", "BSpace")
        p.type_text("A:")
        p.send_keys("Enter")
        p.wait_for_text("Text Lotus-123", timeout=10)
        p.type_text("q")
        p.wait_browser()
        # The next file's save under its logger name fails on A:.
        p.type_text("r")
        p.wait_waiting()
        self.assertTrue(logger.send_file(vxlink.field_blocks()))
        self.assertTrue(self.answer_messages_until_browser(p))
        p.type_text("q")
        p.wait_menu()
        p.type_text("q")
        p.wait_name_prompt("FIELD")
        p.send_keys("Escape")
        self.assertEqual(p.wait_exit(timeout=10), 0)
        self.assertEqual(os.listdir(self.work), ["FIELD.LBN"])
        self.assertEqual(vxlink.read_file(os.path.join(self.work, "FIELD.LBN")), saved)

    def test_a_failed_save_in_a_read_mode_keeps_the_reading(self):
        data = lbn([1, 0, 0, 0], 1, WORDS)
        source = self.source("ALPHA", data)
        # A directory where the file should go: the save cannot replace it.
        os.mkdir(os.path.join(self.work, "ALPHA.LBN"))
        for words, rename in [(["r", "f"], None), (["r+", "f"], None), (["r", "f"], "OTHER")]:
            with self.subTest(words=words, rename=rename):
                sim = self.simulator("--from", source)
                p = vxlink.Program(self, words, self.work, line=sim.link)
                self.assertTrue(self.answer_messages_until_browser(p))
                self.assertEqual(p.row(3)[:15], "# Records:   5 ")
                p.type_text("q")
                p.wait_menu()
                p.type_text("q")
                p.wait_name_prompt("ALPHA")
                if rename:
                    p.send_keys(*["BSpace"] * 5)
                    p.type_text(rename)
                    p.send_keys("Enter")
                    self.assertEqual(p.wait_exit(timeout=10), 0)
                    self.assertEqual(vxlink.read_file(os.path.join(self.work, "OTHER.LBN")), data)
                else:
                    p.send_keys("Escape")
                    self.assertEqual(p.wait_exit(timeout=10), 1)
                self.assertEqual(sim.finish()[0], 0)

    def test_a_refused_logger_name_with_f_never_replaces_a_file(self):
        data = lbn([1, 0, 0, 0], 1, WORDS)
        source = self.source("ALPHA", data)
        with open(os.path.join(self.work, "UNTITLED.LBN"), "wb") as f:
            f.write(b"kept")
        sim = self.simulator("--from", source, "--name", "NINECHARS")
        p = vxlink.Program(self, ["r+", "f"], self.work, line=sim.link, capture_output=True)
        vxlink.wait_until(lambda: b"Name not usable, saving as UNTITLE1.LBN" in p.output_bytes(),
                          what="the name taken")
        p.wait_message(vxlink.HUNG_UP)
        p.send_keys("Escape")
        self.assertEqual(p.wait_exit(timeout=10), 1)
        self.assertEqual(vxlink.read_file(os.path.join(self.work, "UNTITLED.LBN")), b"kept")
        self.assertEqual(vxlink.read_file(os.path.join(self.work, "UNTITLE1.LBN")), data)

    def babbler(self):
        """A peer that sends text all the time and never an STX."""
        pty = vxterm.PtyPair()
        self.addCleanup(pty.close)
        stop = threading.Event()

        def talk():
            line = b"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
            while not stop.is_set():
                try:
                    pty.write(line * 8)
                    pty.read(4096, timeout=0.001)  # the XONs, if any
                except OSError:
                    return

        t = threading.Thread(target=talk, daemon=True)
        t.start()
        self.addCleanup(t.join)
        self.addCleanup(stop.set)
        return pty

    def test_a_line_that_never_stops_talking_still_hears_keys_and_signals(self):
        pty = self.babbler()
        p = vxlink.Program(self, ["r"], self.work, line=pty.slave_path, capture_output=True)
        p.wait_waiting()
        p.type_text("x")
        vxlink.wait_until(lambda: b"User abonded" in p.output_bytes(), what="User abonded")
        p.wait_waiting()
        p.kill()
        p.wait_exit(timeout=10)

        # The tool's timeout counts the time without a block.
        r = subprocess.run([vxterm.tool_bin(), "receive", "--device", pty.slave_path,
                            "--timeout", "1", "-o", os.path.join(self.work, "OUT.LBN")],
                           capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("no block came for 1 seconds", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.work, "OUT.LBN")))

    def test_device_messages_and_the_waiting_line_fit_their_boxes(self):
        p = vxlink.Program(self, ["r"], self.work, line="/dev/ttyUSB0")
        p.wait_message("Cannot open")
        rows = [p.row(r)[20:58].strip() for r in (20, 21)]
        self.assertEqual(rows, ["Cannot open /dev/ttyUSB0: no such", "device"])
        p.send_keys("Escape")
        self.assertEqual(p.wait_exit(timeout=10), 1)

        logger = vxlink.Logger()
        self.addCleanup(logger.close)
        p = vxlink.Program(self, ["r", "b115200"], self.work, line=logger.path)
        p.wait_for_text("Waiting for data", timeout=10)
        self.assertEqual(p.row(11)[16:64].strip(), "Waiting for data on port 1 at 115200 Baud.")
        self.assertEqual(p.row(12)[16:64].strip(), "Press any key to abandon link")


if __name__ == "__main__":
    unittest.main()
