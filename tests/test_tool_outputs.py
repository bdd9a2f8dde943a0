"""End to end: what vantrex-tool's writing subcommands do with their outputs
and what they read beside their data files. Every writing subcommand onto
one of its inputs and onto an input that fails; a stop signal at three
points of each, the folder listed after; NAME.LIM as a FIFO, a directory
and symbolic links, under a time-out; the CSV separators; the bounds of
the limits on the command line, in NAME.LIM and in the chart's entry
fields; the zone names that are no zones; and ports as an unprivileged
user over stand-in devices of each mode and group."""

import csv
import io
import json
import os
import shutil
import signal
import stat
import subprocess
import tempfile
import threading
import time
import unittest

import vxterm
from lbnfile import lbn
from test_tool import Work

RECORDS = 65535
# The most a data set holds: a temperature and a humidity, a second apart.
BIG = lbn([1, 4, 0, 0], 1, [w for r in range(RECORDS) for w in (150 + r % 200, 400 + r % 300)],
          in_seconds=True)
SMALL = lbn([1, 0, 0, 0], 60, [50, 95, 95, 10, 50], in_seconds=True)

# Each writing subcommand: its name, its words around {in} and {out}.
WRITERS = [
    ("info", ["info", "{in}", "-o", "{out}"]),
    ("info --json", ["info", "--json", "{in}", "-o", "{out}"]),
    ("export txt", ["export", "--format", "txt", "{in}", "-o", "{out}"]),
    ("export wks", ["export", "--format", "wks", "{in}", "-o", "{out}"]),
    ("export csv", ["export", "--format", "csv", "{in}", "-o", "{out}"]),
    ("export xlsx", ["export", "--format", "xlsx", "{in}", "-o", "{out}"]),
    ("plot svg", ["plot", "{in}", "--format", "svg", "-o", "{out}"]),
    ("plot png", ["plot", "{in}", "--format", "png", "-o", "{out}"]),
    ("report", ["report", "{in}", "-o", "{out}"]),
    # One chart or report of several sources.
    ("plot --overlay", ["plot", "--overlay", "{in}", "--format", "svg", "-o", "{out}"]),
    ("report --overlay", ["report", "--overlay", "{in}", "-o", "{out}"]),
]

STOPS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]


def tool_path():
    binary = vxterm.tool_bin()
    if not os.access(binary, os.X_OK):
        raise unittest.SkipTest(f"{binary} is not built")
    return binary


def words(template, src, out):
    return [w.replace("{in}", src).replace("{out}", out) for w in template]


def tool(*args, env=None, timeout=60):
    return subprocess.run([tool_path(), *args], capture_output=True, timeout=timeout,
                          env=dict(os.environ, **(env or {})))


class Folder(Work):
    def listing(self):
        return sorted(os.listdir(self.dir))


