// The readings browser beside the file summary, and the jump to a record.
//
// The body shows up to 24 record lines from the view's current record on,
// and after a redraw the view's cursor stands on the record of the last line
// shown, which is highlighted. The highlight is Window::InvertRow, which on
// the green body toggles: it is taken off the old row before every move and
// put on the new row after it.
#include <algorithm>
#include <cstring>
#include <memory>

#include "data/data_set.h"
#include "shell/shell.h"
#include "ui/edit_line.h"
#include "ui/item_list.h"
#include "ui/menu_bar.h"
#include "ui/window.h"
#include "view/record_line.h"
#include "view/view.h"

namespace vx {
namespace {

constexpr int BodyRows = 24;
constexpr int LastRow = BodyRows - 1;
constexpr int BrowserLeft = 31;
constexpr int BrowserColumns = 49;
constexpr int PageLines = 20;
constexpr int CursorColumn = 5;
constexpr int JumpDigits = 5;
constexpr int HeaderColumn[4] = {22, 29, 36, 43};

// The browser's menu: each item hands its loop state back, but Jump, which
// stays here. G opens the chart.
constexpr uint16_t JumpChoice = 0x100;
constexpr MenuItem BrowserItems[] = {{"Load", BrowseResult::Load},   {"Read", BrowseResult::Read},
                                     {"Save", BrowseResult::Export}, {"Jump", JumpChoice},
                                     {"Print", BrowseResult::Print}, {"Quit", BrowseResult::Menu}};
constexpr MenuBar BrowserMenu(BrowserItems, {.PassNavigationKeys = true, .PassedKeys = "Gg"});

// The number typed at the jump. EnterNumber holds its value within 16
// signed bits, short of the records above 32767 a data set may hold, so the
// field is read here: the leading digits after an optional sign, held below
// a million (beyond every record); NoNumber after Esc.
int32_t EnterRecordNumber(Shell& app, Window& entry) {
  entry.SetCursor(1, 1);
  if (entry.Rows() > 1) entry.ClearToEnd();
  char text[JumpDigits + 1] = {};
  if (EditLine(app, "Jump to reading...", JumpDigits, text, 1, entry) == 0) return NoNumber;
  const char* p = text;
  bool negative = *p == '-';
  if (negative) ++p;
  int32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = std::min(value * 10 + (*p - '0'), 999999);
  return negative ? -value : value;
}

class Browser {
 public:
  Browser(Shell& app, DataSet& data)
      : app_(app),
        data_(data),
        view_(data.MakeView()),
        header_(app_.Screen, 0, BrowserLeft, 1, BrowserColumns, MakeColours(0, 7, 0, 15)),
        body_(app_.Screen, 1, BrowserLeft, BodyRows, BrowserColumns, MakeColours(0, 2, 0, 15)) {
    header_.Open();
    header_.SetCursor(0, 0);
    header_.Print("Rec.#  Date   Time   ");
    static const char* const Labels[4] = {"Chan1", "Chan2", "Chan3", "Chan4"};
    for (int c = 0; c < 4; ++c) {
      if (view_->ChannelType[c] == 0) continue;
      header_.SetCursor(0, HeaderColumn[c]);
      header_.Print(Labels[c]);
    }
    body_.Open();
  }

  uint16_t Run() {
    Redraw();
    for (;;) {
      uint16_t choice = RunMenuBar(app_, BrowserMenu, 21, 6);
      switch (choice) {
        case BrowseResult::Load:
        case BrowseResult::Read:
        case BrowseResult::Export:
        case BrowseResult::Print:
        case BrowseResult::Menu:  // Quit, Esc or Q
          return choice;
        case JumpChoice:
          JumpToReading(app_, *view_);
          Redraw();
          break;
        case Keys::Home:
          view_->Rewind();
          Redraw();
          break;
        case Keys::End: {
          uint16_t n = view_->RecordCount;
          SeekRecordAtItsTime(*view_, n > BodyRows ? static_cast<uint16_t>(n - LastRow) : 1);
          Redraw();
          break;
        }
        case 'G':
        case 'g':
          ShowRecord(ShowChart(app_, data_, view_->RecordNumber()));
          break;
        case Keys::Up:
          LineUp();
          break;
        case Keys::Down:
          LineDown();
          break;
        case Keys::PgUp:
          for (int i = 0; i < PageLines; ++i) LineUp();
          break;
        case Keys::PgDn:
          for (int i = 0; i < PageLines; ++i) LineDown();
          break;
        default:
          break;
      }
      body_.MoveCursor(row_, CursorColumn);
    }
  }

 private:
  // The line is put together first and then written cell by cell, clipped
  // to the body's width: a value text wider than six columns (FormatValue
  // widens rather than cuts) must not wrap onto the next row, nor scroll the
  // body when it is written on the last one.
  void WriteLine(int row) {
    char line[RecordLineColumns];
    MakeRecordLine(*view_, line);
    const CellRect at = body_.Rect().Cells();
    for (int column = 0; column < BrowserColumns; ++column)
      app_.Screen.WriteCell(at.Top + row, at.Left + column,
                            Cell{static_cast<uint8_t>(line[column]), body_.CurrentAttribute()});
    body_.SetCursor(row, 0);
  }

  void Redraw() {
    body_.Clear();
    int row = 0;
    for (;;) {
      WriteLine(row);
      if (!view_->StepForward(1)) break;
      if (row == LastRow) {
        view_->StepBack(1);
        break;
      }
      ++row;
    }
    row_ = row;
    body_.MoveCursor(row_, CursorColumn);
    body_.InvertRow(row_);
  }

  // The record on the bottom line, as the jump places it; a record among
  // the first 23, which the jump cannot put there, gets the highlight where
  // it stands.
  void ShowRecord(uint16_t record) {
    PlaceOnBottomLine(*view_, record);
    Redraw();
    for (int i = 0; i < LastRow && view_->RecordNumber() > record; ++i) LineUp();
  }

  void LineDown() {
    if (!view_->StepForward(1)) return;
    body_.InvertRow(row_);
    if (row_ < LastRow) {
      ++row_;
    } else {
      ScrollWindowLine(body_, 0);
      WriteLine(row_);
    }
    body_.InvertRow(row_);
  }

  void LineUp() {
    if (view_->RecordNumber() <= 1 || !view_->StepBack(1)) return;
    body_.InvertRow(row_);
    if (row_ == 0) {
      ScrollWindowLine(body_, 1);
      WriteLine(row_);
    } else {
      --row_;
    }
    body_.InvertRow(row_);
  }

  Shell& app_;
  DataSet& data_;
  std::unique_ptr<DataSet> view_;
  // Made in this order and destroyed in the reverse one, each putting back
  // what was under it.
  Window header_;
  Window body_;
  int row_ = 0;
};

}  // namespace

uint16_t BrowseReadings(Shell& app, DataSet& data) {
  // With nothing to show the windows would only flash; the screen ends as
  // it was either way.
  if (data.RecordCount == 0) return BrowseResult::Quit;
  Browser browser(app, data);
  return browser.Run();
}

void JumpToReading(Shell& app, DataSet& view) {
  Window entry(app.Screen, 19, 41, 3, 27, MakeColours(1, 0, 7, 15));
  entry.Open();
  int32_t n = EnterRecordNumber(app, entry);
  if (n < 1) {
    app.Beep();
    view.Rewind();
  } else if (n > view.RecordCount) {
    app.Beep();
    view.SeekLast();
  } else {
    PlaceOnBottomLine(view, static_cast<uint16_t>(n));
  }
}

}  // namespace vx
