// Breaking texts into rows at word boundaries.
#include "platform/text_rows.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Each text goes through BreakAtWords and the whole list of rows is compared, so a lost or extra
// row fails too. The ttyS0 message is exactly 38 characters and stays on one row.
TEST(BreakAtWords, RowsEndAtBlanksAndLongWordsAreCut) {
  using Rows = std::vector<std::string>;
  struct Case {
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"", Rows{}},
      {"Disk error", Rows{"Disk error"}},
      {"Cannot open /dev/ttyS0: no such device", Rows{"Cannot open /dev/ttyS0: no such device"}},
      {"Cannot open /dev/ttyUSB0: no such device",
       Rows{"Cannot open /dev/ttyUSB0: no such", "device"}},
      {"abc defgh", Rows{"abc", "defgh"}},
      {"abcdefghijk xy", Rows{"abcdefgh", "ijk xy"}},
  };
  for (const Case& c : cases) {
    // rfind from position 0 is a prefix test: texts starting with "abc" use width 8.
    size_t width = c.text.rfind("abc", 0) == 0 ? 8 : MessageColumns;
    EXPECT_EQ(BreakAtWords(c.text, width), c.rows) << c.text;
  }
}

}  // namespace
}  // namespace vx
