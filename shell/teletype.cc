// Standard output on the text screen; see teletype.h.
#include "shell/teletype.h"

#include "platform/screen.h"

namespace vx {

// Writes a text byte by byte, keeping row and column in locals and moving the screen's cursor
// once, at the end. A cursor parked below the screen starts on the bottom row, one past the right
// edge in column 0.
void WriteTeletype(TextScreen& screen, const char* text) {
  int row = screen.CursorRow() < ScreenRows ? screen.CursorRow() : ScreenRows - 1;
  int column = screen.CursorColumn() < ScreenColumns ? screen.CursorColumn() : 0;
  const CellRect whole{0, 0, ScreenRows - 1, ScreenColumns - 1};
  auto lineFeed = [&] {
    if (row == ScreenRows - 1)
      screen.ScrollUp(whole, 0x07);
    else
      ++row;
  };
  auto put = [&](uint8_t c) {
    screen.WriteCell(row, column, Cell{c, screen.ReadCell(row, column).Attr});
    // Wraps as soon as the last column is filled, so a line feed after a full row goes down a
    // second time.
    if (++column == ScreenColumns) {
      column = 0;
      lineFeed();
    }
  };
  for (const char* p = text; *p; ++p) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '\n') {
      lineFeed();
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else if (c == '\a') {
      screen.Beep();
    } else if (c == '\t') {
      // Writes at least one space, so a tab at column 8 goes on to 16. At column 79 the wrap to
      // column 0 ends the loop.
      do put(' ');
      while (column % 8 != 0);
    } else {
      put(c);
    }
  }
  screen.SetPosition(row, column);
  screen.UpdateCursor();
}

}  // namespace vx
