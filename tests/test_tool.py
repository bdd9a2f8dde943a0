"""End to end: vantrex-tool's batch subcommands on real files and devices.
info and export over a table of data files, the CSV read back by Python's
csv module, the txt and wks exports against the program's own (run in
tmux), receive against `vantrex-tool simulate` over a pseudo-terminal,
ports on a stand-in /dev, and the install into a temporary prefix."""

import csv
import io
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import vxterm
from lbnfile import MISSING, lbn

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "output", "fixtures")


# The data set of output/fixtures/report_small.txt: a temperature and a
# humidity that never read, one record every 62 minutes 5 seconds.
FIELD = lbn([1, 0, 4, 0], 3725,
            [215, MISSING, MISSING, MISSING, -35 & 0xFFFF, MISSING, 1000, MISSING, 187, MISSING],
            in_seconds=True, start=(91, 5, 4, 21, 30, 0))
# Logged on request, gaps in minutes.
ONREQ = lbn([2, 0, 0, 0], 0, [100, 5, 110, 60, 120], on_request=True)
# All four channels; channel 4 scaled 0..100 kOhm over raw 0..1000.
FOUR = lbn([1, 4, 5, 0xFB], 1,
           [i for r in range(30) for i in (200 + r, 500 + r, -12 & 0xFFFF, r * 34)],
           scales={3: (0, 100, 0, 1000, b"k\xea")})

# name, bytes, info lines expected, csv header, csv rows (values as numbers,
# None for an empty field).
FILES = [
    ("FIELD.LBN", FIELD,
     ["File:         FIELD", "Data starts:  1991-06-04 21:30:00",
      "Data ends:    1991-06-05 01:38:20", "Records:      5",
      "Interval:     62 mins 5 secs", "Channel 1:    \u00b0C",
      "  Maximum:    100.0 \u00b0C at 1991-06-05 00:36:15",
      "  Minimum:    -3.5 \u00b0C at 1991-06-04 23:34:10",
      "Channel 3:    %H", "  Readings:   none valid"],
     ["Record", "Time", "Channel 1 (\u00b0C)", "Channel 3 (%H)"],
     [[1, "1991-06-04T21:30:00", 21.5, None], [2, "1991-06-04T22:32:05", None, None],
      [3, "1991-06-04T23:34:10", -3.5, None], [4, "1991-06-05T00:36:15", 100.0, None],
      [5, "1991-06-05T01:38:20", 18.7, None]]),
    ("onreq.lbn", ONREQ,
     ["File:         ONREQ", "Records:      3", "Interval:     log on request",
      "Data ends:    1991-06-04 13:05:00"],
     ["Record", "Time", "Channel 1 (\u00b0C)"],
     [[1, "1991-06-04T12:00:00", 10.0], [2, "1991-06-04T12:05:00", 11.0],
      [3, "1991-06-04T13:05:00", 12.0]]),
    ("FOUR.LBN", FOUR,
     ["Records:      30", "Interval:     1 mins 0 secs", "Channel 4:    k\u03a9",
      "  Maximum:    98.60 k\u03a9 at 1991-06-04 12:29:00", "  Average:    -12 mV"],
     ["Record", "Time", "Channel 1 (\u00b0C)", "Channel 2 (%H)", "Channel 3 (mV)",
      "Channel 4 (k\u03a9)"],
     [[r + 1, "1991-06-04T12:%02d:00" % r, (200 + r) / 10, (500 + r) / 10, -12,
       r * 3.4] for r in range(30)]),
]


def tool(*args, env=None, input=None, check_status=None):
    binary = vxterm.tool_bin()
    if not os.access(binary, os.X_OK):
        raise unittest.SkipTest(f"{binary} is not built")
    full_env = dict(os.environ, **(env or {}))
    p = subprocess.run([binary, *args], capture_output=True, env=full_env, input=input,
                       timeout=60)
    if check_status is not None and p.returncode != check_status:
        raise AssertionError(f"{args}: status {p.returncode}\n{p.stderr.decode()}")
    return p


def number(text, decimal="."):
    return None if text == "" else float(text.replace(decimal, "."))


