// The points of a spreadsheet chart: steps held until the next reading,
// the envelope keeping every peak and dip at its time, gaps breaking both.
#include "documents/chart_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vx {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// (seconds, value) pairs, a gap as -1 for the comparison.
std::vector<std::pair<int64_t, double>> Pairs(const std::vector<ChartPoint>& points) {
  std::vector<std::pair<int64_t, double>> out;
  for (const ChartPoint& p : points)
    out.emplace_back(p.Seconds, std::isnan(p.Value) ? -1 : p.Value);
  return out;
}

TEST(ChartPointsTest, StepsAndGapsOfReadingsAsTheyAre) {
  struct Case {
    std::vector<int64_t> Seconds;
    std::vector<double> Values;
    int Columns;
    bool Steps;
    std::vector<std::pair<int64_t, double>> Want;
  };
  const Case cases[] = {
      // 10 held for ten hours, 20 until the missing reading, then 2.
      {{0, 36000, 36060, 36120},
       {10, 20, Nan, 2},
       0,
       true,
       {{0, 10}, {36000, 10}, {36000, 20}, {36060, 20}, {36060, -1}, {36120, 2}}},
      // Missing readings in a row make one gap; none before the first.
      {{0, 1, 2, 3, 4, 5}, {Nan, 1, Nan, Nan, 3, 4}, 0, false, {{1, 1}, {2, -1}, {4, 3}, {5, 4}}},
      // One column: its run cut to the first, lowest, highest and last,
      // a missing reading inside it still a gap.
      {{0, 1, 2, 3, 4, 5, 6, 7},
       {5, 9, 1, 6, 7, Nan, 3, 4},
       1,
       false,
       {{0, 5}, {1, 9}, {2, 1}, {4, 7}, {5, -1}, {6, 3}, {7, 4}}},
      {{}, {}, 10, true, {}},
      {{7}, {1.5}, 10, true, {{7, 1.5}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Pairs(ChartPoints(c.Seconds, c.Values, c.Columns, c.Steps)), c.Want);
}

TEST(ChartPointsTest, TheEnvelopeKeepsEveryPeakAtItsTimeInAFewPointsAColumn) {
  std::vector<int64_t> seconds;
  std::vector<double> values;
  for (int k = 0; k < 65535; ++k) {
    seconds.push_back(int64_t{k} * 10);
    values.push_back(k == 40001 ? 90 : k == 123 ? -30 : 20 + std::sin(k / 500.0));
  }
  std::vector<ChartPoint> points = ChartPoints(seconds, values, 1000, false);
  EXPECT_LE(points.size(), 4000u);
  EXPECT_GT(points.size(), 1000u);
  EXPECT_EQ(points.front().Seconds, 0);
  EXPECT_EQ(points.back().Seconds, 655340);
  for (size_t i = 1; i < points.size(); ++i) EXPECT_LT(points[i - 1].Seconds, points[i].Seconds);
  auto at = [&](int64_t s) {
    for (const ChartPoint& p : points)
      if (p.Seconds == s) return p.Value;
    return Nan;
  };
  EXPECT_EQ(at(400010), 90);
  EXPECT_EQ(at(1230), -30);
  // Every point is a reading at its own time.
  for (const ChartPoint& p : points)
    EXPECT_EQ(p.Value, values[static_cast<size_t>(p.Seconds / 10)]);
}

}  // namespace
}  // namespace vx
