// One-line entry fields; see edit_line.h.
//
// Typing with the caret inside the text inserts at the caret, and the screen
// always shows the stored text: the character at index i stands on column
// 1 + length(prompt) + i. A text that does not fit in the rest of the row is
// shown through a window onto it that follows the caret, instead of wrapping
// onto a row the field does not own.
#include "ui/edit_line.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/window.h"

namespace vx {
namespace {

class Field {
 public:
  Field(Console& console, Window& window, const char* prompt, int maxLength, char* text)
      : screen_(console.Screen), window_(window), text_(text), maxLength_(maxLength) {
    const int columns = window_.Columns();
    int promptLength = static_cast<int>(std::strlen(prompt));
    start_ = 1 + promptLength;
    if (start_ > columns - 1) start_ = columns - 1;
    width_ = columns - start_;
    if (width_ < 1) width_ = 1;

    window_.SetCursor(0, 1);
    window_.ClearToEndOfLine();
    for (int i = 0; i < promptLength && 1 + i < start_; ++i) Put(1 + i, prompt[i]);
    length_ = static_cast<int>(std::strlen(text_));
    caret_ = length_;
    Draw();
  }

  int Caret() const { return caret_; }
  int Length() const { return length_; }

  void ShowCaret() { window_.MoveCursor(0, start_ + caret_ - first_); }

  void Left() {
    if (caret_ > 0) --caret_;
    Draw();
  }
  // Right goes as far as just past the last character, where typing
  // appends; Home and End jump to the two ends.
  void Right() {
    if (caret_ < length_) ++caret_;
    Draw();
  }
  void Home() {
    caret_ = 0;
    Draw();
  }
  void End() {
    caret_ = length_;
    Draw();
  }
  void Backspace() {
    if (caret_ == 0) return;
    --caret_;
    std::memmove(text_ + caret_, text_ + caret_ + 1, static_cast<size_t>(length_ - caret_));
    --length_;
    Draw();
  }
  // The length test uses the real length, so a text that came in longer than
  // maxLength takes no more characters either.
  void Insert(uint8_t c) {
    if (length_ >= maxLength_) return;
    std::memmove(text_ + caret_ + 1, text_ + caret_, static_cast<size_t>(length_ - caret_ + 1));
    text_[caret_] = static_cast<char>(c);
    ++caret_;
    ++length_;
    Draw();
  }

 private:
  // Control characters are kept in the text but show as a blank cell, so the
  // characters after them stay on their columns.
  void Put(int column, char c) {
    uint8_t shown = static_cast<uint8_t>(c) < 0x20 ? ' ' : static_cast<uint8_t>(c);
    const ScreenRect& r = window_.Rect();
    screen_.WriteCell(r.Top, r.Left + column, Cell{shown, window_.CurrentAttribute()});
  }

  void Draw() {
    if (caret_ < first_) first_ = caret_;
    if (caret_ > first_ + width_ - 1) first_ = caret_ - (width_ - 1);
    for (int i = 0; i < width_; ++i) {
      int index = first_ + i;
      Put(start_ + i, index < length_ ? text_[index] : ' ');
    }
  }

  TextScreen& screen_;
  Window& window_;
  char* text_;
  int maxLength_;
  int start_ = 1;  // interior column of the first shown character
  int width_ = 1;  // columns for the text and the caret after it
  int first_ = 0;  // index of the first shown character
  int caret_ = 0;
  int length_ = 0;
};

bool Accepted(uint16_t key, int mode) {
  if (key == 0 || key > 0xFF) return false;
  if (mode == 1) return (key >= '0' && key <= '9') || key == '-';
  return true;
}

}  // namespace

int16_t EditLine(Console& console, const char* prompt, int maxLength, char* text, int mode,
                 Window& window) {
  const std::string kept(text);
  Field field(console, window, prompt, maxLength, text);
  for (;;) {
    field.ShowCaret();
    uint16_t key = console.GetKey();
    switch (key) {
      case Keys::Backspace:
        field.Backspace();
        break;
      case Keys::Left:
        field.Left();
        break;
      case Keys::Right:
        field.Right();
        break;
      case Keys::Home:
        field.Home();
        break;
      case Keys::End:
        field.End();
        break;
      case Keys::Enter:
        window.UseNormal();
        return 1;
      case Keys::Esc:
        std::memcpy(text, kept.c_str(), kept.size() + 1);
        window.UseNormal();
        return 0;
      default:
        if (Accepted(key, mode)) field.Insert(static_cast<uint8_t>(key));
        break;
    }
  }
}

int16_t EnterNumber(Console& console, const char* prompt, int16_t initial, int maxLength,
                    Window& window) {
  window.SetCursor(1, 1);
  // The rows below the field, when the window has any; ClearToEnd on row 1
  // of a one-row interior would blank the frame under it.
  if (window.Rows() > 1) window.ClearToEnd();

  char text[80] = {};
  if (maxLength > 79) maxLength = 79;
  if (initial != NoNumber) {
    std::string digits = std::to_string(initial);
    if (static_cast<int>(digits.size()) > maxLength) digits.resize(static_cast<size_t>(maxLength));
    std::memcpy(text, digits.c_str(), digits.size());
  }
  if (EditLine(console, prompt, maxLength, text, 1, window) == 0) return NoNumber;

  // Leading digits after an optional sign; a value beyond 16 bits is held at
  // the nearer end of the range, short of NoNumber, so it is never taken for
  // a cancelled entry.
  const char* p = text;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 32767) value = 32767;
  }
  return static_cast<int16_t>(negative ? -value : value);
}

}  // namespace vx
