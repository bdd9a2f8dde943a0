// The excursion analysis on small series whose answers are worked out by
// hand.
#include "data/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/calendar.h"
#include "data/values.h"

namespace vx {
namespace {

// Feeds small hand-made series to the analysis and the calendar functions and compares the results
// with figures worked out beforehand. Interval, OnRequest and Scaled build the series, filling
// channel 0 only, which is the channel the tests analyse. Most tests are tables of cases run in
// one loop, with a trace or message that names the failing case. Thresholds are tried on both
// sides, such as 120 and 121 seconds, so that a change from "at least" to "more than" shows up.
constexpr double X = NAN;  // an unknown reading

Series Interval(std::vector<double> v, int64_t interval = 60) {
  Series s;
  s.Interval = interval;
  // Reading k is taken at k times the interval, so the first is at 0. The loop needs v.size(), so
  // v is moved away only afterwards.
  for (size_t k = 0; k < v.size(); ++k) s.Seconds.push_back(static_cast<int64_t>(k) * interval);
  s.Values[0] = std::move(v);
  return s;
}

// Both vectors must have the same length and the times must ascend; the gaps between them become
// the durations.
Series OnRequest(std::vector<int64_t> t, std::vector<double> v) {
  Series s;
  s.OnRequest = true;
  s.Seconds = std::move(t);
  s.Values[0] = std::move(v);
  return s;
}

TEST(Analysis, TimesAndExcursions) {
  struct Case {
    const char* What;
    Series Data;
    ChannelLimits Limits;
    // The four totals add up to the whole span: five readings of 60 s in the first case give 240
    // within and 60 above, 300 in all.
    int64_t Below, Within, Above, Unknown;
    std::vector<Excursion> Excursions;  // Above, Start, End, Peak, PeakTime
  } cases[] = {
      {"a single spike lasts one interval",
       Interval({5, 5, 12, 5, 5}),
       {2.0, 8.0},
       0,
       240,
       60,
       0,
       {{true, 120, 180, 12, 120}}},
      {"a single dip",
       Interval({5, 1, 0.5, 5}),
       {2.0, 8.0},
       120,
       120,
       0,
       0,
       {{false, 60, 180, 0.5, 120}}},
      {"on request the durations are the gaps, the last record's 0",
       OnRequest({0, 100, 400, 1000}, {5, 9, 9.5, 5}),
       {2.0, 8.0},
       0,
       100,
       900,
       0,
       {{true, 100, 1000, 9.5, 400}}},
      {"an excursion in the last record on request ends at its own time",
       OnRequest({0, 50}, {5, 9}),
       {std::nullopt, 8.0},
       0,
       50,
       0,
       0,
       {{true, 50, 50, 9, 50}}},
      {"a missing reading splits an excursion in two",
       Interval({9, X, 9, 5}),
       {2.0, 8.0},
       0,
       60,
       120,
       60,
       {{true, 0, 60, 9, 0}, {true, 120, 180, 9, 120}}},
      {"a run across both sides is two excursions",
       Interval({1, 9}),
       {2.0, 8.0},
       60,
       0,
       60,
       0,
       {{false, 0, 60, 1, 0}, {true, 60, 120, 9, 60}}},
      {"readings on a bound are within", Interval({2, 8}), {2.0, 8.0}, 0, 120, 0, 0, {}},
      {"Fahrenheit limits apply to the values as shown",
       Interval({35.6, 50.0}),
       {35.6, 46.4},
       0,
       60,
       60,
       0,
       {{true, 60, 120, 50.0, 60}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Empty rules let any excursion raise the alarm, which the last check of the loop relies on;
    // the default settings ask for no kinetic temperature.
    ChannelAnalysis a = AnalyseChannel(c.Data, 0, c.Limits, {}, {});
    EXPECT_EQ(a.SecondsBelow, c.Below);
    EXPECT_EQ(a.SecondsWithin, c.Within);
    EXPECT_EQ(a.SecondsAbove, c.Above);
    EXPECT_EQ(a.SecondsUnknown, c.Unknown);
    // Fatal, because the loop below indexes both vectors by the expected count.
    ASSERT_EQ(a.Excursions.size(), c.Excursions.size());
    for (size_t k = 0; k < c.Excursions.size(); ++k) {
      const Excursion &got = a.Excursions[k], &want = c.Excursions[k];
      EXPECT_EQ(got.Above, want.Above) << k;
      EXPECT_EQ(got.Start, want.Start) << k;
      // A run ends at the time of the reading after it: the spike at 120 ends at 180, though it is
      // a single reading.
      EXPECT_EQ(got.End, want.End) << k;
      // Exact equality holds because a peak is a copy of the input, never a computed value.
      EXPECT_EQ(got.Peak, want.Peak) << k;
      EXPECT_EQ(got.PeakTime, want.PeakTime) << k;
    }
    EXPECT_EQ(a.Alarm, !c.Excursions.empty()) << "without a rule any excursion counts";
  }
}

TEST(Analysis, AlarmRulesOnBothSidesOfTheirThresholds) {
  // Above for 120 s, then 60 s, then below for 60 s.
  Series s = Interval({9, 9, 5, 9, 5, 1, 5});
  struct Case {
    // The longest excursion is 120 s and the time above adds up to 180 s. The 60 s below must not
    // join that total, or a cumulative 181 would be met; in the pairs, one rule met is enough.
    AlarmRules Rules;
    bool Alarm;
  } cases[] = {
      {{120, std::nullopt}, true},  {{121, std::nullopt}, false}, {{std::nullopt, 180}, true},
      {{std::nullopt, 181}, false}, {{500, 180}, true},           {{500, 500}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Rules.DelaySeconds.value_or(-1) << " "
                                      << c.Rules.CumulativeSeconds.value_or(-1));
    EXPECT_EQ(AnalyseChannel(s, 0, {2.0, 8.0}, c.Rules, {}).Alarm, c.Alarm);
  }
  // Without an excursion there is no alarm, even when no rule is set.
  EXPECT_FALSE(AnalyseChannel(Interval({5, 5}), 0, {2.0, 8.0}, {}, {}).Alarm);
}

TEST(Analysis, MeanKineticTemperatureAndTimeWeightedAverage) {
  // The members are Temperature, then Fahrenheit; the activation energy keeps its default.
  MktSettings celsius{true, false}, fahrenheit{true, true};
  // A constant temperature is its own kinetic mean whatever the energy, so this checks the
  // formula's round trip; the next line adds the Fahrenheit conversion, 77 being 25 °C.
  EXPECT_NEAR(*AnalyseChannel(Interval({25, 25, 25}), 0, {}, {}, celsius).Mkt, 25.0, 1e-9);
  EXPECT_NEAR(*AnalyseChannel(Interval({77, 77}), 0, {}, {}, fahrenheit).Mkt, 77.0, 1e-9);
  // (ΔH/R) / -ln(mean of e^(-ΔH/(R T))) for 20 and 30 °C, equal and 1:3 weights.
  EXPECT_NEAR(*AnalyseChannel(Interval({20, 30}), 0, {}, {}, celsius).Mkt, 26.2598777, 1e-6);
  // The gaps give weights of 100, 300 and 0. The 99 only holds the place that the next line turns
  // into a missing reading.
  Series weighted = OnRequest({0, 100, 400}, {20, 30, 99});
  weighted.Values[0][2] = X;
  ChannelAnalysis a = AnalyseChannel(weighted, 0, {}, {}, celsius);
  // Higher than the plain weighted average, because the exponential lets the warmer readings count
  // for more.
  EXPECT_NEAR(*a.Mkt, 28.3097414, 1e-6);
  // (100 * 20 + 300 * 30) / 400 = 27.5.
  EXPECT_NEAR(*a.TimeWeightedAverage, 27.5, 1e-12);
  EXPECT_FALSE(AnalyseChannel(Interval({20}), 0, {}, {}, {}).Mkt) << "not a temperature";
  EXPECT_FALSE(AnalyseChannel(Interval({X, X}), 0, {}, {}, celsius).Mkt);
  // The only duration is 0, so the readings have to be weighed alike to get a result at all.
  EXPECT_NEAR(*AnalyseChannel(OnRequest({0}, {21}), 0, {}, {}, celsius).Mkt, 21.0, 1e-9);
}

TEST(Analysis, DailyFiguresAcrossMidnight) {
  int64_t start = CountFromCivil({2026, 3, 28, 23, 0, 0});
  // Half an hour each: 5 and 9 before midnight, the missing reading at midnight exactly, then 1
  // and 4.
  Series s = Interval({5, 9, X, 1, 4}, 1800);  // 23:00 .. 01:00
  auto days = DailyFigures(s, 0, {2.0, 8.0}, start);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(IsoDate(days[0].DayStart), "2026-03-28");
  EXPECT_EQ(*days[0].Minimum, 5);
  EXPECT_EQ(*days[0].Maximum, 9);
  // Two equal half hours, (5 + 9) / 2.
  EXPECT_EQ(*days[0].Average, 7);
  EXPECT_EQ(days[0].SecondsAbove, 1800);
  EXPECT_EQ(IsoDate(days[1].DayStart), "2026-03-29");
  // (1 + 4) / 2: the missing half hour adds to the unknown seconds but not to the average's
  // weight.
  EXPECT_EQ(*days[1].Average, 2.5);
  EXPECT_EQ(days[1].SecondsBelow, 1800);
  // The 9 was taken at 23:30 and its half hour ends exactly at midnight, so nothing of it spills
  // into the second day.
  EXPECT_EQ(days[1].SecondsAbove, 0);
}

// A scaled channel of -50.0 to 150.0 mV, five minutes a reading; O is a
// reading above the top, U one below the bottom.
constexpr double O = 1e300, U = -1e300;

Series Scaled(std::vector<double> v) {
  // Starts empty, since times, kinds and values are added together below.
  Series s = Interval({}, 300);
  s.Types[0] = 0xFB;
  s.Range[0] = {-50.0, 150.0};
  for (size_t k = 0; k < v.size(); ++k) {
    s.Seconds.push_back(static_cast<int64_t>(k) * 300);
    ReadingKind kind = v[k] == O          ? ReadingKind::OverRange
                       : v[k] == U        ? ReadingKind::UnderRange
                       : std::isnan(v[k]) ? ReadingKind::Missing
                                          : ReadingKind::Value;
    s.Kinds[0].push_back(kind);
    // Readings beyond the range carry NaN, so their numbers in the results can come only from
    // Range.
    s.Values[0].push_back(kind == ReadingKind::Value ? v[k] : X);
  }
  return s;
}

TEST(Analysis, ReadingsBeyondTheRangeOnTheirKnownSide) {
  // Thirty minutes above 140 whose third five minutes passed the top.
  const Series through = Scaled({100, 145, 145, O, 145, 145, 145, 100});
  struct Case {
    const char* What;
    Series Data;
    ChannelLimits Limits;
    int64_t Below, Within, Above, Unknown;
    // The count shows whether the over-range reading joins or splits a run: one excursion with a
    // limit of 140, but two below a low limit of 151, where it is unknown.
    size_t Excursions;
  } cases[] = {
      {"through the top: one excursion", through, {std::nullopt, 140.0}, 0, 600, 1800, 0, 1},
      {"a high limit above the top: unknown", through, {std::nullopt, 155.0}, 0, 2100, 0, 300, 0},
      {"a high limit on the top: above", through, {std::nullopt, 150.0}, 0, 2100, 300, 0, 1},
      {"only a low limit: within", through, {20.0, std::nullopt}, 0, 2400, 0, 0, 0},
      {"a low limit above the top: unknown", through, {151.0, std::nullopt}, 2100, 0, 0, 300, 2},
      {"under the bottom: below", Scaled({0, U, 0}), {-40.0, 40.0}, 300, 600, 0, 0, 1},
      {"a low limit under the bottom: unknown",
       Scaled({0, U, 0}),
       {-60.0, 40.0},
       0,
       600,
       0,
       300,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The 1800 s delay equals the long excursion exactly.
    ChannelAnalysis a = AnalyseChannel(c.Data, 0, c.Limits, {1800, std::nullopt}, {});
    EXPECT_EQ(a.SecondsBelow, c.Below);
    EXPECT_EQ(a.SecondsWithin, c.Within);
    EXPECT_EQ(a.SecondsAbove, c.Above);
    EXPECT_EQ(a.SecondsUnknown, c.Unknown);
    EXPECT_EQ(a.Excursions.size(), c.Excursions);
  }
  ChannelAnalysis a = AnalyseChannel(through, 0, {std::nullopt, 140.0}, {1800, std::nullopt}, {});
  ASSERT_EQ(a.Excursions.size(), 1u);
  const Excursion& e = a.Excursions[0];
  EXPECT_EQ(e.Start, 300);
  EXPECT_EQ(e.End, 2100);
  // The range's top, not a reading. It is dated 900, when the reading passed the top, and the 145s
  // that follow cannot displace it.
  EXPECT_EQ(e.Peak, 150.0);
  EXPECT_TRUE(e.PeakBeyondRange);
  EXPECT_EQ(e.PeakTime, 900);
  EXPECT_TRUE(a.Alarm);
  // The start at 300 plus the delay of 1800, which is also the excursion's end, as a length equal
  // to the delay is enough.
  EXPECT_EQ(a.AlarmTime, 2100);
  EXPECT_EQ(a.ReadingsOverRange, 1);
  EXPECT_EQ(a.ReadingsUnderRange, 0);
  EXPECT_EQ(a.ReadingsMissing, 0);
  // The extremes: the top beyond the range; the average of the values only.
  EXPECT_EQ(a.Maximum.Value, 150.0);
  EXPECT_TRUE(a.Maximum.BeyondRange);
  EXPECT_EQ(a.Maximum.Time, 900);
  EXPECT_EQ(a.Minimum.Value, 100.0);
  EXPECT_FALSE(a.Minimum.BeyondRange);
  EXPECT_EQ(a.Minimum.Time, 0);
  // Seven values of equal duration, two of 100 and five of 145; the reading over the top is left
  // out of both sum and weight.
  EXPECT_NEAR(*a.TimeWeightedAverage, (200 + 145 * 5) / 7.0, 1e-12);
  // Without limits a reading under the bottom is within, yet it still sets the minimum.
  ChannelAnalysis under = AnalyseChannel(Scaled({0, U, X}), 0, {}, {}, {});
  EXPECT_EQ(under.Minimum.Value, -50.0);
  EXPECT_TRUE(under.Minimum.BeyondRange);
  // A reading under the range can never be the maximum, and the missing one has no value, so the 0
  // stays.
  EXPECT_EQ(under.Maximum.Value, 0.0);
  EXPECT_EQ(under.ReadingsUnderRange, 1);
  EXPECT_EQ(under.ReadingsMissing, 1);
}

TEST(Analysis, BoundsComparedAtTheChannelsResolution) {
  struct Case {
    const char* What;
    uint8_t Type;
    bool Fahrenheit;
    double Reading, High;
    bool Above;
    // Read only for the cases that lie above their bound.
    int PeakDecimals;  // from the shown decimals until beyond the bound
  } cases[] = {
      // Raw 1200 of -53..157 mV over 0..4000 decodes to 10.000003814697266.
      {"a scaled reading shown as the bound", 0xFB, false, 10.000003814697266, 10.0, false, 0},
      {"a scaled reading a step above", 0xFB, false, 10.01, 10.0, true, 2},
      {"humidity in tenths, shown whole", 4, false, 50.4, 50.0, true, 1},
      {"humidity on the bound", 4, false, 50.0, 50.0, false, 0},
      {"Fahrenheit in hundredths", 1, true, 32.54, 32.5, true, 2},
      {"millivolts below -999", 5, false, -1000.0, -999.0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Series s = Interval({c.Reading});
    s.Types[0] = c.Type;
    s.Fahrenheit = c.Fahrenheit;
    ChannelAnalysis a = AnalyseChannel(s, 0, {std::nullopt, c.High}, {}, {});
    // One reading of 60 s, so the result is all or nothing.
    EXPECT_EQ(a.SecondsAbove, c.Above ? 60 : 0);
    if (c.Above) {
      // 50.4 against 50 reads 50 when shown whole and needs one decimal; 10.01 against 10 reads
      // 10.0 with one decimal and needs two.
      EXPECT_EQ(DecimalsBeyond(c.Reading, c.High, true, ShownDecimals(c.Type, c.Reading)),
                c.PeakDecimals);
    }
  }
  // Readings of -1000 and -1200 mV against -500..500: two minutes below.
  Series mv = Interval({-1000, -1200});
  mv.Types[0] = 5;
  ChannelAnalysis a = AnalyseChannel(mv, 0, {-500.0, 500.0}, {}, {});
  EXPECT_EQ(a.SecondsBelow, 120);
  EXPECT_EQ(a.SecondsUnknown, 0);
  EXPECT_TRUE(a.Alarm);
  // For a run below, the peak is the lowest reading, so the second one replaces -1000.
  EXPECT_EQ(a.Excursions[0].Peak, -1200);
  EXPECT_EQ(a.Minimum.Value, -1200);
}

TEST(Analysis, TheAlarmsMomentAndItsExcursion) {
  // Above 0..120, above 180..240, below 300..360, above 420..600.
  const Series s = Interval({9, 9, 5, 9, 5, 1, 5, 9, 9, 9});
  struct Case {
    AlarmRules Rules;
    // Empty when no alarm is expected. The last case asks for 400 s: the time above is 360 s and
    // the time below 60 s, so it would be met only if the sides were added together.
    std::optional<int64_t> Time;
    size_t Excursion;
  } cases[] = {
      {{}, 0, 0},                     // no rule: the first excursion's start
      {{120, std::nullopt}, 120, 0},  // the first of 120 s or more, 120 s on
      {{150, std::nullopt}, 570, 3},  // only the last lasts 150 s
      {{std::nullopt, 150}, 210, 1},  // above: 120 s, then 30 s into the second
      {{std::nullopt, 60}, 60, 0},    // above reaches 60 s before below does
      {{std::nullopt, 360}, 600, 3},  // above's 360 s at the last one's end
      {{500, 60}, 60, 0},             // the rule met first
      {{std::nullopt, 400}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Rules.DelaySeconds.value_or(-1) << " "
                                      << c.Rules.CumulativeSeconds.value_or(-1));
    ChannelAnalysis a = AnalyseChannel(s, 0, {2.0, 8.0}, c.Rules, {});
    // The rules decide about the alarm alone and must not change which excursions are found.
    ASSERT_EQ(a.Excursions.size(), 4u);
    EXPECT_EQ(a.Alarm, c.Time.has_value());
    EXPECT_EQ(a.AlarmTime, c.Time);
    // The expected index means something only when there is an alarm.
    if (c.Time) {
      EXPECT_EQ(a.AlarmExcursion, c.Excursion);
    }
  }
}

TEST(Analysis, OneReadingOnRequestWeighsEqually) {
  ChannelAnalysis a = AnalyseChannel(OnRequest({0}, {21}), 0, {}, {}, {true, false});
  EXPECT_EQ(a.Weights, Weighting::Equal);
  EXPECT_EQ(a.TimeWeightedAverage, 21.0);
  EXPECT_NEAR(*a.Mkt, 21.0, 1e-9);
  // Equal durations still count as weighing by time, since their sum is not 0.
  EXPECT_EQ(AnalyseChannel(Interval({20, 22}), 0, {}, {}, {}).Weights, Weighting::Time);
}

TEST(Analysis, DaysSplitAtMidnightOfTheClockShown) {
  // Ten hours a reading from 14:51 on 27 March: 32940 s of the first fall
  // on the 27th, 3060 s on the 28th.
  const int64_t start = CountFromCivil({2026, 3, 27, 14, 51, 0});
  // The second reading starts at 00:51 on the 28th and ends at 10:51, so it lies wholly on the
  // second day.
  const Series s = Interval({1, 5}, 36000);
  auto days = DailyFigures(s, 0, {2.0, 8.0}, start);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(IsoDate(days[0].DayStart), "2026-03-27");
  EXPECT_EQ(days[0].SecondsBelow, 32940);
  EXPECT_EQ(days[0].Average, 1.0);
  EXPECT_EQ(IsoDate(days[1].DayStart), "2026-03-28");
  EXPECT_EQ(days[1].SecondsBelow, 3060);
  EXPECT_EQ(days[1].SecondsWithin, 36000);
  // The first reading's 3060 s after midnight still weigh in here, giving 3060 + 36000 = 39060 s.
  EXPECT_NEAR(*days[1].Average, (3060 * 1 + 36000 * 5) / 39060.0, 1e-12);
  // Mean and minimum go by the readings taken on the day, so the 1 from the 27th is not among them
  // although its time is.
  EXPECT_EQ(days[1].Mean, 5.0);
  EXPECT_EQ(days[1].Minimum, 5.0);

  // +05:30, one day's reading from 2026-03-27T20:30Z: in UTC days 03-27
  // and 03-28, where the logger's clock has 03-28 and 03-29.
  const int64_t kolkata = CountFromCivil({2026, 3, 28, 2, 0, 0});
  const Series day = Interval({5}, 86400);
  auto local = DailyFigures(day, 0, {}, kolkata);
  // -19800 s is minus five and a half hours: 02:00 on the 28th becomes 20:30 on the 27th, and the
  // split moves to the UTC midnight.
  auto utc = DailyFigures(day, 0, {}, kolkata, -19800);
  ASSERT_EQ(local.size(), 2u);
  ASSERT_EQ(utc.size(), 2u);
  EXPECT_EQ(IsoDate(local[0].DayStart), "2026-03-28");
  EXPECT_EQ(IsoDate(local[1].DayStart), "2026-03-29");
  // 22 hours of the day-long reading fall on the 28th, the remaining two on the 29th.
  EXPECT_EQ(local[1].SecondsWithin, 7200);
  EXPECT_EQ(IsoDate(utc[0].DayStart), "2026-03-27");
  EXPECT_EQ(IsoDate(utc[1].DayStart), "2026-03-28");
  // From 20:30 to midnight is three and a half hours, 12600 s.
  EXPECT_EQ(utc[0].SecondsWithin, 12600);

  // A day covered by nothing but a zero-duration last reading on request.
  auto last =
      DailyFigures(OnRequest({0, 3600}, {4, 6}), 0, {}, CountFromCivil({2026, 1, 1, 23, 0, 0}));
  // The first reading's hour ends at midnight and the second is taken at that moment with no
  // duration, so the second day is listed for the reading alone.
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].Maximum, 6.0);
  // No time fell on the day, so there is nothing to weigh, while extremes and mean still exist.
  EXPECT_FALSE(last[1].Average);
  EXPECT_EQ(last[1].Mean, 6.0);
}

TEST(Calendar, CountsAndIsoStamps) {
  struct Case {
    CivilTime Civil;
    TimeStamping Stamping;
    const char* Text;
  } cases[] = {
      {{2026, 3, 28, 12, 0, 0},
       {TimeStamping::Style::Offset, 3600, ""},
       "2026-03-28T12:00:00+01:00"},
      {{2026, 3, 28, 0, 30, 0}, {TimeStamping::Style::Utc, 3600, ""}, "2026-03-27T23:30:00Z"},
      {{2026, 7, 1, 8, 0, 5},
       {TimeStamping::Style::Offset, -16200, ""},
       "2026-07-01T08:00:05-04:30"},
      {{1980, 1, 1, 0, 0, 0}, {}, "1980-01-01T00:00:00"},
      {{2069, 12, 31, 23, 59, 59}, {}, "2069-12-31T23:59:59"},
      {{2000, 2, 29, 6, 7, 8}, {}, "2000-02-29T06:07:08"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    int64_t count = CountFromCivil(c.Civil);
    // The count is of the logger's clock. The offset style prints that time and appends the
    // offset; the UTC style subtracts it, so 00:30 at +01:00 falls on the day before.
    EXPECT_EQ(IsoTime(count, c.Stamping), c.Text);
    CivilTime back = CivilFromCount(count);
    // Packs the date into one number, such as 20260328, so one comparison covers year, month and
    // day.
    EXPECT_EQ(back.Year * 10000 + back.Month * 100 + back.Day,
              c.Civil.Year * 10000 + c.Civil.Month * 100 + c.Civil.Day);
  }
  // Fixes the zero of the count at the start of 2025; earlier times are negative.
  EXPECT_EQ(CountFromCivil({2025, 1, 1, 0, 0, 0}), 0);
  // 45 years with 12 leap days are 16437 days of 86400 s.
  EXPECT_EQ(CountFromCivil({1980, 1, 1, 0, 0, 0}), -1420156800);
}

TEST(Calendar, ClockNamesAndSpreadsheetTimes) {
  const int64_t noon = CountFromCivil({2026, 3, 28, 12, 0, 0});
  struct Case {
    TimeStamping Stamping;
    const char* Clock;
    // This text carries no offset: the offset style leaves noon as it is, and only the UTC style
    // shifts it, to 11:00.
    const char* Spreadsheet;
  } cases[] = {
      {{TimeStamping::Style::Offset, 3600, "Europe/Berlin"},
       "logger clock, UTC+01:00 (Europe/Berlin)",
       "2026-03-28 12:00:00"},
      {{TimeStamping::Style::Offset, -16200, ""}, "logger clock, UTC-04:30", "2026-03-28 12:00:00"},
      {{TimeStamping::Style::Utc, 3600, "Europe/Berlin"}, "UTC", "2026-03-28 11:00:00"},
      {{}, "logger clock", "2026-03-28 12:00:00"},
  };
  for (const Case& c : cases) {
    // The zone's name appears in brackets when there is one, but not for UTC, where it would
    // describe another clock.
    EXPECT_EQ(ClockName(c.Stamping), c.Clock);
    EXPECT_EQ(SpreadsheetTime(noon, c.Stamping), c.Spreadsheet) << c.Clock;
  }
}

}  // namespace
}  // namespace vx
