"""End to end: the excursion analysis. The chart's L sets a channel's limits
(drawn as lines, readings beyond them in light red) and writes NAME.LIM,
which the tool then reads; A shows the channel's analysis; a limits file
written by hand is read when the program loads the data file. Through the
tool: info --json parsed against figures worked out by hand, the time zone
rule in summer and in winter, --utc and --tz none, the alarm rules, and the
refusals of bad limits."""

import datetime
import json
import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

import vxterm
from lbnfile import MISSING, lbn

# Readings beyond a limit: bright white on red.
BEYOND = 0x4F
RECORDS = 500


def river():
    """Channel 1 a temperature: 20.0 degrees rising by 0.1 a record (back to
    20.0 every 100), with one reading of 90.0 at record 250; channel 3
    millivolts. One record a minute from 4 June 1991 12:00:00."""
    words = []
    for r in range(1, RECORDS + 1):
        words += [900 if r == 250 else 200 + r % 100, 1000 + r]
    return lbn([1, 0, 5, 0], 60, words, in_seconds=True)


def tool(*args, env=None, status=0):
    vxterm.require_binary(vxterm.tool_bin())
    p = subprocess.run([vxterm.tool_bin(), *args], capture_output=True, text=True,
                       env=dict(os.environ, **(env or {})), timeout=60)
    if status is not None and p.returncode != status:
        raise AssertionError(f"exit {p.returncode}, not {status}: {p.stderr}")
    return p


