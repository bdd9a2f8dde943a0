// The text screen model; see screen.h.
#include "platform/screen.h"

#include <algorithm>
#include <chrono>

namespace vx {
namespace {

// Keeps the screen as a grid of cells and hands it to an optional backend. Character writes,
// scrolls, frames and copies all go through WriteCell, which drops positions off the grid and
// marks a row dirty only when a cell really changes. The backend sees nothing until Present, so
// several changes can gather in the model between two presents.
struct BoxChars {
  uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Vertical, Horizontal;
};

constexpr BoxChars BoxTable[5] = {
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD}, {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB}, {0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xCD},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xC4},
};

}  // namespace

TextScreen::TextScreen(ScreenBackend* backend) : backend_(backend) {
  // The grid starts blank, but what the backend shows is unknown, so the first present must count
  // each row as changed.
  dirty_.fill(true);
}

bool TextScreen::Inside(int row, int column) const {
  return row >= 0 && row < ScreenRows && column >= 0 && column < ScreenColumns;
}

void TextScreen::SetPosition(int row, int column) {
  row_ = row;
  column_ = column;
}

void TextScreen::WriteChar(uint8_t c) {
  WriteCell(row_, column_, Cell{c, attr_});
}

Cell TextScreen::ReadCell(int row, int column) const {
  if (!Inside(row, column)) return Cell{};
  return cells_[row][column];
}

void TextScreen::WriteCell(int row, int column, Cell cell) {
  if (!Inside(row, column)) return;
  if (cells_[row][column] == cell) return;
  cells_[row][column] = cell;
  dirty_[row] = true;
}

void TextScreen::ScrollUp(const CellRect& rect, uint8_t attr) {
  // Top to bottom, so that row r + 1 is read before it is overwritten; the other direction would
  // copy the bottom line into each row. A one-line rectangle skips the loop and is only blanked.
  for (int r = rect.Top; r < rect.Bottom; ++r)
    for (int c = rect.Left; c <= rect.Right; ++c) WriteCell(r, c, ReadCell(r + 1, c));
  for (int c = rect.Left; c <= rect.Right; ++c) WriteCell(rect.Bottom, c, Cell{' ', attr});
}

void TextScreen::ScrollDown(const CellRect& rect, uint8_t attr) {
  // Bottom to top for the same reason as in ScrollUp, mirrored.
  for (int r = rect.Bottom; r > rect.Top; --r)
    for (int c = rect.Left; c <= rect.Right; ++c) WriteCell(r, c, ReadCell(r - 1, c));
  for (int c = rect.Left; c <= rect.Right; ++c) WriteCell(rect.Top, c, Cell{' ', attr});
}

void TextScreen::DrawFrame(const CellRect& rect, int boxStyle, uint8_t attr) {
  // A style out of range takes the nearest entry: -1 draws style 0 and 9 draws style 4.
  const BoxChars& b = BoxTable[std::clamp(boxStyle, 0, 4)];
  WriteCell(rect.Top, rect.Left, Cell{b.TopLeft, attr});
  WriteCell(rect.Top, rect.Right, Cell{b.TopRight, attr});
  WriteCell(rect.Bottom, rect.Left, Cell{b.BottomLeft, attr});
  WriteCell(rect.Bottom, rect.Right, Cell{b.BottomRight, attr});
  for (int c = rect.Left + 1; c < rect.Right; ++c) {
    WriteCell(rect.Top, c, Cell{b.Horizontal, attr});
    WriteCell(rect.Bottom, c, Cell{b.Horizontal, attr});
  }
  for (int r = rect.Top + 1; r < rect.Bottom; ++r) {
    WriteCell(r, rect.Left, Cell{b.Vertical, attr});
    WriteCell(r, rect.Right, Cell{b.Vertical, attr});
  }
}

// The buffer moves on for cells off the screen too (they read as blank), so CopyIn with the same
// rectangle stays in step.
void TextScreen::CopyOut(const CellRect& rect, Cell* buffer) const {
  for (int r = rect.Top; r <= rect.Bottom; ++r)
    for (int c = rect.Left; c <= rect.Right; ++c) *buffer++ = ReadCell(r, c);
}

void TextScreen::CopyIn(const CellRect& rect, const Cell* buffer) {
  for (int r = rect.Top; r <= rect.Bottom; ++r)
    for (int c = rect.Left; c <= rect.Right; ++c) WriteCell(r, c, *buffer++);
}

void TextScreen::UpdateCursor() {
  cursorRow_ = row_;
  cursorColumn_ = column_;
}

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void TextScreen::Present() {
  if (!backend_) return;
  backend_->Present(*this);
  presentedMs_ = SteadyMs();
}

void TextScreen::PresentIfDue() {
  // A skipped present loses nothing: the change stays in the model, its row still dirty, until a
  // later present. No timer makes up for it, so the last change needs a plain Present.
  if (backend_ && SteadyMs() - presentedMs_ >= PresentIntervalMs) Present();
}

void TextScreen::Beep() {
  if (backend_) backend_->Beep();
}

void TextScreen::UseBiosPath() {
  if (biosPath_) return;
  biosPath_ = true;
  dirty_.fill(true);
  if (backend_) backend_->UsePlainGlyphs();
}

}  // namespace vx
