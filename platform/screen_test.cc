// The screen model: cells outside the screen, scrolling a rectangle, the box
// table, copying rectangles, the rows marked for the backend, the cursor,
// and the one-way switch to plain glyphs.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Checks TextScreen through its public methods, mostly with no backend, by reading cells back from
// the model. This helper turns part of a column into a string, top to bottom, so that one
// comparison shows where each row went in a scroll. Where calls to the backend matter, a counting
// backend stands in and the test clears the dirty marks itself.
std::string Column(const TextScreen& s, int column, int from, int to) {
  std::string t;
  for (int r = from; r <= to; ++r) t += static_cast<char>(s.ReadCell(r, column).Char);
  return t;
}

// Counts calls and leaves the dirty marks alone, so a test sees just the marks the model made.
class CountingBackend : public ScreenBackend {
 public:
  void Present(const TextScreen&) override { ++Presents; }
  void Beep() override { ++Beeps; }
  void UsePlainGlyphs() override { ++PlainSwitches; }
  int Presents = 0, Beeps = 0, PlainSwitches = 0;
};

TEST(Screen, CellsOutsideTheScreenAreIgnoredAndReadAsBlank) {
  TextScreen s;
  // One step beyond each of the four edges.
  for (auto [r, c] : std::vector<std::pair<int, int>>{{-1, 0}, {25, 0}, {0, 80}, {0, -1}})
    s.WriteCell(r, c, Cell{'X', 0x4F});
  s.SetPosition(25, 0);
  s.WriteChar('Y');  // the parked position writes nothing
  EXPECT_EQ(s.ReadCell(25, 0), Cell{});
  // The whole grid is searched, since a column of 80 let through could land in the next row's
  // first cell.
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenColumns; ++c) ASSERT_EQ(s.ReadCell(r, c), Cell{}) << r << "," << c;
}

TEST(Screen, ScrollingMovesOnlyTheRectangleAndBlanksTheFreedLine) {
  TextScreen s;
  // Rows 0 to 5 hold a to f in columns 0 to 3; the rectangle below covers rows 1 to 4 of columns 1
  // and 2.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 4; ++c) s.WriteCell(r, c, Cell{static_cast<uint8_t>('a' + r), 0x07});
  s.ScrollUp(CellRect{1, 1, 4, 2}, 0x1E);
  // Row 1's b is lost, c, d and e move up, and row 4 is blank; a and f lie outside the rectangle.
  EXPECT_EQ(Column(s, 1, 0, 5), "acde f");
  EXPECT_EQ(Column(s, 0, 0, 5), "abcdef");  // left of the rectangle
  EXPECT_EQ(Column(s, 3, 0, 5), "abcdef");  // right of it
  EXPECT_EQ(s.ReadCell(4, 2).Attr, 0x1E);
  s.ScrollDown(CellRect{1, 1, 4, 2}, 0x70);
  // The blank left in row 4 is pushed out, c, d and e go back down, and row 1 is the freed line.
  EXPECT_EQ(Column(s, 2, 0, 5), "a cdef");
  EXPECT_EQ(s.ReadCell(1, 1), (Cell{' ', 0x70}));
}

TEST(Screen, BoxTableStyleZeroIsAllDoubleAndCornersWinOverEdges) {
  TextScreen s;
  s.DrawFrame(CellRect{2, 3, 5, 8}, 0, 0x0B);
  EXPECT_EQ(s.ReadCell(2, 3), (Cell{0xC9, 0x0B}));
  EXPECT_EQ(s.ReadCell(2, 8).Char, 0xBB);
  EXPECT_EQ(s.ReadCell(5, 3).Char, 0xC8);
  EXPECT_EQ(s.ReadCell(5, 8).Char, 0xBC);
  EXPECT_EQ(s.ReadCell(3, 3).Char, 0xBA);
  EXPECT_EQ(s.ReadCell(2, 5).Char, 0xCD);
  EXPECT_EQ(s.ReadCell(3, 5), Cell{});  // the inside is left alone
}

TEST(Screen, CopyOutAndInRoundTripARectangle) {
  TextScreen s;
  // Neighbouring cells differ, so a copy shifted by a row or column would show. The largest value,
  // 24 * 3 + 79 = 151, fits the byte.
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenColumns; ++c)
      s.WriteCell(r, c, Cell{static_cast<uint8_t>(r * 3 + c), static_cast<uint8_t>(c)});
  TextScreen::Grid before = s.Cells();
  CellRect rect{20, 70, 24, 79};
  std::vector<Cell> saved(static_cast<size_t>(rect.Rows() * rect.Columns()));
  s.CopyOut(rect, saved.data());
  EXPECT_EQ(saved[0], s.ReadCell(20, 70));
  // The rectangle is 10 columns wide, so index 10 is the first cell of its second row.
  EXPECT_EQ(saved[10], s.ReadCell(21, 70));
  for (int r = 20; r <= 24; ++r)
    for (int c = 70; c <= 79; ++c) s.WriteCell(r, c, Cell{});
  s.CopyIn(rect, saved.data());
  EXPECT_EQ(s.Cells(), before);
}

TEST(Screen, OnlyChangedRowsAreMarkedForTheBackend) {
  CountingBackend backend;
  TextScreen s(&backend);
  auto& dirty = s.DirtyRows();
  // A new screen has all rows marked; without this the test could not tell which write set a mark.
  dirty.fill(false);
  s.WriteCell(3, 3, Cell{});  // the same cell again: nothing changed
  s.WriteCell(7, 0, Cell{'x', 0x07});
  for (int r = 0; r < ScreenRows; ++r) EXPECT_EQ(dirty[r], r == 7) << r;
  s.Present();
  s.Beep();
  EXPECT_EQ(backend.Presents, 1);
  EXPECT_EQ(backend.Beeps, 1);
}

TEST(Screen, TheHardwareCursorMovesOnlyWhenUpdated) {
  TextScreen s;
  s.SetPosition(4, 9);
  EXPECT_EQ(s.CursorRow(), 0);
  s.UpdateCursor();
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorColumn(), 9);
  EXPECT_TRUE(s.CursorVisible());
  // SetPosition takes row 25 unchecked, which is how the cursor gets parked.
  s.SetPosition(25, 0);
  s.UpdateCursor();
  EXPECT_FALSE(s.CursorVisible());
}

TEST(Screen, ThePlainGlyphSwitchHappensOnceAndRedrawsEverything) {
  CountingBackend backend;
  TextScreen s(&backend);
  // Cleared so that the marks found at the end can come only from the switch.
  s.DirtyRows().fill(false);
  s.UseBiosPath();
  s.UseBiosPath();
  EXPECT_TRUE(s.BiosPath());
  EXPECT_EQ(backend.PlainSwitches, 1);
  for (bool d : s.DirtyRows()) EXPECT_TRUE(d);
}

}  // namespace
}  // namespace vx
