// The fitted table: columns as wide as their text, a gap between them,
// right-aligned columns anchored on their right edge, and a table too wide
// for the room set smaller.
#include "documents/page_flow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vx {
namespace {

TEST(PageFlowTest, TableColumnsFitTheirTextAndKeepAGap) {
  const std::vector<std::vector<std::string>> rows = {
      {"Side", "Start", "Duration", "Peak", "Peak time"},
      {"above", "1991-06-04T12:39:00+00:00", "49 min 00 s", "24.9 \u00b0C", "12:55:00"},
      {"below", "1991-06-04T14:43:00", "1 d 02 h 00 min 00 s", "-15.0 \u00b0C", "15:01:00"}};
  const std::vector<bool> right = {false, false, true, true, false};
  const TableFit wide = FitTable(rows, right, 10, 1000);
  EXPECT_EQ(wide.Size, 10);
  const double c = 10 * 0.602;  // one character
  // Widths 5, 25, 20, 8 ("-15.0 °C": the degree sign one character, two
  // bytes) and 9, two characters apart.
  const std::vector<double> want = {0, 7 * c, -(34 + 20) * c, -(56 + 8) * c, 66 * c};
  ASSERT_EQ(wide.Anchors.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(wide.Anchors[i], want[i], 1e-9) << i;

  // Too wide: the size comes down until the whole table fits the room.
  const TableFit narrow = FitTable(rows, right, 10, 300);
  EXPECT_NEAR(narrow.Size, 300 / (75 * 0.602), 1e-9);
  EXPECT_NEAR(narrow.Anchors.back() + 9 * narrow.Size * 0.602, 300, 1e-9);
}

}  // namespace
}  // namespace vx
