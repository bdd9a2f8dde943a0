// Screen windows; see window.h.
#include "ui/window.h"

#include <cstring>
#include <exception>
#include <new>

namespace vx {

// Text windows drawn on a shared screen model. A window's positions are relative to a rectangle
// held in screen coordinates, whose top and left are added as text is written. Construction can
// save and blank the cells below, opening draws the frame and shrinks the rectangle to the
// interior, and closing widens it again, which must happen before the saved cells go back. The
// window's own cursor moves with the text, while the hardware cursor follows when a method has the
// screen update it.
ScreenRect ScreenRect::Make(int top, int left, int rows, int columns) {
  ScreenRect r;
  r.Top = static_cast<uint8_t>(top);
  r.Left = static_cast<uint8_t>(left);
  r.Bottom = static_cast<uint8_t>(top + rows - 1);
  r.Right = static_cast<uint8_t>(left + columns - 1);
  r.RowsLess1 = static_cast<uint8_t>(rows - 1);
  r.ColumnsLess1 = static_cast<uint8_t>(columns - 1);
  return r;
}

Window::Window(TextScreen& screen, int top, int left, int rows, int columns, ColourSet colours,
               bool saveUnder)
    : screen_(screen), rect_(&ownRect_) {
  ownRect_ = ScreenRect::Make(top, left, rows, columns);
  Construct(colours, saveUnder);
}

Window::Window(TextScreen& screen, ScreenRect& rect, ColourSet colours, bool saveUnder)
    : screen_(screen), rect_(&rect) {
  Construct(colours, saveUnder);
}

void Window::Construct(ColourSet colours, bool saveUnder) {
  // The count at construction is the baseline, so a window made while an exception is already in
  // flight still restores its cells when it leaves scope normally.
  uncaught_ = std::uncaught_exceptions();
  current_ = normal_ = colours.Normal;
  highlight_ = colours.Highlight;
  saveUnder_ = saveUnder;
  screen_.SetAttribute(normal_);
  if (saveUnder_) {
    savedCursorRow_ = static_cast<int16_t>(screen_.CursorRow());
    savedCursorColumn_ = static_cast<int16_t>(screen_.CursorColumn());
    // A failed allocation does not throw here: status_ becomes 8 and saving is switched off, so
    // Destroy puts nothing back.
    saved_.reset(new (std::nothrow) Cell[static_cast<size_t>(rect_->Rows()) * rect_->Columns()]);
    if (!saved_) {
      status_ = 8;
      saveUnder_ = false;
    } else {
      screen_.CopyOut(rect_->Cells(), saved_.get());
      SetCursor(0, 0);
      ClearToEnd();
    }
  }
  frameStyle_ = static_cast<int16_t>(static_cast<int8_t>(colours.FrameStyle));
  open_ = false;
}

Window::~Window() {
  if (std::uncaught_exceptions() > uncaught_)
    Abandon();
  else
    Destroy();
}

void Window::Open() {
  if (open_) return;
  if (frameStyle_ != 0) {
    screen_.DrawFrame(rect_->Cells(), frameStyle_, current_);
    // The frame is on the outer edge, so the rectangle now moves inside it: 5 x 10 at (3, 4)
    // becomes 3 x 8 at (4, 5).
    rect_->Top++;
    rect_->Left++;
    rect_->Bottom--;
    rect_->Right--;
    rect_->RowsLess1 -= 2;
    rect_->ColumnsLess1 -= 2;
  }
  ClearToEnd();
  open_ = true;
}

void Window::Close() {
  if (!open_) return;
  // Cleared before the rectangle widens, so that only the interior is blanked and the frame stays
  // on the screen.
  Clear();
  if (frameStyle_ != 0) {
    rect_->Top--;
    rect_->Left--;
    rect_->Bottom++;
    rect_->Right++;
    rect_->RowsLess1 += 2;
    rect_->ColumnsLess1 += 2;
  }
  open_ = false;
}

void Window::Destroy() {
  if (destroyed_) return;
  // The saved cells cover the outer rectangle, so Close has to widen it before CopyIn.
  Close();
  destroyed_ = true;
  if (saveUnder_ && saved_) {
    screen_.CopyIn(rect_->Cells(), saved_.get());
    screen_.SetPosition(savedCursorRow_, savedCursorColumn_);
    screen_.UpdateCursor();
  }
  saved_.reset();
}

void Window::Abandon() {
  destroyed_ = true;
  saved_.reset();
}

void Window::SetTitle(const char* text) {
  if (frameStyle_ == 0) return;
  // Lifting Top makes row 0 the frame line while Left stays at the interior. Top goes back before
  // SetCursor, which would otherwise land on the frame.
  rect_->Top--;
  // Row 0 is now the frame line; the text stops at the corner.
  cursorRow_ = 0;
  cursorColumn_ = static_cast<int16_t>(CentredColumn(text));
  for (const char* p = text; *p && cursorColumn_ < rect_->Columns(); ++p) {
    screen_.SetAttribute(current_);
    screen_.SetPosition(rect_->Top, rect_->Left + cursorColumn_);
    screen_.WriteChar(static_cast<uint8_t>(*p));
    ++cursorColumn_;
  }
  rect_->Top++;
  SetCursor(0, 0);
}

// A text wider than the window starts at its left edge and wraps, instead of
// starting left of the window and writing outside it.
int Window::CentredColumn(const char* text) const {
  int column = (rect_->Columns() - static_cast<int>(std::strlen(text))) / 2;
  return column < 0 ? 0 : column;
}

void Window::PrintCentred(int row, const char* text) {
  SetCursor(row, CentredColumn(text));
  Print(text);
}

void Window::Print(const char* text) {
  for (const char* p = text; *p; ++p) PutChar(static_cast<uint8_t>(*p));
}

void Window::PutChar(uint8_t c) {
  int last = rect_->ColumnsLess1;
  if (c >= 0x20) {
    screen_.SetAttribute(current_);
    screen_.SetPosition(rect_->Top + cursorRow_, rect_->Left + cursorColumn_);
    screen_.WriteChar(c);
    if (cursorColumn_ < last) {
      ++cursorColumn_;
      return;
    }
    // A character in the last column wraps at once, so filling the bottom row scrolls before
    // another character arrives.
    cursorColumn_ = 0;
    NewLine();
  } else if (c == 0x0A) {
    cursorColumn_ = 0;
    NewLine();
  } else if (c == 0x08) {
    if (cursorColumn_ > 0) --cursorColumn_;
  } else if (c == 0x09) {
    // Tab moves to the next multiple of 8, at least one column on: 5 gives 8, 8 gives 16, and 76
    // gives 80, which is past column 79 and wraps.
    cursorColumn_ = static_cast<int16_t>((cursorColumn_ | 7) + 1);
    if (cursorColumn_ > last) {
      cursorColumn_ = 0;
      NewLine();
    }
  }
  screen_.SetPosition(rect_->Top + cursorRow_, rect_->Left + cursorColumn_);
}

void Window::NewLine() {
  if (cursorRow_ >= rect_->RowsLess1) {
    screen_.ScrollUp(rect_->Cells(), current_);
    if (cursorHidden_) HideCursor();
  } else {
    ++cursorRow_;
  }
}

void Window::SetCursor(int row, int column) {
  cursorRow_ = static_cast<int16_t>(row);
  cursorColumn_ = static_cast<int16_t>(column);
  screen_.SetPosition(rect_->Top + row, rect_->Left + column);
}

void Window::MoveCursor(int row, int column) {
  cursorRow_ = static_cast<int16_t>(row);
  cursorColumn_ = static_cast<int16_t>(column);
  ShowCursor();
}

void Window::ShowCursor() {
  screen_.SetPosition(rect_->Top + cursorRow_, rect_->Left + cursorColumn_);
  screen_.UpdateCursor();
  cursorHidden_ = false;
}

void Window::HideCursor() {
  // Row ScreenRows lies just below the last row, which takes the cursor off the screen; cursorRow_
  // and cursorColumn_ keep their place for ShowCursor.
  screen_.SetPosition(ScreenRows, 0);
  screen_.UpdateCursor();
  cursorHidden_ = true;
}

void Window::Blank(int row, int fromColumn, int toColumn) {
  for (int c = fromColumn; c <= toColumn; ++c)
    screen_.WriteCell(rect_->Top + row, rect_->Left + c, Cell{' ', current_});
}

void Window::Clear() {
  SetCursor(0, 0);
  ClearToEnd();
}

void Window::ClearToEndOfLine() {
  Blank(cursorRow_, cursorColumn_, rect_->ColumnsLess1);
}

void Window::ClearToEnd() {
  ClearToEndOfLine();
  for (int r = cursorRow_ + 1; r <= rect_->RowsLess1; ++r) Blank(r, 0, rect_->ColumnsLess1);
}

void Window::InvertRow(int row) {
  SetCursor(row, 0);
  uint8_t a = screen_.ReadCell(rect_->Top + row, rect_->Left).Attr;
  // Only three foreground bits move up, so 0x02 and 0x20 swap back and forth, but 0x0E gives 0x60
  // and then 0x06.
  uint8_t inverted = static_cast<uint8_t>(((a & 0x07) << 4) + (a >> 4));
  for (int c = 0; c <= rect_->ColumnsLess1; ++c) {
    Cell cell = screen_.ReadCell(rect_->Top + row, rect_->Left + c);
    cell.Attr = inverted;
    screen_.WriteCell(rect_->Top + row, rect_->Left + c, cell);
  }
}

}  // namespace vx
