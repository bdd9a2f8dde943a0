// Menu bars: the layout of the program's menus, the cursor on each item, and
// the keys that end or move the menu.
#include "ui/menu_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "testkit/keyboards.h"

namespace vx {
namespace {

// The items of comma-separated labels, each item's result its place from 1.
std::vector<MenuItem> Items(std::string_view labels) {
  std::vector<MenuItem> items;
  for (size_t start = 0; start <= labels.size();) {
    size_t end = std::min(labels.find(',', start), labels.size());
    items.push_back({labels.substr(start, end - start), static_cast<uint16_t>(items.size() + 1)});
    start = end + 1;
  }
  return items;
}

// A scripted keyboard that notes where the hardware cursor stood each time
// the menu asked for a key, and what the box showed at the first ask.
class WatchingKeyboard : public ScriptedKeyboard {
 public:
  WatchingKeyboard(TextScreen& screen, int row, int column)
      : screen_(screen), row_(row), column_(column) {}
  uint16_t ReadKey() override {
    if (Cursors.empty())
      for (int r = 0; r < 4; ++r) Box.push_back(ScreenText(screen_, row_ + r, column_, 18));
    Cursors.push_back({screen_.CursorRow() - row_ - 1, screen_.CursorColumn() - column_ - 1});
    return ScriptedKeyboard::ReadKey();
  }
  std::vector<std::string> Box;
  std::vector<std::pair<int, int>> Cursors;  // interior row and column

