"""End to end: the documents as records to file, read back by other programs.
The PDF report's pages through pdftotext (verdict, clock, identity, hash,
sign-off), its dates and outline from the file, its readings table's marks
in the text and in pdftoppm's pixels, the page count of a long file; the
workbook's charts as XML and as LibreOffice draws them, its Summary as
gnumeric prints it; the chart's steps and edge labels in the SVG and PNG;
the CSV options as LibreOffice imports them in two locales."""

import csv
import hashlib
import json
import math
import os
import re
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile

from lbnfile import MISSING, lbn
from test_documents import (DIP, PEAK, RECORDS, SVG, first_curve_band, peak_and_dip,
                            png_pixels, ppm_pixels)
from test_tool import tool

HERE = os.path.dirname(os.path.abspath(__file__))
BERLIN = {"TZ": "Europe/Berlin", "SOURCE_DATE_EPOCH": "1700000000"}
CLOCK = "Times: logger clock, UTC+02:00 (Europe/Berlin)"
C = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
S = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def version():
    with open(os.path.join(HERE, "..", "CMakeLists.txt")) as f:
        return re.search(r"project\(\w+ VERSION ([\d.]+)", f.read()).group(1)


def pages_of(pdf):
    """The text of each page, its runs of blanks made one space."""
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    return [" ".join(page.split()) for page in text.split("\f")[:-1]]


def first_curve(folder, pdf, page):
    """The pixels of the first chart's curve on a page of a PDF, rendered at
    72 dpi into folder: every curve pixel down to a run of blank rows (the
    legend below the chart)."""
    subprocess.run(["pdftoppm", "-r", "72", "-f", str(page), "-l", str(page), pdf,
                    os.path.join(folder, "p")], check=True)
    ppm = next(n for n in os.listdir(folder) if n.endswith(".ppm"))
    with open(os.path.join(folder, ppm), "rb") as f:
        return first_curve_band(*ppm_pixels(f.read()))


def outline(pdf):
    """The outline as (title, page, [children]) read by poppler."""
    xml = subprocess.run(["pdftohtml", "-xml", "-stdout", "-i", "-q", pdf], capture_output=True,
                         text=True, check=True).stdout
    root = ET.fromstring(xml[xml.index("<pdf2xml"):])

    def items(node):
        out = []
        for child in node:
            if child.tag == "item":
                out.append([child.text, int(child.get("page")), []])
            elif child.tag == "outline" and out:
                out[-1][2] = items(child)
        return out

    found = root.find("outline")
    return [] if found is None else items(found)


def soffice(workdir, *args):
    """LibreOffice headless with a profile of its own in the test's folder."""
    profile = "file://" + os.path.join(workdir, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", *args],
                   cwd=workdir, check=True, capture_output=True, timeout=120)


