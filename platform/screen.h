// The 80x25 text screen of the PC: cells of a code page 437 character and an
// attribute byte (bits 0-3 foreground, 4-6 background, 7 blink), a current
// position and attribute for writing, and the hardware cursor.
//
// The model is all the windows ever touch. A ScreenBackend shows it: the
// terminal backend sends changed cells through ncursesw, the memory backend
// of the tests shows nothing and lets a test read the cells back. The model
// reaches the backend when the program waits for a key, and when a progress
// window is drawn or changes.
#pragma once

#include <array>
#include <cstdint>

namespace vx {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

// What a cell's Char means. Screens are code page 437 text; the chart also
// draws graphic cells, which the backend turns into the terminal's own
// characters: Braille, Char the eight dots (bit n is dot n + 1, as Unicode
// numbers them: dots 1-3 and 7 down the left, 4-6 and 8 down the right);
// ScanLine, Char the level 0 (top) to 4 (bottom).
namespace Glyphs {
constexpr uint8_t Text = 0, Braille = 1, ScanLine = 2;
}  // namespace Glyphs

struct Cell {
  uint8_t Char = ' ';
  uint8_t Attr = 0x07;
  uint8_t Glyph = Glyphs::Text;
  bool operator==(const Cell&) const = default;
};

// A rectangle of the screen, inclusive bounds.
struct CellRect {
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
  int Rows() const { return Bottom - Top + 1; }
  int Columns() const { return Right - Left + 1; }
};

class TextScreen;

// Shows the screen model somewhere. Present is called before the program
// waits for input, so only the cells changed since the last call need to go.
class ScreenBackend {
 public:
  virtual ~ScreenBackend() = default;
  virtual void Present(const TextScreen& screen) = 0;
  virtual void Beep() = 0;
  // Option d: draw with the terminal's own line set and ASCII stand-ins.
  virtual void UsePlainGlyphs() = 0;
  // True when graphic cells cannot show as braille (option d, or a terminal
  // without Unicode), so that a chart draws scan lines instead.
  virtual bool DrawsPlain() const { return false; }
};

class TextScreen {
 public:
  using Grid = std::array<std::array<Cell, ScreenColumns>, ScreenRows>;

  explicit TextScreen(ScreenBackend* backend = nullptr);

  // Current position and attribute for WriteChar; the hardware cursor moves
  // only through UpdateCursor.
  void SetPosition(int row, int column);
  int Row() const { return row_; }
  int Column() const { return column_; }
  void SetAttribute(uint8_t attr) { attr_ = attr; }
  uint8_t Attribute() const { return attr_; }
  void WriteChar(uint8_t c);  // at the current position; does not advance

  Cell ReadCell(int row, int column) const;
  void WriteCell(int row, int column, Cell cell);

  // Scrolls the rectangle by one line; the freed line is blanked with attr.
  void ScrollUp(const CellRect& rect, uint8_t attr);
  void ScrollDown(const CellRect& rect, uint8_t attr);

  // Box table index: 0 all double, 1 single, 2 solid, 3 single vertical with
  // double horizontal, 4 double vertical with single horizontal. The frame is
  // drawn on the rectangle's edges in attr.
  void DrawFrame(const CellRect& rect, int boxStyle, uint8_t attr);

  // Buffers hold Rows() x Columns() cells, row by row.
  void CopyOut(const CellRect& rect, Cell* buffer) const;
  void CopyIn(const CellRect& rect, const Cell* buffer);

  // Hardware cursor: row 25 (or beyond) means parked below the screen.
  void UpdateCursor();
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  bool CursorVisible() const { return cursorRow_ < ScreenRows; }

  void Present();
  // For a progress window that changes during a long operation: presents
  // only when the last present is at least PresentIntervalMs old, so the
  // terminal sees it change about twenty times a second at most.
  void PresentIfDue();
  static constexpr int PresentIntervalMs = 50;
  void Beep();
  void UseBiosPath();
  bool BiosPath() const { return biosPath_; }
  bool PlainGlyphs() const { return biosPath_ || (backend_ && backend_->DrawsPlain()); }

  const Grid& Cells() const { return cells_; }
  // Rows changed since the last call; the terminal backend clears them.
  std::array<bool, ScreenRows>& DirtyRows() const { return dirty_; }

 private:
  bool Inside(int row, int column) const;

  ScreenBackend* backend_;
  Grid cells_;
  mutable std::array<bool, ScreenRows> dirty_;
  int row_ = 0, column_ = 0;
  uint8_t attr_ = 0x07;
  int cursorRow_ = 0, cursorColumn_ = 0;
  bool biosPath_ = false;
  int64_t presentedMs_ = 0;
};

}  // namespace vx