class ChartLimits(unittest.TestCase):
    def setUp(self):
        vxterm.require_binary(vxterm.vantrex_bin())
        folder = tempfile.TemporaryDirectory(prefix="vx-analysis-")
        self.addCleanup(folder.cleanup)
        self.dir = folder.name
        with open(self.path("RIVER.LBN"), "wb") as f:
            f.write(river())

    def path(self, name):
        return os.path.join(self.dir, name)

    def start(self):
        term = vxterm.Terminal([vxterm.vantrex_bin(), "1"], cwd=self.dir, capture_output=True)
        self.addCleanup(term.close)
        term.load_first_file("RIVER")
        term.wait_for_text("G Chart", row=24, timeout=10)
        term.type_text("G")
        term.wait_for_text("Records 1-500 of 500", row=0, timeout=10)
        return term

    def enter_limits(self, term, low, high):
        term.type_text("L")
        term.wait_for_text("Low limit:", timeout=10)
        for _ in range(12):
            term.send_keys("BSpace")
        term.type_text(low)
        term.send_keys("Enter")
        for _ in range(12):
            term.send_keys("BSpace")
        term.type_text(high)
        term.send_keys("Enter")

    def plot_attrs(self, term):
        return [term.attr(r, c) for r in range(1, 22) for c in range(8, 80)
                if term.char(r, c) != " "]

    def test_l_sets_limits_the_tool_reads_and_a_shows_the_analysis(self):
        term = self.start()
        self.assertNotIn(BEYOND, self.plot_attrs(term))
        # A bad entry and a low above the high are refused: the fields stay.
        self.enter_limits(term, "2x", "30")
        term.wait_output_quiet()
        self.assertIn("Low limit:", "".join(term.text()))
        for _ in range(12):
            term.send_keys("BSpace")
        term.type_text("31")
        term.send_keys("Enter", "Enter")
        term.wait_output_quiet()
        self.assertIn("Low limit:", "".join(term.text()))
        for _ in range(12):
            term.send_keys("BSpace")
        term.type_text("20.5")
        term.send_keys("Enter", "Enter")
        term.wait_for(lambda: "Low limit:" not in "".join(term.text()), timeout=10,
                      what="the limits taken")
        term.wait_output_quiet()
        attrs = self.plot_attrs(term)
        self.assertIn(BEYOND, attrs, term.screen_dump())  # the spike beyond the high limit
        self.assertIn(0x04, attrs, term.screen_dump())  # the limit lines
        with open(self.path("RIVER.LIM")) as f:
            self.assertIn("channel 1 low 20.5 high 30\n", f.read())

        term.type_text("A")
        term.wait_for_text("Analysis of channel 1", timeout=10)
        text = "\n".join(term.text())
        # Below 20.5: records 1 to 4 (20.1 to 20.4), 100 to 104, 200 to 204,
        # 300 to 304 and 400 to 404 (20.0 to 20.4), and 500 (20.0); the
        # spike one minute above.
        self.assertIn("Time below:  25 min 00 s", text)
        self.assertIn("Time above:  1 min 00 s", text)
        self.assertIn("Excursions:  7", text)
        self.assertIn("Longest:     5 min 00 s below", text)
        self.assertIn("from       04 Jun 91 13:39:00", text)
        # Without a rule the first excursion raises the alarm: records 1 to
        # 4, lowest at the first.
        self.assertIn("Alarm:       04 Jun 91 12:00:00, excursion 1", text)
        self.assertIn("peak       20.1 ", text)
        self.assertIn("MKT:", text)
        term.send_keys("Escape")
        term.wait_for(lambda: "Analysis of" not in "".join(term.text()), timeout=10,
                      what="the analysis closed")

        j = json.loads(tool("info", "--json", self.path("RIVER.LBN")).stdout)[0]
        limits = j["channels"][0]["limits"]
        self.assertEqual((limits["low"], limits["high"]), (20.5, 30.0))
        self.assertEqual((limits["seconds_below"], limits["seconds_above"]), (25 * 60, 60))
        self.assertEqual(len(limits["excursions"]), 7)
        self.assertIsNone(j["channels"][1]["limits"]["low"])

    def test_a_limits_file_is_read_at_load_and_a_bad_one_is_reported(self):
        with open(self.path("RIVER.LIM"), "w") as f:
            f.write("# by hand\nchannel 1 high 89.5\n")
        term = self.start()
        term.wait_output_quiet()
        self.assertIn(BEYOND, self.plot_attrs(term), term.screen_dump())
        term.type_text("a")
        term.wait_for_text("Excursions:  1", timeout=10)
        self.assertIn("Limits:      high 89.5", "\n".join(term.text()))
        term.close()

        with open(self.path("RIVER.LIM"), "w") as f:
            f.write("channel 1 high 89.5\nchannel 9 low 1\n")
        term = vxterm.Terminal([vxterm.vantrex_bin(), "1"], cwd=self.dir)
        self.addCleanup(term.close)
        term.load_first_file("RIVER")
        term.wait_for_text("RIVER.LIM: line 2", timeout=10)
        term.send_keys("Enter")
        term.wait_for_text("G Chart", row=24, timeout=10)
        term.type_text("G")
        term.wait_for_text("Records 1-500 of 500", row=0, timeout=10)
        term.type_text("a")
        term.wait_for_text("Limits:      none", timeout=10)
        term.close()

        # Bounds near the largest taken: each on its own row, inside the box.
        with open(self.path("RIVER.LIM"), "w") as f:
            f.write("channel 1 low -999999999 high 999999999\n")
        term = self.start()
        term.type_text("a")
        term.wait_for_text("Excursions:", timeout=10)
        rows = term.text()
        low = next(i for i, r in enumerate(rows) if "Limits:      low -999999999" in r)
        self.assertIn("high 999999999", rows[low + 1], term.screen_dump())
        self.assertEqual(rows[low][63], "\u2502", term.screen_dump())  # the box's right edge


class ChartBelowMinus999(unittest.TestCase):
    def test_readings_below_minus_999_are_drawn_with_numbers_on_the_axis(self):
        vxterm.require_binary(vxterm.vantrex_bin())
        folder = tempfile.TemporaryDirectory(prefix="vx-analysis-")
        self.addCleanup(folder.cleanup)
        # -1000 mV falling by 20 a minute to -2980.
        words = [(-1000 - 20 * r) & 0xFFFF for r in range(100)]
        with open(os.path.join(folder.name, "LOW.LBN"), "wb") as f:
            f.write(lbn([5, 0, 0, 0], 60, words, in_seconds=True))
        term = vxterm.Terminal([vxterm.vantrex_bin(), "1"], cwd=folder.name)
        self.addCleanup(term.close)
        term.load_first_file("LOW")
        term.wait_for_text("G Chart", row=24, timeout=10)
        term.type_text("G")
        term.wait_for_text("Records 1-100 of 100", row=0, timeout=10)
        term.wait_output_quiet()
        rows = term.text()
        self.assertEqual(rows[1][:7], "  -1000", term.screen_dump())
        self.assertNotIn("****", "".join(r[:7] for r in rows[1:22]))
        # The curve reaches both the top and the bottom row of the plot.
        self.assertTrue(rows[1][8:].strip() and rows[21][8:].strip(), term.screen_dump())


