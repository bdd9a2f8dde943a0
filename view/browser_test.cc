// The readings browser and the jump, on the memory screen: the record lines,
// the highlight, the moves, the menu's results and the view's independence.
#include <cstdlib>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "testkit/view_rig.h"
#include "view/view.h"

namespace vx::testing {
namespace {

// Runs the readings browser on scripted keys and judges it by pictures of the screen, one taken
// each time a key is asked for. The usual path fills the data set, pushes a script plus a closing
// Esc, runs the browser and reduces the last picture to the records shown and the highlighted row.
// Whole lines are compared where times and values matter. The remaining tests check the returned
// result, the beeps, and that the screen and the data set's own cursor come back unchanged.
constexpr int Left = 31;
// InvertRow turns the body's 0x02 into 0x20, so a row in any other attribute was painted wrongly
// or inverted an odd number of times too many.
constexpr uint8_t Body = 0x02, Highlight = 0x20;

// Body row r is screen row r + 1.
std::string BodyText(const Picture& p, int row) {
  // Screen row 0 holds the header, hence the added 1; 49 is the full width of the body.
  return p.Text(row + 1, Left, 49);
}
int RecordOn(const Picture& p, int row) {
  // The record number fills the first five columns. A blank row reads as 0, which no record has,
  // so 0 stands for an empty row.
  return std::atoi(p.Text(row + 1, Left, 5).c_str());
}

// What the body shows: records First.. on rows 0 to Rows - 1, one after
// the other, the rest blank, and the one highlighted row.
struct Shown {
  // HighlightRow stays at -1 until a highlighted row is found, so a missing highlight cannot pass
  // for one on row 0.
  int First = 0, Rows = 0, HighlightRow = -1, HighlightRecord = 0;
  bool operator==(const Shown&) const = default;
};
// Lets a failed comparison print the screen in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "records from " << s.First << " on " << s.Rows << " rows, highlight on row "
             << s.HighlightRow << " (record " << s.HighlightRecord << ")";
}

Shown Describe(const Picture& p) {
  Shown s;
  s.First = RecordOn(p, 0);
  for (int row = 0; row < 24; ++row) {
    int record = RecordOn(p, row);
    if (record != 0) {
      // Rows counts the records so far, so it equals the row number until a blank row comes
      // between; a record below a blank one fails here.
      EXPECT_EQ(row, s.Rows) << "gap before row " << row;
      EXPECT_EQ(record, s.First + row) << "row " << row;
      ++s.Rows;
    } else {
      EXPECT_EQ(BodyText(p, row), std::string(49, ' ')) << "row " << row;
    }
    uint8_t a = p.Attr(row + 1, Left);
    // The highlight must cover the full width, so each cell is held against the row's first one.
    for (int c = 0; c < 49; ++c) EXPECT_EQ(p.Attr(row + 1, Left + c), a) << row << "," << c;
    if (a == Highlight) {
      EXPECT_EQ(s.HighlightRow, -1) << "a second highlight on row " << row;
      s.HighlightRow = row;
      s.HighlightRecord = record;
    } else {
      EXPECT_EQ(a, Body) << "row " << row;
    }
  }
  return s;
}

// The keys a user would press: J picks the menu's Jump item, the digits go to the entry field and
// Enter closes it. An empty number is just J and Enter.
std::vector<uint16_t> Jump(const std::string& number) {
  std::vector<uint16_t> keys{'J'};
  for (char c : number) keys.push_back(static_cast<uint8_t>(c));
  keys.push_back(Keys::Enter);
  return keys;
}
std::vector<uint16_t> Repeat(uint16_t key, int times) {
  return std::vector<uint16_t>(static_cast<size_t>(times), key);
}
// Joins two scripts, so that a case can read as a jump followed by moves; the first one is taken
// by value and extended.
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Browser : public ViewRig {
 protected:
  // Runs the browser on the keys, then Esc; the picture taken when the Esc
  // was asked for shows the result of the keys.
  Picture Browse(const std::vector<uint16_t>& script) {
    for (uint16_t k : script) keys.Push(k);
    keys.Push(Keys::Esc);
    // The closing Esc has to reach the browser's menu. A script that leaves the browser by itself
    // fails here or leaves keys over, so such cases call BrowseReadings directly.
    EXPECT_EQ(BrowseReadings(shell, data), BrowseResult::Menu);
    EXPECT_EQ(keys.Remaining(), 0u);
    // The last picture belongs to the closing Esc whatever earlier runs left in the list. Tests
    // that index the list by number need it to start empty.
    return keys.Pictures.back();
  }
};

TEST_F(Browser, FirstScreenShowsRecordLinesOfTheLoggedChannelsOnly) {
  // Channel 2 is not logged: no label, no values, the others keep their
  // columns.
  Fill({{1, 0, 5, 6}, 90}, 30);
  Picture p = Browse({});

  EXPECT_EQ(p.Text(0, Left, 49), "Rec.#  Date   Time    Chan1         Chan3  Chan4 ");
  for (int c = Left; c < 80; ++c) EXPECT_EQ(p.Attr(0, c), 0x07);
  // Record 1: 0.1 degrees, 201 mV, 301 mb; record 24 is 23 x 90 s later.
  EXPECT_EQ(BodyText(p, 0), "    1 04Jun 12:00:00    0.1           201    301 ");
  EXPECT_EQ(BodyText(p, 23), "   24 04Jun 12:34:30    2.4           224    324 ");
  // 30 records are more than the 24 rows hold, so the first screen ends at record 24, with the
  // highlight on the last line drawn.
  EXPECT_EQ(Describe(p), (Shown{1, 24, 23, 24}));
  // The menu bar is up at row 21, column 6, over the summary's place.
  EXPECT_EQ(p.Text(22, 7, 16), "Load Read Save  ");
  EXPECT_EQ(p.Text(23, 7, 16), "Jump Print Quit ");
}

TEST_F(Browser, MovesShowTheRightRecordsAndHighlight) {
  struct Case {
    const char* Name;
    int Records;
    std::vector<uint16_t> Keys;
    // First record, rows filled, highlighted row and its record. With 100 records End starts at
    // 100 - 23 = 77; with 25 it starts at 2, and with 24 at 1.
    Shown Expected;
  };
  const std::vector<Case> cases = {
      {"10: start", 10, {}, {1, 10, 9, 10}},
      {"10: Down at the last record", 10, {Keys::Down}, {1, 10, 9, 10}},
      {"10: Up", 10, {Keys::Up}, {1, 10, 8, 9}},
      {"10: Up to the first, and beyond", 10, Repeat(Keys::Up, 12), {1, 10, 0, 1}},
      {"10: Up, Home", 10, {Keys::Up, Keys::Home}, {1, 10, 9, 10}},
      {"10: Up, End", 10, {Keys::Up, Keys::End}, {1, 10, 9, 10}},
      {"24: End", 24, {Keys::Up, Keys::End}, {1, 24, 23, 24}},
      {"25: End", 25, {Keys::End}, {2, 24, 23, 25}},
      {"100: End", 100, {Keys::End}, {77, 24, 23, 100}},
      {"100: End, PgUp moves without scrolling", 100, {Keys::End, Keys::PgUp}, {77, 24, 3, 80}},
      {"100: Down on row 23 scrolls", 100, {Keys::Down}, {2, 24, 23, 25}},
      {"100: End, Down at the last record", 100, {Keys::End, Keys::Down}, {77, 24, 23, 100}},
      {"100: PgDn scrolls 20 lines", 100, {Keys::PgDn}, {21, 24, 23, 44}},
      {"100: PgDn stops at the end", 100, Repeat(Keys::PgDn, 5), {77, 24, 23, 100}},
      {"100: Up on row 0 scrolls", 100, Jump("73") + Repeat(Keys::Up, 24), {49, 24, 0, 49}},
      {"100: PgUp stops at the start",
       100,
       {Keys::PgDn, Keys::PgUp, Keys::PgUp, Keys::PgUp},
       {1, 24, 0, 1}},
      {"100: End, Home", 100, {Keys::End, Keys::Home}, {1, 24, 23, 24}},
      {"100: other keys do nothing", 100, {Keys::Left, Keys::F1, 'x', Keys::Del}, {1, 24, 23, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Earlier cases leave their pictures in the list, so each case begins with an empty one.
    keys.Pictures.clear();
    Fill({{5}}, c.Records);
    // The case of 24 Ups after jumping to 73 shows both kinds of move: 23 of them take the
    // highlight from row 23 to row 0, on record 50, and the last one scrolls record 49 in.
    EXPECT_EQ(Describe(Browse(c.Keys)), c.Expected);
  }
}

TEST_F(Browser, ScrolledLinesAreWholeRecordLines) {
  Fill({{5, 6}}, 100);
  // Down on the bottom row scrolls and writes only the new line, so row 23 checks the fresh line
  // and row 22 one that was moved up.
  Picture down = Browse({Keys::Down});
  EXPECT_EQ(BodyText(down, 23), "   25 04Jun 12:24:00     25    125               ");
  EXPECT_EQ(BodyText(down, 22), "   24 04Jun 12:23:00     24    124               ");
  Picture up = Browse(Jump("73") + Repeat(Keys::Up, 24));
  EXPECT_EQ(BodyText(up, 0), "   49 04Jun 12:48:00     49    149               ");
  EXPECT_EQ(BodyText(up, 1), "   50 04Jun 12:49:00     50    150               ");
  // The scroll pushed record 73 off the bottom, so the last row now holds 72, moved down whole
  // from the row above.
  EXPECT_EQ(BodyText(up, 23), "   72 04Jun 13:11:00     72    172               ");
}

TEST_F(Browser, JumpPutsTheRecordOnTheBottomLineAndBeepsOutOfRange) {
  struct Case {
    const char* Typed;
    // A record up to 24 cannot stand lower than its own row, so the screen shows 1 to 24 with the
    // highlight on 24. Beyond the end, the list starts at the last record and shows that one
    // alone.
    Shown Expected;
    int Beeps;
  };
  const std::vector<Case> cases = {
      {"50", {27, 24, 23, 50}, 0},    {"24", {1, 24, 23, 24}, 0},     {"10", {1, 24, 23, 24}, 0},
      {"1", {1, 24, 23, 24}, 0},      {"100", {77, 24, 23, 100}, 0},  {"101", {100, 1, 0, 100}, 1},
      {"32767", {100, 1, 0, 100}, 1}, {"99999", {100, 1, 0, 100}, 1}, {"0", {1, 24, 23, 24}, 1},
      {"-5", {1, 24, 23, 24}, 1},     {"", {1, 24, 23, 24}, 1},
  };
  Fill({{5}}, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.Typed + "\"");
    keys.Pictures.clear();
    // The beep count runs on from case to case, so it goes back to zero for each.
    beeps.Beeps = 0;
    // Start away from the first records, so that every jump shows its move.
    Picture p = Browse(std::vector<uint16_t>{Keys::End} + Jump(c.Typed));
    EXPECT_EQ(Describe(p), c.Expected);
    EXPECT_EQ(p.Beeps, c.Beeps);
  }
}

// Record numbers above 32767 in a store large enough for 40000 records.
TEST_F(Browser, JumpReachesEveryRecordOfALargeDataSet) {
  data.ReserveStore(128 * 1024);
  Fill(
      {{5}}, 40000, [](int r, int) { return r % 20000; }, [](int) { return 0; });
  // Stops the test if the store did not take all the records, since the cases below count on
  // exactly 40000.
  ASSERT_EQ(data.RecordCount, 40000);
  struct Case {
    const char* Typed;
    Shown Expected;
    int Beeps;
  };
  // 32768 is the first number past signed 16 bits and 65535 the last in unsigned 16. 99999 cut to
  // 16 bits would be 34463, a valid record, so the range check has to come before the narrowing.
  const std::vector<Case> cases = {
      {"35000", {34977, 24, 23, 35000}, 0}, {"32768", {32745, 24, 23, 32768}, 0},
      {"40000", {39977, 24, 23, 40000}, 0}, {"40001", {40000, 1, 0, 40000}, 1},
      {"65535", {40000, 1, 0, 40000}, 1},   {"99999", {40000, 1, 0, 40000}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.Typed + "\"");
    keys.Pictures.clear();
    beeps.Beeps = 0;
    Picture p = Browse(Jump(c.Typed));
    EXPECT_EQ(Describe(p), c.Expected);
    EXPECT_EQ(p.Beeps, c.Beeps);
  }
  Picture p = Browse(Jump("35000"));
  // Record 35000 comes 34999 minutes after the first: 24 days, 7 hours and 19 minutes past 04Jun
  // 12:00. Its value is 35000 % 20000 = 15000.
  EXPECT_EQ(BodyText(p, 23), "35000 28Jun 19:19:00  15000                      ");
}

// Gaps of 0 after records 3 and 6 (in minutes): every record is shown and
// reached, the last one too, though it shares its time with the one before.
TEST_F(Browser, OnRequestRecordsAfterGapsOfZeroAreAllShown) {
  // Entry r is the gap before record r, so the zeros at 4 and 7 follow records 3 and 6; entries 0
  // and 1 only fill the places before the first gap.
  const int gaps[8] = {0, 0, 5, 7, 0, 1440, 3, 0};
  Fill(
      {{1}, 0, true, true}, 7, [](int r, int) { return r == 7 ? 216 : 200 + r; },
      [&gaps](int r) { return gaps[r]; });
  ASSERT_EQ(data.RecordCount, 7);
  // Four ways to the last record: the first screen, a jump, End, and stepping up and down again,
  // where the second Down finds no further record.
  for (const std::vector<uint16_t>& script :
       {std::vector<uint16_t>{}, Jump("7"), std::vector<uint16_t>{Keys::End},
        std::vector<uint16_t>{Keys::Up, Keys::Down, Keys::Down}}) {
    SCOPED_TRACE(::testing::PrintToString(script));
    keys.Pictures.clear();
    beeps.Beeps = 0;
    Picture p = Browse(script);
    EXPECT_EQ(Describe(p), (Shown{1, 7, 6, 7}));
    EXPECT_EQ(p.Beeps, 0);
    // The gaps up to record 6 add up to 5 + 7 + 0 + 1440 + 3 = 1455 minutes, one day and a quarter
    // of an hour. Record 7 shares that time, and its value tells the two lines apart.
    EXPECT_EQ(BodyText(p, 5).substr(0, 27), "    6 05Jun 12:15:00   20.6");
    EXPECT_EQ(BodyText(p, 6).substr(0, 27), "    7 05Jun 12:15:00   21.6");
  }
  keys.Pictures.clear();
  Picture beyond = Browse(Jump("8"));
  EXPECT_EQ(Describe(beyond), (Shown{7, 1, 0, 7}));
  EXPECT_EQ(beyond.Beeps, 1);
  EXPECT_EQ(BodyText(beyond, 0).substr(0, 27), "    7 05Jun 12:15:00   21.6");
}

TEST_F(Browser, JumpEntryWindowAndEsc) {
  Fill({{5}}, 100);
  keys.Push({Keys::End, 'J', '4'});
  // The first Esc leaves the entry and the second one the browser.
  keys.Push({Keys::Esc, Keys::Esc});
  EXPECT_EQ(BrowseReadings(shell, data), BrowseResult::Menu);
  // The entry at row 19, column 41: black on light grey in a single frame.
  const Picture& entry = keys.Pictures[3];
  EXPECT_EQ(entry.Text(19, 41, 27), "\xDA" + std::string(25, '\xC4') + "\xBF");
  EXPECT_NE(entry.Text(20, 42, 25).find("Jump to reading...4"), std::string::npos);
  EXPECT_EQ(entry.Attr(20, 42), 0x70);
  EXPECT_EQ(entry.Attr(19, 41), 0x70);
  // Esc beeps, takes the list to the first records and the entry away.
  const Picture& after = keys.Pictures[4];
  EXPECT_EQ(after.Beeps, 1);
  EXPECT_EQ(Describe(after), (Shown{1, 24, 23, 24}));
  EXPECT_EQ(after.Text(20, 55, 12), BodyText(after, 19).substr(24, 12));
}

TEST_F(Browser, MenuChoicesReturnTheNextStepAndLeaveTheScreenAsItWas) {
  struct Case {
    std::vector<uint16_t> Keys;
    uint16_t Result;
  };
  const std::vector<Case> cases = {
      {{'L'}, BrowseResult::Load},
      {{Keys::Enter}, BrowseResult::Load},
      {{'r'}, BrowseResult::Read},
      {{'S'}, BrowseResult::Export},
      {{'P'}, BrowseResult::Print},
      {{'Q'}, BrowseResult::Menu},
      {{'q'}, BrowseResult::Menu},
      {{Keys::Esc}, BrowseResult::Menu},
      {{Keys::Left, Keys::Enter}, BrowseResult::Menu},
      {{Keys::Down, Keys::End, Keys::Right, Keys::Right, Keys::Right, Keys::Right, Keys::Enter},
       BrowseResult::Print},
  };
  Fill({{1, 4}}, 40);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      screen.WriteCell(r, c, Cell{static_cast<uint8_t>('a' + (r + c) % 26), 0x1E});
  screen.SetPosition(3, 7);
  screen.UpdateCursor();
  // Taken after the pattern and the cursor are set, so that the header, body and menu all have
  // something to put back.
  const TextScreen::Grid before = screen.Cells();
  // The browser moves a view of its own, so the caller's position and time must be the same after
  // every choice.
  const StorePosition cursor = data.Cursor;
  const int32_t cursorTime = data.CursorTime.Seconds();

  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Keys));
    // Pushed directly and not through Browse, because these scripts end the browser themselves and
    // return different results.
    for (uint16_t k : c.Keys) keys.Push(k);
    EXPECT_EQ(BrowseReadings(shell, data), c.Result);
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_TRUE(screen.Cells() == before);
    EXPECT_EQ(screen.CursorRow(), 3);
    EXPECT_EQ(screen.CursorColumn(), 7);
    EXPECT_EQ(data.Cursor, cursor);
    EXPECT_EQ(data.CursorTime.Seconds(), cursorTime);
  }
}

