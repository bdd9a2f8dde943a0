"""End to end: vantrex-tool's documents read back by other programs. The
PDF report through poppler (pdftotext, pdfinfo, pdftoppm and its pixels),
the SVG chart parsed as XML, the PNG decoded, the XLSX workbook through
gnumeric's ssconvert and its zip package, and info --json against the text
info; then the refusals every subcommand shares."""

import csv
import json
import math
import os
import re
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile
import zlib

from lbnfile import MISSING, lbn
from test_tool import tool

SVG = "{http://www.w3.org/2000/svg}"
RECORDS = 600
PEAK, DIP = 150, 400


def peak_and_dip():
    """Channel 1 a slow wave in tenths of a degree with one spike to 90.0 at
    PEAK, one dip to -30.0 at DIP and ten missing readings; channel 2 a
    humidity ramp. One record a minute."""
    words, temps = [], []
    for r in range(RECORDS):
        t = int(200 + 50 * math.sin(r / 40))
        t = 900 if r == PEAK else -300 if r == DIP else t
        t = MISSING if 250 <= r < 260 else t
        temps.append(None if t == MISSING else t / 10)
        words += [t & 0xFFFF, 500 + r % 100]
    return lbn([1, 4, 0, 0], 1, words), temps


def png_pixels(data):
    """Width, height and rows of (r, g, b) of an 8-bit RGB PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), (depth, colour)
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    raw, rows, prev, stride = zlib.decompress(idat), [], bytearray(width * 3), width * 3
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def ppm_pixels(data):
    """Width, height and rows of (r, g, b) of a binary PPM (P6)."""
    parts = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(parts.group(1)), int(parts.group(2))
    body = data[parts.end():]
    return width, height, [[tuple(body[(y * width + x) * 3:(y * width + x) * 3 + 3])
                            for x in range(width)] for y in range(height)]


def curve_pixel(p):
    r, g, b = p
    return b > 100 and b - r > 60  # the curve's blue, not the grey grid or black text


def first_curve_band(width, height, rows):
    """The first chart's curve on a page: its (x, y) pixels from the top
    down to the first run of 30 rows without any."""
    band, blank = [], 0
    for y in range(height):
        found = [(x, y) for x in range(width) if curve_pixel(rows[y][x])]
        band += found
        blank = 0 if found else blank + 1
        if band and blank > 30:
            break
    return band


class DocumentsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.data, cls.temps = peak_and_dip()
        cls.lbn = os.path.join(cls.dir.name, "PEAK.LBN")
        with open(cls.lbn, "wb") as f:
            f.write(cls.data)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def out(self, name):
        return os.path.join(self.dir.name, name)

    def test_svg_path_extremes_are_at_the_peak_and_the_dip(self):
        tool("plot", self.lbn, "--format", "svg", "-o", self.out("p.svg"), check_status=0)
        root = ET.parse(self.out("p.svg")).getroot()
        paths = root.findall(f".//{SVG}path")
        self.assertEqual(len(paths), 2)  # one per band
        texts = [t.text for t in root.iter(f"{SVG}text")]
        self.assertIn("PEAK", texts)
        self.assertIn("Channel 1 (\u00b0C)", texts)
        runs = [[tuple(map(float, p.split())) for p in run.split(" L")]
                for run in paths[0].get("d").split("M")[1:]]
        self.assertEqual(len(runs), 2)  # the missing readings break the curve once
        points = [p for run in runs for p in run]
        top, bottom = min(points, key=lambda p: p[1]), max(points, key=lambda p: p[1])
        xs = [p[0] for p in points]
        left, right = min(xs), max(xs)
        self.assertAlmostEqual((top[0] - left) / (right - left), PEAK / (RECORDS - 1), delta=0.01)
        self.assertAlmostEqual((bottom[0] - left) / (right - left), DIP / (RECORDS - 1), delta=0.01)

    def test_png_size_and_a_column_through_the_peak(self):
        tool("plot", self.lbn, "--format", "png", "--channel", "1", "--width", "700",
             "--height", "300", "-o", self.out("p.png"), check_status=0)
        with open(self.out("p.png"), "rb") as f:
            width, height, rows = png_pixels(f.read())
        self.assertEqual((width, height), (700, 300))
        columns = {x for y in range(height) for x in range(width) if curve_pixel(rows[y][x])}
        left, right = min(columns), max(columns)
        peak_x = left + round((right - left) * PEAK / (RECORDS - 1))
        tops = {x: min(y for y in range(height) if curve_pixel(rows[y][x]))
                for x in range(left, right + 1) if x in columns}
        highest = min(tops.values())
        self.assertLessEqual(abs(min(tops, key=tops.get) - peak_x), 2)
        # The column through the peak is blue from the peak down to the wave.
        self.assertGreater(sum(curve_pixel(rows[y][peak_x]) for y in range(height)), 50)
        self.assertLess(highest, 0.3 * height)

    def test_pdf_report_texts_pages_and_the_chart_reaching_its_top(self):
        env = {"SOURCE_DATE_EPOCH": "1700000000", "TZ": "UTC"}
        tool("report", self.lbn, "--format", "pdf", "-o", self.out("r.pdf"), env=env,
             check_status=0)
        info = subprocess.run(["pdfinfo", self.out("r.pdf")], capture_output=True,
                              text=True, check=True).stdout
        pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
        self.assertGreater(pages, 2 + RECORDS // 250)  # the table runs over pages
        self.assertRegex(info, r"Page size:\s+595\.\d+ x 841\.\d+")
        text = subprocess.run(["pdftotext", "-layout", self.out("r.pdf"), "-"],
                              capture_output=True, text=True, check=True).stdout
        words = " ".join(text.split())
        for want in ["Logger File: PEAK", "November 14 2023 22:13 UTC+00:00",
                     "Logging every 1mins 0secs",
                     "Logged readings start 12:00:00 Tuesday 4 June 1991",
                     "600 readings stored", "CHANNEL 1 \u00b0C", "90.0 \u00b0C",
                     "1991-06-04T14:30:00+00:00", "-30.0 \u00b0C", "Page 1 of %d" % pages,
                     "Time No. Ch1 \u00b0C Ch2 %H", "Tuesday 4 June 1991 12:00:00 1 20.0 50.0",
                     "16:10:00 251 missing 55.0", "End of data 600"]:
            self.assertIn(want, words, want)
        self.assertIn("Page %d of %d" % (pages, pages), text)
        # Same clock, same document.
        tool("report", self.lbn, "-o", self.out("r2.pdf"), env=env, check_status=0)
        with open(self.out("r.pdf"), "rb") as a, open(self.out("r2.pdf"), "rb") as b:
            self.assertEqual(a.read(), b.read())

        subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", self.out("r.pdf"),
                        self.out("page")], check=True)
        with open(self.out("page-01.ppm") if os.path.exists(self.out("page-01.ppm"))
                  else self.out("page-1.ppm"), "rb") as f:
            band = first_curve_band(*ppm_pixels(f.read()))
        xs = [x for x, _ in band]
        top = min(band, key=lambda p: p[1])
        self.assertAlmostEqual((top[0] - min(xs)) / (max(xs) - min(xs)), PEAK / (RECORDS - 1),
                               delta=0.02)

    def test_excursion_table_headings_stand_over_their_columns(self):
        # Limits that the spike and the dip cross: two rows in the table.
        tool("report", self.lbn, "--no-table", "--limits", "1:15:25", "-o", self.out("x.pdf"),
             check_status=0)
        xml = subprocess.run(["pdftotext", "-bbox", self.out("x.pdf"), "-"], capture_output=True,
                             text=True, check=True).stdout
        lines = {}
        for page, body in enumerate(xml.split("<page ")):
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                                 r'yMax="[\d.]+">([^<]*)</word>', body):
                key = (page, round(float(m.group(2)), 1))
                lines.setdefault(key, []).append((float(m.group(1)), float(m.group(3)),
                                                  m.group(4)))
        rows = [sorted(words) for _, words in sorted(lines.items())]
        at = next(i for i, r in enumerate(rows) if [w[2] for w in r[:2]] == ["Side", "Start"])
        head = rows[at]
        self.assertEqual([w[2] for w in head], ["Side", "Start", "End", "Duration", "Peak",
                                                "Peak", "time"])
        head = head[:5] + [(head[5][0], head[6][1], "Peak time")]
        body = [r for r in rows[at + 1:] if r[0][2] in ("above", "below")]
        self.assertEqual([r[0][2] for r in body], ["above", "below"])
        # Each row: side, start, end, the duration's words, the peak and its
        # unit, the peak's time.
        cells = [[r[0], r[1], r[2], (r[3][0], r[-4][1]), (r[-3][0], r[-2][1]), r[-1]]
                 for r in body]
        right = [False, False, False, True, True, False]
        for i, name in enumerate(["Side", "Start", "End", "Duration", "Peak", "Peak time"]):
            edge = 1 if right[i] else 0
            for row in cells:
                self.assertAlmostEqual(row[i][edge], head[i][edge], delta=0.1, msg=name)
        column = [[head[i]] + [row[i] for row in cells] for i in range(6)]
        char = head[0][1] / 4 - head[0][0] / 4  # "Side" is four characters
        for i in range(5):
            gap = min(c[0] for c in column[i + 1]) - max(c[1] for c in column[i])
            self.assertGreaterEqual(gap, 1.5 * char, (head[i][2], head[i + 1][2]))

    def test_pdf_options(self):
        tool("report", self.lbn, "--no-table", "--paper", "letter", "-o", self.out("s.pdf"),
             check_status=0)
        info = subprocess.run(["pdfinfo", self.out("s.pdf")], capture_output=True,
                              text=True, check=True).stdout
        self.assertLessEqual(int(re.search(r"Pages:\s+(\d+)", info).group(1)), 2)
        self.assertRegex(info, r"Page size:\s+612 x 792")
        d = self.out("many")
        os.mkdir(d)
        tool("report", self.lbn, self.lbn.replace("PEAK.LBN", "PEAK.LBN"), "-d", d,
             check_status=2)
        tool("report", self.lbn, "-d", d, check_status=0)
        self.assertEqual(os.listdir(d), ["PEAK.PDF"])

    def test_xlsx_every_record_summary_and_charts(self):
        tool("export", "--format", "xlsx", self.lbn, "-o", self.out("w.xlsx"), env={"TZ": "UTC"},
             check_status=0)
        subprocess.run(["ssconvert", "-S", "-T", "Gnumeric_stf:stf_assistant", "-O", "format=preserve", self.out("w.xlsx"),
                        self.out("w.csv")], check=True, capture_output=True)
        with open(self.out("w.csv.0"), encoding="utf-8") as f:
            rows = list(csv.reader(f))
        self.assertEqual(rows[0], ["Record", "Time (UTC+00:00)", "Channel 1 (\u00b0C)",
                                   "Channel 2 (%H)"])
        self.assertEqual(len(rows), RECORDS + 1)
        for r, row in enumerate(rows[1:]):
            minute = 12 * 60 + r
            self.assertEqual(row[0], str(r + 1))
            self.assertEqual(row[1], "1991-06-04 %02d:%02d:00" % (minute // 60, minute % 60))
            want = "" if self.temps[r] is None else "%.1f" % self.temps[r]
            self.assertEqual(row[2].replace("\u2212", "-"), want, r)
            self.assertEqual(row[3], "%d" % round((500 + r % 100) / 10 + 1e-9))
        with open(self.out("w.csv.1"), encoding="utf-8") as f:
            summary = list(csv.reader(f))
        self.assertIn(["Readings stored", "600"], [r[:2] for r in summary])
        channel1 = next(r for r in summary if r[0] == "Channel 1 (\u00b0C)")
        self.assertEqual(channel1[1:6], ["90.0", "1991-06-04 14:30:00", "\u221230.0",
                                         "1991-06-04 18:40:00", "20.2"])
        with zipfile.ZipFile(self.out("w.xlsx")) as z:
            names = z.namelist()
            self.assertIn("xl/charts/chart1.xml", names)
            self.assertIn("xl/charts/chart2.xml", names)
            chart = z.read("xl/charts/chart1.xml").decode()
            self.assertIn("<c:scatterChart>", chart)
            self.assertIn("Readings!$C$2:$C$601", chart)
            sheet = z.read("xl/worksheets/sheet1.xml").decode()
            self.assertIn('state="frozen"', sheet)
            self.assertIn('formatCode="yyyy-mm-dd hh:mm:ss"', z.read("xl/styles.xml").decode())

    def test_json_agrees_with_the_text_info(self):
        empty = self.out("NONE.LBN")
        with open(empty, "wb") as f:
            f.write(lbn([2, 0, 0, 0], 0, [], on_request=True))
        j = json.loads(tool("info", "--json", self.lbn, empty, check_status=0).stdout)
        text = tool("info", self.lbn, check_status=0).stdout.decode()
        self.assertEqual([o["name"] for o in j], ["PEAK", "NONE"])
        peak, none = j
        self.assertEqual((peak["records"], peak["interval_seconds"], peak["log_on_request"]),
                         (600, 60, False))
        self.assertEqual((none["records"], none["interval_seconds"], none["log_on_request"]),
                         (0, None, True))
        self.assertIsNone(none["channels"][0]["maximum"])
        # The JSON's times carry the zone's offset; the text gives the clock's.
        self.assertIn("Data starts:  " + peak["start"][:19].replace("T", " "), text)
        self.assertIn("Data ends:    " + peak["end"][:19].replace("T", " "), text)
        for c in peak["channels"]:
            self.assertIn("Channel %d:    %s" % (c["channel"], c["unit"]), text)
            for k in ("maximum", "minimum"):
                self.assertIn("%s %s at %s" % (c[k + "_text"], c["unit"],
                                               c[k + "_time"][:19].replace("T", " ")), text)
                self.assertEqual(float(c[k + "_text"]), c[k])
            self.assertIn("Average:    %s %s" % (c["average_text"], c["unit"]), text)
        self.assertEqual(peak["channels"][0]["maximum"], 90.0)
        self.assertEqual(peak["channels"][0]["decimals"], 1)
        self.assertEqual(peak["channels"][1]["decimals"], 0)

    def test_an_out_of_range_maximum_is_no_number(self):
        # A scaled channel (0..100 over raw 0..1000) whose one reading above
        # its raw range is the summary's maximum, shown "****": in the JSON
        # the range's top, said to be over range.
        path = self.out("OVER.LBN")
        words = [5000 if r == 30 else 100 + r for r in range(60)]
        with open(path, "wb") as f:
            f.write(lbn([0xFB, 0, 0, 0], 1, words, scales={0: (0, 100, 0, 1000, b"pa")}))
        c = json.loads(tool("info", "--json", path, check_status=0).stdout)[0]["channels"][0]
        self.assertEqual((c["maximum"], c["maximum_over_range"], c["maximum_text"]),
                         (100.0, True, "****"))
        self.assertEqual(c["readings_over_range"], 1)
        self.assertEqual((c["minimum"], c["decimals"]), (10.0, 2))
        tool("export", "--format", "xlsx", path, "-o", self.out("o.xlsx"), check_status=0)
        subprocess.run(["ssconvert", "-S", "-T", "Gnumeric_stf:stf_assistant", "-O",
                        "format=preserve", self.out("o.xlsx"), self.out("o.csv")], check=True,
                       capture_output=True)
        with open(self.out("o.csv.1"), encoding="utf-8") as f:
            row = next(r for r in csv.reader(f) if r[0] == "Channel 1 (pa)")
        self.assertEqual((row[1], row[3]), ("****", "10.00"))
        # The chart's scale fits the valid readings, 10.0 to 15.9, and the
        # curve stays inside its band.
        tool("plot", path, "--format", "svg", "-o", self.out("o.svg"), check_status=0)
        root = ET.parse(self.out("o.svg")).getroot()
        d = root.find(f".//{SVG}path").get("d")
        ys = [float(p.split()[1]) for run in d.split("M")[1:] for p in run.split(" L")]
        frame = [r for r in root.iter(f"{SVG}rect") if r.get("width") != "100%"][0]
        top, height = float(frame.get("y")), float(frame.get("height"))
        self.assertTrue(all(top < y < top + height for y in ys), (top, height, min(ys), max(ys)))
        self.assertGreater(max(ys) - min(ys), 0.5 * height)
        labels = {t.text for t in root.iter(f"{SVG}text")}
        self.assertIn("10", labels)
        self.assertIn("14", labels)

    def test_refusals(self):
        empty = self.out("EMPTY.LBN")
        with open(empty, "wb") as f:
            f.write(lbn([1, 0, 0, 0], 1, []))
        with open(self.lbn, "rb") as f:
            before = f.read()
        cases = [
            (["plot", self.lbn, "--format", "svg", "-o", self.lbn], 2, b"is the data file"),
            (["report", self.lbn, "-o", self.lbn], 2, b"is the data file"),
            (["plot", self.lbn, "--format", "gif", "-o", "x"], 2, b"--format takes svg or png"),
            (["plot", self.lbn, "--format", "svg", "--channel", "3", "-o", self.out("c.svg")],
             2, b"channel 3 is not logged"),
            (["plot", empty, "--format", "png", "-o", self.out("e.png")], 1, b"holds no records"),
            (["report", empty, "-o", self.out("e.pdf")], 1, b"holds no records"),
            (["export", "--format", "xlsx", empty, "-o", self.out("e.xlsx")], 1,
             b"holds no records"),
            (["report", self.lbn, "--paper", "a5", "-o", "x"], 2, b"--paper takes a4 or letter"),
            (["report", self.lbn, "--table", "some", "-o", "x"], 2,
             b"--table takes all or excursions"),
            (["export", "--format", "txt", "--bom", self.lbn, "-o", "x"], 2,
             b"--time and --bom go with --format csv"),
            (["export", "--format", "csv", "--time", "local", self.lbn, "-o", "x"], 2,
             b"--time takes iso or spreadsheet"),
            (["report", self.lbn, "-o", self.out("no/such/r.pdf")], 1, b"r.pdf"),
        ]
        for args, status, message in cases:
            p = tool(*args)
            self.assertEqual(p.returncode, status, args)
            self.assertIn(message, p.stderr, args)
        with open(self.lbn, "rb") as f:
            self.assertEqual(f.read(), before)
        for name in ("c.svg", "e.png", "e.pdf", "e.xlsx"):
            self.assertFalse(os.path.exists(self.out(name)), name)
        for command in ("plot", "report"):
            p = tool(command, "--help", check_status=0)
            self.assertIn(b"usage: vantrex-tool " + command.encode(), p.stdout)


if __name__ == "__main__":
    unittest.main()
