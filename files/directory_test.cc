// The directory screen on a real temporary directory as drive C:: the list
// and its dates, the highlight and scrolling, choosing, erasing, changing
// drive and directory, and drives and directories that cannot be read.
#include "files/directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "names/file_name.h"
#include "testkit/screens_rig.h"
#include "ui/item_list.h"

namespace vx {
namespace {

using testing::Picture;
using testing::ProbeOnTop;
using testing::ScreensRig;

// The files window's interior: rows 2..19, columns 30..49.
constexpr int Top = 2, Left = 30;

std::string Line(const Picture& p, int row) {
  return p.Text(Top + row, Left, 20);
}
std::string NameOn(const Picture& p, int row) {
  std::string s = p.Text(Top + row, Left, 8);
  return s.erase(s.find_last_not_of(' ') + 1);
}
// The interior rows shown inverted (black on light grey).
std::vector<int> HighlightedRows(const Picture& p) {
  std::vector<int> rows;
  for (int r = 0; r < 18; ++r)
    if (p.Attr(Top + r, Left) == 0x70 && p.Attr(Top + r, Left + 19) == 0x70) rows.push_back(r);
  return rows;
}

bool ScreenIsBlank(const TextScreen& s) {
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenColumns; ++c)
      if (!(s.ReadCell(r, c) == Cell{})) return false;
  return true;
}

// The directory screen on the rig's data file name and file screens' state.
int16_t Show(ScreensRig& rig, int16_t again) {
  return ShowDirectory(rig.App, rig.FileScreens, rig.Data.DataFileName, again);
}

struct TwentyFiles : ScreensRig {
  TwentyFiles() {
    // Made out of order; the list is sorted by name.
    for (int i = 20; i >= 1; --i) AddFile((i < 10 ? "F0" : "F") + std::to_string(i) + ".LBN");
    AddFile("NOTES.TXT");
    AddFile("SUB/INNER.LBN");
  }
};

TEST(DirectoryPattern, JoinsDriveDirectoryAndTheDataFilePattern) {
  struct Case {
    char Drive;
    const char* Directory;
    const char* Want;
  } cases[] = {
      {'A', "\\DATA", "A:\\DATA\\*.lbn"}, {'A', "", "A:\\*.lbn"},
      {'A', nullptr, "A:\\*.lbn"},        {0, nullptr, "*.lbn"},
      {0, "\\DATA\\", "\\DATA\\*.lbn"},   {'c', "data\\sub", "C:DATA\\SUB\\*.lbn"},
  };
  for (const Case& c : cases) {
    FileName name;
    ASSERT_EQ(name.SetParts(c.Drive, c.Directory, "X", "LBN", false), 0);
    EXPECT_EQ(DirectoryPattern(name), c.Want)
        << c.Drive << " " << (c.Directory ? c.Directory : "-");
  }
}

TEST(DirectoryScreen, ShowsTheFirstEighteenSortedAndScrollsTheRestInByOne) {
  TwentyFiles rig;
  rig.AddFile("F05.LBN", "x", 2005, 1, 15);
  rig.AddFile("F06.LBN", "x", 2000, 1, 5);
  rig.AddFile("F07.LBN", "x", 2026, 3, 28);
  rig.Press({Keys::Down, Keys::Down, Keys::Down, 'q'});
  EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
  auto& pictures = rig.Script.Pictures;
  ASSERT_EQ(pictures.size(), 4u);

  const Picture& first = pictures[0];
  EXPECT_EQ(first.Text(0, 0, 24), "Directory of: C:\\*.lbn  ");
  EXPECT_EQ(first.Attr(0, 0), 0x07);
  EXPECT_EQ(first.Attr(0, 14), 0x0E);
  EXPECT_EQ(first.Text(1, 29, 22),
            "\xDA\xC4\xC4\xC4"
            "File      Date"
            "\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Line(first, 0), "F01        4 Jun 91 ");
  // Two-digit years from 2000 on as well.
  EXPECT_EQ(Line(first, 4), "F05       15 Jan 05 ");
  EXPECT_EQ(Line(first, 5), "F06        5 Jan 00 ");
  EXPECT_EQ(Line(first, 6), "F07       28 Mar 26 ");
  for (int r = 0; r < 18; ++r)
    EXPECT_EQ(NameOn(first, r), std::string(r < 9 ? "F0" : "F") + std::to_string(r + 1));
  EXPECT_EQ(first.Attr(Top, Left), 0x07);
  EXPECT_EQ(HighlightedRows(first), std::vector<int>{17});

  EXPECT_EQ(NameOn(pictures[1], 17), "F19");
  EXPECT_EQ(NameOn(pictures[1], 0), "F02");
  EXPECT_EQ(NameOn(pictures[1], 16), "F18");
  EXPECT_EQ(HighlightedRows(pictures[1]), std::vector<int>{17});
  EXPECT_EQ(NameOn(pictures[2], 17), "F20");
  EXPECT_EQ(NameOn(pictures[2], 0), "F03");
  // Down on the last entry changes nothing.
  EXPECT_EQ(pictures[3].Cells, pictures[2].Cells);

  // Ending the screen puts back what was under it and removes its guard.
  EXPECT_TRUE(ScreenIsBlank(rig.Screen));
  EXPECT_TRUE(ProbeOnTop(rig.App));
}

// A deep directory's pattern is longer than the header line: its end is
// shown, and the line neither wraps nor scrolls away.
TEST(DirectoryScreen, LongPatternShowsItsEndOnTheHeaderLine) {
  ScreensRig rig;
  rig.AddFile("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/DEEP.LBN");
  ASSERT_EQ(rig.Data.DataFileName.SetParts('C', "\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD", nullptr,
                                           nullptr, true),
            0);
  rig.Press({'q'});
  Show(rig, 0);
  const Picture& p = rig.Last();
  EXPECT_EQ(p.Text(0, 0, 50), "Directory of: ...BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\*.lbn ");
  EXPECT_EQ(p.Attr(0, 14), 0x0E);
  EXPECT_EQ(NameOn(p, 0), "DEEP");
}

TEST(DirectoryScreen, PagesByTwelveAndStopsAtEitherEnd) {
  struct Case {
    std::vector<uint16_t> Keys;
    int Row;          // the highlighted interior row
    const char* On;   // the entry on it
    const char* Top;  // the entry on row 0
  } cases[] = {
      {{}, 17, "F18", "F01"},
      {{Keys::PgUp}, 5, "F06", "F01"},
      {{Keys::PgUp, Keys::PgUp}, 0, "F01", "F01"},
      {{Keys::PgUp, Keys::PgUp, Keys::Up}, 0, "F01", "F01"},
      {{Keys::PgUp, Keys::PgUp, Keys::PgDn}, 12, "F13", "F01"},
      {{Keys::PgDn}, 17, "F20", "F03"},
      {{Keys::PgDn, Keys::PgUp}, 5, "F08", "F03"},
      {{Keys::PgDn, Keys::PgUp, Keys::PgUp}, 0, "F01", "F01"},
      {{Keys::PgDn, Keys::Up, Keys::Up, Keys::Down}, 16, "F19", "F03"},
      {{Keys::Home, Keys::End, 'x'}, 17, "F18", "F01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Keys));
    TwentyFiles rig;
    for (uint16_t k : c.Keys) rig.Press({k});
    rig.Press({'q'});
    EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
    const Picture& p = rig.Last();
    EXPECT_EQ(HighlightedRows(p), std::vector<int>{c.Row});
    EXPECT_EQ(NameOn(p, c.Row), c.On);
    EXPECT_EQ(NameOn(p, 0), c.Top);
    // The rows stay in order: each is the one after the row above it.
    for (int r = 1; r < 18; ++r) EXPECT_LT(NameOn(p, r - 1), NameOn(p, r)) << r;
  }
}

TEST(DirectoryScreen, EmptyDirectorySaysSoAndChooseAndEraseDoNothing) {
  ScreensRig rig;
  rig.AddFile("NOTES.TXT");
  rig.Press({'c', 'e', Keys::Enter, 'q'});
  EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
  ASSERT_EQ(rig.Script.Pictures.size(), 4u);
  for (const Picture& p : rig.Script.Pictures) {
    EXPECT_EQ(Line(p, 0), " No data files      ");
    // Inverted from its first cell, a blank in the window's yellow: black
    // on brown.
    for (int c = 0; c < 20; ++c) EXPECT_EQ(p.Attr(Top, Left + c), 0x60) << c;
    EXPECT_EQ(p.Attr(Top + 1, Left), 0x0E);
    EXPECT_FALSE(p.Shows("Y/N?"));
  }
  EXPECT_TRUE(rig.Exists("NOTES.TXT"));
}

TEST(DirectoryScreen, ChooseInASubdirectoryNamesTheFile) {
  ScreensRig rig;
  rig.AddFile("data/log1.lbn");
  rig.AddFile("data/Log2.LBN");
  ASSERT_EQ(rig.Data.DataFileName.SetParts('C', "\\DATA", nullptr, nullptr, true), 0);
  rig.Press({Keys::Up, 'c'});
  EXPECT_EQ(Show(rig, 0), DirectoryResult::Chosen);
  EXPECT_EQ(rig.Script.Pictures[0].Text(0, 0, 27), "Directory of: C:\\DATA\\*.lbn");
  FileName& name = rig.Data.DataFileName;
  EXPECT_EQ(name.Drive(), 'C');
  EXPECT_STREQ(name.Directory(), "\\DATA");
  EXPECT_STREQ(name.Name(), "LOG1");
  EXPECT_STREQ(name.Extension(), "LBN");
  EXPECT_STREQ(name.FullPath(), "C:\\DATA\\LOG1.LBN");
  EXPECT_STREQ(rig.FileScreens.NameBeforeChoice.FullPath(), "C:\\DATA\\UNTITLED.LBN");
  EXPECT_TRUE(ScreenIsBlank(rig.Screen));
}

TEST(DirectoryScreen, EraseAsksAndDeletesOnlyOnY) {
  struct Case {
    uint16_t Answer;
    bool Deleted;
  } cases[] = {{'y', true}, {'Y', true}, {'n', false}, {Keys::Esc, false}, {Keys::Enter, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    ScreensRig rig;
    rig.AddFile("A.LBN");
    rig.AddFile("B.LBN");
    rig.Press({'e', c.Answer});
    EXPECT_EQ(Show(rig, 7), 7);
    const Picture& ask = rig.Last();
    EXPECT_EQ(ask.Text(22, 27, 20), " Erase B.LBN Y/N?   ");
    EXPECT_EQ(ask.Attr(22, 28), 0x0C);
    EXPECT_EQ(ask.Attr(22, 34), 0x07);
    EXPECT_EQ(rig.Exists("B.LBN"), !c.Deleted);
    EXPECT_TRUE(rig.Exists("A.LBN"));

    // Shown again, the list is the directory as it now is.
    rig.Press({'q'});
    Show(rig, 0);
    EXPECT_EQ(NameOn(rig.Last(), 0), "A");
    EXPECT_EQ(NameOn(rig.Last(), 1), c.Deleted ? "" : "B");
  }
}

TEST(DirectoryScreen, DirectoryItemChangesTheDirectoryAndAsksToShowAgain) {
  ScreensRig rig;
  rig.AddFile("data/in.lbn");
  rig.Press({'d'});
  rig.Erase(2);
  rig.Type("\\data");
  rig.Press({Keys::Enter});
  EXPECT_EQ(Show(rig, 0), 0);
  EXPECT_STREQ(rig.Data.DataFileName.Directory(), "\\DATA");
  rig.Press({'q'});
  Show(rig, 0);
  EXPECT_EQ(NameOn(rig.Last(), 0), "IN");
}

TEST(DirectoryScreen, DriveNotReadyShowsDiskErrorAndLeaves) {
  ScreensRig rig;
  ASSERT_EQ(rig.Data.DataFileName.SetParts('B', "", nullptr, nullptr, true), 0);
  rig.Press({'x'});
  EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
  ASSERT_EQ(rig.Script.Pictures.size(), 1u);
  EXPECT_EQ(rig.Last().Text(20, 20, 38).find("Disk error") != std::string::npos, true);
  EXPECT_EQ(rig.App.State.DeviceErrorCount, 0);
  EXPECT_TRUE(ProbeOnTop(rig.App));
  EXPECT_TRUE(ScreenIsBlank(rig.Screen));
}

// A drive or directory that cannot be listed would fail every showing after
// it; the name goes back to where the last listing was made (C:\ at first)
// and keeps its file name, so the next showing lists again.
TEST(DirectoryScreen, ADriveThatCannotBeListedGivesWayToTheLastThatCould) {
  struct Case {
    const char* What;
    const char* ListedFirst;  // a directory listed before, or null
    const char* Want;
  } cases[] = {
      {"nothing listed yet", nullptr, "C:\\THIN.LBN"},
      {"after a listing of C:\\DATA", "\\DATA", "C:\\DATA\\THIN.LBN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScreensRig rig;
    rig.AddFile("data/in.lbn");
    rig.AddFile("root.lbn");
    ASSERT_EQ(rig.Data.DataFileName.SetParts(0, c.ListedFirst, "thin", nullptr, true), 0);
    if (c.ListedFirst) {
      rig.Press({'q'});
      EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
    }
    rig.Press({'d'});
    rig.Erase(8);
    rig.Type("A:");
    rig.Press({Keys::Enter});
    EXPECT_EQ(Show(rig, 0), 0);
    EXPECT_EQ(rig.Data.DataFileName.Drive(), 'A');

    rig.Press({'x'});
    EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
    EXPECT_TRUE(rig.Last().Shows("Disk error"));
    EXPECT_STREQ(rig.Data.DataFileName.FullPath(), c.Want);

    rig.Press({'q'});
    EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
    EXPECT_EQ(NameOn(rig.Last(), 0), c.ListedFirst ? "IN" : "ROOT");
  }
}

// The directory goes away while its list is on the screen: choosing names a
// file the load will not find, erasing deletes nothing else, and the next
// showing lists what is there.
TEST(DirectoryScreen, DirectoryThatVanishesAfterListingLosesNothing) {
  for (uint16_t action : {'c', 'e'}) {
    SCOPED_TRACE(static_cast<char>(action));
    ScreensRig rig;
    rig.AddFile("data/log1.lbn");
    rig.AddFile("KEEP.LBN");
    rig.AddFile("LOG1.LBN", "root file of the same name");
    ASSERT_EQ(rig.Data.DataFileName.SetParts('C', "\\DATA", nullptr, nullptr, true), 0);
    rig.Script.BeforeKey = [&](size_t n) {
      if (n == 0) std::filesystem::remove_all(rig.Root / "data");
    };
    rig.Press({action, 'y'});
    int16_t result = Show(rig, 0);
    EXPECT_EQ(result, action == 'c' ? DirectoryResult::Chosen : 0);
    EXPECT_TRUE(rig.Exists("KEEP.LBN"));
    EXPECT_EQ(testing::ReadFile(rig.Root / "LOG1.LBN"), "root file of the same name");

    rig.Script.BeforeKey = nullptr;
    rig.Press({'q'});
    EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
    EXPECT_EQ(Line(rig.Last(), 0), " No data files      ");
  }
}

TEST(DirectoryScreen, PathThatIsNoDirectoryListsNothing) {
  ScreensRig rig;
  rig.AddFile("data", "a file where a directory was expected");
  ASSERT_EQ(rig.Data.DataFileName.SetParts('C', "\\DATA", nullptr, nullptr, true), 0);
  rig.Press({'c', 'e', 'q'});
  EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
  EXPECT_EQ(Line(rig.Last(), 0), " No data files      ");
  EXPECT_EQ(testing::ReadFile(rig.Root / "data"), "a file where a directory was expected");
}

TEST(DirectoryScreen, UnreadableDirectoryShowsDiskErrorAndLeaves) {
  ScreensRig rig;
  rig.AddFile("locked/in.lbn");
  rig.Files.MakeUnreadable("C:\\LOCKED");
  ASSERT_EQ(rig.Data.DataFileName.SetParts('C', "\\LOCKED", nullptr, nullptr, true), 0);
  rig.Press({'x'});
  EXPECT_EQ(Show(rig, 0), DirectoryResult::Left);
  EXPECT_TRUE(rig.Last().Shows("Disk error"));
  EXPECT_EQ(rig.App.State.DeviceErrorCount, 0);
  EXPECT_TRUE(ProbeOnTop(rig.App));
  EXPECT_TRUE(rig.Exists("locked/in.lbn"));
}

TEST(ChangeDriveDir, SetsDriveAndDirectoryFromTheText) {
  struct Case {
    const char* StartDirectory;
    int Erase;
    const char* Typed;
    uint16_t Last;
    char Drive;
    bool HasDirectory;
    const char* Directory;
  } cases[] = {
      {"", 2, "B:", Keys::Enter, 'B', true, ""},
      {"", 2, "B:\\", Keys::Enter, 'B', true, ""},
      {"", 2, "\\DATA\\", Keys::Enter, 'C', true, "\\DATA"},
      {"", 0, "\\data", Keys::Enter, 'C', true, "\\DATA"},
      {"\\DATA", 5, "\\SUB", Keys::Esc, 'C', true, "\\DATA"},
      {"\\DATA", 7, "9:", Keys::Enter, 'C', true, ""},
      {"\\DATA", 7, "", Keys::Enter, 'C', true, ""},
      // A directory the file name refuses leaves it without one.
      {"\\DATA", 7, "a*b", Keys::Enter, 'C', false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.StartDirectory) + " -> " + c.Typed);
    ScreensRig rig;
    ASSERT_EQ(rig.Data.DataFileName.SetParts('C', c.StartDirectory, nullptr, nullptr, true), 0);
    rig.Erase(c.Erase);
    rig.Type(c.Typed);
    rig.Press({c.Last});
    ChangeDriveDir(rig.App, rig.Data.DataFileName);
    const FileName& name = rig.Data.DataFileName;
    EXPECT_EQ(name.Drive(), c.Drive);
    EXPECT_EQ(name.HasDirectory(), c.HasDirectory);
    EXPECT_STREQ(name.Directory(), c.Directory);
    EXPECT_STREQ(name.Name(), "UNTITLED");
    EXPECT_EQ(rig.Script.Remaining(), 0u);
    EXPECT_TRUE(ScreenIsBlank(rig.Screen));
  }
}

TEST(ChangeDriveDir, ShowsTheDriveAndDirectoryInItsBox) {
  ScreensRig rig;
  ASSERT_EQ(rig.Data.DataFileName.SetParts('C', "\\DATA", nullptr, nullptr, true), 0);
  rig.Press({Keys::Enter});
  ChangeDriveDir(rig.App, rig.Data.DataFileName);
  const Picture& p = rig.Last();
  EXPECT_EQ(p.Text(22, 21, 24), " New drive/dir: C:\\DATA ");
  EXPECT_EQ(p.Attr(22, 21), 0x70);
  EXPECT_EQ(p.Text(21, 20, 2), "\xDA\xC4");
  EXPECT_EQ(p.CursorRow, 22);
  EXPECT_EQ(p.CursorColumn, 21 + 16 + 7);
}

}  // namespace
}  // namespace vx