TEST_F(Browser, GOpensTheChartAndBackShowsItsCursorsRecord) {
  using K = std::vector<uint16_t>;
  struct Case {
    const char* Name;
    K Keys;  // ending with the key that leaves the chart
    // The chart hands back its cursor's record: 50 and three Rights give 53, placed on the bottom
    // line below 30 to 52. Record 10 cannot go there, so the highlight moves up to row 9.
    Shown Expected;
  };
  const std::vector<Case> cases = {
      {"at 50, three records on",
       Jump("50") + K{'G', Keys::Right, Keys::Right, Keys::Right, Keys::Esc},
       {30, 24, 23, 53}},
      {"End in the chart", {'g', Keys::End, 'g'}, {77, 24, 23, 100}},
      // A record the jump cannot put on the bottom line keeps the highlight.
      {"Home in the chart", {Keys::End, 'G', Keys::Home, 'G'}, {1, 24, 0, 1}},
      {"a record among the first 23",
       Jump("30") + K{'G'} + Repeat(Keys::Left, 20) + K{'G'},
       {1, 24, 9, 10}},
  };
  Fill({{5, 6}}, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    keys.Pictures.clear();
    EXPECT_EQ(Describe(Browse(c.Keys)), c.Expected);
  }
}

TEST_F(Browser, ChartReadoutIsTheBrowsersLineOfTheRecord) {
  // On request with uneven gaps, and a missing reading, so that the times
  // and the value texts both have to agree.
  Fill(
      {{1, 0, 5}, 0, true}, 80,
      [](int r, int c) { return r == 51 && c == 2 ? MissingReading : 100 * c + r; },
      [](int r) { return r % 3 ? 7 : 95; });
  Browse(Jump("50") + std::vector<uint16_t>{'G', Keys::Right, Keys::Esc});
  // Eight keys, eight pictures: J, 5, 0, Enter, G, Right, and one Esc each for the chart and the
  // browser. Picture 4 is the browser waiting for G.
  ASSERT_EQ(keys.Pictures.size(), 8u);
  const Picture &browserAt50 = keys.Pictures[4], &chartAt50 = keys.Pictures[5],
                &chartAt51 = keys.Pictures[6], &browserAt51 = keys.Pictures[7];
  EXPECT_EQ(RecordOn(browserAt50, 23), 50);
  // The chart shows its readout from column 0 of row 23, in the same 49 columns as a line of the
  // browser.
  EXPECT_EQ(chartAt50.Text(23, 0, 49), BodyText(browserAt50, 23));
  EXPECT_EQ(RecordOn(browserAt51, 23), 51);
  EXPECT_EQ(chartAt51.Text(23, 0, 49), BodyText(browserAt51, 23));
  // Record 51 lacks its third channel, so the matching lines must also show the mark for a missing
  // value.
  EXPECT_NE(chartAt51.Text(23, 0, 49).find("****"), std::string::npos);
}

