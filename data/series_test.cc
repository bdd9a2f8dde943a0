// The series a data set's store reads into, and their min-max reduction.
#include "data/series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "data/column_ranges.h"
#include "testkit/data_fixture.h"

namespace vx {
namespace {

using SeriesTest = testing::DataFixture;
using testing::FillSettings;

// Small stores are filled word by word through the fixture, extracted, and compared with times,
// values and kinds worked out by hand. The column tests need no data set: they pass plain time and
// value vectors to ReduceColumns and check which records each column covers and which extremes it
// keeps. The fixture's data set lives through a whole test, so the loops set up again for each
// case whatever that case relies on.
constexpr uint16_t M = MissingReading;

TEST_F(SeriesTest, TimesAndValuesPerRecord) {
  struct Case {
    const char* What;
    // On request the words alternate between reading and gap: 10, 5, 30, 0, 7 holds the readings
    // 10, 30, 7 with gaps of 5 and 0 between them.
    FillSettings Settings;
    // Not vectors: GCC 12 warns falsely in Release.
    std::initializer_list<uint16_t> Words;
    std::initializer_list<int64_t> Seconds;
    std::initializer_list<double> Channel0;  // NaN: not valid
  } cases[] = {
      {"interval", {{1}, false, false, 30}, {200, M, 215}, {0, 30, 60}, {20.0, NAN, 21.5}},
      {"on request, gaps in minutes", {{5}, true}, {10, 5, 30, 0, 7}, {0, 300, 300}, {10, 30, 7}},
      {"on request, gaps in seconds", {{5}, true, true}, {10, 5, 30}, {0, 5}, {10, 30}},
      {"out of range scaled", {{0xFB}}, {0x7FFF}, {0}, {NAN}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The scaled case needs a raw range before extraction; 0x7FFF is 32767, far past the high end
    // of 100.
    if (c.Settings.Types[0] == 0xFB) {
      data.RawLow[0] = 0;
      data.RawHigh[0] = 100;
      data.ScaleSpan[0] = 10;
    }
    Fill(data, c.Settings, c.Words);
    Series s = ExtractSeries(data);
    EXPECT_EQ(s.Seconds, std::vector<int64_t>(c.Seconds));
    std::vector<double> want(c.Channel0);
    ASSERT_EQ(s.Values[0].size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      // NaN compares unequal even to itself, so an expected NaN needs its own check.
      if (std::isnan(want[k]))
        EXPECT_TRUE(std::isnan(s.Values[0][k])) << k;
      else
        EXPECT_DOUBLE_EQ(s.Values[0][k], want[k]) << k;
    }
    // Channel 1 is not logged in these cases, and its vector must stay empty rather than hold a
    // NaN per record.
    EXPECT_TRUE(s.Values[1].empty());
  }
}

// Scaled readings beyond the range by their side, the range ends as
// values, and a valid millivolt reading below -999 as the value it is.
TEST_F(SeriesTest, KindsOfReadingsAndTheSensorsRange) {
  struct Case {
    const char* What;
    uint8_t Type;
    int16_t ScaleLow, ScaleSpan, RawLow, RawHigh;
    // Words are stored unsigned and read as signed, so 0xFFFF is raw -1, just below a low end of
    // 0.
    std::initializer_list<uint16_t> Words;
    std::initializer_list<ReadingKind> Kinds;
    std::optional<double> Bottom, Top;
  } cases[] = {
      {"above and below a rising span",
       0xFB,
       -50,
       200,
       0,
       400,
       {401, 200, 0xFFFF, M},
       {ReadingKind::OverRange, ReadingKind::Value, ReadingKind::UnderRange, ReadingKind::Missing},
       -50.0,
       150.0},
      {"a falling span turns the sides",
       0xFB,
       100,
       -100,
       0,
       400,
       {401, 0xFFFF},
       {ReadingKind::UnderRange, ReadingKind::OverRange},
       0.0,
       100.0},
      {"no range: no side known",
       0xFB,
       0,
       10,
       5,
       5,
       {5, 4},
       {ReadingKind::OverRange, ReadingKind::UnderRange},
       std::nullopt,
       std::nullopt},
      {"millivolts below -999 are values",
       5,
       0,
       0,
       0,
       0,
       {static_cast<uint16_t>(-1000), static_cast<uint16_t>(-3000)},
       {ReadingKind::Value, ReadingKind::Value},
       std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // All four range fields are written for every case, including those that ignore them, so that
    // no range carries over from the case before.
    data.ScaleLow[0] = c.ScaleLow;
    data.ScaleSpan[0] = c.ScaleSpan;
    data.RawLow[0] = c.RawLow;
    data.RawHigh[0] = c.RawHigh;
    Fill(data, {{c.Type}}, c.Words);
    Series s = ExtractSeries(data);
    EXPECT_EQ(s.Kinds[0], std::vector<ReadingKind>(c.Kinds));
    EXPECT_EQ(s.Range[0].Bottom, c.Bottom);
    EXPECT_EQ(s.Range[0].Top, c.Top);
    // A value is NaN exactly when its kind is something other than Value; readers may test either
    // one.
    for (size_t k = 0; k < s.Kinds[0].size(); ++k)
      EXPECT_EQ(std::isnan(s.Values[0][k]), s.Kinds[0][k] != ReadingKind::Value) << k;
  }
  // The data set still holds the last case, whose second word is -3000.
  EXPECT_EQ(ExtractSeries(data).Values[0][1], -3000.0);
}

TEST(ColumnRanges, NoPeakOrDipIsLostAtFullZoomOut) {
  std::vector<int64_t> t(8000);
  std::vector<double> v(8000, 5.0);
  // One record a minute, so each of the 80 columns covers about 100 records and a reduction that
  // merely sampled would miss the single peak and dip.
  for (size_t k = 0; k < t.size(); ++k) t[k] = static_cast<int64_t>(k) * 60;
  v[1234] = 99.0;
  v[6543] = -20.0;
  // A missing reading among valid ones must not make its column invalid.
  v[4000] = NAN;
  auto cols = ReduceColumns(t, v, 0, 7999, 0, t.back(), 80);
  ASSERT_EQ(cols.size(), 80u);
  int peak = ColumnOfTime(t[1234], 0, t.back(), 80), dip = ColumnOfTime(t[6543], 0, t.back(), 80);
  EXPECT_EQ(cols[peak].High, 99.0);
  EXPECT_EQ(cols[dip].Low, -20.0);
  int records = 0;
  for (const auto& c : cols) {
    ASSERT_TRUE(c.Valid);
    // The missing record counts too, since spans go by record index; a record left out or held by
    // two columns would change the total of 8000.
    records += c.LastRecord - c.FirstRecord + 1;
    // The peak and dip columns are told apart by address. Everywhere else the values are 5.0, so
    // low and high must agree.
    if (&c != &cols[peak] && &c != &cols[dip]) {
      EXPECT_EQ(c.Low, c.High);
    }
  }
  EXPECT_EQ(records, 8000);
  EXPECT_EQ(cols.back().LastRecord, 7999);
}

TEST(ColumnRanges, GapsAndMissingLeaveColumnsEmpty) {
  // A long gap on request, a missing reading alone in its column, and a
  // zoomed-in span of fewer records than columns.
  std::vector<int64_t> t = {0, 10, 20, 1000, 1010};
  std::vector<double> v = {1, 2, NAN, 4, 5};
  // 1010 seconds over 101 columns is 10 seconds each: the first three records get columns 0, 1 and
  // 2, and the last two share column 100.
  auto cols = ReduceColumns(t, v, 0, 4, 0, 1010, 101);
  EXPECT_TRUE(cols[0].Valid);
  EXPECT_TRUE(cols[1].Valid);
  EXPECT_FALSE(cols[2].Valid);
  // A column with only a missing reading is invalid but still names its record, while one without
  // records has -1.
  EXPECT_EQ(cols[2].FirstRecord, 2);
  for (int c = 3; c < 100; ++c) EXPECT_EQ(cols[c].FirstRecord, -1) << c;
  EXPECT_EQ(cols[100].Low, 4.0);  // the last column also holds the span's end
  EXPECT_EQ(cols[100].High, 5.0);
  // Two records over four columns land in the first and the last, leaving those between without a
  // value.
  auto part = ReduceColumns(t, v, 3, 4, 1000, 1010, 4);
  EXPECT_EQ(part[0].High, 4.0);
  EXPECT_EQ(part[3].High, 5.0);
  EXPECT_FALSE(part[1].Valid);
}

}  // namespace
}  // namespace vx