def small(start, words, on_request=False, ctype=1, interval=60, in_seconds=True, scales=None):
    return lbn([ctype, 0, 0, 0], interval, words, in_seconds=in_seconds, on_request=on_request,
               start=start, scales=scales)


# A scaled channel of -50.0 to 150.0 mV over raw 0..400 (raw r is r/2 - 50).
RANGED = {0: (-50, 200, 0, 400, b"mV")}


class ToolAnalysis(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="vx-analysis-")
        self.addCleanup(folder.cleanup)
        self.dir = folder.name

    def write(self, name, data):
        p = os.path.join(self.dir, name)
        with open(p, "wb") as f:
            f.write(data)
        return p

    def info(self, path, *options, env=None):
        return json.loads(tool("info", "--json", *options, path, env=env).stdout)[0]

    def test_json_figures_worked_out_by_hand(self):
        # 5.0, 9.5 (above 8), 9.5, missing, 1.0 (below 2), 5.0 a minute apart
        # from 23:58 on 28 March 2026.
        p = self.write("T.LBN", small((126, 2, 28, 23, 58, 0), [50, 95, 95, MISSING, 10, 50]))
        j = self.info(p, "--limits", "1:2:8", "--daily", "--tz", "none")
        c = j["channels"][0]
        lim = c["limits"]
        self.assertEqual((lim["seconds_below"], lim["seconds_within"], lim["seconds_above"],
                          lim["seconds_unknown"]), (60, 120, 120, 60))
        self.assertEqual(lim["excursions"], [
            {"side": "above", "start": "2026-03-28T23:59:00", "end": "2026-03-29T00:01:00",
             "seconds": 120, "peak": 9.5, "peak_beyond_range": False,
             "peak_time": "2026-03-28T23:59:00"},
            {"side": "below", "start": "2026-03-29T00:02:00", "end": "2026-03-29T00:03:00",
             "seconds": 60, "peak": 1.0, "peak_beyond_range": False,
             "peak_time": "2026-03-29T00:02:00"}])
        self.assertTrue(lim["alarm"])
        self.assertEqual(c["time_weighted_average"], 6.0)
        self.assertEqual([d["date"] for d in c["days"]], ["2026-03-28", "2026-03-29"])
        self.assertEqual((c["days"][0]["minimum"], c["days"][0]["maximum"]), (5.0, 9.5))
        self.assertEqual(c["days"][1]["seconds_below"], 60)
        self.assertIn("mkt", c)
        # The alarm rules on both sides of their thresholds.
        for option, seconds, alarm in [("--delay", 120, True), ("--delay", 121, False),
                                       ("--cumulative", 120, True),
                                       ("--cumulative", 121, False)]:
            got = self.info(p, "--limits", "1:2:8", option, str(seconds))
            self.assertEqual(got["channels"][0]["limits"]["alarm"], alarm, (option, seconds))
        # On request: durations from the gaps, the last record none.
        q = self.write("Q.LBN", small((91, 5, 4, 12, 0, 0), [95, 30, 50, 600, 95], True))
        lim = self.info(q, "--limits", "1::8")["channels"][0]["limits"]
        self.assertEqual((lim["seconds_above"], lim["seconds_within"]), (30, 600))

    def test_the_alarms_moment_under_each_rule(self):
        # Above 23:59 to 00:01 (120 s), below 00:02 to 00:03 (60 s).
        p = self.write("T.LBN", small((126, 2, 28, 23, 58, 0), [50, 95, 95, MISSING, 10, 50]))
        for options, when, excursion in [
                ([], "2026-03-28T23:59:00", 1),
                (["--delay", "120"], "2026-03-29T00:01:00", 1),
                (["--delay", "60"], "2026-03-29T00:00:00", 1),
                (["--cumulative", "60"], "2026-03-29T00:00:00", 1),
                (["--cumulative", "120"], "2026-03-29T00:01:00", 1),
                (["--delay", "121"], None, None),
                (["--delay", "500", "--cumulative", "60"], "2026-03-29T00:00:00", 1)]:
            with self.subTest(options=options):
                lim = self.info(p, "--limits", "1:2:8", "--tz", "none", *options)[
                    "channels"][0]["limits"]
                self.assertEqual((lim["alarm_time"], lim["alarm_excursion"]), (when, excursion))
        text = tool("info", "--limits", "1:2:8", "--tz", "none", "--delay", "120", p).stdout
        self.assertIn("  Alarm:      yes, at 2026-03-29T00:01:00 in excursion 1", text)
        self.assertIn("  Readings:   1 missing, 0 over range, 0 under range", text)

    def test_a_condition_through_the_sensors_top_is_one_excursion(self):
        # Five minutes a reading: 100.0, 145.0 twice, above the top, 145.0
        # three times, 100.0; above 140 for 30 minutes from 12:05.
        p = self.write("R.LBN", small((91, 5, 4, 12, 0, 0), [300, 390, 390, 401, 390, 390, 390, 300],
                                      ctype=0xFB, interval=300, scales=RANGED))
        c = self.info(p, "--limits", "1::140", "--delay", "1800", "--tz", "none")["channels"][0]
        lim = c["limits"]
        self.assertEqual(lim["excursions"], [
            {"side": "above", "start": "1991-06-04T12:05:00", "end": "1991-06-04T12:35:00",
             "seconds": 1800, "peak": 150.0, "peak_beyond_range": True,
             "peak_time": "1991-06-04T12:15:00"}])
        self.assertEqual((lim["seconds_above"], lim["seconds_unknown"]), (1800, 0))
        self.assertEqual((lim["alarm"], lim["alarm_time"]), (True, "1991-06-04T12:35:00"))
        self.assertEqual((c["maximum"], c["maximum_over_range"], c["maximum_time"]),
                         (150.0, True, "1991-06-04T12:15:00"))
        self.assertEqual((c["minimum"], c["minimum_under_range"]), (100.0, False))
        self.assertEqual((c["readings_missing"], c["readings_over_range"],
                          c["readings_under_range"]), (0, 1, 0))
        self.assertEqual(c["maximum_text"], "****")
        text = tool("info", "--limits", "1::140", "--tz", "none", p).stdout
        self.assertIn("peak > 150.0 mV at 1991-06-04T12:15:00", text)
        self.assertIn("  Maximum:    > 150.0 mV at 1991-06-04 12:15:00", text)
        pdf = os.path.join(self.dir, "r.pdf")
        tool("report", "--limits", "1::140", "--delay", "1800", "--tz", "none", p, "-o", pdf)
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                              check=True).stdout
        words = " ".join(text.split())
        for said in ["Maximum > 150.0 mV 1991-06-04T12:15:00",
                     "Readings: 8 taken, 0 missing, 1 over range, 0 under range",
                     "Alarm raised at 1991-06-04T12:35:00 in excursion 1",
                     "30 min 00 s > 150.0 mV 1991-06-04T12:15:00"]:
            self.assertIn(said, words)
        # A high limit above the top: that reading's side is not known.
        lim = self.info(p, "--limits", "1::155", "--delay", "1800")["channels"][0]["limits"]
        self.assertEqual((lim["seconds_unknown"], lim["excursions"], lim["alarm"]),
                         (300, [], False))

    def test_bounds_and_peaks_as_the_program_shows_them(self):
        # Raw 1200 of -53..157 mV over raw 0..4000 is 10 mV (10.000004 in
        # single precision), shown 10.00: on a bound of 10; raw 1201 is 10.05.
        mv = self.write("MV.LBN", small((91, 5, 4, 12, 0, 0), [1200, 1201], ctype=0xFB,
                                        scales={0: (-53, 210, 0, 4000, b"mV")}))
        lim = self.info(mv, "--limits", "1::10")["channels"][0]["limits"]
        self.assertEqual((lim["seconds_within"], lim["seconds_above"]), (60, 60))
        self.assertEqual(lim["excursions"][0]["peak"], 10.05)
        # 50.4 %H shows as 50; the peak above 50 is written 50.4.
        rh = self.write("RH.LBN", small((91, 5, 4, 12, 0, 0), [500, 504], ctype=4))
        lim = self.info(rh, "--limits", "1::50")["channels"][0]["limits"]
        self.assertEqual((lim["seconds_within"], lim["seconds_above"]), (60, 60))
        self.assertEqual(lim["excursions"][0]["peak"], 50.4)
        self.assertIn("peak 50.4 %H", tool("info", "--limits", "1::50", rh).stdout)
        # Limits are written as given.
        self.assertIn("  Limits:     high 50.25 %H", tool("info", "--limits", "1::50.25", rh).stdout)

    def test_readings_below_minus_999_are_values(self):
        # -1000, -3000 and 0 mV a minute apart, limits -500..500.
        p = self.write("LOW.LBN", small((91, 5, 4, 12, 0, 0),
                                        [-1000 & 0xFFFF, -3000 & 0xFFFF, 0], ctype=5))
        c = self.info(p, "--limits", "1:-500:500")["channels"][0]
        self.assertEqual((c["limits"]["seconds_below"], c["limits"]["seconds_unknown"]), (120, 0))
        self.assertEqual(c["limits"]["excursions"][0]["peak"], -3000)
        self.assertTrue(c["limits"]["alarm"])
        self.assertEqual((c["minimum"], c["minimum_text"]), (-3000, "****"))
        self.assertEqual(c["readings_missing"], 0)
        # The chart draws all three readings, the lowest at the foot.
        svg = os.path.join(self.dir, "low.svg")
        tool("plot", "--format", "svg", "-o", svg, p)
        root = ET.parse(svg).getroot()
        d = root.find(".//{http://www.w3.org/2000/svg}path").get("d")
        ys = [float(q.split()[1]) for run in d.split("M")[1:] for q in run.split(" L")]
        self.assertEqual(len(set(ys)), 3, d)
        self.assertEqual(max(ys), ys[1])

    def test_days_split_at_midnight_in_the_clock_shown(self):
        # Ten hours a reading from 14:51 on 27 March: 1.0 (below 2), 5.0.
        p = self.write("D.LBN", small((126, 2, 27, 14, 51, 0), [10, 50], interval=600,
                                      in_seconds=False))
        days = self.info(p, "--limits", "1:2:8", "--daily", "--tz", "none")["channels"][0]["days"]
        self.assertEqual([(d["date"], d["seconds_below"], d["seconds_within"]) for d in days],
                         [("2026-03-27", 32940, 0), ("2026-03-28", 3060, 36000)])
        self.assertEqual((days[1]["mean"], days[1]["average"]),
                         (5.0, round((3060 * 1 + 36000 * 5) / 39060, 2)))
        # +05:30: a day a reading from 2026-03-27T20:30Z (02:00 local), in
        # the logger's days and in UTC days.
        k = self.write("K.LBN", small((126, 2, 28, 2, 0, 0), [50, 50], interval=1440,
                                      in_seconds=False))
        for options, want in [
                ([], [("2026-03-28", 79200), ("2026-03-29", 86400), ("2026-03-30", 7200)]),
                (["--utc"], [("2026-03-27", 12600), ("2026-03-28", 86400),
                             ("2026-03-29", 73800)])]:
            with self.subTest(options=options):
                days = self.info(k, "--daily", "--tz", "Asia/Kolkata", *options)[
                    "channels"][0]["days"]
                self.assertEqual([(d["date"], d["seconds_within"]) for d in days], want)

    def test_a_124_year_file_and_a_single_reading(self):
        # 2000 records 32767 minutes apart from 1 January 2000, the last one
        # above 8.
        words = [50] * 1999 + [95]
        p = self.write("LONG.LBN", small((100, 0, 1, 0, 0, 0), words, interval=32767,
                                         in_seconds=False))
        last = datetime.datetime(2000, 1, 1) + datetime.timedelta(minutes=32767 * 1999)
        end = last + datetime.timedelta(minutes=32767)
        j = self.info(p, "--limits", "1::8", "--tz", "none")
        self.assertEqual(j["end"], last.isoformat())
        x = j["channels"][0]["limits"]["excursions"][0]
        self.assertEqual((x["start"], x["end"]), (last.isoformat(), end.isoformat()))
        self.assertIn("Data ends:    " + last.isoformat(" "), tool("info", p).stdout)
        pdf = os.path.join(self.dir, "long.pdf")
        tool("report", p, "-o", pdf)
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                              check=True).stdout
        self.assertIn(last.strftime("%H:%M:%S %A %-d %B %Y"), text)
        self.assertRegex(text, last.strftime("%H:%M:%S") + r"\s+2000\s+9\.5\s")
        # One reading on request: no durations, every figure weighs it alike.
        one = self.write("ONE.LBN", small((91, 5, 4, 12, 0, 0), [215], on_request=True))
        c = self.info(one)["channels"][0]
        self.assertEqual((c["weighting"], c["time_weighted_average"], c["mkt"]),
                         ("equal", 21.5, 21.5))
        self.assertEqual(self.info(p)["channels"][0]["weighting"], "time")

    def test_time_zones_in_summer_winter_utc_and_none(self):
        summer = self.write("S.LBN", small((91, 5, 4, 12, 0, 0), [50, 95]))
        winter = self.write("W.LBN", small((91, 0, 15, 12, 0, 0), [50, 95]))
        berlin = {"TZ": "Europe/Berlin"}
        cases = [(summer, [], berlin, "1991-06-04T12:01:00+02:00"),
                 (winter, [], berlin, "1991-01-15T12:01:00+01:00"),
                 (summer, ["--utc"], berlin, "1991-06-04T10:01:00Z"),
                 (summer, ["--tz", "none"], berlin, "1991-06-04T12:01:00"),
                 (winter, ["--tz", "America/New_York"], berlin, "1991-01-15T12:01:00-05:00"),
                 (winter, ["--tz", "America/New_York", "--utc"], {}, "1991-01-15T17:01:00Z")]
        for path, options, env, want in cases:
            with self.subTest(path=path, options=options):
                j = self.info(path, "--limits", "1::8", *options, env=env)
                self.assertEqual(j["channels"][0]["limits"]["excursions"][0]["start"], want)
                self.assertEqual(j["channels"][0]["maximum_time"], want)
                csv = tool("export", "--format", "csv", *options, path, "-o", "-",
                           env=env).stdout
                self.assertIn("2," + want + ",9.5", csv)

    def test_refusals_and_an_unreadable_limits_file(self):
        p = self.write("T.LBN", small((91, 5, 4, 12, 0, 0), [50, 95]))
        for options, says in [(["--limits", "1:9:2"], "low bound above high bound"),
                              (["--limits", "1:x:2"], "bad low bound"),
                              (["--limits", "5:1:2"], "channel must be 1 to 4"),
                              (["--limits", "2:1:2"], "T.LBN: --limits: channel 2 is not logged"),
                              (["--limits", "1:2:8", "--limits", "1::9"], "channel 1 given twice"),
                              (["--tz", "Nowhere/City"], "not a time zone"),
                              (["--tz", "none", "--utc"], "--utc")]:
            with self.subTest(options=options):
                r = tool("info", *options, p, status=2)
                self.assertIn(says, r.stderr)
                self.assertEqual(r.stdout, "")
        with open(os.path.join(self.dir, "T.LIM"), "w") as f:
            f.write("channel 1 high 8\nchannel 1 upper 3\n")
        for command in (["info"], ["report", "-o", os.path.join(self.dir, "t.pdf")],
                        ["export", "--format", "xlsx", "-o", os.path.join(self.dir, "t.xlsx")],
                        ["plot", "--format", "svg", "-o", os.path.join(self.dir, "t.svg")]):
            with self.subTest(command=command[0]):
                r = tool(*command, p, status=2)
                self.assertIn("T.LIM: line 2", r.stderr)
        # Given limits win over the file; a file that cannot be read is said
        # and the data goes on without limits.
        self.assertEqual(self.info(p, "--limits", "1:1:9")["channels"][0]["limits"]["high"], 9)
        os.remove(os.path.join(self.dir, "T.LIM"))
        os.mkdir(os.path.join(self.dir, "T.LIM"))
        r = tool("info", "--json", p)
        self.assertIn("T.LIM: cannot be read", r.stderr)
        self.assertIsNone(json.loads(r.stdout)[0]["channels"][0]["limits"]["high"])

    def test_a_long_name_finds_its_limits_file_in_any_case(self):
        p = self.write("fridge-december.lbn", small((91, 5, 4, 12, 0, 0), [50, 95]))
        with open(os.path.join(self.dir, "FRIDGE-DECEMBER.LIM"), "w") as f:
            f.write("channel 1 high 8\n")
        self.assertEqual(self.info(p)["channels"][0]["limits"]["high"], 8)
        with open(os.path.join(self.dir, "FRIDGE-DECEMBER.LIM"), "w") as f:
            f.write("channel 1 upper 3\n")
        r = tool("info", p, status=2)
        self.assertIn("fridge-december.lim: line 1", r.stderr)


if __name__ == "__main__":
    unittest.main()