TEST_F(Browser, EachCallStartsAtTheFirstRecord) {
  Fill({{5}}, 100);
  // Leaves the first run at the last record; the next one makes a new view and must not start from
  // there.
  Browse({Keys::End});
  keys.Pictures.clear();
  EXPECT_EQ(Describe(Browse({})), (Shown{1, 24, 23, 24}));
}

TEST_F(Browser, NoRecordsIsQuitWithoutAKey) {
  const TextScreen::Grid before = screen.Cells();
  EXPECT_EQ(BrowseReadings(shell, data), BrowseResult::Quit);
  // No picture means no key was asked for: the browser returns before it makes a window or waits.
  EXPECT_TRUE(keys.Pictures.empty());
  EXPECT_TRUE(screen.Cells() == before);
}

TEST_F(Browser, WideValueOnTheLastRowNeitherWrapsNorScrolls) {
  // Type 7 shows its raw word with one decimal: 12345 becomes seven columns
  // and reaches the body's last column.
  Fill(
      {{5, 5, 5, 7}}, 30, [](int r, int c) { return c == 3 ? 12345 : r; }, [](int) { return 0; });
  Picture start = Browse({});
  EXPECT_EQ(Describe(start), (Shown{1, 24, 23, 24}));
  EXPECT_EQ(BodyText(start, 23), "   24 04Jun 12:23:00     24     24     24 12345.0");
  Picture down = Browse({Keys::Down});
  // Down writes the new bottom line on the row just scrolled in, a second place where a character
  // in the last column could wrap and push the list up.
  EXPECT_EQ(Describe(down), (Shown{2, 24, 23, 25}));
  EXPECT_EQ(BodyText(down, 23), "   25 04Jun 12:24:00     25     25     25 12345.0");
}

