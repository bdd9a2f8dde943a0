// Standard output on the screen: control characters, wrapping at the right
// edge, scrolling at the bottom, and the cells' own attributes kept.
#include "shell/teletype.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"

namespace vx {
namespace {

std::string Row(const TextScreen& s, int row, int length = 80) {
  std::string t;
  for (int c = 0; c < length; ++c) t += static_cast<char>(s.ReadCell(row, c).Char);
  return t;
}

TEST(Teletype, WritesAtTheCursorWithLineFeedCarriageReturnTabAndBackspace) {
  TextScreen screen;
  screen.WriteCell(3, 2, Cell{' ', 0x4E});
  screen.SetPosition(3, 0);
  screen.UpdateCursor();
  WriteTeletype(screen, "ab\tc\n\rxy\bz\r\nq\n");
  EXPECT_EQ(Row(screen, 3, 10), "ab      c ");
  EXPECT_EQ(screen.ReadCell(3, 2).Attr, 0x4E);  // the cell keeps its colours
  EXPECT_EQ(Row(screen, 4, 4), "xz  ");
  EXPECT_EQ(Row(screen, 5, 2), "q ");
  // The line feed moved down only; no carriage return followed.
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(Teletype, WrapsAtTheRightEdgeAndScrollsTheScreenAtTheBottom) {
  TextScreen screen;
  screen.WriteCell(0, 0, Cell{'T', 0x07});
  screen.SetPosition(24, 78);
  screen.UpdateCursor();
  WriteTeletype(screen, "wxyz");
  EXPECT_EQ(Row(screen, 23, 2), "  ");
  EXPECT_EQ(Row(screen, 23).substr(78), "wx");
  EXPECT_EQ(Row(screen, 24, 3), "yz ");
  EXPECT_NE(screen.ReadCell(0, 0).Char, 'T');  // scrolled off the top
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorColumn(), 2);

  // A parked cursor writes on the bottom row.
  screen.SetPosition(25, 0);
  screen.UpdateCursor();
  WriteTeletype(screen, "\rP");
  EXPECT_EQ(screen.ReadCell(24, 0).Char, 'P');
}

}  // namespace
}  // namespace vx
