// The chart's layout: scales, time steps, and the curve's points against
// the readings (peaks kept, gaps broken, empty columns bridged), and the SVG.
#include "documents/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

DataFacts FactsOf(const std::vector<double>& values, int64_t step) {
  DataFacts f;
  f.Name = "T<&>";
  f.Records = static_cast<uint32_t>(values.size());
  ChannelFacts c;
  c.Channel = 0;
  c.Unit = "\u00b0C";
  c.HasReadings = true;
  c.Minimum = 1e9, c.Maximum = -1e9;
  for (size_t k = 0; k < values.size(); ++k) {
    f.Readings.Seconds.push_back(static_cast<int64_t>(k) * step);
    if (!std::isnan(values[k])) {
      c.Minimum = std::min(c.Minimum, values[k]);
      c.Maximum = std::max(c.Maximum, values[k]);
    }
  }
  f.Readings.Values[0] = values;
  f.Channels.push_back(c);
  return f;
}

TEST(ChartTest, ScalesHoldTheRangeWithRoundSteps) {
  struct Case {
    double Low, High, Step;
    int Decimals;
  } cases[] = {{0, 100, 20, 0}, {-30, 90, 25, 0}, {20.1, 20.9, 0.2, 1}, {5, 5, 0.5, 1}};
  for (const Case& c : cases) {
    ValueScale s = ScaleFor(c.Low, c.High, 6);
    EXPECT_LT(s.Low, c.Low) << c.Low;
    EXPECT_GT(s.High, c.High) << c.High;
    EXPECT_DOUBLE_EQ(s.Step, c.Step) << c.Low << ".." << c.High;
    EXPECT_EQ(s.Decimals, c.Decimals) << c.Low << ".." << c.High;
  }
}

TEST(ChartTest, TimeStepsGiveAtMostTheTicksAsked) {
  struct Case {
    double Span;
    int Ticks;
    int64_t Step;
  } cases[] = {{59, 8, 10}, {3600, 8, 600}, {86400 * 3, 8, 43200}, {86400.0 * 400, 8, 7776000}};
  for (const Case& c : cases) EXPECT_EQ(TimeStepFor(c.Span, c.Ticks), c.Step) << c.Span;
}

TEST(ChartTest, LabelsNearAnEdgeAlignOnIt) {
  struct Case {
    double At;
    Canvas::Align How;
    double X;
  } cases[] = {{480, Canvas::Align::Centre, 480},
               {958, Canvas::Align::Right, 958},
               {3, Canvas::Align::Left, 2},
               {935, Canvas::Align::Right, 958}};  // half of "03 Apr 2026" passes the edge
  for (const Case& c : cases) {
    Placed p = KeptInside(c.At, "03 Apr 2026", 9, 960);
    EXPECT_EQ(p.How, c.How) << c.At;
    EXPECT_DOUBLE_EQ(p.X, c.X) << c.At;
  }
}

TEST(ChartTest, ReadingsOnRequestAreHeldAsSteps) {
  // 10 at 0 s, 20 at 900 s, 15 at 1000 s: level until each next reading.
  DataFacts f = FactsOf({10, 20, 15}, 1);
  f.Readings.Seconds = {0, 900, 1000};
  f.LogOnRequest = true;
  ChartLayout c = LayOutChart(f, {}, 200 + 64 + 18, 300);
  ASSERT_EQ(c.Bands[0].Curve.size(), 1u);
  const std::vector<Point>& run = c.Bands[0].Curve[0];
  for (size_t i = 1; i < run.size(); ++i)  // each step is level or upright
    EXPECT_TRUE(run[i].X == run[i - 1].X || run[i].Y == run[i - 1].Y) << i;
  EXPECT_EQ(run.front().Y, run[1].Y);  // 10 held to 900 s
  EXPECT_NEAR(run[1].X - run.front().X, 180, 1.5);
  f.LogOnRequest = false;
  ChartLayout joined = LayOutChart(f, {}, 200 + 64 + 18, 300);
  EXPECT_EQ(joined.Bands[0].Curve[0].size(), 3u);  // slanted, reading to reading
}

TEST(ChartTest, OnePeakAmongManyRecordsPerColumnReachesTheTop) {
  std::vector<double> v(20000, 10.0);
  v[12345] = 50.0;
  v[777] = -5.0;
  ChartLayout chart = LayOutChart(FactsOf(v, 1), {}, 400, 300);
  ASSERT_EQ(chart.Bands.size(), 1u);
  const ChartBand& b = chart.Bands[0];
  ASSERT_EQ(b.Curve.size(), 1u);
  Point top = b.Curve[0][0], bottom = top;
  for (const Point& p : b.Curve[0]) {
    if (p.Y < top.Y) top = p;
    if (p.Y > bottom.Y) bottom = p;
  }
  double y50 = b.Bottom - (50.0 - b.Low) / (b.High - b.Low) * (b.Bottom - b.Top);
  EXPECT_NEAR(top.Y, y50, 1e-9);
  double width = b.Right - b.Left;
  EXPECT_NEAR(top.X - b.Left, 12345.0 / 19999 * width, 1.0);
  EXPECT_NEAR(bottom.X - b.Left, 777.0 / 19999 * width, 1.0);
  EXPECT_GT(top.Y, b.Top);
  EXPECT_LT(bottom.Y, b.Bottom);
}

