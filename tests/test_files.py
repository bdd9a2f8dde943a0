"""End to end: the directory screen in a real terminal (tmux at 80x25) on a
real folder as drive C:: LoadFile from the main menu lists the data files
with their dates and loads the chosen one; Erase removes a real file and
only on Y; Directory moves to a subfolder; a drive that is not ready and a
folder that cannot be read give "Disk error" and lose nothing."""

import os
import shutil
import stat
import tempfile
import time
import unittest

import vxterm
from lbnfile import lbn

# The files window's interior starts at screen row 2, column 30.
TOP, LEFT = 2, 30


def lbn_file(records):
    """One temperature channel (type 1), one record a minute from
    4 June 1991 12:00:00."""
    return lbn([1, 0, 0, 0], 1, [200 + r for r in range(records)])


# Entry lines: the name without its extension, the date from column 10.
ALPHA = "ALPHA".ljust(10) + " 4 Jun 91"
BRAVO = "BRAVO".ljust(10) + "15 Jan 05"
INNER = "INNER".ljust(10) + "31 Dec 99"


def dated(path, year, month, day):
    when = time.mktime((year, month, day, 12, 0, 0, 0, 0, -1))
    os.utime(path, (when, when))


class Files(unittest.TestCase):
    def setUp(self):
        vxterm.require_binary(vxterm.vantrex_bin())
        self.dir = tempfile.TemporaryDirectory(prefix="vx-files-")
        self.addCleanup(self.dir.cleanup)
        self.root = self.dir.name
        self.write("ALPHA.LBN", lbn_file(5), (1991, 6, 4))
        self.write("bravo.lbn", lbn_file(7), (2005, 1, 15))  # found whatever its case
        self.write("NOTES.TXT", b"not a data file", (1991, 6, 4))
        self.write("DATA/INNER.LBN", lbn_file(3), (1999, 12, 31))

    def write(self, relative, data, date):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        dated(path, *date)
        return path

    def start(self, argv=None):
        term = vxterm.Terminal(argv or [vxterm.vantrex_bin()], cwd=self.root)
        self.addCleanup(term.close)
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        return term

    def open_directory(self, term, pattern="C:\\*.lbn"):
        term.type_text("l")
        term.wait_for_text("Directory of: " + pattern, row=0, timeout=10)

    def change_directory(self, term, text):
        """Directory on the directory screen: the field starts as "C:"."""
        term.type_text("d")
        term.wait_for_text(" New drive/dir: C:", row=22, timeout=5)
        term.send_keys("BSpace", "BSpace")
        term.type_text(text)
        term.send_keys("Enter")

    def entry(self, term, row):
        return term.row(TOP + row)[LEFT:LEFT + 20]

    def highlighted(self, term):
        return [r for r in range(18) if term.attr(TOP + r, LEFT) == 0x70]

    def wait_entries(self, term, entries):
        want = [e.ljust(20) for e in entries] + [" " * 20]
        term.wait_for(lambda: [self.entry(term, r) for r in range(len(want))] == want,
                      timeout=10, what=f"entries {entries}")

    def test_load_file_lists_the_data_files_and_loads_the_chosen_one(self):
        term = self.start()
        self.open_directory(term)
        self.assertEqual(term.attr(0, 14), 0x0E)  # the pattern in yellow
        self.assertEqual(term.row(1)[29:51], "┌───File      Date───┐")
        self.wait_entries(term, [ALPHA, BRAVO])
        self.assertEqual(self.highlighted(term), [1])
        self.assertEqual(term.row(22)[7:23], "Choose Erase    ")
        term.send_keys("Up")
        term.wait_for(lambda: self.highlighted(term) == [0], timeout=5, what="highlight on ALPHA")
        term.type_text("c")
        term.wait_for_text("Filename:                ALPHA", row=0, timeout=10)
        self.assertFalse(any("File error" in row or "Cannot find" in row for row in term.text()))

    def test_erase_removes_the_file_only_on_y(self):
        term = self.start()
        self.open_directory(term)
        self.wait_entries(term, [ALPHA, BRAVO])
        term.type_text("e")
        term.wait_for_text(" Erase BRAVO.LBN Y/N?", row=22, timeout=5)
        term.type_text("n")
        self.wait_entries(term, [ALPHA, BRAVO])
        self.assertTrue(os.path.exists(os.path.join(self.root, "bravo.lbn")))

        term.type_text("e")
        term.wait_for_text(" Erase BRAVO.LBN Y/N?", row=22, timeout=5)
        term.type_text("y")
        self.wait_entries(term, [ALPHA])
        self.assertFalse(os.path.exists(os.path.join(self.root, "bravo.lbn")))
        self.assertEqual(sorted(os.listdir(self.root)), ["ALPHA.LBN", "DATA", "NOTES.TXT"])

        term.type_text("q")
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        term.type_text("q")
        self.assertEqual(term.wait_exit(timeout=10), 0)

    def test_directory_item_moves_to_a_subfolder(self):
        term = self.start()
        self.open_directory(term)
        self.change_directory(term, "\\data")
        term.wait_for_text("Directory of: C:\\DATA\\*.lbn", row=0, timeout=10)
        self.wait_entries(term, [INNER])
        term.type_text("c")
        term.wait_for_text("Filename:                INNER", row=0, timeout=10)

    def test_drive_not_ready_gives_disk_error_and_the_menu(self):
        term = self.start()
        self.open_directory(term)
        self.change_directory(term, "B:")
        term.wait_for_text("Disk error", row=20, timeout=10)
        term.type_text("x")
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        self.assertIsNone(term.exited())

    def test_after_a_drive_not_ready_load_file_lists_drive_c_again(self):
        term = self.start()
        self.open_directory(term)
        self.change_directory(term, "A:")
        term.wait_for_text("Directory of: A:\\*.lbn", row=0, timeout=10)
        term.wait_for_text("Disk error", row=20, timeout=10)
        term.type_text("x")
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        self.open_directory(term)
        self.wait_entries(term, [ALPHA, BRAVO])
        term.type_text("c")
        term.wait_for_text("Filename:                BRAVO", row=0, timeout=10)

    def test_a_failed_load_keeps_the_name_of_the_readings_shown(self):
        with open(os.path.join(self.root, "ALPHA.LBN"), "rb") as f:
            self.write("CUT.LBN", f.read()[:-3], (1991, 6, 4))
        term = self.start()
        self.open_directory(term)
        self.wait_entries(term, [ALPHA, BRAVO, "CUT".ljust(10) + " 4 Jun 91"])
        term.send_keys("Up", "Up")
        term.wait_for(lambda: self.highlighted(term) == [0], timeout=5, what="highlight on ALPHA")
        term.type_text("c")
        term.wait_for_text("Filename:                ALPHA", row=0, timeout=10)
        term.type_text("l")  # the browser's Load
        term.wait_for_text("Directory of: C:\\*.lbn", row=0, timeout=10)
        term.wait_for(lambda: self.highlighted(term) == [2], timeout=5, what="highlight on CUT")
        term.type_text("c")
        term.wait_for(lambda: any("File error 2" in row for row in term.text()), timeout=10,
                      what="File error 2")
        term.type_text("x")
        term.wait_for_text("Filename:                ALPHA", row=0, timeout=10)
        self.assertFalse(any("CUT" in row for row in term.text()))

    def test_unreadable_folder_gives_disk_error_and_keeps_its_files(self):
        locked = os.path.join(self.root, "LOCKED")
        self.write("LOCKED/KEPT.LBN", lbn_file(2), (1991, 6, 4))
        argv = [vxterm.vantrex_bin()]
        if os.geteuid() == 0:
            # Permissions do not keep root out of a folder: run as nobody.
            setpriv = shutil.which("setpriv")
            if not setpriv:
                self.skipTest("running as root without setpriv to drop to nobody")
            argv = [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + argv
            for folder, _, names in os.walk(self.root):
                os.chmod(folder, 0o755)
                for n in names:
                    os.chmod(os.path.join(folder, n), 0o644)
        os.chmod(locked, 0)
        self.addCleanup(os.chmod, locked, stat.S_IRWXU)
        term = self.start(argv)
        self.open_directory(term)
        self.change_directory(term, "\\locked")
        term.wait_for_text("Disk error", row=20, timeout=10)
        term.type_text("x")
        term.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        os.chmod(locked, stat.S_IRWXU)
        self.assertTrue(os.path.exists(os.path.join(locked, "KEPT.LBN")))


if __name__ == "__main__":
    unittest.main()
