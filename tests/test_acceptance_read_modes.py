"""Whole program: the command-line read modes against the simulator. r reads
once and ends, r+ reads again and again, f saves under the logger's name
without asking, Esc at a message box ends with status 1, and a read left
with a key while the line is idle starts again."""

import os
import tempfile
import unittest

import long_run
import test_files
import vxlink


class ReadModes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="vx-modes-")
        self.addCleanup(self.tmp.cleanup)
        self.work = os.path.join(self.tmp.name, "work")
        os.mkdir(self.work)

    def simulator(self, *options):
        sim = vxlink.Simulator(self.tmp.name, *options)
        self.addCleanup(sim.close)
        return sim

    def source(self, name, records):
        path = os.path.join(self.tmp.name, name + ".LBN")
        with open(path, "wb") as f:
            f.write(test_files.lbn_file(records))
        return path

    def test_single_read_saves_and_ends_with_status_0(self):
        for words, asks in [(["r"], True), (["r", "f"], False), (["R", "F"], False)]:
            with self.subTest(words=words):
                for name in os.listdir(self.work):
                    os.remove(os.path.join(self.work, name))
                source = self.source("ALPHA", 130)
                sim = self.simulator("--from", source)
                p = vxlink.Program(self, words, self.work, line=sim.link)
                if asks:
                    p.wait_name_prompt("ALPHA")
                    p.send_keys("Enter")
                self.assertEqual(p.wait_exit(timeout=10), 0)
                self.assertEqual(sim.finish()[0], 0)
                self.assertEqual(vxlink.read_file(os.path.join(self.work, "ALPHA.LBN")),
                                 vxlink.read_file(source))

    def test_repeated_reads_of_three_files_then_esc_ends_with_status_1(self):
        sources = [self.source(n, r) for n, r in [("ONE", 1), ("TWO", 120), ("THREE", 241)]]
        sim = self.simulator(*[w for s in sources for w in ("--from", s)])
        p = vxlink.Program(self, ["r+"], self.work, line=sim.link)
        for name in ("ONE", "TWO", "THREE"):
            p.wait_name_prompt(name)
            p.send_keys("Enter")
        self.assertEqual(sim.finish()[1]["files"].split()[0], "3")
        # The simulator's end hangs up the line; the fourth read says so.
        p.wait_message(vxlink.HUNG_UP)
        p.send_keys("Escape")
        self.assertEqual(p.wait_exit(timeout=10), 1)
        for s in sources:
            self.assertEqual(vxlink.read_file(os.path.join(self.work, os.path.basename(s))),
                             vxlink.read_file(s), s)

    def test_a_read_left_with_a_key_starts_again(self):
        logger = vxlink.Logger()
        self.addCleanup(logger.close)
        p = vxlink.Program(self, ["r"], self.work, line=logger.path, capture_output=True)
        p.wait_waiting()
        # The key that leaves the idle line is also the answer to the box.
        p.type_text("x")
        vxlink.wait_until(lambda: b"User abonded" in p.output_bytes(), what="User abonded")
        p.wait_waiting()
        self.assertTrue(logger.send_file(vxlink.logger_blocks(name=b"LATE", words=[200] * 30)))
        p.wait_name_prompt("LATE")
        p.send_keys("Enter")
        self.assertEqual(p.wait_exit(timeout=10), 0)
        self.assertTrue(os.path.exists(os.path.join(self.work, "LATE.LBN")))

    def test_esc_at_a_message_box_in_a_read_mode_ends_with_status_1(self):
        # A file that is not binary: "Binary File only" waits for its key.
        for words in (["r"], ["r+", "f"]):
            with self.subTest(words=words):
                sim = self.simulator("--type", "20", "--timeout", "2")
                p = vxlink.Program(self, words, self.work, line=sim.link)
                p.wait_message("Binary File only")
                p.send_keys("Escape")
                self.assertEqual(p.wait_exit(timeout=10), 1)
                self.assertEqual(os.listdir(self.work), [])

    def test_many_repeated_reads_keep_memory_and_descriptors_flat(self):
        # A short run of the long-run script (which see for the full one).
        figures = long_run.run(files=100, folder=self.tmp.name)
        self.assertEqual(figures["files"], 100)
        self.assertEqual(figures["fds_end"], figures["fds_start"], figures)
        self.assertLessEqual(figures["rss_end_kb"] - figures["rss_start_kb"], 256, figures)
        self.assertEqual(figures["status"], 1)


if __name__ == "__main__":
    unittest.main()