class Work(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        data, _ = peak_and_dip()
        cls.lbn = cls.out("PEAK.LBN")
        with open(cls.lbn, "wb") as f:
            f.write(data)
        cls.sha = hashlib.sha256(data).hexdigest()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    @classmethod
    def out(cls, name):
        return os.path.join(cls.dir.name, name)


class FiledReport(Work):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for name, options in (("r.pdf", []), ("u.pdf", ["--utc"]),
                              ("n.pdf", ["--no-signoff", "--no-table"]),
                              ("x.pdf", ["--table", "excursions"])):
            tool("report", cls.lbn, "--limits", "1:15:25", *options, "-o", cls.out(name),
                 env=BERLIN, check_status=0)
        cls.pages = pages_of(cls.out("r.pdf"))

    def test_page_one_holds_the_verdict_the_identity_and_the_clock(self):
        one = self.pages[0]
        for want in ["Logger File: PEAK", "November 14 2023 23:13 UTC+01:00", CLOCK,
                     "Data file PEAK.LBN", "Logger PEAK", "SHA-256 " + self.sha,
                     "Software vantrex-tool " + version(), "CHANNEL 1 \u00b0C Alarm: YES",
                     "Maximum 90.0 \u00b0C 1991-06-04T14:30:00+02:00",
                     "Minimum -30.0 \u00b0C 1991-06-04T18:40:00+02:00", "Average 20.2 \u00b0C",
                     "Time-weighted average 20.58 \u00b0C", "Mean kinetic temperature 27.58 \u00b0C",
                     "Limits low 15 \u00b0C, high 25 \u00b0C", "Time below within above unknown",
                     "1 min 00 s 9 h 48 min 00 s 1 min 00 s 10 min 00 s",
                     "Readings: 600 taken, 10 missing, 0 over range, 0 under range",
                     "2 excursions; the alarm is raised by any excursion",
                     "Alarm raised at 1991-06-04T14:30:00+02:00 in excursion 1: above from "
                     "1991-06-04T14:30:00+02:00 to 1991-06-04T14:31:00+02:00, 1 min 00 s, "
                     "peak 90.0 \u00b0C", "CHANNEL 2 %H", "Limits none"]:
            self.assertIn(want, one, want)
        # The verdict comes before the first chart.
        self.assertLess(one.index("Alarm raised"), one.index("600 records"))
        for n, page in enumerate(self.pages):
            self.assertIn(CLOCK, page, n + 1)
        with open(self.out("r.pdf"), "rb") as f:
            raw = f.read()
        # The dates carry the zone's offset (SOURCE_DATE_EPOCH in Berlin).
        for key in (b"/CreationDate", b"/ModDate"):
            self.assertRegex(raw, re.escape(key) + rb" \((D:)?20231114231320\+01'00'?\)")

    def test_utc_pages_state_utc_everywhere(self):
        pages = pages_of(self.out("u.pdf"))
        for page in pages:
            self.assertIn("Times: UTC", page)
            self.assertNotIn("logger clock", page)
        one = pages[0]
        for want in ["November 14 2023 22:13 UTC", "Logged readings start 10:00:00 Tuesday 4 June 1991",
                     "Maximum 90.0 \u00b0C 1991-06-04T12:30:00Z",
                     "Alarm raised at 1991-06-04T12:30:00Z", "1991-06-04T10:00:00Z to"]:
            self.assertIn(want, one, want)
        # The chart's axis starts at the first reading in UTC.
        self.assertRegex(one, r"records .*\b10:00 ")
        table = next(p for p in pages if p.startswith("Logger File") and "Time No." in p)
        self.assertIn("Tuesday 4 June 1991 10:00:00 1 20.0 50.0", table)

    def test_sign_off_and_outline(self):
        words = " ".join(self.pages)
        for want in ["SIGN-OFF", "Reviewed by Date Signature", "Approved by Date Signature",
                     "Comments"]:
            self.assertIn(want, words, want)
        marks = outline(self.out("r.pdf"))
        self.assertEqual([m[0] for m in marks],
                         ["Summary", "Charts", "Analysis of channel 1", "Analysis of channel 2",
                          "Sign-off", "Readings"])
        readings = marks[-1]
        self.assertEqual([m[0] for m in readings[2]], ["Tuesday 4 June 1991"])
        self.assertTrue(self.pages[readings[1] - 1].split(CLOCK)[1].strip()
                        .startswith("PEAK.LBN"), readings)
        self.assertIn("Time No.", self.pages[readings[1] - 1])
        self.assertEqual(marks[0][1], 1)

        short = pages_of(self.out("n.pdf"))
        self.assertNotIn("Reviewed by", " ".join(short))
        self.assertEqual([m[0] for m in outline(self.out("n.pdf"))],
                         ["Summary", "Charts", "Analysis of channel 1", "Analysis of channel 2"])

    def inked(self, word, test):
        """The pixels passing `test` in the box of `word` on the table page
        that holds it, at 144 dpi."""
        page = 1 + next(i for i, p in enumerate(self.pages) if " " + word + " " in p)
        xml = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page),
                              self.out("r.pdf"), "-"], capture_output=True, text=True,
                             check=True).stdout
        box = next(tuple(float(m.group(i)) * 2 for i in range(1, 5)) for m in re.finditer(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<',
            xml) if m.group(5) == word)
        stem = self.out("t%d" % page)
        subprocess.run(["pdftoppm", "-r", "144", "-f", str(page), "-l", str(page),
                        self.out("r.pdf"), stem], check=True)
        ppm = next(n for n in os.listdir(self.dir.name) if n.startswith("t%d-" % page))
        with open(self.out(ppm), "rb") as f:
            _, _, rows = ppm_pixels(f.read())
        return sum(test(rows[y][x]) for y in range(int(box[1]), int(box[3]))
                   for x in range(int(box[0]), int(box[2])))

    def test_marked_readings_in_text_and_colour(self):
        words = " ".join(self.pages)
        self.assertIn("14:30:00 151 90.0\u25b2 55.0", words)
        self.assertIn("18:40:00 401 -30.0\u25bc 50.0", words)
        self.assertIn("14:29:00 150 17.2 54.9", words)  # within: no sign
        red = lambda p: p[0] > 150 and p[1] < 90 and p[2] < 90
        blue = lambda p: p[2] > 150 and p[0] < 90
        self.assertGreater(self.inked("90.0\u25b2", red), 10)
        self.assertGreater(self.inked("-30.0\u25bc", blue), 10)
        self.assertEqual(self.inked("17.2", red) + self.inked("17.2", blue), 0)

    def test_excursions_table_keeps_their_records_and_neighbours(self):
        pages = pages_of(self.out("x.pdf"))
        table = " ".join(p for p in pages if "Time No." in p)
        shown = [int(n) for n in re.findall(r"\d\d:\d\d:\d\d (\d+) ", table)]
        self.assertEqual(shown, [150, 151, 152, 400, 401, 402])
        self.assertEqual(table.count("\u2026"), 3)  # before, between and after
        self.assertIn("End of data 600", table)
        self.assertIn("Readings of excursions", [m[0] for m in outline(self.out("x.pdf"))])

    def test_a_long_file_in_at_most_350_pages(self):
        words = []
        for r in range(65535):
            words += [int(200 + 50 * math.sin(r / 40)) & 0xFFFF, 500 + r % 100, 1000 + r % 7,
                      r * 3 % 1000]
        path = self.out("LONG.LBN")
        with open(path, "wb") as f:
            f.write(lbn([1, 4, 5, 0xFB], 1, words, scales={3: (0, 100, 0, 1000, b"kk")}))
        tool("report", path, "--tz", "none", "-o", self.out("long.pdf"), check_status=0)
        info = subprocess.run(["pdfinfo", self.out("long.pdf")], capture_output=True, text=True,
                              check=True).stdout
        pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
        self.assertLessEqual(pages, 350)
        last = subprocess.run(["pdftotext", "-f", str(pages), "-l", str(pages), self.out("long.pdf"),
                               "-"], capture_output=True, text=True, check=True).stdout
        self.assertIn("End of data 65535", " ".join(last.split()))