TEST(ChartTest, MissingReadingsBreakTheCurveAndEmptyColumnsDoNot) {
  // Five records over 400 columns: most columns hold none and are bridged.
  ChartLayout sparse = LayOutChart(FactsOf({1, 2, 3, 4, 5}, 60), {}, 400, 300);
  ASSERT_EQ(sparse.Bands[0].Curve.size(), 1u);
  EXPECT_EQ(sparse.Bands[0].Curve[0].size(), 5u);
  ChartLayout gap = LayOutChart(FactsOf({1, 2, Nan, Nan, 5, 6}, 60), {}, 400, 300);
  ASSERT_EQ(gap.Bands[0].Curve.size(), 2u);
  EXPECT_EQ(gap.Bands[0].Curve[0].size(), 2u);
  EXPECT_EQ(gap.Bands[0].Curve[1].size(), 2u);
}

TEST(ChartTest, AnOutOfRangeMaximumLeavesTheScaleToTheValidReadings) {
  // The summary's maximum of a scaled channel may be its out-of-range
  // marker; the band still fits the readings it can draw.
  DataFacts f = FactsOf({10.1, 12.5, Nan, 14.9}, 60);
  f.Channels[0].Maximum = -9999.9;
  ChartLayout chart = LayOutChart(f, {}, 400, 300);
  const ChartBand& b = chart.Bands[0];
  EXPECT_TRUE(b.HasReadings);
  EXPECT_LT(b.Low, 10.1);
  EXPECT_GT(b.High, 14.9);
  EXPECT_LT(b.High - b.Low, 10.0);
  EXPECT_FALSE(b.ValueTicks.empty());
  for (const std::vector<Point>& run : b.Curve)
    for (const Point& p : run) {
      EXPECT_GT(p.Y, b.Top);
      EXPECT_LT(p.Y, b.Bottom);
    }
  // Nothing valid at all: the band says so and draws no curve.
  DataFacts none = FactsOf({Nan, Nan}, 60);
  none.Channels[0].Maximum = -9999.9, none.Channels[0].Minimum = 10;
  ChartLayout empty = LayOutChart(none, {}, 400, 300);
  EXPECT_FALSE(empty.Bands[0].HasReadings);
  EXPECT_TRUE(empty.Bands[0].Curve.empty());
}

TEST(ChartTest, ALimitFarBeyondTheReadingsIsMarkedAtTheEdgeAndLeavesTheScale) {
  struct Case {
    std::optional<double> Low, High;
    int Near;                 // limit lines within the scale
    std::vector<bool> Above;  // the far ones, at the top (true) or the foot
  } cases[] = {
      {2.0, 18.0, 2, {}},              // within twice the readings' range
      {std::nullopt, 1e9, 0, {true}},  // the largest bound allowed
      {-1e9, 1e9, 0, {false, true}},   //
      {-2000.0, 16.0, 1, {false}},     // one near, one far
  };
  for (const Case& c : cases) {
    DataFacts f = FactsOf({10.0, 12.5, 14.0}, 60);
    f.Channels[0].Analysis.Limits = {c.Low, c.High};
    const ChartBand b = LayOutChart(f, {}, 400, 300).Bands[0];
    SCOPED_TRACE(b.FarLimits.empty() ? "none far" : b.FarLimits[0].Label);
    EXPECT_EQ(b.LimitLines.size(), static_cast<size_t>(c.Near));
    ASSERT_EQ(b.FarLimits.size(), c.Above.size());
    for (size_t i = 0; i < c.Above.size(); ++i) {
      EXPECT_EQ(b.FarLimits[i].At, c.Above[i] ? b.Top : b.Bottom);
      EXPECT_EQ(b.FarLimits[i].Label.rfind(c.Above[i] ? "\u25B2 " : "\u25BC ", 0), 0u);
    }
    EXPECT_LT(b.High - b.Low, 40.0);  // the curve keeps the band
    for (double y : b.LimitLines) EXPECT_TRUE(y >= b.Top && y <= b.Bottom);
    for (const std::vector<Point>& run : b.Curve)
      for (const Point& p : run) EXPECT_TRUE(std::isfinite(p.Y) && p.Y > b.Top && p.Y < b.Bottom);
  }
  // Without a valid reading the limits make the scale.
  DataFacts none = FactsOf({Nan}, 60);
  none.Channels[0].Analysis.Limits = {-1e9, 1e9};
  const ChartBand b = LayOutChart(none, {}, 400, 300).Bands[0];
  EXPECT_EQ(b.LimitLines.size(), 2u);
  EXPECT_TRUE(std::isfinite(b.Low) && std::isfinite(b.High));
}