 private:
  TextScreen& screen_;
  int row_, column_;
};

struct MenuCase {
  const char* Items;
  int Row, Column;
  const char* Title;
  const char* Top;  // the top frame line, title included
  const char* Line1;
  const char* Line2;
  std::vector<int> Positions;  // 1..32 across the two lines
};

const std::string H(16, '\xC4');

const MenuCase ProgramMenus[] = {
    {"ReadLogger,Baud,LoadFile,Quit",
     10,
     30,
     "",
     "",
     "ReadLogger Baud ",
     "LoadFile Quit   ",
     {1, 12, 17, 26}},
    {"Text,Lotus-123,Directory,Quit",
     21,
     5,
     "",
     "",
     "Text Lotus-123  ",
     "Directory Quit  ",
     {1, 6, 17, 27}},
    {"300,600,1200,2400,4800,9600",
     10,
     30,
     "Baud Rate",
     "\xC4\xC4\xC4"
     "Baud Rate\xC4\xC4\xC4\xC4",
     "300 600 1200    ",
     "2400 4800 9600  ",
     {1, 5, 9, 17, 22, 27}},
    {"Load,Read,Save,Jump,Print,Quit",
     21,
     6,
     "",
     "",
     "Load Read Save  ",
     "Jump Print Quit ",
     {1, 6, 11, 17, 22, 28}},
    {"Choose,Erase,Directory,Quit",
     21,
     6,
     "",
     "",
     "Choose Erase    ",
     "Directory Quit  ",
     {1, 8, 17, 27}},
    {"Delete Old,Rename New",
     21,
     55,
     "File exists:",
     "\xC4\xC4"
     "File exists:\xC4\xC4",
     "Delete Old      ",
     "Rename New      ",
     {1, 17}},
};

TEST(MenuBar, LaysOutTheProgramMenusAndPutsTheCursorOnEachItemInTurn) {
  for (const MenuCase& m : ProgramMenus) {
    SCOPED_TRACE(m.Items);
    TextScreen screen;
    WatchingKeyboard keys(screen, m.Row, m.Column);
    size_t n = m.Positions.size();
    for (size_t i = 0; i < n; ++i) keys.Push(Keys::Right);  // round to item 1 again
    keys.Push(Keys::Esc);
    Console console(screen, keys);
    std::vector<MenuItem> items = Items(m.Items);
    std::optional<MenuBar> menu = MenuBar::Checked(items, {.Title = m.Title});
    ASSERT_TRUE(menu);
    EXPECT_EQ(RunMenuBar(console, *menu, m.Row, m.Column), 0);

    ASSERT_EQ(keys.Box.size(), 4u);
    std::string top = *m.Top ? m.Top : H;
    EXPECT_EQ(keys.Box[0], "\xDA" + top + "\xBF");
    EXPECT_EQ(keys.Box[1], std::string("\xB3") + m.Line1 + "\xB3");
    EXPECT_EQ(keys.Box[2], std::string("\xB3") + m.Line2 + "\xB3");
    EXPECT_EQ(keys.Box[3], "\xC0" + H + "\xD9");
    ASSERT_EQ(keys.Cursors.size(), n + 1);
    for (size_t i = 0; i <= n; ++i) {
      int p = m.Positions[i % n] - 1;
      EXPECT_EQ(keys.Cursors[i], std::make_pair(p / 16, p % 16)) << "step " << i;
    }
  }
}

TEST(MenuBar, DrawsBlackOnLightGreyAndRestoresTheScreenUnderTheBox) {
  TextScreen screen;
  FillScreenPattern(screen, 0x1E);
  TextScreen::Grid before = screen.Cells();
  screen.SetPosition(3, 7);
  screen.UpdateCursor();

  CheckingKeyboard keys;
  keys.OnRead = [&] {
    EXPECT_EQ(screen.ReadCell(10, 30).Attr, 0x70);
    EXPECT_EQ(screen.ReadCell(11, 31).Attr, 0x70);
    EXPECT_EQ(screen.ReadCell(12, 46).Attr, 0x70);
    EXPECT_TRUE(screen.CursorVisible());
  };
  keys.Push(Keys::Enter);
  Console console(screen, keys);
  static constexpr MenuItem Main[] = {{"ReadLogger", 1}, {"Baud", 2}, {"LoadFile", 3}, {"Quit", 4}};
  EXPECT_EQ(RunMenuBar(console, MenuBar(Main), 10, 30), 1);
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 7);
}

struct KeyCase {
  const char* Items;
  bool Pass;
  std::vector<uint16_t> Keys;
  uint16_t Result;
  const char* Passed = "";
};

constexpr const char* Main = "ReadLogger,Baud,LoadFile,Quit";
constexpr const char* Browser = "Load,Read,Save,Jump,Print,Quit";

const KeyCase KeyCases[] = {
    {Main, false, {Keys::Enter}, 1},
    {Main, false, {Keys::Left, Keys::Enter}, 4},
    {Main, false, {Keys::Right, Keys::Right, Keys::Right, Keys::Right, Keys::Enter}, 1},
    {Main, false, {Keys::Right, Keys::Left, Keys::Left, Keys::Enter}, 4},
    {Main, false, {'b'}, 2},
    {Main, false, {'B'}, 2},
    {Main, false, {'l'}, 3},
    {Main, false, {'Q'}, 0},
    {Main, false, {'q'}, 0},
    {Main, false, {Keys::Right, Keys::Esc}, 0},
    // Unknown letters, extended keys and, unpassed, the navigation keys are
    // ignored.
    {Main, false, {'z', Keys::F1, 0x3B00 | 'B', Keys::Right, Keys::Enter}, 2},
    {Main,
     false,
     {Keys::PgDn, Keys::PgUp, Keys::Down, Keys::Up, Keys::Home, Keys::End, Keys::Enter},
     1},
    {Browser, true, {Keys::PgDn}, Keys::PgDn},
    {Browser, true, {Keys::PgUp}, Keys::PgUp},
    {Browser, true, {Keys::Down}, Keys::Down},
    {Browser, true, {Keys::Up}, Keys::Up},
    {Browser, true, {Keys::Home}, Keys::Home},
    {Browser, true, {Keys::End}, Keys::End},
    {Browser, true, {Keys::Right, Keys::Right, 'p'}, 5},
    {Browser, true, {Keys::Left, Keys::Enter}, 6},
    // Keys the screen under the menu takes end it as typed; items and Q
    // keep their letters.
    {Browser, true, {'g'}, 'g', "Gg"},
    {Browser, true, {Keys::Right, 'G'}, 'G', "Gg"},
    {Browser, true, {'j'}, 4, "Gg"},
    {Browser, true, {'q'}, 0, "Gg"},
    {Browser, true, {'g', Keys::Enter}, 1},
    {"300,600,1200,2400,4800,9600", false, {'2'}, 4},
    {"300,600,1200,2400,4800,9600", false, {'9'}, 6},
    {"Delete Old,Rename New", false, {'r'}, 2},
    {"Delete Old,Rename New", false, {Keys::Right, Keys::Right, Keys::Enter}, 1},
    // An item beginning with Q is reached only with the arrows.
    {"Quick,Slow", false, {Keys::Enter}, 1},
};

TEST(MenuBar, KeysEndOrMoveTheMenu) {
  for (const KeyCase& k : KeyCases) {
    std::string keys;
    for (uint16_t key : k.Keys) keys += std::to_string(key) + " ";
    SCOPED_TRACE(std::string(k.Items) + " keys " + keys);
    TextScreen screen;
    ScriptedKeyboard script;
    for (uint16_t key : k.Keys) script.Push(key);
    Console console(screen, script);
    std::vector<MenuItem> items = Items(k.Items);
    std::optional<MenuBar> menu =
        MenuBar::Checked(items, {.PassNavigationKeys = k.Pass, .PassedKeys = k.Passed});
    ASSERT_TRUE(menu);
    EXPECT_EQ(RunMenuBar(console, *menu, 21, 6), k.Result);
    EXPECT_EQ(script.Remaining(), 0u);
  }
}

// A menu that would lose an item, a character of a label or of its title, or
// could not tell an item from another or from a passed key, is refused.
TEST(MenuBar, RefusesAMenuThatDoesNotFitTheBar) {
  struct Case {
    const char* Labels;
    MenuOptions Options;
    bool Fits;
  };
  const Case cases[] = {
      {"A,B,C,D,E,F", {}, true},
      {"A,B,C,D,E,F,G", {}, false},
      {"Exactly15Chars.,Exactly15Chars.", {}, true},
      {"Exactly16Chars..", {}, false},
      {"Five5,Six666,Seven77,Five5,Six666,Seven77", {}, false},  // a third line
      {"Directory,LoadFile,Directory", {}, false},
      {"A,,B", {}, false},
      {"", {}, false},
      {"A,B", {.Title = "Sixteen of them."}, true},
      {"A,B", {.Title = "Seventeen of them"}, false},
      {"A,B,C", {.PassedKeys = "\x04"}, true},
      {"A,B,C", {.PassedKeys = "\x03"}, false},  // the third item's result
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Labels);
    std::vector<MenuItem> items = c.Labels[0] ? Items(c.Labels) : std::vector<MenuItem>{};
    EXPECT_EQ(MenuBar::Checked(items, c.Options).has_value(), c.Fits);
  }
  const MenuItem twins[] = {{"One", 1}, {"Two", 1}};
  EXPECT_FALSE(MenuBar::Checked(twins));
  const MenuItem navigation[] = {{"One", 1}, {"Home", Keys::Home}};
  EXPECT_TRUE(MenuBar::Checked(navigation));
  EXPECT_FALSE(MenuBar::Checked(navigation, {.PassNavigationKeys = true}));
}

}  // namespace
}  // namespace vx