class Identity(Work):
    def test_info_gives_the_hash_sha256sum_gives(self):
        text = tool("info", self.lbn, check_status=0).stdout.decode()
        self.assertIn("SHA-256:      " + self.sha + "\n", text)
        j = json.loads(tool("info", "--json", self.lbn, check_status=0).stdout)
        self.assertEqual(j[0]["sha256"], self.sha)
        self.assertEqual(list(j[0])[:3], ["name", "path", "sha256"])


class WorkbookCharts(Work):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.xlsx = cls.out("w.xlsx")
        tool("export", "--format", "xlsx", cls.lbn, "--limits", "1:15:25", "-o", cls.xlsx,
             env=BERLIN, check_status=0)

    def sheets(self):
        subprocess.run(["ssconvert", "-S", "-T", "Gnumeric_stf:stf_assistant", "-O",
                        "format=preserve", self.xlsx, self.out("w.csv")], check=True,
                       capture_output=True)
        out = []
        for i in range(3):
            with open(self.out("w.csv.%d" % i), encoding="utf-8") as f:
                out.append(list(csv.reader(f)))
        return out

    def test_scatter_charts_on_a_time_axis_with_the_limits_of_the_analysis_sheet(self):
        with zipfile.ZipFile(self.xlsx) as z:
            chart = ET.fromstring(z.read("xl/charts/chart1.xml"))
            humidity = ET.fromstring(z.read("xl/charts/chart2.xml"))
            sheet = z.read("xl/worksheets/sheet1.xml").decode()
            book = z.read("xl/workbook.xml").decode()
            styles = z.read("xl/styles.xml").decode()
        area = chart.find(f".//{C}plotArea")
        self.assertEqual([e.tag for e in area if e.tag != C + "layout"],
                         [C + "scatterChart", C + "valAx", C + "valAx"])
        axis = next(a for a in area.findall(C + "valAx") if a.find(C + "axPos").get("val") == "b")
        self.assertEqual(axis.find(C + "numFmt").get("formatCode"), "yyyy-mm-dd hh:mm")
        series = area.findall(f"{C}scatterChart/{C}ser")
        self.assertEqual([s.find(f"{C}tx/{C}v").text for s in series],
                         ["Channel 1 (\u00b0C)", "Low limit", "High limit"])
        self.assertEqual(series[0].find(f"{C}xVal//{C}f").text, "Readings!$B$2:$B$601")
        self.assertEqual(len(humidity.findall(f".//{C}ser")), 1)  # no limits, no lines

        analysis = self.sheets()[2]
        for s, bound in zip(series[1:], ("15.0", "25.0")):
            x = re.fullmatch(r"Analysis!\$D\$(\d+):\$E\$\1", s.find(f"{C}xVal//{C}f").text)
            y = re.fullmatch(r"Analysis!\$F\$(\d+):\$G\$\1", s.find(f"{C}yVal//{C}f").text)
            self.assertEqual(x.group(1), y.group(1))
            row = analysis[int(x.group(1)) - 1]
            self.assertEqual(row[1:7], [bound, "", "1991-06-04 12:00:00", "1991-06-04 21:59:00",
                                        bound, bound])
            # The readings sheet marks readings beyond the same cell.
            self.assertIn("Analysis!$B$" + x.group(1), sheet)
        self.assertIn(["Time above", "0:01:00"], [r[:2] for r in analysis])
        self.assertIn(["Time within", "9:48:00"], [r[:2] for r in analysis])
        self.assertIn('formatCode="[h]:mm:ss"', styles)
        self.assertRegex(book, r'<definedName name="_xlnm.Print_Titles"[^>]*>Readings!\$1:\$1<')

    def test_libreoffice_draws_the_spike_and_the_dip_at_their_minutes(self):
        soffice(self.dir.name, "--convert-to", "pdf", "--outdir", self.out("lo"), self.xlsx)
        pdf = self.out("lo/w.pdf")
        page = 1 + next(i for i, p in enumerate(pages_of(pdf)) if "Readings stored" in p)
        band = first_curve(self.out("lo"), pdf, page)
        xs = [x for x, _ in band]
        left, right = min(xs), max(xs)
        top, bottom = min(band, key=lambda p: p[1]), max(band, key=lambda p: p[1])
        self.assertAlmostEqual((top[0] - left) / (right - left), PEAK / (RECORDS - 1), delta=0.02)
        self.assertAlmostEqual((bottom[0] - left) / (right - left), DIP / (RECORDS - 1),
                               delta=0.02)

    def test_gnumeric_prints_the_summary_whole(self):
        subprocess.run(["ssconvert", "-T", "Gnumeric_pdf:pdf_assistant", "-O", "sheet=Summary",
                        self.xlsx, self.out("g.pdf")], check=True, capture_output=True)
        text = " ".join(pages_of(self.out("g.pdf")))
        for want in ["Channel 1 (\u00b0C) 90.0 1991-06-04 14:30:00",
                     "1991-06-04 18:40:00 20.2", "SHA-256 " + self.sha,
                     "Software vantrex-tool " + version(), "Times " + CLOCK[7:]]:
            self.assertIn(want, text.replace("\u2212", "-"), want)