TEST(ChartTest, NoBoundMakesTheScaleNonFinite) {
  const double huge = std::numeric_limits<double>::max();
  for (auto [low, high] : {std::pair{-huge, huge}, std::pair{-1e308, 1e308}}) {
    ValueScale s = ScaleFor(low, high, 6);
    EXPECT_TRUE(std::isfinite(s.Low) && std::isfinite(s.High) && std::isfinite(s.Step));
    EXPECT_LT(s.Low, s.High);
  }
}

// Every text drawn and every point of the curves, as the outputs get them.
class RecordingCanvas : public Canvas {
 public:
  struct Drawn {
    double Y, Size;
    std::string Text;
  };
  std::vector<Drawn> Texts;
  std::vector<Point> CurvePoints;
  void Line(Point, Point, Ink) override {}
  void Rectangle(double, double, double, double, Ink) override {}
  void Text(double, double y, const std::string& utf8, double size, Align, Ink) override {
    Texts.push_back({y, size, utf8});
  }
  void Curve(const std::vector<std::vector<Point>>& runs) override {
    for (const std::vector<Point>& run : runs)
      CurvePoints.insert(CurvePoints.end(), run.begin(), run.end());
  }
};

TEST(ChartTest, BandTitlesStandAboveTheirPlotAreasClearOfTheCurve) {
  // A mV channel swinging over its whole scale, stacked under a second band.
  std::vector<double> swing;
  for (int k = 0; k < 3000; ++k) swing.push_back(1000 + k % 7);
  DataFacts f = FactsOf(swing, 60);
  f.Channels[0].Unit = "mV";
  f.Channels.push_back(f.Channels[0]);
  f.Channels[1].Channel = 1;
  f.Readings.Values[1] = swing;
  for (double height : {230.0, 450.0}) {
    const ChartLayout chart = LayOutChart(f, {}, 700, height);
    RecordingCanvas canvas;
    DrawChart(chart, canvas);
    double above = 0;  // the lowest thing drawn above the band: subtitle, band before
    for (size_t i = 0; i < chart.Bands.size(); ++i) {
      const ChartBand& b = chart.Bands[i];
      SCOPED_TRACE(b.Title);
      auto t = std::find_if(canvas.Texts.begin(), canvas.Texts.end(),
                            [&](const auto& d) { return d.Text == b.Title; });
      ASSERT_NE(t, canvas.Texts.end());
      // The text's ascent and descent (DejaVu: 0.93 and 0.24 of the size).
      const double textTop = t->Y - 0.93 * t->Size, textBottom = t->Y + 0.24 * t->Size;
      EXPECT_LT(textBottom, b.Top);
      EXPECT_GT(textTop, above);
      above = b.Bottom;
      if (i == 0) {
        const auto sub = std::find_if(canvas.Texts.begin(), canvas.Texts.end(),
                                      [&](const auto& d) { return d.Text == chart.Subtitle; });
        ASSERT_NE(sub, canvas.Texts.end());
        EXPECT_GT(textTop, sub->Y + 0.24 * sub->Size);
      }
    }
    ASSERT_FALSE(canvas.CurvePoints.empty());
    for (const Point& p : canvas.CurvePoints) {
      const ChartBand& b = *std::find_if(chart.Bands.begin(), chart.Bands.end(),
                                         [&](const ChartBand& b) { return p.Y <= b.Bottom; });
      EXPECT_GE(p.Y, b.Top);
    }
  }
}

TEST(ChartTest, SvgHasOnePathPerBandAndEscapedText) {
  DataFacts f = FactsOf({1, 2, 3}, 60);
  f.Channels.push_back(f.Channels[0]);
  f.Channels[1].Channel = 1;
  f.Readings.Values[1] = {3, 2, 1};
  std::string svg = ChartSvg(LayOutChart(f, {}, 500, 400));
  size_t paths = 0;
  for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1))
    ++paths;
  EXPECT_EQ(paths, 2u);
  EXPECT_NE(svg.find("<title>T&lt;&amp;&gt;</title>"), std::string::npos);
  EXPECT_EQ(svg.find("T<&>"), std::string::npos);
  EXPECT_NE(svg.find("Channel 2 (\u00b0C)"), std::string::npos);
}

}  // namespace
}  // namespace vx