class OutputsAndInputs(Folder):
    def test_no_output_replaces_an_input(self):
        src = self.write("X.lbn", SMALL)
        self.write("X.LIM", b"channel 1 high 8\n")
        os.link(src, self.path("hard.lbn"))
        os.symlink("X.LIM", self.path("soft.lim"))
        listing = self.listing()
        onto = [(src, b"is the data file " + src.encode()),
                (self.path("hard.lbn"), b"is the data file"),
                (self.path("soft.lim"), b"is the limits file " + self.path("X.LIM").encode())]
        for name, template in WRITERS:
            for out, said in onto:
                with self.subTest(name, out=os.path.basename(out)):
                    p = tool(*words(template, src, out))
                    self.assertEqual(p.returncode, 2, p.stderr)
                    self.assertIn(said, p.stderr)
                    self.assertIn(b"it would be overwritten", p.stderr)
                    self.assertEqual(self.read("X.lbn"), SMALL)
                    self.assertEqual(self.read("X.LIM"), b"channel 1 high 8\n")
                    self.assertEqual(self.listing(), listing)
        # Standard output that is the data file, opened for appending.
        with open(src, "ab") as out:
            p = subprocess.run([tool_path(), "info", src], stdout=out, stderr=subprocess.PIPE,
                               timeout=30)
        self.assertEqual(p.returncode, 2, p.stderr)
        self.assertIn(b"the output (standard output) is the data file", p.stderr)
        self.assertEqual(self.read("X.lbn"), SMALL)
        # The link's path of simulate, and the device of receive.
        p = tool("simulate", "--from", src, "--pty-link", src)
        self.assertEqual(p.returncode, 2, p.stderr)
        self.assertEqual(self.read("X.lbn"), SMALL)
        with vxterm.PtyPair() as pty:
            p = tool("receive", "--device", pty.slave_path, "-o", pty.slave_path, timeout=10)
            self.assertEqual(p.returncode, 2, p.stderr)
            self.assertIn(b"is the device", p.stderr)

    def test_a_failing_input_leaves_an_earlier_output_as_it_was(self):
        broken = self.write("BROKEN.LBN", SMALL[:9])
        for name, template in WRITERS:
            with self.subTest(name):
                self.write("out", b"earlier")
                listing = self.listing()
                p = tool(*words(template, broken, self.path("out")))
                self.assertEqual(p.returncode, 1, p.stderr)
                self.assertIn(b"BROKEN.LBN: ", p.stderr)
                self.assertIn(b"File error", p.stderr)
                self.assertEqual(self.read("out"), b"earlier")
                self.assertEqual(self.listing(), listing)
        # info with a good and a bad file shows the good one on standard
        # output, and leaves a file of its own as it was.
        good = self.write("GOOD.LBN", SMALL)
        p = tool("info", good, broken)
        self.assertEqual(p.returncode, 1)
        self.assertIn(b"File:         GOOD", p.stdout)
        p = tool("info", "--json", good, broken, "-o", self.path("out"))
        self.assertEqual(p.returncode, 1)
        self.assertEqual(self.read("out"), b"earlier")