TEST_F(Browser, OnRequestRecordsShowTheirTrueTimesHoweverReached) {
  // Gaps of 10 and 50 seconds in turn: the mean gap of 30 s would put
  // records after a jump at the wrong times.
  auto gap = [](int r) { return r % 2 ? 50 : 10; };
  Fill(
      {{5, 0, 6}, 0, true}, 40, [](int r, int c) { return 100 * c + r; }, gap);
  auto timeOf = [&](int record) {
    DateTime t = data.StartTime;
    // Adds the gaps one by one from record 2 on, giving a time that does not depend on how the
    // browser reached the record.
    for (int r = 2; r <= record; ++r) t.AddSeconds(gap(r));
    return std::string(t.TimeText(true));
  };
  auto expectTrueTimes = [&](const Picture& p) {
    for (int row = 0; row < 24; ++row) {
      int record = RecordOn(p, row);
      // Rows without a record have no time to check, as after the jump to 41, which shows record
      // 40 alone.
      if (record == 0) continue;
      // The time stands in columns 12 to 19 of a line, after the five-column number, the date and
      // the blanks between.
      EXPECT_EQ(BodyText(p, row).substr(12, 8), timeOf(record)) << "record " << record;
    }
  };

  Picture start = Browse({});
  EXPECT_EQ(BodyText(start, 1), "    2 04Jun 12:00:10      2           202        ");
  EXPECT_EQ(Describe(start), (Shown{1, 24, 23, 24}));
  expectTrueTimes(start);
  for (const std::vector<uint16_t>& script :
       {std::vector<uint16_t>{Keys::End}, Jump("30"), Jump("41"), Jump("5"),
        std::vector<uint16_t>{Keys::End, Keys::PgUp, Keys::Up, Keys::Up, Keys::Up, Keys::Up}}) {
    SCOPED_TRACE(::testing::PrintToString(script));
    expectTrueTimes(Browse(script));
  }
  // The last 24 of 40 records begin at 40 - 23 = 17, so uneven gaps do not change which records
  // End shows.
  EXPECT_EQ(Describe(Browse({Keys::End})), (Shown{17, 24, 23, 40}));
}

}  // namespace
}  // namespace vx::testing
