// The chart's layout without a screen: no peak or dip lost at full zoom-out,
// a long gap on request left empty on the true time axis, missing readings
// left out, round value ticks, and the zoom's limits around the cursor.
#include "view/chart_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "data/column_ranges.h"
#include "platform/clock.h"
#include "testkit/fixed_clock.h"

namespace vx {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Tenths[4] = {0.1, 0.1, 0.1, 0.1};

class ChartLayoutTest : public ::testing::Test {
 protected:
  // Channel 1 only; one record a minute unless the test sets the times.
  Series Readings(const std::vector<double>& values, int64_t interval = 60) {
    Series s;
    for (size_t k = 0; k < values.size(); ++k) s.Seconds.push_back(interval * int64_t(k));
    s.Values[0] = values;
    return s;
  }
  ChartLayout Lay(const Series& s, const ChartView& v, const PlotGeometry& plot = BraillePlot) {
    return LayOutChart(s, v, plot, Tenths, start);
  }

  FixedClock clock;
  DateSettings dates;
  DateTime start{clock, dates};  // 4 June 1991 12:00:00
};

TEST_F(ChartLayoutTest, APeakAndADipAmongThousandsReachTheTopAndBottomRows) {
  // 8000 readings at 20.0 but for one of 90.0 and one of -30.0: every
  // column holds about 55 records, and still the two stand out.
  std::vector<double> values(8000, 20.0);
  values[3001] = 90.0;
  values[6007] = -30.0;
  const Series s = Readings(values);
  for (const PlotGeometry& plot : {BraillePlot, ScanLinePlot}) {
    SCOPED_TRACE(plot.DotsDown);
    const ChartLayout layout = Lay(s, OpenChartView(8000, 0, 0), plot);
    ASSERT_EQ(layout.Bands.size(), 1u);
    const ChartBand& band = layout.Bands[0];
    ASSERT_EQ(band.Dots.size(), size_t(plot.DotColumns()));
    const int peak = 3001 * plot.DotColumns() / 7999, dip = 6007 * plot.DotColumns() / 7999;
    for (int x = 0; x < plot.DotColumns(); ++x) {
      const DotRange& d = band.Dots[x];
      ASSERT_TRUE(d.Valid) << x;
      EXPECT_EQ(d.Top / plot.DotsDown == 0, x == peak) << "column " << x;
      EXPECT_EQ(d.Bottom / plot.DotsDown == plot.Rows - 1, x == dip) << "column " << x;
    }
    // A little margin: one dot row above the peak and below the dip.
    EXPECT_EQ(band.Dots[peak].Top, 1);
    EXPECT_EQ(band.Dots[dip].Bottom, band.DotRows - 2);
    EXPECT_EQ(band.DotRow(20.0), band.Dots[0].Top);

    // Round ticks inside the axis, top to bottom, one step apart.
    ASSERT_GE(band.Ticks.size(), 3u);
    const double step = band.Ticks[0].Value - band.Ticks[1].Value;
    EXPECT_TRUE(step == 10.0 || step == 20.0) << step;
    for (size_t i = 0; i < band.Ticks.size(); ++i) {
      const ValueTick& t = band.Ticks[i];
      EXPECT_DOUBLE_EQ(std::remainder(t.Value, step), 0.0) << t.Value;
      EXPECT_LE(t.Value, band.AxisTop);
      EXPECT_GE(t.Value, band.AxisBottom);
      if (i > 0) {
        EXPECT_GT(t.Row, band.Ticks[i - 1].Row);
      }
    }
  }
}

TEST_F(ChartLayoutTest, ALongGapOnRequestStaysEmptyOnTheTrueTimeAxis) {
  // 50 records a minute apart, ten days without a reading, 50 more.
  Series s = Readings(std::vector<double>(100, 5.0));
  for (int k = 50; k < 100; ++k) s.Seconds[k] = 10 * 86400 + 60 * (k - 50);
  const ChartLayout layout = Lay(s, OpenChartView(100, 0, 0));
  const ChartBand& band = layout.Bands[0];
  // Each run of 49 minutes is far under one column of ten days / 144.
  for (int x = 0; x < BraillePlot.DotColumns(); ++x)
    EXPECT_EQ(band.Dots[x].Valid, x == 0 || x == BraillePlot.DotColumns() - 1) << x;
  // The span crosses midnight: the labels carry dates, at whole days.
  ASSERT_FALSE(layout.TimeLabels.empty());
  EXPECT_EQ(layout.TimeLabels[0].Text.size(), 5u);
  EXPECT_EQ(layout.TimeLabels[0].Text, "05Jun");
  EXPECT_EQ(layout.CursorColumn, 0);
}

TEST_F(ChartLayoutTest, MissingReadingsLeaveTheirColumnsEmpty) {
  // Zoomed in to one record per dot column: records 10 to 19 missing.
  std::vector<double> values(300, 1.0);
  for (int k = 10; k < 20; ++k) values[k] = NaN;
  values[30] = 4.0;
  const Series s = Readings(values);
  ChartView v = OpenChartView(300, 0, 0);
  for (int i = 0; i < 5; ++i) ZoomChart(v, true, BraillePlot.DotColumns());
  ASSERT_EQ(v.First, 0u);
  ASSERT_EQ(v.Shown, 144u);
  const ChartLayout layout = Lay(s, v);
  const ChartBand& band = layout.Bands[0];
  for (int k = 0; k < 144; ++k) {
    const int x = ColumnOfTime(double(s.Seconds[k]), layout.T0, layout.T1, 144);
    EXPECT_EQ(band.Dots[x].Valid, k < 10 || k >= 20) << "record " << k;
  }
  EXPECT_EQ(band.Dots[ColumnOfTime(30 * 60, layout.T0, layout.T1, 144)].Top, 1);

  // Nothing valid at all: an empty band without ticks.
  const Series none = Readings(std::vector<double>(50, NaN));
  const ChartBand empty = Lay(none, OpenChartView(50, 0, 0)).Bands[0];
  EXPECT_FALSE(empty.Valid);
  EXPECT_TRUE(empty.Ticks.empty());
}

TEST_F(ChartLayoutTest, EveryLoggedChannelStackedInBandsOfOneTimeAxis) {
  Series s = Readings(std::vector<double>(500, 1.0));
  s.Values[2] = std::vector<double>(500, 2.0);
  s.Values[3] = std::vector<double>(500, 3.0);
  const ChartLayout layout = Lay(s, OpenChartView(500, 0, AllChannels));
  ASSERT_EQ(layout.Bands.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const ChartBand& band = layout.Bands[i];
    EXPECT_EQ(band.Channel, i == 0 ? 0 : i + 1);
    // A rule row above each band, then its rows.
    EXPECT_EQ(band.RuleRow, 7 * i);
    EXPECT_EQ(band.Top, 7 * i + 1);
    EXPECT_EQ(band.Rows, 6);
    // A flat reading sits in the middle of its band.
    EXPECT_EQ(band.Dots[10].Top / 4, 3);
  }
  // One channel alone: the whole plot, no rule.
  const ChartBand alone = Lay(s, OpenChartView(500, 0, 2)).Bands[0];
  EXPECT_EQ(alone.RuleRow, -1);
  EXPECT_EQ(alone.Top, 0);
  EXPECT_EQ(alone.Rows, 21);
}

TEST_F(ChartLayoutTest, EachBandsTicksHaveOneCountOfDecimalsThatFitsTheAxis) {
  struct Case {
    const char* Name;
    double Low, High, Resolution;
    size_t Decimals;
  };
  const Case cases[] = {
      {"a scaled channel from 0 to 150 in hundredths", 0.0, 150.0, 0.01, 2},
      {"tenths", 18.0, 22.0, 0.1, 1},
      {"whole millivolts", 1000.0, 2500.0, 1.0, 0},
      {"hundredths too wide for the axis: fewer", -2000.0, -1000.0, 0.01, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<double> values;
    for (int k = 0; k <= 100; ++k) values.push_back(c.Low + (c.High - c.Low) * k / 100);
    Series s = Readings(values);
    s.Values[1] = values;
    const double resolution[4] = {c.Resolution, c.Resolution, 0.1, 0.1};
    for (const ChartBand& band :
         LayOutChart(s, OpenChartView(101, 0, AllChannels), BraillePlot, resolution, start).Bands) {
      ASSERT_GE(band.Ticks.size(), 2u);
      for (const ValueTick& t : band.Ticks) {
        const size_t point = t.Text.find('.');
        EXPECT_EQ(point == std::string::npos ? 0 : t.Text.size() - point - 1, c.Decimals) << t.Text;
        EXPECT_LE(t.Text.size(), size_t{AxisLabelColumns}) << t.Text;
        EXPECT_NEAR(std::stod(t.Text), t.Value, 1e-9);
      }
    }
  }
}

TEST_F(ChartLayoutTest, ASpikeAtTheDeepestZoomIsJoinedToTheCurve) {
  // 20.0 but for one record of 90.0, zoomed in to one record a dot column.
  std::vector<double> values(1000, 20.0);
  values[500] = 90.0;
  values[700] = 90.0;
  values[699] = NaN;  // a missing reading before the second: no join over it
  const Series s = Readings(values);
  for (uint32_t spike : {500u, 700u}) {
    SCOPED_TRACE(spike);
    ChartView v = OpenChartView(1000, spike, 0);
    for (int i = 0; i < 10; ++i) ZoomChart(v, true, BraillePlot.DotColumns());
    ASSERT_EQ(v.Shown, 144u);
    const ChartLayout layout = Lay(s, v);
    const ChartBand& band = layout.Bands[0];
    auto column = [&](uint32_t k) {
      return ColumnOfTime(double(s.Seconds[k]), layout.T0, layout.T1, 144);
    };
    const DotRange& at = band.Dots[column(spike)];
    const DotRange& after = band.Dots[column(spike + 1)];
    ASSERT_EQ(column(spike + 1), column(spike) + 1);
    EXPECT_EQ(at.Top, band.DotRow(90.0));
    EXPECT_EQ(after.Top, band.DotRow(90.0));  // back down from the spike
    EXPECT_EQ(after.Bottom, band.DotRow(20.0));
    // Up to the spike from the reading before, unless that one is missing.
    EXPECT_EQ(at.Bottom, spike == 500 ? band.DotRow(20.0) : band.DotRow(90.0));
  }
}

TEST_F(ChartLayoutTest, LimitsFarFromTheReadingsAreEdgeArrowsAndLeaveTheAxisOnTheReadings) {
  struct Case {
    const char* Name;
    ChannelLimits Limits;
    bool LowLine, HighLine;
    std::vector<bool> EdgesAbove;  // one per edge arrow: true at the top
  };
  const Case cases[] = {
      {"near: both lines", {15.0, 40.0}, true, true, {}},
      {"a far high limit", {std::nullopt, 999999999999.0}, false, false, {true}},
      {"a far low limit", {-2000.0, std::nullopt}, false, false, {false}},
      {"both far", {-1e308, 1e308}, false, false, {false, true}},
      {"a high limit far below every reading", {std::nullopt, -5000.0}, false, false, {false}},
      {"a near low, a far high", {18.0, 5000.0}, true, false, {true}},
  };
  // 20.0 to 29.9 with one reading of 35.0.
  std::vector<double> values;
  for (int k = 0; k < 500; ++k) values.push_back(k == 250 ? 35.0 : 20.0 + (k % 100) / 10.0);
  const Series s = Readings(values);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LimitSet limits{};
    limits[0] = c.Limits;
    const ChartBand band =
        LayOutChart(s, OpenChartView(500, 0, 0), BraillePlot, Tenths, start, limits).Bands[0];
    EXPECT_EQ(band.LowRow.has_value(), c.LowLine);
    EXPECT_EQ(band.HighRow.has_value(), c.HighLine);
    ASSERT_EQ(band.Edges.size(), c.EdgesAbove.size());
    for (size_t i = 0; i < band.Edges.size(); ++i)
      EXPECT_EQ(band.Edges[i].AboveAxis, c.EdgesAbove[i]);
    EXPECT_TRUE(std::isfinite(band.AxisTop) && std::isfinite(band.AxisBottom));
    // The curve spans the plot but for the rows of the arrows.
    const bool above = std::count(c.EdgesAbove.begin(), c.EdgesAbove.end(), true) > 0;
    const bool below = std::count(c.EdgesAbove.begin(), c.EdgesAbove.end(), false) > 0;
    int top = band.DotRows, bottom = -1;
    for (const DotRange& d : band.Dots)
      if (d.Valid) top = std::min(top, d.Top), bottom = std::max(bottom, d.Bottom);
    if (!c.LowLine && !c.HighLine) {
      EXPECT_EQ(top, above ? 5 : 1);
      EXPECT_EQ(bottom, band.DotRows - (below ? 6 : 2));
    }
    // The ticks stay round values near the readings.
    for (const ValueTick& t : band.Ticks) EXPECT_LE(t.Text.size(), 5u) << t.Text;
  }
}

TEST_F(ChartLayoutTest, RecordsWithoutTimesAreSpreadByRecordNumber) {
  // An interval of 0: every record at second 0.
  Series s = Readings(std::vector<double>(300, 5.0), 0);
  s.Values[1] = std::vector<double>(300, NaN);
  ChartView v = OpenChartView(300, 149, AllChannels);
  const ChartLayout layout = Lay(s, v);
  EXPECT_TRUE(layout.ByRecord);
  for (int x = 0; x < BraillePlot.DotColumns(); ++x)
    EXPECT_TRUE(layout.Bands[0].Dots[x].Valid) << x;
  EXPECT_FALSE(layout.Bands[1].Valid);
  EXPECT_EQ(layout.CursorColumn, 35);
  // Labels are record numbers, round and in order.
  ASSERT_GE(layout.TimeLabels.size(), 3u);
  int previous = 0;
  for (const TimeLabel& label : layout.TimeLabels) {
    const int number = std::stoi(label.Text);
    EXPECT_EQ(number % 10, 0) << label.Text;
    EXPECT_GT(number, previous);
    EXPECT_NEAR(label.Column, (number - 1) * 72.0 / 299, 1.0) << label.Text;
    previous = number;
  }
  // Times that advance stay a time axis.
  EXPECT_FALSE(Lay(Readings(std::vector<double>(300, 5.0)), v).ByRecord);
}

TEST_F(ChartLayoutTest, TheTitleRowNeverOverlaps) {
  struct Case {
    const char* Name;
    int Labels;
    uint32_t Records, First, Shown;
    std::string Span;
  };
  const Case cases[] = {
      {"one channel", 1, 2000, 0, 2000, "Records 1-2000 of 2000"},
      {"two channels, 65535 records", 2, 65535, 0, 65535, "Records 1-65535 of 65535"},
      {"four channels: no room for the word", 4, 2000, 0, 2000, "1-2000 of 2000"},
      {"four channels, 65535 records", 4, 65535, 0, 65535, "1-65535 of 65535"},
      {"four channels zoomed in", 4, 65535, 30000, 144, "30001-30144 of 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ChartView v = OpenChartView(c.Records, c.First, AllChannels);
    v.First = c.First, v.Shown = c.Shown;
    const ChartTitle t = LayOutChartTitle(c.Labels, v);
    ASSERT_EQ(t.LabelColumns.size(), size_t(c.Labels));
    for (int i = 0; i < c.Labels; ++i) EXPECT_EQ(t.LabelColumns[i], 11 + 12 * i);
    EXPECT_EQ(t.Span, c.Span);
    // Right-aligned on column 78, a blank cell after the last label.
    EXPECT_EQ(t.SpanColumn + static_cast<int>(t.Span.size()), 79);
    EXPECT_GT(t.SpanColumn, t.LabelColumns.back() + ChartTitle::LabelWidth);
  }
}

TEST_F(ChartLayoutTest, ZoomKeepsTheCursorAndStopsAtItsEnds) {
  struct Case {
    const char* Name;
    uint32_t Cursor;
    std::vector<int> Steps;  // +1 in, -1 out
    uint32_t First, Shown;
  };
  const Case cases[] = {
      {"whole file", 500, {}, 0, 1000},
      {"in around the middle", 500, {1}, 250, 500},
      {"in at the start", 0, {1, 1}, 0, 250},
      {"in at the end", 999, {1, 1}, 750, 250},
      {"in down to one record a dot column", 500, {1, 1, 1, 1, 1, 1}, 428, 144},
      {"out again to the whole file", 500, {1, 1, 1, 1, 1, 1, -1, -1, -1, -1}, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ChartView v = OpenChartView(1000, c.Cursor, 0);
    for (int step : c.Steps) ZoomChart(v, step > 0, BraillePlot.DotColumns());
    EXPECT_EQ(v.First, c.First);
    EXPECT_EQ(v.Shown, c.Shown);
    EXPECT_EQ(v.Cursor, c.Cursor);
  }
  // Fewer records than dot columns: the whole file is the finest zoom.
  ChartView v = OpenChartView(20, 3, 0);
  ZoomChart(v, true, BraillePlot.DotColumns());
  EXPECT_EQ(v.Shown, 20u);
}

}  // namespace
}  // namespace vx
