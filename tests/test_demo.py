"""End to end: ./run.sh demo on the programs of the test build. The
simulator plays the sample logger file on a pseudo-terminal, ReadLogger
receives it, the summary and the browser show the sample's readings and G
its chart; after the program ends the simulator is gone too."""

import os
import subprocess
import tempfile
import unittest

import vxlink
import vxterm

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Demo(unittest.TestCase):
    def test_read_the_sample_and_browse_it(self):
        build = vxterm.build_dir()
        if not build:
            self.skipTest("needs VANTREX_BUILD")
        vxterm.require_binary(vxterm.vantrex_bin())
        vxterm.require_binary(vxterm.tool_bin())
        demo = tempfile.mkdtemp(prefix="vx-demo-")
        self.addCleanup(subprocess.run, ["rm", "-rf", demo])
        term = vxterm.Terminal(["/bin/sh", os.path.join(ROOT, "run.sh"), "demo"],
                               env={"VANTREX_PREBUILT": build, "VANTREX_DEMO_DIR": demo})
        self.addCleanup(term.close)
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        term.type_text("r")
        row = term.wait_for_text("Name for file? ", timeout=20)
        self.assertIn("COLDROOM", term.row(row))
        term.send_keys("Enter")
        term.wait_for(lambda: term.row(23)[7:22] == "Jump Print Quit", timeout=10,
                      what="the readings browser")
        shown = [r[:31] for r in term.text()[:21]]
        self.assertEqual(shown[0].split(), ["Filename:", "COLDROOM"])
        self.assertEqual(shown[3].split()[:3], ["#", "Records:", "384"])
        # The door-open excursion is the first channel's maximum.
        self.assertIn("12.0", shown[6])
        # The browser's first record: the sample's first temperature and
        # humidity readings.
        self.assertEqual(term.row(1)[31:].split(), ["1", "02Mar", "08:00:00", "4.6", "75"])
        self.assertTrue(os.path.isfile(os.path.join(demo, "COLDROOM.LBN")))

        # The chart of all four days, then back to the browser.
        term.type_text("G")
        term.wait_for_text("Records 1-384 of 384", row=0, timeout=10)
        term.send_keys("Escape")
        term.wait_for(lambda: term.row(23)[7:22] == "Jump Print Quit", timeout=10,
                      what="the browser again")
        term.type_text("q")
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)
        log = os.path.join(demo, "simulator.log")
        vxlink.wait_until(lambda: "result" in vxlink.read_file(log).decode(), timeout=10,
                          what="the simulator's summary as it stops")


if __name__ == "__main__":
    unittest.main()