class Work(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vx-tool-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def read(self, *names):
        with open(self.path(*names), "rb") as f:
            return f.read()


class InfoAndExport(Work):
    def test_info_of_each_file(self):
        for name, data, lines, _, _ in FILES:
            with self.subTest(name):
                p = tool("info", self.write(name, data), check_status=0)
                text = p.stdout.decode("utf-8").splitlines()
                for line in lines:
                    self.assertIn(line, text)

    def test_csv_read_back_by_a_csv_reader(self):
        for (sep, decimal) in ((",", "."), (";", ",")):
            for name, data, _, header, rows in FILES:
                with self.subTest(name=name, sep=sep):
                    src = self.write(name, data)
                    # June in Berlin: every time carries the summer offset.
                    tool("export", "--format", "csv", "--sep", sep, "--decimal", decimal,
                         src, "-o", self.path("out.csv"), env={"TZ": "Europe/Berlin"},
                         check_status=0)
                    raw = self.read("out.csv")
                    self.assertTrue(raw.endswith(b"\r\n"))
                    self.assertEqual(raw.count(b"\r\n"), raw.count(b"\n"))
                    with open(self.path("out.csv"), newline="", encoding="utf-8") as f:
                        got = list(csv.reader(f, delimiter=sep))
                    self.assertEqual(got[0], header)
                    self.assertEqual(len(got) - 1, len(rows))
                    for want, have in zip(rows, got[1:]):
                        self.assertEqual(int(have[0]), want[0])
                        self.assertEqual(have[1], want[1] + "+02:00")
                        for w, h in zip(want[2:], have[2:]):
                            value = number(h, decimal)
                            if w is None:
                                self.assertIsNone(value, have)
                            else:
                                self.assertAlmostEqual(value, w, places=3, msg=have)

    def test_txt_is_the_programs_report_byte_for_byte(self):
        # The heading's date from SOURCE_DATE_EPOCH: 4 June 1991 09:05 UTC.
        src = self.write("FIELD.LBN", FIELD)
        tool("export", "--format", "txt", src, "-o", self.path("F.TXT"),
             env={"SOURCE_DATE_EPOCH": "676026300", "TZ": "UTC"}, check_status=0)
        with open(os.path.join(FIXTURES, "report_small.txt"), "rb") as f:
            self.assertEqual(self.read("F.TXT"), f.read())

    def test_txt_and_wks_as_the_program_exports_them(self):
        vxterm.require_binary(vxterm.vantrex_bin())
        program_dir = self.path("program")
        os.mkdir(program_dir)
        with open(os.path.join(program_dir, "FOUR.LBN"), "wb") as f:
            f.write(FOUR)
        with vxterm.Terminal([vxterm.vantrex_bin(), "1"], cwd=program_dir) as term:
            term.load_first_file("FOUR")
            for item, name in (("t", "FOUR.TXT"), ("l", "FOUR.WKS")):
                term.wait_for(lambda: term.row(23)[7:22] == "Jump Print Quit", timeout=10,
                              what="the browser")
                term.type_text("s")
                term.wait_for_text("Text Lotus-123", timeout=10)
                term.type_text(item)
                term.wait_for_text("Name for file?", timeout=10)
                term.send_keys("Enter")
                deadline = time.time() + 10
                while not os.path.exists(os.path.join(program_dir, name)):
                    self.assertLess(time.time(), deadline, name)
                    time.sleep(0.05)
            term.wait_for(lambda: term.row(23)[7:22] == "Jump Print Quit", timeout=10,
                          what="the browser")
        src = self.write("FOUR.LBN", FOUR)
        out = self.path("out")
        os.mkdir(out)
        for fmt in ("txt", "wks"):
            tool("export", "--format", fmt, src, "-d", out, check_status=0)
        with open(os.path.join(program_dir, "FOUR.WKS"), "rb") as f:
            self.assertEqual(self.read("out/FOUR.WKS"), f.read())
        with open(os.path.join(program_dir, "FOUR.TXT"), "rb") as f:
            program_txt = f.read().split(b"\n\r")
        tool_txt = self.read("out/FOUR.TXT").split(b"\n\r")
        # Only the heading's date and time (line 2) may differ.
        self.assertEqual(len(tool_txt), len(program_txt))
        self.assertEqual(tool_txt[2:], program_txt[2:])

    def test_batch_into_a_directory_goes_on_past_a_bad_file(self):
        inputs = [self.write(n, d) for n, d, *_ in FILES]
        inputs.insert(1, self.write("BROKEN.LBN", FIELD[:7]))
        out = self.path("out")
        os.mkdir(out)
        p = tool("export", "--format", "csv", *inputs, "-d", out)
        self.assertEqual(p.returncode, 1)
        self.assertIn(b"BROKEN.LBN: not a data file (File error 1)", p.stderr)
        self.assertEqual(sorted(os.listdir(out)), ["FIELD.CSV", "FOUR.CSV", "onreq.csv"])

    def test_standard_output_and_an_existing_output_kept_on_failure(self):
        src = self.write("FOUR.LBN", FOUR)
        tool("export", "--format", "wks", src, "-o", self.path("a.wks"), check_status=0)
        before = self.read("a.wks")
        p = tool("export", "--format", "wks", src, "-o", "-", check_status=0)
        self.assertEqual(p.stdout, before)
        # Text formats go to standard output without -o.
        fixed = {"SOURCE_DATE_EPOCH": "676026300"}
        for fmt in ("txt", "csv"):
            named = tool("export", "--format", fmt, src, "-o", "-", env=fixed, check_status=0)
            unnamed = tool("export", "--format", fmt, src, env=fixed, check_status=0)
            self.assertEqual(unnamed.stdout, named.stdout)
        # An empty data set is not exported; the file of the name stays.
        empty = self.write("EMPTY.LBN", lbn([1, 0, 0, 0], 1, []))
        p = tool("export", "--format", "wks", empty, "-o", self.path("a.wks"))
        self.assertEqual(p.returncode, 1)
        self.assertIn(b"holds no records", p.stderr)
        self.assertEqual(self.read("a.wks"), before)
        p = tool("export", "--format", "csv", src, "-o", self.path("none", "x.csv"))
        self.assertEqual(p.returncode, 1)
        self.assertIn(b"No such file or directory", p.stderr)
        self.assertEqual(sorted(os.listdir(self.dir)), ["EMPTY.LBN", "FOUR.LBN", "a.wks"])

    def test_usage_errors(self):
        a = self.write("A.LBN", FIELD)
        self.write("B.LBN", FIELD)
        os.mkdir(self.path("sub"))
        self.write("sub/A.LBN", FIELD)
        cases = [
            (["export", a, "-o", "x"], b"give --format"),
            (["export", "--format", "xls", a, "-o", "x"], b"--format takes txt, wks, csv or xlsx"),
            (["export", "--format", "wks", a], b"--format wks is binary: give -o OUT"),
            (["export", "--format", "xlsx", a], b"--format xlsx is binary: give -o OUT"),
            (["export", "--format", "csv", a, self.path("B.LBN")], b"give -d DIR for"),
            (["export", "--format", "csv", a, "-o", "x", "-d", self.dir], b"not both"),
            (["export", "--format", "csv", a, self.path("B.LBN"), "-o", "x"], b"-o takes"),
            (["export", "--format", "csv", a, self.path("sub", "A.LBN"), "-d", self.dir],
             b"would both be written"),
            (["export", "--format", "csv", a, "-d", self.path("nodir")], b"not a directory"),
            (["export", "--format", "csv", "--sep", ",", "--decimal", ",", a, "-o", "x"],
             b"must differ"),
            (["export", "--format", "csv", "--sep", "ab", a, "-o", "x"], b"one character"),
            (["info"], b"name at least one data file"),
            (["info", "--verbose", a], b"unknown option --verbose"),
            (["receive", "-o", "x.lbn"], b"--device"),
            (["receive", "--device", "/dev/null", "--baud", "1", "-o", "x"], b"--baud"),
            (["ports", "extra"], b"unexpected word"),
        ]
        for args, text in cases:
            with self.subTest(args=args[:3]):
                p = tool(*args)
                self.assertEqual(p.returncode, 2, p.stderr)
                self.assertIn(text, p.stderr)
                self.assertIn(b"--help", p.stderr)
        self.assertEqual(sorted(os.listdir(self.dir)), ["A.LBN", "B.LBN", "sub"])
        for sub in ("info", "export", "receive", "ports"):
            p = tool(sub, "--help", check_status=0)
            self.assertIn(b"usage: vantrex-tool " + sub.encode(), p.stdout)

    def test_an_output_that_is_one_of_the_inputs_is_refused(self):
        a = self.write("A.LBN", FIELD)
        data = self.write("DATA.TXT", FOUR)
        os.mkdir(self.path("sub"))
        os.link(a, self.path("sub", "HARD.LBN"))
        os.symlink(a, self.path("sub", "soft.txt"))
        cases = [
            ("-o the input itself", ["txt", a, "-o", a]),
            ("-o another spelling", ["csv", a, "-o", self.path("sub", "..", "A.LBN")]),
            ("-d into its own directory", ["txt", data, "-d", self.path(".")]),
            ("-o a hard link to it", ["wks", a, "-o", self.path("sub", "HARD.LBN")]),
            ("-o a symbolic link to it", ["txt", a, "-o", self.path("sub", "soft.txt")]),
        ]
        listing = sorted(os.listdir(self.dir)), sorted(os.listdir(self.path("sub")))
        for what, (fmt, *args) in cases:
            with self.subTest(what):
                p = tool("export", "--format", fmt, *args)
                self.assertEqual(p.returncode, 2, p.stderr)
                self.assertIn(b"would be overwritten", p.stderr)
                self.assertEqual(self.read("A.LBN"), FIELD)
                self.assertEqual(self.read("DATA.TXT"), FOUR)
                self.assertEqual((sorted(os.listdir(self.dir)),
                                  sorted(os.listdir(self.path("sub")))), listing)
        # A different file of the same contents is no input.
        copy = self.write("COPY.TXT", FIELD)
        tool("export", "--format", "txt", a, "-o", copy, check_status=0)
        self.assertNotEqual(self.read("COPY.TXT"), FIELD)


class Receive(Work):
    def simulate(self, *options):
        link = self.path("line")
        sim = subprocess.Popen([vxterm.tool_bin(), "simulate", "--pty-link", link, "--wait-xon",
                                *options], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (sim.poll() is None and sim.kill(), sim.wait()))
        deadline = time.time() + 10
        while not os.path.islink(link):
            self.assertLess(time.time(), deadline, "the simulator's line")
            time.sleep(0.02)
        return link, sim

    def test_a_data_file_comes_back_as_it_was_sent(self):
        src = self.write("FOUR.LBN", FOUR)
        link, sim = self.simulate("--from", src, "--baud", "2400")
        p = tool("receive", "--device", link, "--baud", "2400", "--timeout", "10",
                 "-o", self.path("got.lbn"), check_status=0)
        self.assertEqual(self.read("got.lbn"), FOUR)
        self.assertEqual(p.stderr, b"")  # no progress when standard error is no terminal
        self.assertEqual(sim.wait(timeout=10), 0)

    def test_a_fahrenheit_logger_is_reported_in_fahrenheit(self):
        # 5.0, 30.0 and 9.5 degrees Celsius from a logger set to Fahrenheit:
        # 41.0, 86.0 and 49.1 as it measured them. The lbn file has no room
        # for the setting; --fahrenheit gives it back.
        src = self.write("F.LBN", lbn([1, 0, 0, 0], 60, [50, 300, 95], in_seconds=True))
        link, sim = self.simulate("--from", src, "--fahrenheit")
        tool("receive", "--device", link, "--timeout", "10", "-o", self.path("got.lbn"),
             check_status=0)
        self.assertEqual(sim.wait(timeout=10), 0)
        got = self.path("got.lbn")
        self.assertEqual(self.read("got.lbn"), self.read("F.LBN"))

        def info(*options):
            p = tool("info", "--json", "--tz", "none", *options, got, check_status=0)
            return json.loads(p.stdout)[0]["channels"][0]
        c, f = info(), info("--fahrenheit", "--limits", "1::50")
        self.assertEqual((c["unit"], c["maximum"]), ("\u00b0C", 30.0))
        self.assertEqual((f["unit"], f["maximum"], f["minimum"]), ("\u00b0F", 86.0, 41.0))
        self.assertEqual(f["maximum_text"], "86.0")
        self.assertEqual([(x["peak"], x["seconds"]) for x in f["limits"]["excursions"]],
                         [(86.0, 60)])
        self.assertAlmostEqual(f["mkt"], c["mkt"] * 9 / 5 + 32, delta=0.011)
        rows = list(csv.reader(io.StringIO(tool("export", "--format", "csv", "--fahrenheit", got,
                                                "-o", "-", check_status=0).stdout.decode())))
        self.assertEqual(rows[0][2], "Channel 1 (\u00b0F)")
        # A tenth of a degree Celsius is 0.18 Fahrenheit: the readings have two decimals.
        self.assertEqual([r[2] for r in rows[1:]], ["41.00", "86.00", "49.10"])
        for command in (["plot", "--format", "svg"], ["report"], ["export", "--format", "xlsx"]):
            with self.subTest(command=command[0]):
                tool(*command, "--fahrenheit", got, "-o", self.path("out"), check_status=0)

    def test_an_output_that_cannot_be_written_is_said(self):
        src = self.write("FOUR.LBN", FOUR)
        link, sim = self.simulate("--from", src)
        p = tool("receive", "--device", link, "--timeout", "10",
                 "-o", self.path("no-such-dir/got.lbn"))
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertIn(b"no-such-dir/got.lbn: ", p.stderr)
        self.assertEqual(sorted(n for n in os.listdir(self.dir) if n != "line"), ["FOUR.LBN"])

    def test_an_abandoned_transfer_writes_nothing(self):
        self.write("got.lbn", b"earlier")
        for options, reason in (
                (("--records", "500", "--hangup-after", "3"), b"failed"),
                (("--records", "500", "--silence-after", "2", "--silence", "5"), b"no block came")):
            with self.subTest(options[2]):
                link, sim = self.simulate(*options)
                p = tool("receive", "--device", link, "--timeout", "0.5",
                         "-o", self.path("got.lbn"))
                self.assertEqual(p.returncode, 1, p.stderr)
                self.assertIn(reason, p.stderr)
                self.assertEqual(self.read("got.lbn"), b"earlier")
                self.assertEqual([n for n in os.listdir(self.dir) if n != "line"], ["got.lbn"])
                sim.kill()
                sim.wait()

    def test_a_stop_signal_ends_it_and_leaves_nothing_behind(self):
        scratch = self.path("tmp")
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(sig.name):
                os.mkdir(scratch)
                link, sim = self.simulate("--records", "500", "--silence-after", "3",
                                          "--silence", "30")
                p = subprocess.Popen([vxterm.tool_bin(), "receive", "--device", link,
                                      "-o", self.path("got.lbn")],
                                     stderr=subprocess.PIPE, env=dict(os.environ, TMPDIR=scratch))
                time.sleep(1)  # the first blocks, then a quiet line
                p.send_signal(sig)
                _, err = p.communicate(timeout=10)
                self.assertEqual(p.returncode, 128 + sig, err)
                self.assertIn(b"stopped by", err)
                self.assertEqual(os.listdir(scratch), [])
                self.assertFalse(os.path.exists(self.path("got.lbn")))
                sim.kill()
                sim.wait()
                os.remove(link)  # so that the next simulator's is waited for
                os.rmdir(scratch)

    def test_a_device_that_cannot_be_opened(self):
        p = tool("receive", "--device", self.path("ttyUSB7"), "-o", self.path("x.lbn"))
        self.assertEqual(p.returncode, 1)
        self.assertIn(b"ttyUSB7", p.stderr)
        self.assertEqual(os.listdir(self.dir), [])


class Ports(Work):
    def test_no_devices(self):
        p = tool("ports", "--dev", self.dir, "--sys", self.dir, check_status=0)
        self.assertEqual(p.stdout, b"")
        self.assertIn(b"no serial devices", p.stderr)

    def test_a_pseudo_terminal_as_a_usb_adapter(self):
        with vxterm.PtyPair() as pty:
            os.symlink(pty.slave_path, self.path("ttyUSB0"))
            os.makedirs(self.path("serial", "by-id"))
            by_id = self.path("serial", "by-id", "usb-Maker_Serial_A1-if00-port0")
            os.symlink("../../ttyUSB0", by_id)
            p = tool("ports", "--dev", self.dir, "--sys", self.dir, check_status=0)
            self.assertEqual(p.stdout.decode().splitlines(),
                             [self.path("ttyUSB0") + "  usable", "    " + by_id])
            # Someone outside the device's group is told which group to join.
            setpriv = shutil.which("setpriv")
            if os.geteuid() != 0 or not setpriv:
                self.skipTest("needs root and setpriv to run as another user")
            os.chmod(self.dir, 0o755)
            os.chown(pty.slave_path, -1, 20)  # dialout, whose members may open it
            os.chmod(pty.slave_path, 0o660)
            p = subprocess.run([setpriv, "--reuid=65534", "--regid=65534", "--clear-groups",
                                vxterm.tool_bin(), "ports", "--dev", self.dir, "--sys", self.dir],
                               capture_output=True, timeout=30)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertIn("ttyUSB0  permission denied: join the group dialout", p.stdout.decode())


class Scripts(unittest.TestCase):
    def test_every_benchmark_script_answers_help(self):
        scripts = os.path.join(HERE, "..", "scripts")
        for name in sorted(os.listdir(scripts)):
            if not (name.startswith("bench_") and name.endswith(".py")):
                continue
            with self.subTest(name):
                p = subprocess.run([sys.executable, os.path.join(scripts, name), "--help"],
                                   capture_output=True, timeout=30)
                self.assertEqual(p.returncode, 0, p.stderr)
                self.assertTrue(p.stdout.startswith(b"usage: "), p.stdout)
                self.assertEqual(p.stderr, b"")


class Install(unittest.TestCase):
    def test_install_into_a_prefix(self):
        build = vxterm.build_dir()
        cmake = shutil.which("cmake")
        if not build or not cmake:
            self.skipTest("needs VANTREX_BUILD and cmake")
        prefix = tempfile.mkdtemp(prefix="vx-install-")
        self.addCleanup(shutil.rmtree, prefix, True)
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       capture_output=True, timeout=120)
        for rel in ("bin/vantrex", "bin/vantrex-tool", "share/man/man1/vantrex.1",
                    "share/man/man1/vantrex-tool.1"):
            self.assertTrue(os.path.isfile(os.path.join(prefix, rel)), rel)
        p = subprocess.run([os.path.join(prefix, "bin", "vantrex-tool"), "--help"],
                           capture_output=True, timeout=30)
        self.assertEqual(p.returncode, 0)
        for sub in (b"simulate", b"info", b"export", b"receive", b"ports"):
            self.assertIn(sub, p.stdout)
        groff = shutil.which("groff")
        if groff:
            for page in ("vantrex.1", "vantrex-tool.1"):
                r = subprocess.run([groff, "-man", "-ww", "-z",
                                    os.path.join(prefix, "share/man/man1", page)],
                                   capture_output=True, timeout=30)
                self.assertEqual(r.stderr, b"", page)
        # mandoc reads the pages too (their date included), and the OPTIONS
        # list names every format once and each option once.
        mandoc = shutil.which("mandoc")
        if mandoc:
            for page in ("vantrex.1", "vantrex-tool.1"):
                r = subprocess.run([mandoc, "-T", "lint", "-W", "warning",
                                    os.path.join(prefix, "share/man/man1", page)],
                                   capture_output=True, timeout=30)
                self.assertEqual(r.stdout + r.stderr, b"", page)
            text = subprocess.run([mandoc, "-T", "ascii", "-O", "width=200",
                                   os.path.join(prefix, "share/man/man1", "vantrex-tool.1")],
                                  capture_output=True, timeout=30).stdout.decode()
            text = re.sub(".\b", "", text)
            options = text[text.index("\nOPTIONS"):text.index("\nEXCURSION ANALYSIS")]
            self.assertEqual(options.count("-d, --directory DIR"), 1)
            entry = options[options.index("--format F"):options.index("--sep C")]
            for word in ("txt", "wks", "csv", "xlsx", "svg", "png", "pdf"):
                self.assertIn(word, entry)


if __name__ == "__main__":
    unittest.main()