class StopSignals(Folder):
    """A stop at three points of each writing subcommand: while it waits for
    its data file (a FIFO nobody writes yet), amid reading it (half of it
    written to the FIFO), and amid writing its output (the process frozen
    the moment its temporary file appears, then signalled). Each ends with
    128 + n, the earlier output as it was, and nothing else left."""

    def setUp(self):
        super().setUp()
        self.tmp = self.path("tmp")
        os.mkdir(self.tmp)
        self.write("BIG.LBN", BIG)
        os.mkfifo(self.path("FIFO.LBN"))

    def start(self, template, src):
        return subprocess.Popen([tool_path(), *words(template, src, self.path("out"))],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                env=dict(os.environ, TMPDIR=self.tmp))

    def wait_for(self, what, predicate, proc):
        deadline = time.time() + 20
        while not predicate():
            self.assertIsNone(proc.poll(), f"ended before {what}")
            self.assertLess(time.time(), deadline, what)
            time.sleep(0.001)

    def waiting(self, proc, sig):
        # The guard's scratch folder in TMPDIR: the stop guard is on.
        self.wait_for("the stop guard", lambda: os.listdir(self.tmp), proc)
        time.sleep(0.05)
        proc.send_signal(sig)
        return True

    def reading(self, proc, sig):
        with open(self.path("FIFO.LBN"), "wb") as fifo:
            fifo.write(BIG[:len(BIG) // 2])
            fifo.flush()
            time.sleep(0.05)
            proc.send_signal(sig)
            return True

    def writing(self, proc, sig):
        def temporary():
            return any(n.startswith(".out.") for n in os.listdir(self.dir))
        while proc.poll() is None:
            if temporary():
                proc.send_signal(signal.SIGSTOP)
                caught = temporary()
                proc.send_signal(sig)
                proc.send_signal(signal.SIGCONT)
                return caught
        return False

    def test_a_stop_at_three_points_of_each_writing_subcommand(self):
        points = [("waiting", "FIFO.LBN", self.waiting), ("reading", "FIFO.LBN", self.reading),
                  ("writing", "BIG.LBN", self.writing)]
        runs = 0
        for name, template in WRITERS:
            for point, src, stop in points:
                sig = STOPS[runs % len(STOPS)]
                runs += 1
                with self.subTest(name, point=point, signal=sig.name):
                    self.write("out", b"earlier")
                    listing = self.listing()
                    for attempt in range(10):
                        proc = self.start(template, self.path(src))
                        caught = stop(proc, sig)
                        _, err = proc.communicate(timeout=30)
                        if caught:
                            break
                        self.write("out", b"earlier")  # it completed first: again
                    self.assertTrue(caught, "never caught amid its write")
                    self.assertEqual(proc.returncode, 128 + sig, err)
                    self.assertIn(b"stopped by", err)
                    self.assertEqual(self.read("out"), b"earlier")
                    self.assertEqual(self.listing(), listing)
                    self.assertEqual(os.listdir(self.tmp), [])

    def test_a_batch_keeps_the_outputs_it_completed(self):
        os.mkdir(self.path("out"))
        first = self.write("A.LBN", SMALL)
        proc = subprocess.Popen([tool_path(), "export", "--format", "csv", first,
                                 self.path("FIFO.LBN"), "-d", self.path("out")],
                                stderr=subprocess.PIPE, env=dict(os.environ, TMPDIR=self.tmp))
        self.wait_for("the first export", lambda: "A.CSV" in os.listdir(self.path("out")), proc)
        time.sleep(0.05)  # at the second file, a FIFO nobody writes
        proc.send_signal(signal.SIGTERM)
        _, err = proc.communicate(timeout=30)
        self.assertEqual(proc.returncode, 128 + signal.SIGTERM, err)
        self.assertEqual(os.listdir(self.path("out")), ["A.CSV"])
        self.assertTrue(self.read("out", "A.CSV").startswith(b"Record,Time"))


class LimitsFilesBeside(Folder):
    """NAME.LIM that is no regular file, or a link out of the data file's
    folder, is said and the data analysed without limits, never waited
    for; a link inside the folder is read."""

    COMMANDS = [
        ("info", ["info", "--json", "{in}"]),
        ("export", ["export", "--format", "csv", "{in}", "-o", "{out}"]),
        ("plot", ["plot", "{in}", "--format", "svg", "-o", "{out}"]),
        ("report", ["report", "{in}", "-o", "{out}"]),
    ]

    def make(self, kind, outside):
        lim = self.path("X.LIM")
        if kind == "FIFO":
            os.mkfifo(lim)
        elif kind == "directory":
            os.mkdir(lim)
        elif kind == "link outside":
            os.symlink(os.path.join(outside, "limits"), lim)
        elif kind == "link inside":
            os.mkdir(self.path("sub"))
            with open(self.path("sub", "limits"), "w") as f:
                f.write("channel 1 high 8\n")
            os.symlink("sub/limits", lim)
        elif kind == "dangling link":
            os.symlink("nowhere", lim)

    def test_each_kind_for_each_reading_subcommand(self):
        outside = tempfile.mkdtemp(prefix="vx-outside-")
        self.addCleanup(shutil.rmtree, outside, True)
        with open(os.path.join(outside, "limits"), "w") as f:
            f.write("channel 1 high 8\n")
        src = self.write("X.LBN", SMALL)
        kinds = [("FIFO", b"X.LIM: cannot be read (not a regular file); going on without limits"),
                 ("directory", b"X.LIM: cannot be read (not a regular file)"),
                 ("link outside", b"X.LIM: a link to outside the data file's folder, not read"),
                 ("dangling link", b"X.LIM: cannot be read (No such file or directory)"),
                 ("link inside", None)]
        for kind, said in kinds:
            self.make(kind, outside)
            for name, template in self.COMMANDS:
                with self.subTest(kind, command=name):
                    p = tool(*words(template, src, self.path("out")), timeout=20)
                    self.assertEqual(p.returncode, 0, p.stderr)
                    if said:
                        self.assertIn(said, p.stderr)
                    else:
                        self.assertEqual(p.stderr, b"")
                    if name == "info":
                        high = json.loads(p.stdout)[0]["channels"][0]["limits"]["high"]
                        self.assertEqual(high, None if said else 8)
            for name in ("X.LIM", "sub/limits", "sub", "out"):
                p = self.path(name)
                if os.path.isdir(p) and not os.path.islink(p):
                    shutil.rmtree(p)
                elif os.path.lexists(p):
                    os.remove(p)


class Values(Folder):
    def test_csv_separators(self):
        src = self.write("X.lbn", SMALL)
        for sep in [":", "-", "+", "T", "Z", "e", "E", ".", "0", "7", " "]:
            with self.subTest(refused=sep):
                p = tool("export", "--format", "csv", "--sep", sep, "--decimal", ",", src,
                         "-o", self.path("out.csv"))
                self.assertEqual(p.returncode, 2, p.stderr)
                self.assertIn(b"ambiguous", p.stderr)
        for decimal in ["5", "-", "e", " "]:
            with self.subTest(refused_decimal=decimal):
                p = tool("export", "--format", "csv", "--decimal", decimal, src, "-o", "-")
                self.assertEqual(p.returncode, 2, p.stderr)
        self.assertEqual(self.listing(), ["X.lbn"])
        for sep in [",", ";", "\t", "|", "/", "x"]:
            with self.subTest(accepted=sep):
                p = tool("export", "--format", "csv", "--sep", sep, "--decimal",
                         "." if sep != "." else ",", "--utc", src, "-o", "-",
                         env={"TZ": "Europe/Berlin"})
                self.assertEqual(p.returncode, 0, p.stderr)
                rows = list(csv.reader(io.StringIO(p.stdout.decode()), delimiter=sep))
                self.assertEqual([len(r) for r in rows], [3] * 6)
                self.assertEqual(rows[1], ["1", "1991-06-04T10:00:00Z", "5.0"])

    def test_limit_bounds_on_the_command_line_and_in_the_limits_file(self):
        src = self.write("X.lbn", SMALL)
        huge = "1" + "0" * 308
        cases = [("-1000000000", "1000000000", True), ("", "1000000000.000", True),
                 ("-1000000000.5", "", False), ("", "1000000001", False),
                 ("-" + huge, huge, False)]
        for low, high, ok in cases:
            with self.subTest(low=low[:12], high=high[:12]):
                word = f"1:{low}:{high}"
                p = tool("info", "--json", "--limits", word, src)
                self.assertEqual(p.returncode, 0 if ok else 2, p.stderr)
                if not ok:
                    self.assertIn(f'limits "{word}"'.encode(), p.stderr)
                    self.assertIn(b"bound beyond 1e9 either way", p.stderr)
                line = "channel 1" + (f" low {low}" if low else "") + (f" high {high}" if high else "")
                with open(self.path("X.LIM"), "w") as f:
                    f.write("# bounds\n" + line + "\n")
                p = tool("info", "--json", src)
                self.assertEqual(p.returncode, 0 if ok else 2, p.stderr)
                if not ok:
                    self.assertIn(b"X.lim: line 2: ", p.stderr)
                    self.assertIn(b"bound beyond 1e9 either way", p.stderr)
                    continue
                lim = json.loads(p.stdout)[0]["channels"][0]["limits"]
                self.assertEqual(lim["high"], 1e9)
                # Bounds at the edge still give finite coordinates.
                p = tool("plot", src, "--format", "svg", "-o", "-")
                self.assertEqual(p.returncode, 0, p.stderr)
                svg = p.stdout.decode()
                for bad in ("nan", "inf"):
                    self.assertNotIn(bad, svg.lower())

    def test_a_zone_names_a_zone_file(self):
        src = self.write("X.lbn", SMALL)
        for zone in ["zone.tab", "zone1970.tab", "iso3166.tab", "tzdata.zi", "leap-seconds.list",
                     "leapseconds", "Europe", "Nowhere/City"]:
            with self.subTest(zone):
                p = tool("info", "--json", "--tz", zone, src)
                self.assertEqual(p.returncode, 2, p.stderr)
                self.assertIn(f"--tz {zone}: not a time zone".encode(), p.stderr)
        p = tool("info", "--json", "--tz", "Europe/Berlin", src)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(json.loads(p.stdout)[0]["start"], "1991-06-04T12:00:00+02:00")


class ChartBounds(Folder):
    def test_the_charts_entry_fields_refuse_bounds_beyond_1e9(self):
        vxterm.require_binary(vxterm.vantrex_bin())
        self.write("RIVER.LBN", SMALL)
        term = vxterm.Terminal([vxterm.vantrex_bin(), "1"], cwd=self.dir)
        self.addCleanup(term.close)
        term.load_first_file("RIVER")
        term.wait_for_text("G Chart", row=24, timeout=10)
        term.type_text("G")
        term.wait_for_text("Records 1-5 of 5", row=0, timeout=10)

        def enter(low, high):
            term.wait_for_text("Low limit:", timeout=10)
            for text in (low, high):
                for _ in range(12):
                    term.send_keys("BSpace")
                term.send_bytes(text.encode() + b"\r")

        term.type_text("L")
        enter("-1000000001", "8")
        time.sleep(0.3)
        term.wait_for_text("Low limit:", timeout=10)  # asked again
        self.assertFalse(os.path.exists(self.path("RIVER.LIM")))
        enter("-1000000000", "1000000000")
        deadline = time.time() + 10
        while not os.path.exists(self.path("RIVER.LIM")):
            self.assertLess(time.time(), deadline, "RIVER.LIM")
            time.sleep(0.05)
        with open(self.path("RIVER.LIM")) as f:
            self.assertIn("channel 1 low -1000000000 high 1000000000", f.read())


class Ports(Folder):
    def test_advice_by_mode_and_group_as_an_unprivileged_user(self):
        setpriv = shutil.which("setpriv")
        if os.geteuid() != 0 or not setpriv:
            self.skipTest("needs root and setpriv to make devices and run as another user")
        os.chmod(self.dir, 0o755)
        dialout = 20
        mode_said = "permission denied: its mode is {:04o} (owner root, group {}), which no " \
                    "group you could join opens; an administrator must change it (a udev rule)"
        # name, mode, group, what someone outside dialout is told, and what
        # someone in it is.
        devices = [
            ("ttyUSB0", 0o600, 0, mode_said.format(0o600, "root"), None),
            ("ttyUSB1", 0o600, dialout, mode_said.format(0o600, "dialout"), None),
            ("ttyUSB2", 0o660, dialout, "permission denied: join the group dialout (sudo usermod"
             " -aG dialout $USER, then log in again)", "usable"),
            ("ttyUSB3", 0o660, 0, mode_said.format(0o660, "root"), None),
            ("ttyUSB4", 0o640, dialout, mode_said.format(0o640, "dialout"), None),
            ("ttyUSB5", 0o666, 0, "usable", "usable"),
        ]
        for name, mode, group, _, _ in devices:
            self.write(name, b"")
            os.chown(self.path(name), 0, group)
            os.chmod(self.path(name), mode)
        for groups in ([], [str(dialout)]):
            with self.subTest(groups=groups):
                p = subprocess.run([setpriv, "--reuid=65534", "--regid=65534",
                                    "--groups=" + ",".join(groups) if groups else
                                    "--clear-groups", tool_path(), "ports", "--dev", self.dir,
                                    "--sys", self.dir], capture_output=True, timeout=30)
                self.assertEqual(p.returncode, 0, p.stderr)
                lines = p.stdout.decode().splitlines()
                self.assertEqual(len(lines), len(devices))
                for (name, _, _, outside, inside), line in zip(devices, lines):
                    want = outside if not groups else inside or outside
                    self.assertEqual(line, f"{self.path(name)}  {want}")


if __name__ == "__main__":
    unittest.main()
