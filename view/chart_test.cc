// The chart screen on the memory screen: the keys table, the glyphs of
// either path, the cursor column, and the screen given back.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "testkit/view_rig.h"
#include "view/view.h"

namespace vx::testing {
namespace {

int ReadoutRecord(const Picture& p) {
  return std::atoi(p.Text(23, 0, 5).c_str());
}
// "a-b" of the title's "Records a-b of n".
std::string Span(const Picture& p) {
  std::string title = p.Text(0, 0, 80);
  size_t at = title.find("Records ");
  if (at == std::string::npos) return "";
  size_t end = title.find(" of ", at);
  return title.substr(at + 8, end - at - 8);
}

class Chart : public ViewRig {
 protected:
  // The chart opened on record 50 of 1000, the keys, then Esc; the picture
  // taken when Esc was asked for shows the result of the keys.
  Picture Run(const std::vector<uint16_t>& script, uint16_t* returned = nullptr) {
    for (uint16_t k : script) keys.Push(k);
    keys.Push(Keys::Esc);
    uint16_t record = ShowChart(shell, data, 50);
    if (returned) *returned = record;
    EXPECT_EQ(keys.Remaining(), 0u);
    return keys.Pictures.back();
  }
};

TEST_F(Chart, KeysMoveTheCursorZoomAndChooseTheChannel) {
  struct Case {
    const char* Name;
    std::vector<uint16_t> Keys;
    int Record;
    std::string Span;
    std::string Channels;  // the title's channel labels
    int Beeps = 0;
  };
  const std::string one =
                        "Chan. 1 \xF8"
                        "C  ",
                    both = one + "Chan. 2 mV  ";
  const std::vector<Case> cases = {
      {"opens on the record, the whole file, channel 1", {}, 50, "1-1000", one},
      {"Right", {Keys::Right}, 51, "1-1000", one},
      {"Left", {Keys::Left}, 49, "1-1000", one},
      {"Home, Left stays", {Keys::Home, Keys::Left}, 1, "1-1000", one},
      {"End, Right stays", {Keys::End, Keys::Right}, 1000, "1-1000", one},
      {"PgDn: a tenth of the records shown", {Keys::PgDn}, 150, "1-1000", one},
      {"PgUp stops at the first", {Keys::PgUp}, 1, "1-1000", one},
      {"+ around the cursor", {'+'}, 50, "26-525", one},
      {"+ twice, PgDn", {'+', '+', Keys::PgDn}, 75, "38-287", one},
      {"+ down to one record a dot column", std::vector<uint16_t>(8, '+'), 50, "44-187", one},
      {"+, End: the view follows", {'+', Keys::End}, 1000, "501-1000", one},
      {"+ and - back to the whole file", {'+', '+', '+', '-', '-', '-', '-'}, 50, "1-1000", one},
      {"2", {'2'}, 50, "1-1000", "Chan. 2 mV  "},
      {"3 is not logged: a beep", {'3'}, 50, "1-1000", one, 1},
      {"0: every logged channel", {'0'}, 50, "1-1000", both},
      {"0, 1", {'0', '1'}, 50, "1-1000", one},
  };
  Fill({{1, 5}}, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    keys.Pictures.clear();
    beeps.Beeps = 0;
    uint16_t returned = 0;
    Picture p = Run(c.Keys, &returned);
    EXPECT_EQ(returned, c.Record);
    EXPECT_EQ(ReadoutRecord(p), c.Record);
    EXPECT_EQ(Span(p), c.Span);
    EXPECT_EQ(p.Text(0, 11, static_cast<int>(c.Channels.size())), c.Channels);
    EXPECT_EQ(p.Beeps, c.Beeps);
  }
}

TEST_F(Chart, FourChannelsStackedKeepTheTitleRowApart) {
  Fill({{1, 5, 1, 5}}, 2000);
  Picture p = Run({'0'});
  EXPECT_EQ(p.Text(0, 0, 80),
            " RIVER     Chan. 1 \xF8"
            "C  Chan. 2 mV  Chan. 3 \xF8"
            "C  Chan. 4 mV        1-2000 of 2000 ");
}

TEST_F(Chart, GLeavesAsEscDoesAndTheScreenComesBack) {
  Fill({{1}}, 100);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) screen.WriteCell(r, c, Cell{static_cast<uint8_t>('a' + r), 0x1E});
  screen.SetPosition(4, 9);
  screen.UpdateCursor();
  const TextScreen::Grid before = screen.Cells();
  const StorePosition cursor = data.Cursor;
  for (uint16_t leave : {uint16_t{'G'}, uint16_t{'g'}, Keys::Esc}) {
    keys.Push({Keys::Right, leave});
    EXPECT_EQ(ShowChart(shell, data, 7), 8);
    EXPECT_TRUE(screen.Cells() == before);
    EXPECT_EQ(screen.CursorRow(), 4);
    EXPECT_EQ(data.Cursor, cursor);  // the chart walks a view of its own
  }
}

TEST_F(Chart, BrailleDotsOrScanLinesAndACursorThatLeavesTheDotsInView) {
  // A steady 10.0 but for 50.0 at record 1000 of 2000, the chart opened
  // on that record: the cursor column is the peak's.
  Fill(
      {{1}}, 2000, [](int r, int) { return r == 1000 ? 500 : 100; }, [](int) { return 0; });
  for (bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "scan lines" : "braille");
    if (plain) screen.UseBiosPath();
    keys.Pictures.clear();
    keys.Push(Keys::Esc);
    ShowChart(shell, data, 1000);
    const Picture& p = keys.Pictures.back();
    int braille = 0, scan = 0;
    for (int r = 1; r <= 21; ++r)
      for (int c = 8; c < 80; ++c) {
        const Cell& cell = p.Cells[r][c];
        braille += cell.Glyph == Glyphs::Braille;
        scan += cell.Glyph == Glyphs::ScanLine;
        EXPECT_EQ(cell.Attr & 0x70, 0) << "a background in the plot at " << r << "," << c;
      }
    // The cursor column: shade where the plot is empty, the curve brighter.
    int cursorColumn = -1;
    for (int c = 8; c < 80; ++c) {
      bool all = true;
      for (int r = 1; r <= 21; ++r) {
        const Cell& cell = p.Cells[r][c];
        all = all && ((cell.Char == 0xB0 && cell.Glyph == Glyphs::Text) || cell.Attr == 0x0F);
      }
      if (!all) continue;
      EXPECT_EQ(cursorColumn, -1) << "a second cursor column at " << c;
      cursorColumn = c;
    }
    EXPECT_EQ(braille > 0, !plain);
    EXPECT_EQ(scan > 0, plain);
    ASSERT_GE(cursorColumn, 8);
    // The peak reaches the top row in the cursor column, and beside it only
    // where the curve comes down again; its dots are kept, made brighter.
    for (int c = 8; c < 80; ++c)
      if (c != cursorColumn && c != cursorColumn + 1) {
        EXPECT_EQ(p.Cells[1][c].Char, ' ') << c;
      }
    const Cell& peak = p.Cells[1][cursorColumn];
    EXPECT_TRUE(peak.Glyph != Glyphs::Text || peak.Char == 0xB3) << int{peak.Char};
    EXPECT_EQ(peak.Attr, 0x0F);
    // The value axis: the labels end at the axis line.
    EXPECT_EQ(p.Cells[1][7].Char == 0xB3 || p.Cells[1][7].Char == 0xB4, true);
    EXPECT_EQ(ReadoutRecord(p), 1000);
  }
}

