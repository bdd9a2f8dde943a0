// The excursion analysis on small series whose answers are worked out by
// hand.
#include "data/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/calendar.h"

namespace vx {
namespace {

constexpr double X = NAN;  // an unknown reading

Series Interval(std::vector<double> v, int64_t interval = 60) {
  Series s;
  s.Interval = interval;
  for (size_t k = 0; k < v.size(); ++k) s.Seconds.push_back(static_cast<int64_t>(k) * interval);
  s.Values[0] = std::move(v);
  return s;
}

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
    ChannelAnalysis a = AnalyseChannel(c.Data, 0, c.Limits, {}, {});
    EXPECT_EQ(a.SecondsBelow, c.Below);
    EXPECT_EQ(a.SecondsWithin, c.Within);
    EXPECT_EQ(a.SecondsAbove, c.Above);
    EXPECT_EQ(a.SecondsUnknown, c.Unknown);
    ASSERT_EQ(a.Excursions.size(), c.Excursions.size());
    for (size_t k = 0; k < c.Excursions.size(); ++k) {
      const Excursion &got = a.Excursions[k], &want = c.Excursions[k];
      EXPECT_EQ(got.Above, want.Above) << k;
      EXPECT_EQ(got.Start, want.Start) << k;
      EXPECT_EQ(got.End, want.End) << k;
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
  EXPECT_FALSE(AnalyseChannel(Interval({5, 5}), 0, {2.0, 8.0}, {}, {}).Alarm);
}

TEST(Analysis, MeanKineticTemperatureAndTimeWeightedAverage) {
  MktSettings celsius{true, false}, fahrenheit{true, true};
  EXPECT_NEAR(*AnalyseChannel(Interval({25, 25, 25}), 0, {}, {}, celsius).Mkt, 25.0, 1e-9);
  EXPECT_NEAR(*AnalyseChannel(Interval({77, 77}), 0, {}, {}, fahrenheit).Mkt, 77.0, 1e-9);
  // (ΔH/R) / -ln(mean of e^(-ΔH/(R T))) for 20 and 30 °C, equal and 1:3 weights.
  EXPECT_NEAR(*AnalyseChannel(Interval({20, 30}), 0, {}, {}, celsius).Mkt, 26.2598777, 1e-6);
  Series weighted = OnRequest({0, 100, 400}, {20, 30, 99});
  weighted.Values[0][2] = X;
  ChannelAnalysis a = AnalyseChannel(weighted, 0, {}, {}, celsius);
  EXPECT_NEAR(*a.Mkt, 28.3097414, 1e-6);
  EXPECT_NEAR(*a.TimeWeightedAverage, 27.5, 1e-12);
  EXPECT_FALSE(AnalyseChannel(Interval({20}), 0, {}, {}, {}).Mkt) << "not a temperature";
  EXPECT_FALSE(AnalyseChannel(Interval({X, X}), 0, {}, {}, celsius).Mkt);
  EXPECT_NEAR(*AnalyseChannel(OnRequest({0}, {21}), 0, {}, {}, celsius).Mkt, 21.0, 1e-9);
}

TEST(Analysis, DailyFiguresAcrossMidnight) {
  int64_t start = CountFromCivil({2026, 3, 28, 23, 0, 0});
  Series s = Interval({5, 9, X, 1, 4}, 1800);  // 23:00 .. 01:00
  auto days = DailyFigures(s, 0, {2.0, 8.0}, start);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(IsoDate(days[0].DayStart), "2026-03-28");
  EXPECT_EQ(*days[0].Minimum, 5);
  EXPECT_EQ(*days[0].Maximum, 9);
  EXPECT_EQ(*days[0].Average, 7);
  EXPECT_EQ(days[0].SecondsAbove, 1800);
  EXPECT_EQ(IsoDate(days[1].DayStart), "2026-03-29");
  EXPECT_EQ(*days[1].Average, 2.5);
  EXPECT_EQ(days[1].SecondsBelow, 1800);
  EXPECT_EQ(days[1].SecondsAbove, 0);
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
    EXPECT_EQ(IsoTime(count, c.Stamping), c.Text);
    CivilTime back = CivilFromCount(count);
    EXPECT_EQ(back.Year * 10000 + back.Month * 100 + back.Day,
              c.Civil.Year * 10000 + c.Civil.Month * 100 + c.Civil.Day);
  }
  EXPECT_EQ(CountFromCivil({2025, 1, 1, 0, 0, 0}), 0);
  EXPECT_EQ(CountFromCivil({1980, 1, 1, 0, 0, 0}), -1420156800);
}

TEST(Calendar, ClockNamesAndSpreadsheetTimes) {
  const int64_t noon = CountFromCivil({2026, 3, 28, 12, 0, 0});
  struct Case {
    TimeStamping Stamping;
    const char* Clock;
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
    EXPECT_EQ(ClockName(c.Stamping), c.Clock);
    EXPECT_EQ(SpreadsheetTime(noon, c.Stamping), c.Spreadsheet) << c.Clock;
  }
}

}  // namespace
}  // namespace vx
