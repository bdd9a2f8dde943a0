// Framed text windows on the screen model. A Window saves the cells under it
// when made (and blanks them), draws its frame when opened, writes at its own
// cursor with wrapping and scrolling inside its interior, and puts the saved
// cells and the hardware cursor back when destroyed. Windows are made and
// destroyed in nested order, each restoring what was under it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/screen.h"

namespace vx {

struct ColourSet {
  uint8_t FrameStyle = 0;  // 0 no frame, 1..4 the frame styles
  uint8_t Normal = 0x07;
  uint8_t Highlight = 0x0F;
};

constexpr ColourSet MakeColours(int frameStyle, int foreground, int background,
                                int highlightForeground) {
  return ColourSet{static_cast<uint8_t>(frameStyle),
                   static_cast<uint8_t>(background * 16 + foreground),
                   static_cast<uint8_t>(background * 16 + highlightForeground)};
}

struct ScreenRect {
  uint8_t Top = 0, Left = 0, Bottom = 0, Right = 0;
  uint8_t RowsLess1 = 0, ColumnsLess1 = 0;  // extents minus one
  static ScreenRect Make(int top, int left, int rows, int columns);
  int Rows() const { return RowsLess1 + 1; }
  int Columns() const { return ColumnsLess1 + 1; }
  CellRect Cells() const { return CellRect{Top, Left, Bottom, Right}; }
};

class Window {
 public:
  Window(TextScreen& screen, int top, int left, int rows, int columns, ColourSet colours,
         bool saveUnder = true);
  // Uses an existing rectangle instead of the window's own.
  Window(TextScreen& screen, ScreenRect& rect, ColourSet colours, bool saveUnder = true);
  // Destroys the window, except while an abort unwinds past it: then it is
  // abandoned, its cells stay on the screen as on the PC.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Open();
  void Close();
  // Idempotent: a destroyed window restores nothing a second time.
  void Destroy();
  // Leaves the window's cells on the screen and releases its buffer without
  // restoring anything, as an abandoned operation leaves its windows.
  void Abandon();

  void SetTitle(const char* text);
  void PrintCentred(int row, const char* text);
  void Print(const char* text);
  void PutChar(uint8_t c);
  void SetCursor(int row, int column);
  void MoveCursor(int row, int column);
  void ShowCursor();
  void HideCursor();
  void Clear();
  void ClearToEndOfLine();
  void ClearToEnd();
  void InvertRow(int row);
  void UseHighlight() { current_ = highlight_; }
  void UseNormal() { current_ = normal_; }

  bool IsOpen() const { return open_; }
  uint8_t Status() const { return status_; }
  int Rows() const { return rect_->Rows(); }
  int Columns() const { return rect_->Columns(); }
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  bool CursorHidden() const { return cursorHidden_; }
  uint8_t CurrentAttribute() const { return current_; }
  const ScreenRect& Rect() const { return *rect_; }
  TextScreen& Screen() { return screen_; }

 private:
  void Construct(ColourSet colours, bool saveUnder);
  int CentredColumn(const char* text) const;
  void NewLine();
  void Blank(int row, int fromColumn, int toColumn);

  TextScreen& screen_;
  int16_t cursorRow_ = 0, cursorColumn_ = 0;
  uint8_t current_ = 0, normal_ = 0, highlight_ = 0;
  std::unique_ptr<Cell[]> saved_;
  uint8_t status_ = 0;
  bool cursorHidden_ = false;
  bool saveUnder_ = false;
  int16_t savedCursorRow_ = 0, savedCursorColumn_ = 0;
  ScreenRect* rect_;
  int16_t frameStyle_ = 0;
  bool open_ = false;
  bool destroyed_ = false;
  int uncaught_ = 0;
  ScreenRect ownRect_;
};

}  // namespace vx
