"""End to end: the archive, one table of cases run against both back ends:
SQLite in a temporary folder, and a real PostgreSQL server that the test
starts itself (initdb into a temporary folder, a Unix socket there only, run
as the postgres user, stopped at the end). Each case drives vantrex-tool and
changes the database with its own client (sqlite3, psql) where a case needs
a tampered archive."""

import csv
import datetime
import hashlib
import io
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

import vxlink
import vxterm
from lbnfile import lbn

PG_BIN = "/usr/lib/postgresql/15/bin"
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
START = (126, 2, 1, 8, 0, 0)  # 2026-03-01 08:00:00


def fridge(first_minute, raws, channels=1):
    """A logger file of one reading a minute from 08:first_minute."""
    types = [1, 4, 5, 1][:channels] + [0] * (4 - channels)
    words = [w + c for w in raws for c in range(channels)]
    return lbn(types, 1, words, start=START[:4] + (first_minute, 0))


A = fridge(0, range(40, 50))            # 08:00..08:09
B = fridge(5, range(45, 55))            # 08:05..08:14, the same readings where they meet
C = fridge(5, [99, 46, 47])             # 08:05 differs from A
CUT = A[:-5]
TEXT = b"Logger readings, by hand:\n4.0 4.1 4.2\n"
EMPTY = lbn([1, 0, 0, 0], 1, [], start=START)
# 65535 records of four channels, for the faults that need time to hit.
BIG = fridge(0, [i % 500 for i in range(65535)], channels=4)


def run(*args, env=None, timeout=60):
    binary = vxterm.tool_bin()
    if not os.access(binary, os.X_OK):
        raise unittest.SkipTest(f"{binary} is not built")
    return subprocess.run([binary, *args], capture_output=True, timeout=timeout,
                          env=dict(os.environ, **(env or {})))


def require_back_end(url):
    """Skips the cases of a back end this build left out."""
    p = run("archive", "list", "--archive", url)
    if b"the archive is not built" in p.stderr:
        raise unittest.SkipTest(p.stderr.decode().strip())


def stopped(p):
    """Waits until the stopped child stands still; false when it ended."""
    while p.poll() is None:
        try:
            with open(f"/proc/{p.pid}/stat") as f:
                if f.read().rsplit(")", 1)[1].split()[0] in ("T", "t"):
                    return True
        except FileNotFoundError:
            return False
    return False


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode())))


class Sqlite:
    """The back end's URL for a fresh archive and its own client."""

    @classmethod
    def start(cls):
        if not shutil.which("sqlite3"):
            raise unittest.SkipTest("sqlite3 is not installed")
        probe = tempfile.mkdtemp(prefix="vx-archive-probe-")
        try:
            require_back_end(os.path.join(probe, "probe.sqlite"))
        finally:
            shutil.rmtree(probe, True)

    @classmethod
    def stop(cls):
        pass

    def fresh(self):
        return os.path.join(self.dir, "archive.sqlite")

    def sql(self, statement):
        subprocess.run(["sqlite3", self.url, statement], check=True, capture_output=True)

    step = 0.0002  # seconds the adder runs between looks

    def load(self, dump):
        """An archive made from sqlite3's .dump of one."""
        subprocess.run(["sqlite3", self.url], input=dump.encode(), check=True,
                       capture_output=True)

    def adding(self):
        """A writer holds SQLite's write lock: the first lock byte of the
        shared-memory index (offset 120), as /proc/locks shows it."""
        try:
            inode = os.stat(self.url + "-shm").st_ino
        except FileNotFoundError:
            return False
        with open("/proc/locks") as f:
            for line in f:
                words = line.split()
                if ("WRITE" in words and words[-2:] == ["120", "120"]
                        and words[-3].rsplit(":", 1)[-1] == str(inode)):
                    return True
        return False

    change_byte = ("UPDATE downloads SET bytes = substr(bytes, 1, 30) || X'7F' || "
                   "substr(bytes, 32) WHERE id = 2")
    # The fifth raw word of download 1's channel 1 (44) made 41.
    change_reading = ("UPDATE blocks SET raws = substr(raws, 1, 8) || X'2900' || "
                      "substr(raws, 11) WHERE download = 1 AND channel = 0")


