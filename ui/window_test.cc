// Screen windows: writing at the window cursor (wrap, tab, backspace,
// scrolling), frames and titles, row inversion, and the cells under the
// window saved when it is made and put back when it is destroyed.
#include "ui/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/keyboards.h"
#include "ui/console.h"

namespace vx {
namespace {

// Checks windows by what they leave on a screen model. Apart from the colour packing, the tests
// make a window on a new screen, drive it through its public methods and read back screen cells,
// the window cursor and the hardware cursor. Expected positions are screen coordinates: the
// window's origin, plus one each way when it has a frame, plus the position inside it. Where
// something must stay untouched or be put back, the screen first gets a pattern of letters or a
// snapshot to compare with.
TEST(Window, MakeColoursPacksBackgroundAndForeground) {
  struct {
    int Style, Fore, Back, High;
    ColourSet Want;
  } cases[] = {
      {4, 14, 0, 15, {4, 0x0E, 0x0F}},
      {1, 12, 8, 15, {1, 0x8C, 0x8F}},
      {1, 0, 7, 15, {1, 0x70, 0x7F}},
      {0, 7, 0, 15, {0, 0x07, 0x0F}},
  };
  for (auto& c : cases) {
    ColourSet got = MakeColours(c.Style, c.Fore, c.Back, c.High);
    EXPECT_EQ(got.FrameStyle, c.Want.FrameStyle);
    EXPECT_EQ(got.Normal, c.Want.Normal) << c.Fore << "," << c.Back;
    EXPECT_EQ(got.Highlight, c.Want.Highlight);
  }
}

// Each case starts a 5 x 80 unframed window at (2, 0) with its cursor at
// (Row, Column), puts the characters and checks the cursor and what the
// characters wrote.
TEST(Window, PutCharMovesTheCursorAsEachCharacterAsks) {
  struct Case {
    const char* Name;
    int Row, Column;
    std::string Chars;
    // The cursor wanted after the last character, in window coordinates; the checks add the
    // window's top row, 2, to get screen rows.
    int WantRow, WantColumn;
    std::string WantRowText;  // row Row from column 0, when not empty
  } cases[] = {
      {"plain", 0, 0, "ab", 0, 2, "ab  "},
      {"tab from 5", 1, 5, "\t", 1, 8, ""},
      {"tab from 8", 1, 8, "\t", 1, 16, ""},
      {"tab from 76 wraps", 1, 76, "\t", 2, 0, ""},
      {"backspace at 0", 1, 0, "\b", 1, 0, ""},
      {"backspace erases nothing", 0, 0, "ab\bc", 0, 2, "ac  "},
      {"carriage return and bell write nothing", 0, 0, "a\r\x07z", 0, 2, "az  "},
      {"line feed", 0, 3, "\n", 1, 0, ""},
      {"last column wraps", 0, 79, "x", 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TextScreen screen;
    Window w(screen, 2, 0, 5, 80, MakeColours(0, 7, 0, 15));
    w.Open();
    w.SetCursor(c.Row, c.Column);
    for (char ch : c.Chars) w.PutChar(static_cast<uint8_t>(ch));
    EXPECT_EQ(w.CursorRow(), c.WantRow);
    EXPECT_EQ(w.CursorColumn(), c.WantColumn);
    // The display position follows the window cursor, except after a
    // printable character that did not wrap: it stays on that character.
    bool stays = static_cast<uint8_t>(c.Chars.back()) >= 0x20 && c.WantColumn != 0;
    EXPECT_EQ(screen.Row(), 2 + c.WantRow);
    EXPECT_EQ(screen.Column(), stays ? c.WantColumn - 1 : c.WantColumn);
    // PutChar sets the display position without UpdateCursor, so a new screen's hardware cursor
    // stays on row 0.
    EXPECT_EQ(screen.CursorRow(), 0);  // the hardware cursor never moves
    if (!c.WantRowText.empty()) {
      EXPECT_EQ(ScreenText(screen, 2 + c.Row, 0, static_cast<int>(c.WantRowText.size())),
                c.WantRowText);
    }
  }
}

TEST(Window, FillingTheLastInteriorRowScrollsTheInteriorOnce) {
  TextScreen screen;
  FillScreenPattern(screen, 0x1F);
  // The frame takes one cell on each side, so 4 x 18 at (5, 10) leaves an interior of 2 x 16 whose
  // first cell is (6, 11).
  Window w(screen, 5, 10, 4, 18, MakeColours(1, 0, 7, 15));
  w.Open();
  ASSERT_EQ(w.Rows(), 2);
  ASSERT_EQ(w.Columns(), 16);
  w.Print("top");
  w.SetCursor(1, 0);
  // The sixteenth character fills column 15 of the bottom row and wraps, which scrolls at once:
  // "top" is lost, the digits move up to screen row 6 and row 7 turns blank.
  w.Print("0123456789abcdef");
  EXPECT_EQ(ScreenText(screen, 6, 11, 16), "0123456789abcdef");
  EXPECT_EQ(ScreenText(screen, 7, 11, 16), std::string(16, ' '));
  // The row that scrolls in takes the window's current attribute, black on light grey, not the
  // 0x1F of the pattern below.
  EXPECT_EQ(screen.ReadCell(7, 11).Attr, 0x70);
  EXPECT_EQ(w.CursorRow(), 1);
  EXPECT_EQ(w.CursorColumn(), 0);
  // The frame and the screen beside the window are untouched.
  EXPECT_EQ(screen.ReadCell(6, 10).Char, 0xB3);
  EXPECT_EQ(screen.ReadCell(6, 27).Char, 0xB3);
  // Column 28 is the first one right of the frame (10 + 18), so it must still hold the pattern
  // letter: (42 + 28) % 26 = 18, an S.
  EXPECT_EQ(screen.ReadCell(6, 28).Char, 'A' + (6 * 7 + 28) % 26);

  // Text longer than the interior wraps from row to row and keeps scrolling.
  w.Clear();
  // 36 characters make rows of 16, 16 and 4. Completing the second row scrolls the first one away,
  // and the last four start the bottom row.
  w.Print("0123456789abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(ScreenText(screen, 6, 11, 16), "ghijklmnopqrstuv");
  EXPECT_EQ(ScreenText(screen, 7, 11, 16), "wxyz            ");
}

TEST(Window, FramesOfEachStyle) {
  struct {
    int Style;
    uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Vertical, Horizontal;
  } cases[] = {
      {1, 0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},
      {2, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
      {3, 0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xCD},
      {4, 0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xC4},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Style);
    TextScreen screen;
    // 5 rows and 10 columns from (3, 4) put the corners on rows 3 and 7 and columns 4 and 13.
    // Yellow on blue packs to 0x1E.
    Window w(screen, 3, 4, 5, 10, MakeColours(c.Style, 14, 1, 15));
    w.Open();
    EXPECT_EQ(screen.ReadCell(3, 4), (Cell{c.TopLeft, 0x1E}));
    EXPECT_EQ(screen.ReadCell(3, 13).Char, c.TopRight);
    EXPECT_EQ(screen.ReadCell(7, 4).Char, c.BottomLeft);
    EXPECT_EQ(screen.ReadCell(7, 13).Char, c.BottomRight);
    EXPECT_EQ(screen.ReadCell(5, 4).Char, c.Vertical);
    EXPECT_EQ(screen.ReadCell(5, 13).Char, c.Vertical);
    EXPECT_EQ(screen.ReadCell(3, 8).Char, c.Horizontal);
    EXPECT_EQ(screen.ReadCell(7, 8).Char, c.Horizontal);
    EXPECT_EQ(w.Rows(), 3);
    EXPECT_EQ(w.Columns(), 8);
    EXPECT_EQ(w.Rect().Top, 4);
    EXPECT_EQ(w.Rect().Left, 5);
  }
}

TEST(Window, StyleZeroDrawsNoFrameKeepsItsRectangleAndTakesNoTitle) {
  TextScreen screen;
  ColourSet noFrame = MakeColours(0, 14, 0, 15);
  Window plain(screen, 2, 5, 3, 10, noFrame);
  plain.Open();
  // Without a frame there is no line to carry a title, so SetTitle returns before it writes, and
  // row 0 must still be blank.
  plain.SetTitle("Title");
  EXPECT_EQ(plain.Rows(), 3);
  EXPECT_EQ(plain.Columns(), 10);
  EXPECT_EQ(ScreenText(screen, 2, 5, 10), std::string(10, ' '));
  plain.PrintCentred(0, "ab");
  EXPECT_EQ(ScreenText(screen, 2, 5, 10), "    ab    ");
}

TEST(Window, TitlesAndCentredTexts) {
  TextScreen screen;
  Window w(screen, 0, 0, 5, 40, MakeColours(1, 12, 8, 15));
  w.Open();
  w.SetTitle("Baud Rate");
  // 38 interior columns: (38 - 9) / 2 = 14, one in from the frame.
  EXPECT_EQ(ScreenText(screen, 0, 14, 11),
            "\xC4"
            "Baud Rate\xC4");
  // Column 15 is the interior's left column, 1, plus the centred offset 14, so this is the title's
  // first letter; it has the window's normal attribute.
  EXPECT_EQ(screen.ReadCell(0, 15).Attr, 0x8C);
  EXPECT_EQ(w.CursorRow(), 0);
  EXPECT_EQ(w.CursorColumn(), 0);

  struct {
    std::string Text;
    // Offsets in the 38 interior columns: 13 characters start at 25 / 2 = 12, 2 characters at 18,
    // and a text of exactly 38 at 0. The added 1 is the frame.
    int Column;  // screen column of the first character
  } centred[] = {{"General error", 1 + 12}, {"ab", 1 + 18}, {std::string(38, 'x'), 1}};
  for (auto& c : centred) {
    w.Clear();
    w.PrintCentred(1, c.Text.c_str());
    EXPECT_EQ(ScreenText(screen, 2, c.Column, static_cast<int>(c.Text.size())), c.Text);
  }
  // Wider than the window: starts at its left edge and wraps inside it.
  w.Clear();
  // 40 characters would centre at -1 and are held at 0, so the frame cell on the left survives and
  // the last two go on to the next row.
  w.PrintCentred(1, (std::string(38, 'y') + "zz").c_str());
  EXPECT_EQ(screen.ReadCell(2, 0).Char, 0xB3);
  EXPECT_EQ(ScreenText(screen, 2, 1, 38), std::string(38, 'y'));
  EXPECT_EQ(ScreenText(screen, 3, 1, 3), "zz ");
}

TEST(Window, InvertRowSwapsTheFirstCellsColoursAcrossTheRow) {
  struct {
    // The whole background nibble becomes the foreground, but only the low three foreground bits
    // become the background: 0x8C gives 0x48, and 0x0E gives 0x60, its bright bit lost.
    uint8_t From, To;
  } cases[] = {{0x70, 0x07}, {0x07, 0x70}, {0x0E, 0x60}, {0x60, 0x06}, {0x8C, 0x48}, {0x1F, 0x71}};
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.From));
    TextScreen screen;
    Window w(screen, 4, 2, 3, 12, MakeColours(0, 7, 0, 15));
    w.Open();
    w.SetCursor(1, 0);
    w.Print("hello");
    // Only the first cell's attribute counts; the rest of the row follows it.
    screen.WriteCell(5, 2, Cell{'h', c.From});
    // A cell with another attribute in the same row shows that InvertRow does not invert cell by
    // cell; this one has to end up like the rest.
    screen.WriteCell(5, 9, Cell{' ', 0x4F});
    w.InvertRow(1);
    for (int col = 2; col < 14; ++col) EXPECT_EQ(screen.ReadCell(5, col).Attr, c.To) << col;
    // Columns 1 and 14 sit just outside the 12 columns from 2, so they catch a loop running one
    // cell too far on either side.
    EXPECT_EQ(screen.ReadCell(5, 1).Attr, 0x07);
    EXPECT_EQ(screen.ReadCell(5, 14).Attr, 0x07);
    EXPECT_EQ(ScreenText(screen, 5, 2, 6), "hello ");
    EXPECT_EQ(w.CursorRow(), 1);
    EXPECT_EQ(w.CursorColumn(), 0);
  }
}

TEST(Window, MakingBlanksAndDestroyingRestoresTheWholeOuterRectangleAndCursor) {
  // The ways a window can end. In the first three the destructor still runs after Destroy and must
  // change nothing more.
  enum Path { OpenDestroy, CloseThenDestroy, NeverOpened, Destructor };
  for (Path path : {OpenDestroy, CloseThenDestroy, NeverOpened, Destructor}) {
    SCOPED_TRACE(path);
    TextScreen screen;
    FillScreenPattern(screen, 0x1F);
    // A cursor position inside the area the window will cover, so that restoring it cannot be
    // mistaken for leaving it alone.
    screen.SetPosition(20, 33);
    screen.UpdateCursor();
    TextScreen::Grid before = screen.Cells();
    {
      Window w(screen, 18, 19, 5, 40, MakeColours(1, 12, 8, 15));
      // Made: the area is blank already, before any Open.
      EXPECT_EQ(ScreenText(screen, 18, 19, 40), std::string(40, ' '));
      // Row 22, column 58 is the bottom right corner of the outer rectangle (18 + 4, 19 + 39),
      // which shows that blanking reaches the last cell.
      EXPECT_EQ(screen.ReadCell(22, 58).Attr, 0x8C);
      EXPECT_EQ(screen.ReadCell(17, 19).Char, before[17][19].Char);
      if (path != NeverOpened) {
        w.Open();
        w.SetTitle("T");
        w.PrintCentred(1, "Disk error");
        w.HideCursor();
        EXPECT_FALSE(screen.CursorVisible());
      }
      if (path == CloseThenDestroy) {
        w.Close();
        EXPECT_EQ(screen.ReadCell(18, 19).Char, 0xDA);  // the frame stays
        // Interior row 1 is screen row 20, where the text stood before Close cleared it.
        EXPECT_EQ(ScreenText(screen, 20, 20, 38), std::string(38, ' '));
      }
      if (path != Destructor) w.Destroy();
      if (path != Destructor) w.Destroy();  // a second Destroy restores nothing
    }
    EXPECT_EQ(screen.Cells(), before);
    EXPECT_EQ(screen.CursorRow(), 20);
    EXPECT_EQ(screen.CursorColumn(), 33);
  }
}

TEST(Window, NestedWindowsRestoreInReverseOrder) {
  TextScreen screen;
  FillScreenPattern(screen, 0x1F);
  TextScreen::Grid before = screen.Cells();
  Window outer(screen, 0, 0, 25, 80, MakeColours(0, 7, 0, 15));
  // Printing works before Open, since construction has already set the colours and cleared the
  // area, and with no frame the rectangle would not change.
  outer.Print("outer text");
  TextScreen::Grid withOuter = screen.Cells();
  {
    Window inner(screen, 12, 30, 4, 20, MakeColours(1, 0, 7, 15));
    inner.Open();
    inner.Print("Printing...");
  }
  // The inner window puts back the outer window's text and not the pattern, because it saved the
  // screen as it was when it was made.
  EXPECT_EQ(screen.Cells(), withOuter);
  outer.Destroy();
  EXPECT_EQ(screen.Cells(), before);
}

TEST(Window, AWindowPassedOverByAnAbortKeepsItsCellsOnScreen) {
  TextScreen screen;
  try {
    Window box(screen, 18, 19, 5, 40, MakeColours(1, 12, 8, 15));
    box.Open();
    box.PrintCentred(1, "User abonded");
    // The throw runs the destructor with one exception more in flight than at construction, so it
    // takes the Abandon branch. The checks have to wait until the box is gone.
    throw AbortToMainLoopSignal{};
  } catch (const AbortToMainLoopSignal&) {
  }
  EXPECT_EQ(screen.ReadCell(18, 19).Char, 0xDA);
  EXPECT_EQ(ScreenText(screen, 20, 33, 12), "User abonded");
}

TEST(Window, CursorOperations) {
  TextScreen screen;
  Window w(screen, 10, 30, 4, 18, MakeColours(1, 0, 7, 15));
  w.Open();
  w.MoveCursor(1, 5);
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(screen.CursorColumn(), 36);
  EXPECT_FALSE(w.CursorHidden());
  w.HideCursor();
  // Row 25 is one below the last screen row, where HideCursor parks the hardware cursor.
  // ShowCursor then returns to row 12 from the window's own cursor.
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_TRUE(w.CursorHidden());
  w.ShowCursor();
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_FALSE(w.CursorHidden());
  // ClearToEndOfLine and ClearToEnd blank from the cursor without moving it.
  w.SetCursor(0, 0);
  // 26 letters put 16 on the first row and 10 on the second without filling it, so nothing scrolls
  // and "qrs" begins screen row 12.
  w.Print("abcdefghijklmnopqrstuvwxyz");
  w.SetCursor(0, 4);
  w.ClearToEndOfLine();
  EXPECT_EQ(ScreenText(screen, 11, 31, 16), "abcd            ");
  EXPECT_EQ(ScreenText(screen, 12, 31, 3), "qrs");
  w.SetCursor(0, 2);
  w.ClearToEnd();
  EXPECT_EQ(ScreenText(screen, 11, 31, 3), "ab ");
  EXPECT_EQ(ScreenText(screen, 12, 31, 16), std::string(16, ' '));
  EXPECT_EQ(w.CursorColumn(), 2);
  // The highlight attribute is used until UseNormal.
  w.UseHighlight();
  w.Print("H");
  w.UseNormal();
  w.Print("n");
  // The cursor was left at column 2, so H is at 31 + 2 = 33 in the highlight attribute and n
  // follows it in the normal one.
  EXPECT_EQ(screen.ReadCell(11, 33).Attr, 0x7F);
  EXPECT_EQ(screen.ReadCell(11, 34).Attr, 0x70);
}

}  // namespace
}  // namespace vx
