// Helpers for the tests of windows and of the screens built from them: the
// text of a run of screen cells, a screen full of a known pattern, and a
// scripted keyboard that runs the test's check each time a key is asked for
// (the moment a screen is complete and waiting).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/keyboard.h"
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

class CheckingKeyboard : public ScriptedKeyboard {
 public:
  std::function<void()> OnRead;
  uint16_t ReadKey() override {
    if (OnRead) OnRead();
    return ScriptedKeyboard::ReadKey();
  }
};

}  // namespace vx