class Postgres:
    """A server of its own for the class: a socket in a temporary folder."""

    server = None
    count = 0

    @classmethod
    def start(cls):
        if os.geteuid() != 0 or not os.path.exists(os.path.join(PG_BIN, "initdb")):
            raise unittest.SkipTest("needs root and Debian's postgresql package")
        require_back_end("postgresql:///x?host=/nonexistent")
        cls.server = tempfile.mkdtemp(prefix="vx-pg-")
        shutil.chown(cls.server, "postgres")
        data = os.path.join(cls.server, "data")
        as_pg = ["runuser", "-u", "postgres", "--"]
        subprocess.run(as_pg + [f"{PG_BIN}/initdb", "-A", "trust", "-D", data],
                       check=True, capture_output=True)
        # The server keeps what it inherits open: its output goes to a log.
        subprocess.run(as_pg + [f"{PG_BIN}/pg_ctl", "-D", data, "-l",
                                os.path.join(cls.server, "log"), "-o",
                                f"-k {cls.server} -c listen_addresses=''", "-w", "start"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @classmethod
    def stop(cls):
        if cls.server:
            subprocess.run(["runuser", "-u", "postgres", "--", f"{PG_BIN}/pg_ctl", "-D",
                            os.path.join(cls.server, "data"), "-m", "fast", "stop"],
                           capture_output=True)
            shutil.rmtree(cls.server, True)

    def url_of(self, db):
        return f"postgresql:///{db}?host={self.server}&user=postgres"

    def fresh(self):
        Postgres.count += 1
        name = f"archive{Postgres.count}"
        subprocess.run(["psql", self.url_of("postgres"), "-qc", f"CREATE DATABASE {name}"],
                       check=True, capture_output=True)
        return self.url_of(name)

    def sql(self, statement):
        subprocess.run(["psql", self.url, "-qc", statement], check=True, capture_output=True)

    step = 0.005

    def load(self, dump):
        """An archive made from sqlite3's .dump of one, in PostgreSQL's words."""
        lines = [line for line in dump.splitlines()
                 if not line.startswith(("PRAGMA", "BEGIN TRANSACTION", "COMMIT"))]
        sql = "\n".join(lines).replace(" WITHOUT ROWID", "").replace(" BLOB ", " BYTEA ")
        sql = re.sub(r"X'([0-9a-f]*)'", r"'\\x\1'::bytea", sql)
        sql = sql.replace("char(10)", "chr(10)")
        subprocess.run(["psql", self.url, "-q", "-v", "ON_ERROR_STOP=1", "-1"],
                       input=sql.encode(), check=True, capture_output=True)

    def adding(self):
        """A writer holds the archive's lock and has staged readings."""
        p = subprocess.run(["psql", self.url, "-tAc",
                            "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'"],
                           capture_output=True)
        return p.stdout.strip() not in (b"", b"0")

    change_byte = "UPDATE downloads SET bytes = set_byte(bytes, 30, 127) WHERE id = 2"
    change_reading = "UPDATE blocks SET raws = set_byte(raws, 8, 41) WHERE download = 1 AND channel = 0"


class Cases:
    """The cases; a subclass names the back end."""

    @classmethod
    def setUpClass(cls):
        cls.start()

    @classmethod
    def tearDownClass(cls):
        cls.stop()

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vx-archive-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.url = self.fresh()

    def file(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def tool(self, *args, status=0):
        p = run(*args, "--archive", self.url)
        self.assertEqual(p.returncode, status, p.stderr.decode())
        return p

    def add(self, *files, status=0):
        return self.tool("archive", "add", *files, status=status)

    def listed(self):
        return json.loads(self.tool("archive", "list", "--json").stdout)

    def times(self, *extra):
        rows = csv_rows(self.tool("export", "--format", "csv", "--tz", "UTC", "--utc",
                                  "archive:FRIDGE1", "-o", "-", *extra).stdout)
        return [(r[1], r[2]) for r in rows[1:]]

    def test_overlapping_downloads_give_the_union_and_the_same_file_twice_is_left(self):
        a, b = self.file("fridge1.lbn", A), self.file("fridge1b.lbn", B)
        p = self.add(a)
        self.assertIn(b"download 1 of FRIDGE1, 10 readings, 10 new", p.stdout)
        p = self.add(b, "--logger", "FRIDGE1")
        self.assertIn(b"download 2 of FRIDGE1, 10 readings, 5 new", p.stdout)
        p = self.add(a)
        self.assertIn(b"already in the archive, download 1", p.stdout)
        [logger] = self.listed()
        self.assertEqual((logger["logger"], logger["readings"], logger["downloads"],
                          logger["first"], logger["last"], logger["gaps"]),
                         ("FRIDGE1", 15, 2, "2026-03-01T08:00:00Z", "2026-03-01T08:14:00Z", 0))
        self.assertEqual(self.times(), [("2026-03-01T08:%02d:00Z" % m, "%.1f" % ((40 + m) / 10))
                                        for m in range(15)])
        downloads = self.tool("archive", "downloads", "FRIDGE1").stdout.decode().splitlines()
        self.assertEqual(len(downloads), 2)
        self.assertIn("2026-03-01T08:05:00Z to 2026-03-01T08:14:00Z  10 records", downloads[1])
        self.assertIn("from file " + b, downloads[1])
        self.assertEqual(self.tool("archive", "verify").stdout, b"2 downloads, chain whole\n")

    def test_a_channel_a_later_download_adds_is_empty_before_it(self):
        self.add(self.file("fridge1.lbn", A),
                 self.file("fridge1d.lbn", fridge(10, range(50, 55), channels=2)),
                 "--logger", "FRIDGE1")
        rows = csv_rows(self.tool("export", "--format", "csv", "--tz", "UTC", "--utc",
                                  "archive:FRIDGE1", "-o", "-").stdout)
        self.assertEqual(rows[0][2:], ["Channel 1 (\u00b0C)", "Channel 2 (%H)"])
        self.assertEqual([r[1:] for r in rows[9:12]],
                         [["2026-03-01T08:08:00Z", "4.8", ""], ["2026-03-01T08:09:00Z", "4.9", ""],
                          ["2026-03-01T08:10:00Z", "5.0", "5.1"]])
        self.assertEqual(len(rows), 16)

    def test_a_later_download_fills_a_gap_between_an_earlier_ones_readings(self):
        # Logged on request: 08:00..08:04, then 08:10..08:14 (gap words in
        # minutes before each record but the first).
        words = [40]
        for minute, raw in zip((1, 1, 1, 1, 6, 1, 1, 1, 1), (41, 42, 43, 44, 50, 51, 52, 53, 54)):
            words += [minute, raw]
        gapped = lbn([1, 0, 0, 0], 1, words, on_request=True, start=START)
        self.add(self.file("fridge1.lbn", gapped))
        p = self.add(self.file("fridge1b.lbn", fridge(5, range(45, 50))), "--logger", "FRIDGE1")
        self.assertIn(b"5 readings, 5 new", p.stdout)
        self.assertEqual(self.times(), [("2026-03-01T08:%02d:00Z" % m, "%.1f" % ((40 + m) / 10))
                                        for m in range(15)])
        self.assertEqual(self.tool("archive", "verify").stdout, b"2 downloads, chain whole\n")

    def test_a_conflicting_value_is_kept_apart_and_reported(self):
        self.add(self.file("fridge1.lbn", A))
        p = self.add(self.file("fridge1c.lbn", C), "--logger", "FRIDGE1")
        self.assertIn(b"1 reading differs from download 1", p.stdout)
        # The first value stays the logger's; the new times are added.
        self.assertEqual(self.times()[5:], [("2026-03-01T08:05:00Z", "4.5"),
                                            ("2026-03-01T08:06:00Z", "4.6"),
                                            ("2026-03-01T08:07:00Z", "4.7"),
                                            ("2026-03-01T08:08:00Z", "4.8"),
                                            ("2026-03-01T08:09:00Z", "4.9")])
        log = self.tool("archive", "log").stdout.decode()
        self.assertIn("conflicts  FRIDGE1  download 2  1 reading differs from download 1", log)
        self.tool("archive", "verify")

    def test_bad_files_are_refused_with_the_reason_and_the_others_added(self):
        files = [self.file(n, d) for n, d in (("text.lbn", TEXT), ("cut.lbn", CUT),
                                              ("empty.lbn", EMPTY), ("fridge1.lbn", A))]
        p = self.add(*files, status=1)
        err = p.stderr.decode()
        for name, reason in (("text.lbn", "not a data file"), ("cut.lbn", "a cut file"),
                             ("empty.lbn", "the file has no records")):
            self.assertIn(f"{name}: {reason}", err)
        self.assertIn(b"fridge1.lbn: download 1", p.stdout)
        self.assertEqual([(l["logger"], l["downloads"]) for l in self.listed()], [("FRIDGE1", 1)])
        log = self.tool("archive", "log").stdout.decode()
        self.assertEqual(log.count("  refused  "), 3)
        self.assertEqual(self.tool("archive", "verify").stdout, b"1 download, chain whole\n")

    def test_sigkill_during_add_leaves_no_part_of_the_download(self):
        self.add(self.file("fridge1.lbn", A))
        big = self.file("big.lbn", BIG)
        p = subprocess.Popen([vxterm.tool_bin(), "archive", "add", big, "--logger", "BIG",
                              "--archive", self.url], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        # Killed once the back end shows the add inside its transaction:
        # looked at while the adder stands still, in short steps, so that a
        # short transaction is not missed.
        deadline = time.time() + 30
        while time.time() < deadline:
            p.send_signal(signal.SIGSTOP)
            if not stopped(p) or self.adding():
                break
            p.send_signal(signal.SIGCONT)
            time.sleep(self.step)
        p.send_signal(signal.SIGKILL)
        self.assertEqual(p.wait(), -signal.SIGKILL, "the add ended before the kill")
        self.assertEqual(self.tool("archive", "verify").stdout, b"1 download, chain whole\n")
        self.assertEqual([l["logger"] for l in self.listed()], ["FRIDGE1"])
        self.assertNotIn("BIG", self.tool("archive", "log").stdout.decode())

    def test_two_adders_at_once_store_every_reading_once(self):
        # Minutes 0..19999 and 10000..29999 from 2026-03-01 08:00, the same
        # values where they meet.
        values = [i % 300 for i in range(30000)]
        first = self.file("one.lbn", fridge(0, values[:20000], channels=2))
        second = self.file("two.lbn", lbn([1, 4, 0, 0], 1,
                                          [w + c for w in values[10000:] for c in range(2)],
                                          start=(126, 2, 8, 6, 40, 0)))
        binary = vxterm.tool_bin()
        adders = [subprocess.Popen([binary, "archive", "add", f, "--logger", "FRIDGE1",
                                    "--archive", self.url], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE) for f in (first, second)]
        outs = [a.communicate(timeout=60) for a in adders]
        self.assertEqual([a.returncode for a in adders], [0, 0], outs)
        self.assertNotIn(b"differ", b"".join(o[0] for o in outs))
        [logger] = self.listed()
        self.assertEqual((logger["readings"], logger["downloads"]), (30000 * 2, 2))
        self.assertEqual(self.tool("archive", "verify").stdout, b"2 downloads, chain whole\n")

    def test_a_changed_byte_of_a_download_is_named_by_verify(self):
        self.add(self.file("fridge1.lbn", A), self.file("fridge1b.lbn", B), "--logger", "FRIDGE1")
        self.sql(self.change_byte)
        p = self.tool("archive", "verify", status=1)
        self.assertIn(b"download 2: its bytes differ from their SHA-256", p.stderr)

    def test_a_changed_reading_is_named_by_verify(self):
        self.add(self.file("fridge1.lbn", A))
        self.sql(self.change_reading)
        p = self.tool("archive", "verify", status=1)
        self.assertIn(b"download 1: 1 of its readings differ from those stored", p.stderr)

    def test_a_deleted_journal_row_breaks_the_chain_there(self):
        self.add(self.file("fridge1.lbn", A), self.file("fridge1b.lbn", B), "--logger", "FRIDGE1")
        self.tool("archive", "limits", "FRIDGE1", "1:4:5")
        self.sql("DELETE FROM journal WHERE id = 2")
        p = self.tool("archive", "verify", status=1)
        self.assertIn(b"journal entry 3: the chain breaks before it", p.stderr)

    def test_stored_limits_serve_an_archive_source(self):
        self.add(self.file("fridge1.lbn", A), self.file("fridge1b.lbn", B), "--logger", "FRIDGE1")
        self.assertEqual(self.tool("archive", "limits", "FRIDGE1", "1:4.2:5").stdout,
                         b"# Limits per channel, in the channel's displayed unit\n"
                         b"channel 1 low 4.2 high 5\n")
        info = self.tool("info", "archive:FRIDGE1", "--tz", "UTC").stdout.decode()
        self.assertIn("Limits:     low 4.2 \u00b0C, high 5 \u00b0C", info)
        self.assertIn("Excursions: 2", info)
        # --limits given wins over the stored ones.
        info = self.tool("info", "archive:FRIDGE1", "--limits", "1::9").stdout.decode()
        self.assertIn("Excursions: 0", info)
        self.assertIn("limits  FRIDGE1  1:4.2:5", self.tool("archive", "log").stdout.decode())

    def test_an_archive_source_over_a_period(self):
        self.add(self.file("fridge1.lbn", A), self.file("fridge1b.lbn", B), "--logger", "FRIDGE1")
        info = self.tool("info", "archive:FRIDGE1", "--tz", "UTC", "--since", "2026-03-01T08:03",
                         "--until", "2026-03-01T08:10:00Z").stdout.decode()
        for line in ("File:         FRIDGE1", "Path:         archive:FRIDGE1",
                     "Data starts:  2026-03-01 08:03:00", "Data ends:    2026-03-01 08:10:00",
                     "Records:      8", "Interval:     1 mins 0 secs"):
            self.assertIn(line, info)
        self.assertEqual([t for t, _ in self.times("--since", "2026-03-01T08:13")],
                         ["2026-03-01T08:13:00Z", "2026-03-01T08:14:00Z"])
        self.assertEqual(len(self.times("--until", "2026-03-01")), 15)  # a date: to its end
        for fmt in ("txt", "wks"):
            p = self.tool("export", "--format", fmt, "archive:FRIDGE1", "-o",
                          os.path.join(self.dir, "x"), status=2)
            self.assertIn(b"archive source: use --format csv or xlsx", p.stderr)
        p = self.tool("info", "archive:FRIDGE9", status=1)
        self.assertIn(b"no logger FRIDGE9 in the archive", p.stderr)
        p = self.tool("info", "archive:FRIDGE1", "--since", "March", status=2)
        self.assertIn(b"--since March: not a date", p.stderr)

    def test_an_archive_source_for_the_documents(self):
        self.add(self.file("fridge1.lbn", A), self.file("fridge1b.lbn", B), "--logger", "FRIDGE1")
        period = ["--since", "2026-03-01T08:02Z", "--until", "2026-03-01T08:12Z", "--tz", "UTC"]
        svg = os.path.join(self.dir, "p.svg")
        self.tool("plot", "archive:FRIDGE1", "--format", "svg", "-o", svg, *period)
        with open(svg, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(">FRIDGE1<", text)
        self.assertIn("2026-03-01T08:02:00+00:00 to 2026-03-01T08:12:00+00:00, 11 records", text)
        pdf = os.path.join(self.dir, "r.pdf")
        self.tool("report", "archive:FRIDGE1", "-o", pdf, *period)
        page = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, check=True).stdout
        self.assertIn(b"11 readings stored", page)
        self.assertIn(b"DOWNLOADS FROM THE ARCHIVE", page)
        for data in (A, B):
            self.assertIn(b"sha256 " + hashlib.sha256(data).hexdigest().encode(), page)
        book = os.path.join(self.dir, "w.xlsx")
        self.tool("export", "--format", "xlsx", "archive:FRIDGE1", "-o", book, *period)
        subprocess.run(["ssconvert", "-S", "-T", "Gnumeric_stf:stf_assistant", "-O",
                        "format=preserve", book,
                        os.path.join(self.dir, "w.csv")], check=True, capture_output=True)
        with open(os.path.join(self.dir, "w.csv.0"), encoding="utf-8") as f:
            rows = list(csv.reader(f))
        self.assertEqual([r[1] for r in rows[1:]],
                         ["2026-03-01 08:%02d:00" % m for m in range(2, 13)])

    def test_the_overlay_of_two_loggers_read_back_from_the_svg(self):
        self.add(self.file("fridge1.lbn", A), self.file("fridge1b.lbn", B), "--logger", "FRIDGE1")
        other = self.file("fridge2.lbn", fridge(3, range(60, 40, -1)))
        self.add(other)
        svg = os.path.join(self.dir, "o.svg")
        self.tool("plot", "archive:FRIDGE1", "archive:FRIDGE2", "--overlay", "--tz", "UTC",
                  "--format", "svg", "-o", svg)
        root = ET.parse(svg).getroot()
        ns = {"s": "http://www.w3.org/2000/svg"}
        paths = [p for p in root.findall("s:path", ns) if p.get("class") == "curve"]
        # One band: each logger's curve and its stroke in the legend, in
        # its own colour and dashes.
        curves = [p for p in paths if p.get("d").count("L") > 1]
        self.assertEqual(len(curves), 2)
        self.assertNotEqual([(p.get("stroke"), p.get("stroke-dasharray")) for p in curves][0],
                            [(p.get("stroke"), p.get("stroke-dasharray")) for p in curves][1])
        texts = [t.text for t in root.findall("s:text", ns)]
        self.assertIn("FRIDGE1", texts)
        self.assertIn("FRIDGE2", texts)
        self.assertIn("FRIDGE1, FRIDGE2", texts)
        # The curves share the time axis: FRIDGE2 starts three minutes in.
        starts = [float(p.get("d").split()[0][1:]) for p in curves]
        self.assertLess(starts[0], starts[1])
        # Without --overlay: a band per logger.
        self.tool("plot", "archive:FRIDGE1", other, "--format", "svg", "-o", svg)
        texts = [t.text for t in ET.parse(svg).getroot().findall("s:text", ns)]
        self.assertIn("FRIDGE1: Channel 1 (\u00b0C)", texts)
        self.assertIn("FRIDGE2: Channel 1 (\u00b0C)", texts)

    def test_one_report_of_two_sources_gives_each_summary_and_verdict(self):
        self.add(self.file("fridge1.lbn", A))
        self.tool("archive", "limits", "FRIDGE1", "1:4.2:6")
        other = self.file("fridge2.lbn", fridge(3, range(60, 40, -1)))
        pdf = os.path.join(self.dir, "two.pdf")
        self.tool("report", "archive:FRIDGE1", other, "--overlay", "-o", pdf)
        first = subprocess.run(["pdftotext", "-f", "1", "-l", "1", pdf, "-"], capture_output=True,
                               check=True).stdout.decode()
        self.assertIn("Logger Files: FRIDGE1, FRIDGE2", first)
        # The stored limits serve the archive source; the file has none.
        self.assertIn("FRIDGE1\nVerdict: ALARM on channel 1", first)
        self.assertIn("FRIDGE2\nVerdict: no limits set", first)
        whole = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, check=True).stdout
        self.assertEqual(whole.count(b"DOWNLOADS FROM THE ARCHIVE"), 1)
        self.assertIn(hashlib.sha256(A).hexdigest().encode(), whole)

    def test_the_csv_of_an_archive_source_is_the_csv_of_the_file(self):
        a = self.file("fridge1.lbn", A)
        self.add(a)
        of_file = run("export", "--format", "csv", a, "-o", "-").stdout
        self.assertEqual(self.tool("export", "--format", "csv", "archive:FRIDGE1", "-o", "-")
                         .stdout, of_file)

    def test_a_series_longer_than_a_data_set_streams_as_the_files_csv(self):
        big = self.file("big.lbn", BIG)
        after = datetime.datetime(2026, 3, 1, 8, 0) + datetime.timedelta(minutes=65535)
        tail = lbn([1, 4, 5, 1], 1, [w + c for w in range(10) for c in range(4)],
                   start=(after.year - 1900, after.month - 1, after.day, after.hour,
                          after.minute, 0))
        self.add(big, self.file("tail.lbn", tail), "--logger", "BIG")
        p = self.tool("info", "archive:BIG", status=1)
        self.assertIn(b"holds 65545 records in that period; a data set takes at most 65535", p.stderr)
        streamed = self.tool("export", "--format", "csv", "archive:BIG", "-o", "-", "--tz", "UTC")
        rows = streamed.stdout.split(b"\r\n")
        of_file = run("export", "--format", "csv", big, "-o", "-", "--tz", "UTC").stdout
        self.assertEqual(b"\r\n".join(rows[:65536]) + b"\r\n", of_file)
        self.assertEqual(rows[65536:-1][0], b"65536,%s+00:00,0.0,0.1,2,0.3" %
                         after.strftime("%Y-%m-%dT%H:%M:%S").encode())
        self.assertEqual(len(rows), 65547)
        # The spreadsheet's times and mark, as a file's CSV has them.
        words = ("--tz", "Europe/Berlin", "--time", "spreadsheet", "--bom")
        streamed = self.tool("export", "--format", "csv", "archive:BIG", "-o", "-", *words).stdout
        of_file = run("export", "--format", "csv", big, "-o", "-", *words).stdout
        self.assertEqual(streamed[:len(of_file)], of_file)

    def test_an_archive_of_schema_1_is_upgraded_whole_on_first_use(self):
        with open(os.path.join(FIXTURES, "archive_schema1.sql"), encoding="utf-8") as f:
            self.load(f.read())
        # As schema 1 gave them before the upgrade.
        listed = (b"FRIDGE1  channels 1  2026-03-01T08:00:00Z to 2026-03-01T08:14:00Z  "
                  b"15 readings  3 downloads  0 gaps\n"
                  b"FRIDGE2  channels 1,2  2026-03-01T08:03:00Z to 2026-03-01T08:22:00Z  "
                  b"40 readings  1 download  0 gaps\n")
        self.assertEqual(self.tool("archive", "list").stdout, listed)
        self.assertEqual(self.tool("archive", "verify").stdout, b"4 downloads, chain whole\n")
        self.assertEqual(self.times(), [("2026-03-01T08:%02d:00Z" % m, "%.1f" % ((40 + m) / 10))
                                        for m in range(15)])
        fridge2 = csv_rows(self.tool("export", "--format", "csv", "--tz", "UTC", "--utc",
                                     "archive:FRIDGE2", "-o", "-").stdout)
        self.assertEqual((len(fridge2), fridge2[1][1:], fridge2[20][1:]),
                         (21, ["2026-03-01T08:03:00Z", "6.0", "6.1"],
                          ["2026-03-01T08:22:00Z", "4.1", "4.2"]))
        self.assertIn(b"channel 1 low 4.2 high 5", self.tool("archive", "limits", "FRIDGE1").stdout)
        # Once, journaled after what schema 1 held; the archive goes on.
        log = self.tool("archive", "log").stdout.decode().splitlines()
        self.assertEqual(len(log), 8)
        self.assertRegex(log[7], r"^8  .*  upgraded    schema 1 to 2$")
        self.assertIn(b"already in the archive, download 1",
                      self.add(self.file("fridge1.lbn", A)).stdout)
        p = self.add(self.file("fridge1d.lbn", fridge(12, range(52, 58))), "--logger", "FRIDGE1")
        self.assertIn(b"download 5 of FRIDGE1, 6 readings, 3 new", p.stdout)
        self.assertEqual(self.tool("archive", "verify").stdout, b"5 downloads, chain whole\n")

    def test_an_upgrade_that_fails_leaves_schema_1_as_it_was(self):
        with open(os.path.join(FIXTURES, "archive_schema1.sql"), encoding="utf-8") as f:
            self.load(f.read())
        # A reading of a download the archive does not hold: the blocks
        # made before it are taken back with the rest.
        self.sql("UPDATE readings SET download = 99 WHERE logger = 2 AND channel = 1")
        p = self.tool("archive", "list", status=1)
        self.assertIn(b"the archive's readings name download 99, which it does not hold", p.stderr)
        self.sql("UPDATE readings SET download = 4 WHERE download = 99")
        self.assertEqual(self.tool("archive", "verify").stdout, b"4 downloads, chain whole\n")
        self.assertEqual(self.tool("archive", "log").stdout.decode().count("upgraded"), 1)

    def test_an_archive_of_a_newer_version_is_refused(self):
        self.add(self.file("fridge1.lbn", A))
        self.sql("UPDATE meta SET value = '99' WHERE key = 'schema'")
        p = self.tool("archive", "list", status=1)
        self.assertIn(b"made by a newer version", p.stderr)
        self.assertIn(b"schema 99", p.stderr)


class SqliteArchive(Sqlite, Cases, unittest.TestCase):
    def simulate(self, *options):
        sim = vxlink.Simulator(self.dir, "--wait-xon", *options, name="line")
        self.addCleanup(sim.close)
        return sim.link, sim

    def test_receive_stores_the_download_as_the_logger_named_it(self):
        src = self.file("fridge1.lbn", A)
        link, sim = self.simulate("--from", src, "--name", "COLDROOM")
        got = os.path.join(self.dir, "got.lbn")
        p = run("receive", "--device", link, "--timeout", "10", f"--archive={self.url}", "-o", got)
        self.assertEqual(p.returncode, 0, p.stderr)
        with open(got, "rb") as f:
            self.assertEqual(f.read(), A)
        [logger] = self.listed()
        self.assertEqual((logger["logger"], logger["readings"]), ("COLDROOM", 10))
        self.assertIn(f"from line {link}", self.tool("archive", "downloads", "COLDROOM")
                      .stdout.decode())
        # The same download again, by VANTREX_ARCHIVE and without a file.
        link, sim = self.simulate("--from", src, "--name", "COLDROOM")
        p = run("receive", "--device", link, "--timeout", "10", "--archive",
                env={"VANTREX_ARCHIVE": self.url})
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertIn(b"already in the archive, download 1", p.stderr)
        # --logger names it otherwise; the same bytes stay one download.
        link, sim = self.simulate("--from", self.file("b.lbn", B), "--name", "COLDROOM")
        p = run("receive", "--device", link, "--timeout", "10", f"--archive={self.url}",
                "--logger", "FRIDGE1")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(sorted(l["logger"] for l in self.listed()), ["COLDROOM", "FRIDGE1"])


class TheProgramKeepsWhatItReceives(unittest.TestCase):
    """The full-screen program with VANTREX_ARCHIVE set: the screens are the
    same, and the received file is in the archive."""

    def test_a_received_file_lands_in_the_archive(self):
        work = tempfile.mkdtemp(prefix="vx-archive-program-")
        self.addCleanup(shutil.rmtree, work, True)
        source = os.path.join(work, "fridge1.lbn")
        with open(source, "wb") as f:
            f.write(A)
        url = os.path.join(work, "archive.sqlite")
        sim = vxlink.Simulator(work, "--from", source, "--name", "FRIDGE1")
        self.addCleanup(sim.close)
        p = vxlink.Program(self, ["1"], work, line=sim.link, env={"VANTREX_ARCHIVE": url})
        p.wait_menu()
        p.type_text("r")
        p.wait_name_prompt("FRIDGE1")
        p.send_keys("Escape")
        p.wait_browser()
        self.assertEqual(sim.finish()[0], 0)
        listed = json.loads(run("archive", "list", "--json", "--archive", url).stdout)
        self.assertEqual([(l["logger"], l["readings"]) for l in listed], [("FRIDGE1", 10)])
        downloads = run("archive", "downloads", "FRIDGE1", "--archive", url).stdout
        self.assertIn(b"from program", downloads)
        self.assertIn(hashlib.sha256(A).hexdigest().encode(), downloads)


class PostgresArchive(Postgres, Cases, unittest.TestCase):
    def test_a_server_that_is_down_is_said_with_libpqs_message(self):
        down = tempfile.mkdtemp(prefix="vx-pg-down-")
        self.addCleanup(shutil.rmtree, down, True)
        self.url = f"postgresql:///x?host={down}&user=postgres"
        before = sorted(os.listdir(self.dir))
        p = self.tool("archive", "list", status=1)
        self.assertIn(b"connection to server on socket", p.stderr)
        self.assertEqual((sorted(os.listdir(self.dir)), os.listdir(down)), (before, []))
        # A password in the URL is refused before anything is sent.
        self.url = f"postgresql://postgres:secret@/x?host={self.server}"
        p = self.tool("archive", "list", status=1)
        self.assertIn(b"put it in ~/.pgpass", p.stderr)


if __name__ == "__main__":
    unittest.main()