TEST_F(Chart, LSetsTheLimitsOrRefusesTheEntryWithABeep) {
  struct Case {
    const char* Name;
    std::string Low, High;
    ChannelLimits Want;  // the limits afterwards (from none)
    int Beeps = 0;       // a refusal is left with Esc
  };
  const std::vector<Case> cases = {
      {"a negative high below the low", "2.5", "-8", {}, 1},
      {"low and high", "-2.5", "8", {-2.5, 8.0}},
      {"high only", "", "8", {std::nullopt, 8.0}},
      {"both empty: no limits", "", "", {}},
      {"low only", "2", " ", {2.0, std::nullopt}},
      {"not a number", "2x", "8", {}, 1},
      {"low above high", "9", "8.5", {}, 1},
  };
  Fill({{1}}, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    data.Limits = {};
    beeps.Beeps = 0;
    keys.Pictures.clear();
    keys.Push('L');
    for (char ch : c.Low) keys.Push(static_cast<uint8_t>(ch));
    keys.Push(Keys::Enter);
    for (char ch : c.High) keys.Push(static_cast<uint8_t>(ch));
    keys.Push(Keys::Enter);
    if (c.Beeps) keys.Push(Keys::Esc);
    keys.Push(Keys::Esc);
    ShowChart(shell, data, 1);
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(beeps.Beeps, c.Beeps);
    EXPECT_EQ(data.Limits[0], c.Want);
  }
  // The last limits set went to the data file's limits file.
  std::ifstream in(drive.Path() + "/RIVER.LIM");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("channel 1 low 2\n"), std::string::npos) << text.str();
}

