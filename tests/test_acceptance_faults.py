"""Whole program: faults on the serial line and on the disk. Every fault
shows a message, the program stays usable, and the data the user had is
kept: the data set read at the start is still the one saved at Quit, and
files on the disk are never left half-written."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

import test_output
import vxlink

FIELD = test_output.lbn_file()


class LineFaults(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="vx-line-")
        self.addCleanup(self.tmp.cleanup)
        self.work = os.path.join(self.tmp.name, "work")
        os.mkdir(self.work)
        self.link = os.path.join(self.tmp.name, "com1")

    def simulator(self, *options):
        sim = vxlink.Simulator(self.tmp.name, *options)
        self.addCleanup(sim.close)
        return sim

    def test_noise_and_bad_checksums_still_deliver_the_file(self):
        source = os.path.join(self.tmp.name, "FIELD.LBN")
        with open(source, "wb") as f:
            f.write(FIELD)
        for options in (["--noise", "200"], ["--bad-checksum", "5", "--bad-block", "3"],
                        ["--noise", "40", "--bad-checksum", "11", "--bad-block", "1"]):
            with self.subTest(options=options):
                sim = self.simulator("--from", source, *options)
                p = vxlink.Program(self, ["r", "f"], self.work, line=sim.link)
                self.assertEqual(p.wait_exit(timeout=20), 0)
                status, summary = sim.finish()
                self.assertEqual((status, summary["result"]), (0, "done"), summary)
                self.assertEqual(vxlink.read_file(os.path.join(self.work, "FIELD.LBN")), FIELD)
                os.remove(os.path.join(self.work, "FIELD.LBN"))

    def test_hang_up_silence_and_a_vanished_device_keep_the_data_read_before(self):
        s = vxlink.Unsaved(self, self.work, link=self.link)
        p = s.p

        def fault(pattern):
            text = p.wait_message(pattern)
            p.type_text("x")
            p.wait_menu()
            return text

        # The device goes away: first the open line fails, then there is no
        # device to open; each message names the device and the reason.
        s.logger.close()
        os.remove(self.link)
        p.type_text("r")
        fault(vxlink.HUNG_UP)
        p.type_text("r")
        self.assertIn("com1", fault(r"Cannot open .*com1: no such device"))

        # The logger hangs up half-way through a block of a new file.
        sim = self.simulator("--name", "OTHER", "--records", "500", "--hangup-after", "4")
        p.type_text("r")
        fault(vxlink.HUNG_UP)
        self.assertEqual(sim.finish()[1]["result"], "hung up")

        # The logger goes quiet after two blocks: the program keeps waiting,
        # sending XON, until a key leaves the line.
        sim = self.simulator("--name", "OTHER", "--silence-after", "2", "--silence", "3")
        p.type_text("r")
        p.wait_for(lambda: p.row(15)[16:64].strip() == "2", what="two blocks counted")
        time.sleep(0.5)  # several receive waits of about 100 ms
        self.assertIsNone(sim.proc.poll())
        p.type_text("x")
        p.wait_menu()
        status, summary = sim.finish()
        self.assertEqual(summary["result"], "silent")
        self.assertGreater(int(summary["received"].split("XON")[1].split()[0]), 0, summary)

        s.assert_quit_saves_field(FIELD)


def can_mount():
    if os.geteuid() != 0 or not shutil.which("mount"):
        return False
    probe = tempfile.mkdtemp(prefix="vx-mount-")
    try:
        ok = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", probe],
                            capture_output=True).returncode == 0
        if ok:
            subprocess.run(["umount", probe], capture_output=True)
        return ok
    finally:
        os.rmdir(probe)


class DiskFaults(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="vx-disk-")
        self.addCleanup(self.tmp.cleanup)

    def mounted(self, size="256k"):
        """A small tmpfs as the program's drive C:."""
        work = os.path.join(self.tmp.name, "mnt")
        os.mkdir(work)
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", work],
                           capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.addCleanup(subprocess.run, ["umount", "-l", work], capture_output=True)
        return work

    def export_text(self, p):
        p.type_text("s")
        p.wait_for_text("Text Lotus-123", timeout=10)
        p.type_text("t")
        p.wait_name_prompt("FIELD")
        p.send_keys("Enter")

    @unittest.skipUnless(can_mount(), "needs root to mount a small file system")
    def test_a_full_disk_gives_a_message_and_leaves_no_part_file(self):
        work = self.mounted()
        s = vxlink.Unsaved(self, work)
        with open(os.path.join(work, "KEEP.TXT"), "wb") as f:
            f.write(b"kept\n")
        filler = os.path.join(work, "FILLER")
        subprocess.run(["dd", "if=/dev/zero", f"of={filler}", "bs=4k"], capture_output=True)
        self.export_text(s.p)
        s.p.wait_message(r"Disk error|Cannot create file")
        s.p.type_text("x")
        s.p.wait_menu()
        self.assertEqual(sorted(os.listdir(work)), ["FILLER", "KEEP.TXT"])
        self.assertEqual(vxlink.read_file(os.path.join(work, "KEEP.TXT")), b"kept\n")
        os.remove(filler)
        s.assert_quit_saves_field(FIELD)

    def test_a_directory_that_cannot_be_written_gives_cannot_create_file(self):
        if can_mount():
            work = self.mounted()
        else:
            work = os.path.join(self.tmp.name, "ro")
            os.mkdir(work)
        s = vxlink.Unsaved(self, work)
        if can_mount():
            subprocess.run(["mount", "-o", "remount,ro", work], check=True)
        else:
            os.chmod(work, 0o555)
        self.export_text(s.p)
        s.p.wait_message("Cannot create file")
        s.p.type_text("x")
        s.p.wait_menu()
        self.assertEqual(os.listdir(work), [])
        if can_mount():
            subprocess.run(["mount", "-o", "remount,rw", work], check=True)
        else:
            os.chmod(work, 0o755)
        s.assert_quit_saves_field(FIELD)

    def test_a_file_removed_between_listing_and_loading(self):
        work = os.path.join(self.tmp.name, "w")
        os.mkdir(work)
        s = vxlink.Unsaved(self, work)
        with open(os.path.join(work, "GONE.LBN"), "wb") as f:
            f.write(test_output.lbn_file(records=3))
        s.p.type_text("l")
        s.p.wait_for_text("GONE", timeout=10)
        os.remove(os.path.join(work, "GONE.LBN"))
        s.p.type_text("c")
        text = s.p.wait_message(r"\S")
        s.p.type_text("x")
        # The data set read before is still the one shown and saved, under
        # its own name: the name of a file that did not load is not kept.
        s.p.wait_browser()
        self.assertEqual(s.p.row(3)[:15], "# Records:   5 ", text)
        s.assert_quit_saves_field(FIELD)


if __name__ == "__main__":
    unittest.main()
