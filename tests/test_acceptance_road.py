"""Whole program: the road of one logger file. The simulator sends a
two-channel file, the program saves it under the name it asks for, shows the
summary and browser, jumps, exports text and worksheet, prints, quits without
asking again; a second run loads the saved file and shows the same."""

import os
import tempfile
import unittest

import test_output
import vxlink
import vxterm


class RoadOfOneFile(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="vx-road-")
        self.addCleanup(self.tmp.cleanup)
        self.work = os.path.join(self.tmp.name, "work")
        self.source = os.path.join(self.tmp.name, "FIELD.LBN")
        os.mkdir(self.work)
        with open(self.source, "wb") as f:
            f.write(test_output.lbn_file())

    def path(self, name):
        return os.path.join(self.work, name)

    def export(self, p, item, name):
        p.type_text("s")
        p.wait_for_text("Text Lotus-123", timeout=10)
        p.type_text(item)
        p.wait_name_prompt(name)
        p.send_keys("Enter")
        p.wait_browser()

    def test_read_save_view_jump_export_print_quit_then_load(self):
        sim = vxlink.Simulator(self.tmp.name, "--from", self.source)
        self.addCleanup(sim.close)
        p = vxlink.Program(self, ["1"], self.work, line=sim.link)
        p.wait_menu()
        p.type_text("r")
        p.wait_name_prompt("FIELD")
        p.send_keys("Enter")
        p.wait_browser()
        status, summary = sim.finish()
        self.assertEqual((status, summary["result"], summary["answers"]), (0, "done", "AAAANA"))

        # What went over the line is saved as it was.
        self.assertEqual(vxlink.read_file(self.path("FIELD.LBN")), test_output.lbn_file())
        shown = p.summary()
        for row, text in [(0, "Filename:                FIELD "),
                          (3, "# Records:   5                 "),
                          (4, "Interval:    62 mins  5 secs   ")]:
            self.assertEqual(shown[row], text, f"row {row}")
        self.assertEqual(shown[6][:12], " Max 100.0°C")
        self.assertEqual(shown[7][:12], " Min  -3.5°C")
        self.assertEqual(shown[8][:12], " Ave  27.3°C")

        p.type_text("j")
        p.wait_for_text("Jump to reading...", row=20)
        p.type_text("9")  # past the end: the last record, alone and highlighted
        p.send_keys("Enter")
        p.wait_for(lambda: [r for r in range(1, 25) if p.attr(r, 31) == 0x20] == [1]
                   and p.row(1)[31:36] == "    5" and not p.row(2)[31:].strip(),
                   what="record 5 highlighted on row 1")

        self.export(p, "t", "FIELD")
        report = vxlink.read_file(self.path("FIELD.TXT"))
        self.assertEqual(test_output.without_heading_date(report),
                         test_output.without_heading_date(test_output.fixture_report()))
        self.export(p, "l", "FIELD")
        worksheet = vxlink.read_file(self.path("FIELD.WKS"))
        with open(os.path.join(test_output.FIXTURES, "worksheet_small.wks"), "rb") as f:
            self.assertEqual(worksheet[:1261], f.read()[:1261])

        p.type_text("p")
        printed = test_output.wait_file(self.path("PRINTER.OUT"), lambda d: d.endswith(b"\x0c"))
        self.assertEqual(test_output.without_heading_date(printed),
                         test_output.printed(test_output.without_heading_date(report)[:-2])
                         + b"\x0c")
        p.wait_browser()

        # Saved once: Quit does not ask again.
        self.assertEqual(p.quit_from_browser(), 0)
        self.assertEqual(sorted(os.listdir(self.work)),
                         ["FIELD.LBN", "FIELD.TXT", "FIELD.WKS", "PRINTER.OUT"])

        # A new run loads the saved file: the same summary and the same exports.
        os.rename(self.path("FIELD.WKS"), self.path("FIRST.WKS"))
        again = vxlink.Program(self, ["1"], self.work)
        again.wait_menu()
        again.load("FIELD")
        self.assertEqual(again.summary(), shown)
        self.export(again, "l", "FIELD")
        self.assertEqual(vxlink.read_file(self.path("FIELD.WKS")), worksheet)
        self.assertEqual(again.quit_from_browser(), 0)


if __name__ == "__main__":
    unittest.main()