// Readings beyond a limit: on a background, which a terminal without
// colours shows in reverse.
constexpr uint8_t BeyondAttr = 0x4F;

TEST_F(Chart, LimitLinesAndReadingsBeyondThemOnRed) {
  // 20.0 everywhere but one reading of 90.0; the high limit at 50.0.
  Fill(
      {{1}}, 200, [](int r, int) { return r == 100 ? 900 : 200; }, [](int) { return 0; });
  data.Limits[0].High = 50.0;
  Picture p = Run({'0', 'A', '1', 'A', Keys::Esc});
  int limit = 0, beyond = 0, within = 0;
  for (int r = 1; r < 22; ++r)
    for (int col = 8; col < 80; ++col) {
      const Cell& cell = p.Cells[r][col];
      limit += cell.Attr == 0x04;
      beyond += cell.Attr == BeyondAttr;
      within += cell.Attr == 0x0E;
      // Nothing above the limit's row is drawn as within.
      if (r < 11) {
        EXPECT_NE(cell.Attr, 0x0E) << r << "," << col;
      }
    }
  EXPECT_GE(limit, 60);   // across the plot, under the curve where it crosses
  EXPECT_GE(beyond, 10);  // the spike up from the line and down again
  EXPECT_LE(beyond, 24);
  EXPECT_GE(within, 60);
  EXPECT_EQ(p.Beeps, 1);  // A with every channel shown
}

TEST_F(Chart, AFarLimitIsAnArrowWithItsValueAtTheEdge) {
  Fill(
      {{1}}, 200, [](int r, int) { return r == 100 ? 900 : 200 + r % 50; }, [](int) { return 0; });
  data.Limits[0] = {-2000.0, 999999999999.0};
  Picture p = Run({});
  EXPECT_EQ(p.Text(1, 59, 21), "\x18 high 999999999999.0");
  EXPECT_EQ(p.Text(21, 67, 13), "\x19 low -2000.0");
  // The ticks stay on the readings: 90.0 at the top, 20.0 at the foot.
  EXPECT_EQ(p.Text(2, 0, 8), "   90.0\xB4");
  EXPECT_EQ(p.Text(20, 0, 8), "   20.0\xB4");
}

TEST_F(Chart, StackedBandsHaveARuleWithTheirCaptionAndSayWhenEmpty) {
  // Channel 2 holds no valid reading.
  Fill(
      {{1, 5}}, 300, [](int r, int c) { return c == 0 ? 200 + r % 30 : 0xD000; },
      [](int) { return 0; });
  Picture p = Run({'0'});
  EXPECT_EQ(p.Text(1, 0, 22),
            "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4 Chan. 1 \xF8"
            "C \xC4");
  EXPECT_EQ(p.Text(11, 7, 15), "\xC5\xC4 Chan. 2 mV \xC4");
  EXPECT_EQ(p.Text(16, 8, 72).find("no valid reading"), 28u);
  EXPECT_EQ(p.Cells[1][12].Attr, 0x0E);  // the caption in the channel's colour
  EXPECT_EQ(p.Cells[11][12].Attr, 0x0B);
}

}  // namespace
}  // namespace vx::testing