class WorkbookPoints(Work):
    """Charts drawn from the hidden sheet of points: readings on request held
    until the next, and an envelope of many records."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # 10.0 at 12:00, 20.0 ten hours later, a missing reading a minute on,
        # 2.0 a minute after that.
        cls.req = cls.out("REQ.LBN")
        with open(cls.req, "wb") as f:
            f.write(lbn([1, 0, 0, 0], 0, [100, 600, 200, 1, MISSING, 1, 20], on_request=True))
        cls.xlsx = cls.out("req.xlsx")
        tool("export", "--format", "xlsx", cls.req, "--limits", "1:5:15", "-o", cls.xlsx,
             check_status=0)

    def test_the_chart_draws_from_the_steps_of_the_readings(self):
        with zipfile.ZipFile(self.xlsx) as z:
            chart = ET.fromstring(z.read("xl/charts/chart1.xml"))
            book = z.read("xl/workbook.xml").decode()
        series = chart.findall(f".//{C}ser")[0]
        self.assertEqual(series.find(f"{C}xVal//{C}f").text, "Points!$A$2:$A$7")
        self.assertEqual(series.find(f"{C}yVal//{C}f").text, "Points!$B$2:$B$7")
        self.assertRegex(book, r'<sheet name="Points"[^>]*state="hidden"')
        subprocess.run(["ssconvert", "-S", "-T", "Gnumeric_stf:stf_assistant", "-O",
                        "format=preserve", self.xlsx, self.out("req.csv")], check=True,
                       capture_output=True)
        with open(self.out("req.csv.3"), encoding="utf-8") as f:
            steps = list(csv.reader(f))
        day = "1991-06-04 "
        self.assertEqual(steps[0][1], "Channel 1 (\u00b0C)")
        self.assertEqual(steps[1:], [
            [day + "12:00:00", "10.0"], [day + "22:00:00", "10.0"],
            [day + "22:00:00", "20.0"], [day + "22:01:00", "20.0"],
            [day + "22:01:00", ""],  # missing: a gap
            [day + "22:02:00", "2.0"]])

    def test_many_records_an_envelope_with_every_peak_at_its_time(self):
        # 8000 records a minute apart, one spike and one dip.
        words = [900 if r == 5001 else -300 if r == 1234 else 200 + r % 50 for r in range(8000)]
        path = self.out("LONG.LBN")
        with open(path, "wb") as f:
            f.write(lbn([1, 0, 0, 0], 1, words))
        tool("export", "--format", "xlsx", path, "-o", self.out("long.xlsx"), check_status=0)
        with zipfile.ZipFile(self.out("long.xlsx")) as z:
            chart = ET.fromstring(z.read("xl/charts/chart1.xml"))
        ranges = [f.text for f in chart.iter(C + "f")]
        rows = int(re.fullmatch(r"Points!\$A\$2:\$A\$(\d+)", ranges[0]).group(1)) - 1
        self.assertEqual(ranges[1], "Points!$B$2:$B$%d" % (rows + 1))
        self.assertLessEqual(rows, 4000)
        subprocess.run(["ssconvert", "-S", "-T", "Gnumeric_stf:stf_assistant", "-O",
                        "format=preserve", self.out("long.xlsx"), self.out("long.csv")],
                       check=True, capture_output=True)
        with open(self.out("long.csv.0"), encoding="utf-8") as f:
            readings = {r[1]: r[2] for r in list(csv.reader(f))[1:]}
        with open(self.out("long.csv.3"), encoding="utf-8") as f:
            points = [r[:2] for r in list(csv.reader(f))[1:]]
        self.assertEqual(len(points), rows)
        # Each point a reading at its own time, in time order, the extremes
        # among them.
        self.assertEqual([readings[t] for t, _ in points], [v for _, v in points])
        self.assertEqual([t for t, _ in points], sorted(t for t, _ in points))
        self.assertIn(["1991-06-07 23:21:00", "90.0"], points)
        self.assertIn(["1991-06-05 08:34:00", "-30.0"],
                      [[t, v.replace("\u2212", "-")] for t, v in points])
        self.assertEqual(points[0], ["1991-06-04 12:00:00", "20.0"])

    def test_libreoffice_draws_the_reading_held_for_ten_hours(self):
        soffice(self.dir.name, "--convert-to", "pdf", "--outdir", self.out("lo"), self.xlsx)
        pdf = self.out("lo/req.pdf")
        self.assertEqual(len(pages_of(pdf)), 3)  # the steps are not printed
        page = 1 + next(i for i, p in enumerate(pages_of(pdf)) if "Readings stored" in p)
        curve = first_curve(self.out("lo"), pdf, page)
        xs = [x for x, _ in curve]
        left, right = min(xs), max(xs)
        # A slanted line from 10.0 to 20.0 would climb across the chart; the
        # held reading stays on one row until the last few columns.
        held = {y for x, y in curve if x < left + 0.95 * (right - left)}
        self.assertGreater(right - left, 200)
        self.assertLessEqual(max(held) - min(held), 2, sorted(held))


class WorkbookCells(Work):
    def test_readings_are_the_values_the_analysis_compares(self):
        # A scaled channel, 0..100 over raw 0..1000, decoded in single
        # precision (10.1 as 10.100000381469727): the cells hold the
        # readings at their resolution, the CSV's figures.
        path = self.out("SCALED.LBN")
        with open(path, "wb") as f:
            f.write(lbn([0xFB, 0, 0, 0], 1, [100 + r for r in range(60)],
                        scales={0: (0, 100, 0, 1000, b"pa")}))
        tool("export", "--format", "xlsx", path, "-o", self.out("s.xlsx"), check_status=0)
        tool("export", "--format", "csv", path, "-o", self.out("s.csv"), check_status=0)
        with zipfile.ZipFile(self.out("s.xlsx")) as z:
            sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        cells = [float(c.find(S + "v").text) for c in sheet.iter(S + "c")
                 if re.fullmatch(r"C\d+", c.get("r")) and c.get("r") != "C1"]
        with open(self.out("s.csv"), encoding="utf-8") as f:
            figures = [float(row[-1]) for row in list(csv.reader(f))[1:]]
        self.assertEqual(len(cells), 60)
        self.assertEqual(cells, figures)
        self.assertEqual(cells[1], 10.1)


class ChartShapes(Work):
    def points(self, svg):
        d = ET.parse(svg).getroot().find(f".//{SVG}path").get("d")
        return [tuple(map(float, p.split())) for run in d.split("M")[1:] for p in run.split(" L")]

    def test_readings_on_request_are_held_until_the_next(self):
        # 10.0 at 12:00, 20.0 ten hours later, 2.0 a minute after that.
        for name, data, level in (
                ("REQ.LBN", lbn([1, 0, 0, 0], 0, [100, 600, 200, 1, 20], on_request=True), True),
                ("INT.LBN", lbn([1, 0, 0, 0], 60, [100, 200, 20]), False)):
            with self.subTest(name):
                path = self.out(name)
                with open(path, "wb") as f:
                    f.write(data)
                tool("plot", path, "--format", "svg", "-o", path + ".svg", check_status=0)
                points = self.points(path + ".svg")
                span = max(p[0] for p in points) - min(p[0] for p in points)
                runs = [b[0] - a[0] for a, b in zip(points, points[1:]) if a[1] == b[1]]
                if level:  # 10.0 held for 10 of the 10 h 01 min
                    self.assertGreater(max(runs), 0.98 * span)
                    self.assertEqual(sum(1 for a, b in zip(points, points[1:])
                                         if a[0] != b[0] and a[1] != b[1]), 0)
                else:
                    self.assertEqual(runs, [])

    def test_edge_labels_stay_inside_the_canvas(self):
        # Two days from midnight: a date label at each end of the axis.
        path = self.out("DAYS.LBN")
        with open(path, "wb") as f:
            f.write(lbn([1, 0, 0, 0], 60, [200 + r for r in range(49)], start=(91, 5, 4, 0, 0, 0)))
        tool("plot", path, "--format", "png", "-o", self.out("d.png"), check_status=0)
        with open(self.out("d.png"), "rb") as f:
            width, height, rows = png_pixels(f.read())
        self.assertEqual(width, 960)
        ink = [x for y in range(height - 40, height) for x in range(width)
               if max(rows[y][x]) < 120]
        self.assertGreater(max(ink), width - 60)  # the last label is there, at the end
        self.assertLess(max(ink), width - 1)      # and whole
        tool("plot", path, "--format", "svg", "-o", self.out("d.svg"), check_status=0)
        labels = [t for t in ET.parse(self.out("d.svg")).getroot().iter(f"{SVG}text")
                  if t.text == "06 Jun 1991"]
        self.assertEqual([t.get("text-anchor") for t in labels], ["end"])
        self.assertLessEqual(float(labels[0].get("x")), width)


class CsvInLibreOffice(Work):
    def imported(self, options, separator, language):
        """The first sheet of the CSV as LibreOffice imports it with its
        import dialog's defaults (the character set found from the file,
        special numbers detected) in the language given: rows of (type,
        value) cells."""
        work = tempfile.mkdtemp(dir=self.dir.name)
        src = os.path.join(work, "in.csv")
        tool("export", "--format", "csv", *options, self.lbn, "-o", src, env=BERLIN,
             check_status=0)
        with open(src, "rb") as f:
            raw = f.read()
        soffice(work, "--infilter=CSV:%d,34,,1,,%d,false,true" % (ord(separator), language),
                "--convert-to", "xlsx", "--outdir", work, src)
        with zipfile.ZipFile(os.path.join(work, "in.xlsx")) as z:
            strings = [("".join(t.text or "" for t in si.iter(S + "t")))
                       for si in ET.fromstring(z.read("xl/sharedStrings.xml"))]
            sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        rows = []
        for row in sheet.iter(S + "row"):
            cells = []
            for c in row.iter(S + "c"):
                v = c.find(S + "v")
                kind = c.get("t", "n")
                cells.append((kind, strings[int(v.text)] if kind == "s" else float(v.text)))
            rows.append(cells)
        return raw, rows

    def test_spreadsheet_times_and_values_read_as_numbers_in_two_locales(self):
        noon = 33393.5  # 1991-06-04 12:00 as a serial day
        for separator, decimal, language in ((",", ".", 1033), (";", ",", 1031)):
            with self.subTest(language=language):
                raw, rows = self.imported(["--bom", "--time", "spreadsheet", "--sep", separator,
                                           "--decimal", decimal], separator, language)
                self.assertTrue(raw.startswith(b"\xef\xbb\xbfRecord"))
                self.assertEqual([v for _, v in rows[0]],
                                 ["Record", "Time (UTC+02:00 Europe/Berlin)",
                                  "Channel 1 (\u00b0C)", "Channel 2 (%H)"])
                self.assertEqual(len(rows), RECORDS + 1)
                for r, row in enumerate(rows[1:]):
                    self.assertEqual(row[1][0], "n", row)
                    self.assertAlmostEqual(row[1][1], noon + r / 1440, places=7)
                self.assertEqual(rows[1 + PEAK][2], ("n", 90.0))
                # The humidity's tenths, which the program's text leaves out.
                self.assertEqual(rows[2][3], ("n", 50.1))
        # ISO times with their offset stay text: the option is what makes them dates.
        _, rows = self.imported([], ",", 1033)
        self.assertEqual(rows[1][1], ("s", "1991-06-04T12:00:00+02:00"))


if __name__ == "__main__":
    unittest.main()
