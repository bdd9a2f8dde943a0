// Entry fields: the editing keys on the stored text and on the screen, the
// length and mode filters, Esc restoring, long texts kept on their row, and
// the numeric field's conversion.
#include "ui/edit_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testkit/keyboards.h"
#include "ui/window.h"

namespace vx {
namespace {

// Row and column are screen positions, not interior ones: in the FieldRig window interior column 7
// is screen column 8. Attributes are dropped.
std::string Text(const TextScreen& s, int row, int column, int length) {
  std::string t;
  for (int c = column; c < column + length; ++c) t += static_cast<char>(s.ReadCell(row, c).Char);
  return t;
}

// For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased.
std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A framed window at row 10, column 0, 3 x 50: interior row 0 is screen row
// 11 from column 1, 48 columns wide.
struct FieldRig {
  // The order of the members matters: console and window are built from screen and keys, which
  // must therefore be constructed before them and destroyed after them.
  TextScreen screen;
  ScriptedKeyboard keys;
  Console console{screen, keys};
  Window window{screen, 10, 0, 3, 50, MakeColours(1, 0, 7, 15)};
  FieldRig() { window.Open(); }
  std::string Row() { return Trimmed(Text(screen, 11, 1, 48)); }
  int CaretColumn() { return screen.CursorColumn() - 1; }  // interior column
};

const uint16_t Bs = Keys::Backspace, Lt = Keys::Left, Rt = Keys::Right;

// Each case gets a new rig, and Enter is pushed after its keys. For "ac" with Left and 'b', the
// caret goes from 2 to 1, the insertion gives "abc" and the caret ends at 2.
TEST(EditLine, EditingKeysChangeTextAndScreenInStep) {
  struct Case {
    const char* Name;
    const char* Initial;
    int MaxLength, Mode;
    std::vector<uint16_t> Keys;  // Enter is added
    const char* Want;            // text after Enter, and what the field shows
    int Caret;                   // index of the caret when Enter was read
  } cases[] = {
      {"append then backspace blanks the last", "", 8, 0, {'a', 'b', 'c', Bs}, "ab", 2},
      {"backspace in the middle closes the gap", "abc", 8, 0, {Lt, Bs}, "ac", 1},
      {"backspace at the start does nothing", "abc", 8, 0, {Lt, Lt, Lt, Bs}, "abc", 0},
      {"maxLength refuses, backspace frees a place",
       "",
       3,
       0,
       {'a', 'b', 'c', 'd', Bs, 'x'},
       "abx",
       3},
      {"typing inside the text inserts at the caret", "ac", 8, 0, {Lt, 'b'}, "abc", 2},
      {"insert inside a full text is refused", "abc", 3, 0, {Lt, 'x'}, "abc", 2},
      {"a text longer than maxLength takes nothing", "abcdef", 4, 0, {'x'}, "abcdef", 6},
      {"right stops just past the last character", "abc", 8, 0, {Lt, Rt, Rt, Rt}, "abc", 3},
      {"after left, right and right append", "ABCD", 8, 0, {Lt, Rt, Rt, 'E'}, "ABCDE", 5},
      {"right on an empty text does nothing", "", 8, 0, {Rt}, "", 0},
      {"left at the start does nothing", "ab", 8, 0, {Lt, Lt, Lt}, "ab", 0},
      {"home inserts at the start", "bc", 8, 0, {Keys::Home, 'a'}, "abc", 1},
      {"end appends after home", "ab", 8, 0, {Keys::Home, Keys::End, 'c'}, "abc", 3},
      {"home and end on an empty text", "", 8, 0, {Keys::End, Keys::Home, 'a'}, "a", 1},
      {"extended keys are ignored", "ab", 8, 0, {Keys::F1, Keys::Del, Keys::Up}, "ab", 2},
      {"mode 1 takes digits and minus anywhere",
       "",
       8,
       1,
       {'1', 'a', '.', ' ', '-', '2', '-'},
       "1-2-",
       4},
      {"mode 0 takes blanks and punctuation", "", 8, 0, {'a', ' ', '.', '*'}, "a .*", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FieldRig rig;
    for (uint16_t k : c.Keys) rig.keys.Push(k);
    rig.keys.Push(Keys::Enter);
    char text[16] = {};
    std::snprintf(text, sizeof text, "%s", c.Initial);
    EXPECT_EQ(EditLine(rig.console, "Name? ", c.MaxLength, text, c.Mode, rig.window), 1);
    EXPECT_STREQ(text, c.Want);
    // The expected row starts with a blank because the prompt begins in interior column 1. Both
    // sides are trimmed, so an empty text compares as " Name?".
    EXPECT_EQ(rig.Row(), Trimmed(std::string(" Name? ") + c.Want));
    // The text starts at interior column 7, one blank column plus the six characters of the
    // prompt. Enter does not move the cursor, so it still stands where the last edit left it.
    EXPECT_EQ(rig.CaretColumn() - 7, c.Caret);
    EXPECT_EQ(rig.keys.Remaining(), 0u);
  }
}

// Mode 0 accepts the codes 9 and 1 as text. Each takes one cell, so the b stays in the third
// column of the field.
TEST(EditLine, ControlCharactersAreStoredAndShownAsBlanks) {
  FieldRig rig;
  rig.keys.Type("a\tb\x01");
  rig.keys.Push({Keys::Enter});
  char text[9] = {};
  EXPECT_EQ(EditLine(rig.console, "Name? ", 8, text, 0, rig.window), 1);
  EXPECT_STREQ(text, "a\tb\x01");
  EXPECT_EQ(Text(rig.screen, 11, 8, 5), "a b  ");
  // Four stored characters put the caret four columns past the start at 7, the control characters
  // counting like the others.
  EXPECT_EQ(rig.CaretColumn(), 7 + 4);
}

TEST(EditLine, EscRestoresTheTextExactlyAndReturnsZero) {
  FieldRig rig;
  // Switched on beforehand so that the normal attribute 0x70 checked at the end can only come from
  // EditLine.
  rig.window.UseHighlight();
  // The keys turn "log1" into "lo", move the caret between the two letters and give "lzzzo". That
  // is longer than the original, so restoring must put back the terminator as well as the four
  // characters.
  rig.keys.Push({Bs, Bs, Lt, 'z', 'z', 'z', Keys::Esc});
  char text[9] = "log1";
  EXPECT_EQ(EditLine(rig.console, "Name for file? ", 8, text, 0, rig.window), 0);
  EXPECT_STREQ(text, "log1");
  EXPECT_EQ(rig.window.CurrentAttribute(), 0x70);
}

TEST(EditLine, PromptReplacesWhatTheRowHeld) {
  FieldRig rig;
  rig.window.SetCursor(0, 1);
  rig.window.Print("old text that is longer than the new row");
  rig.keys.Push(Keys::Enter);
  char text[9] = "LOG";
  // Set after the old text was printed, so the 0x7F found in the L of LOG shows that the field
  // wrote that cell itself.
  rig.window.UseHighlight();
  EditLine(rig.console, "Name? ", 8, text, 0, rig.window);
  EXPECT_EQ(rig.Row(), " Name? LOG");
  EXPECT_EQ(rig.screen.ReadCell(11, 8).Attr, 0x7F);  // written in the current attribute
  EXPECT_EQ(rig.window.CurrentAttribute(), 0x70);    // normal again after Enter
  EXPECT_TRUE(rig.screen.CursorVisible());
}

// The directory field: 15 prompt characters and up to 24 of text in a
// 38-column interior. The text that does not fit is shown through a window
// that follows the caret; the row never wraps or scrolls away.
TEST(EditLine, LongTextStaysOnItsRowAndFollowsTheCaret) {
  TextScreen screen;
  ScriptedKeyboard keys;
  Console console{screen, keys};
  Window window{screen, 21, 20, 3, 40, MakeColours(1, 0, 7, 15)};
  window.Open();
  // The frame row under the field, kept for comparison at the end: a text that wrapped or scrolled
  // would change it.
  const std::string bottom = Text(screen, 23, 20, 40);
  std::vector<std::string> rows;
  // Takes a picture of the field each time a key is asked for, before handing the key over.
  // rows[0] is thus the opening state, and rows[n] the state after n keys.
  struct Recorder : ScriptedKeyboard {
    Recorder(TextScreen& s, std::vector<std::string>& r) : s_(s), r_(r) {}
    uint16_t ReadKey() override {
      r_.push_back(Text(s_, 22, 21, 38) + "|" + std::to_string(s_.CursorColumn() - 21));
      return ScriptedKeyboard::ReadKey();
    }
    TextScreen& s_;
    std::vector<std::string>& r_;
  } recorder(screen, rows);
  // Draws on the same screen as the window but reads through the recorder.
  Console watched{screen, recorder};
  recorder.Type("XY");
  // More than the 23 characters of the text, so the surplus presses also check that the caret
  // stops at the start.
  for (int i = 0; i < 30; ++i) recorder.Push(Lt);
  recorder.Push(Keys::Enter);

  // The text begins at column 1 + 15 = 16 of 38, which leaves 22 cells: 21 characters and the
  // caret in column 37.
  char text[80] = "C:\\ABCDEFGHIJKLMNOPQR";  // 21 characters and the caret fill the row
  EXPECT_EQ(EditLine(watched, "New drive/dir: ", 24, text, 0, window), 1);
  EXPECT_STREQ(text, "C:\\ABCDEFGHIJKLMNOPQRXY");
  // Two letters, 30 Lefts and Enter make 33 reads.
  ASSERT_EQ(rows.size(), 33u);
  const std::string prompt = " New drive/dir: ";
  EXPECT_EQ(rows[0], prompt + "C:\\ABCDEFGHIJKLMNOPQR |37");
  // After XY the view has moved on by two.
  EXPECT_EQ(rows[2], prompt + "\\ABCDEFGHIJKLMNOPQRXY |37");
  // Back at the start of the text, it is shown from its first character.
  EXPECT_EQ(rows.back(), prompt + "C:\\ABCDEFGHIJKLMNOPQRX|16");
  EXPECT_EQ(Text(screen, 23, 20, 40), bottom);
}

// The length limit of 5 acts before conversion: "123456" is stored as 12345, while "99999" fits
// and is held at 32767. Letters never enter the text, so "a7b." gives 7. Conversion skips one sign
// and stops at the next non-digit, which makes "--5" 0 and "12-3" 12. Backspace edits the initial
// value: 250 becomes 25, then 250 again with the typed 0.
TEST(EnterNumber, ConvertsTheTypedText) {
  struct Case {
    int16_t Initial;
    const char* Typed;
    uint16_t Last;
    int16_t Want;
  } cases[] = {
      {NoNumber, "", Keys::Enter, 0},
      {NoNumber, "", Keys::Esc, NoNumber},
      {NoNumber, "42", Keys::Esc, NoNumber},
      {NoNumber, "-", Keys::Enter, 0},
      {NoNumber, "12-3", Keys::Enter, 12},
      {NoNumber, "-45", Keys::Enter, -45},
      {NoNumber, "--5", Keys::Enter, 0},
      {NoNumber, "a7b.", Keys::Enter, 7},
      {NoNumber, "99999", Keys::Enter, 32767},
      {NoNumber, "123456", Keys::Enter, 12345},
      {250, "", Keys::Enter, 250},
      {250, "\b0", Keys::Enter, 250},
      {-7, "", Keys::Enter, -7},
      {-7, "\b", Keys::Enter, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Initial) + " then \"" + c.Typed + "\"");
    FieldRig rig;
    rig.keys.Type(c.Typed);
    rig.keys.Push(c.Last);
    EXPECT_EQ(EnterNumber(rig.console, "Jump to reading...", c.Initial, 5, rig.window), c.Want);
  }
}

TEST(EnterNumber, ShowsTheInitialValueAndLeavesTheFrameAlone) {
  FieldRig rig;
  const std::string bottom = Text(rig.screen, 12, 0, 50);
  rig.keys.Push(Keys::Enter);
  EnterNumber(rig.console, "Jump to reading...", -123, 5, rig.window);
  EXPECT_EQ(rig.Row(), " Jump to reading...-123");
  // Row 12 is the frame directly below the only interior row, where clearing from interior row 1
  // would land.
  EXPECT_EQ(Text(rig.screen, 12, 0, 50), bottom);
}

TEST(EnterNumber, BlanksTheRowsBelowTheFieldInATallerWindow) {
  TextScreen screen;
  ScriptedKeyboard keys{Keys::Enter};
  Console console{screen, keys};
  Window window{screen, 5, 5, 5, 30, MakeColours(1, 0, 7, 15)};
  window.Open();
  // The interior is screen rows 6 to 8 from column 6, so the two texts printed here stand on rows
  // 7 and 8, below the field.
  window.SetCursor(1, 1);
  window.Print("row one");
  window.SetCursor(2, 0);
  window.Print("row two");
  EnterNumber(console, "N? ", NoNumber, 5, window);
  EXPECT_EQ(Trimmed(Text(screen, 7, 6, 28)), "");
  EXPECT_EQ(Trimmed(Text(screen, 8, 6, 28)), "");
  EXPECT_EQ(Trimmed(Text(screen, 6, 6, 28)), " N?");
}

}  // namespace
}  // namespace vx
