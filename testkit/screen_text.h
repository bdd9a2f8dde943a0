// Reading a text screen in tests: the text of a run of cells, a row trimmed
// of the blanks around it, whether rows are blank, a screen full of a known
// pattern, pictures of the whole screen, and a screen backend that counts
// beeps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace vx {

inline std::string ScreenText(const TextScreen& screen, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += static_cast<char>(screen.ReadCell(row, c).Char);
  return text;
}

inline bool ScreenRowsBlank(const TextScreen& screen, int from, int to) {
  for (int r = from; r <= to; ++r)
    if (ScreenText(screen, r, 0, ScreenColumns) != std::string(ScreenColumns, ' ')) return false;
  return true;
}

// Letters that differ from cell to cell, so that a cell put back in the
// wrong place shows.
inline void FillScreenPattern(TextScreen& screen, uint8_t attr) {
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenColumns; ++c)
      screen.WriteCell(r, c, Cell{static_cast<uint8_t>('A' + (r * 7 + c) % 26), attr});
}

}  // namespace vx

namespace vx::testing {

// The text of columns from..to-1 of a row, without the blanks around it.
inline std::string TrimmedRow(const TextScreen& screen, int row, int from = 0,
                              int to = ScreenColumns) {
  std::string line = ScreenText(screen, row, from, to - from);
  size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

class BeepCounter : public ScreenBackend {
 public:
  void Present(const TextScreen&) override {}
  void Beep() override { ++Beeps; }
  void UsePlainGlyphs() override {}
  int Beeps = 0;
};

// The screen as it stood at one moment, with the beeps heard until then.
struct Picture {
  TextScreen::Grid Cells;
  int CursorRow = 0, CursorColumn = 0;
  int Beeps = 0;
  std::string Text(int row, int column, int length) const {
    std::string t;
    for (int c = column; c < column + length; ++c) t += static_cast<char>(Cells[row][c].Char);
    return t;
  }
  uint8_t Attr(int row, int column) const { return Cells[row][column].Attr; }
  bool Shows(const std::string& text) const {
    for (int r = 0; r < ScreenRows; ++r)
      if (Text(r, 0, ScreenColumns).find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace vx::testing
