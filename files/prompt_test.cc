// The file name prompt: save mode's window and entry, refused names, a name
// already on the disk, disk errors, the name taken from the logger, open
// mode on the directory screen, and a save onto a full disk.
#include "files/prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "names/file_name.h"
#include "screens/data_file_screens.h"
#include "testkit/screens_rig.h"

namespace vx {
namespace {

using testing::Picture;
using testing::ProbeOnTop;
using testing::ScreensRig;

// The prompt window's interior row, from its first column.
std::string Field(const Picture& p) {
  // The window opens at row 22, column 0 with a one-cell border, so its interior starts at row 23,
  // column 1. Thirty columns reach past the 16 cells of prompt text and the 8 of the field, so
  // stray text left after the name fails a comparison too.
  return p.Text(23, 1, 30);
}
// Fills up to the width Field reads, so a test gives only the visible text and still demands
// blanks after it. A longer string would be cut to n.
std::string Padded(std::string s, size_t n = 30) {
  s.resize(n, ' ');
  return s;
}

bool ShowsPrompt(const Picture& p) {
  // Column 2, because the window puts a blank before the prompt text.
  return p.Text(23, 2, 15) == "Name for file? ";
}

// Adds the save prompt's usual steps to the rig. Its destructor checks after every test, and after
// each case of a loop, that the prompt removed its error handler and left no device error counted,
// whichever way it ended.
struct PromptRig : ScreensRig {
  // Empties the field (it starts with UNTITLED) and types a name.
  void Name(const std::string& typed) {
    Erase(8);
    Type(typed);
    Press({Keys::Enter});
  }
  bool Save() { return AskFileName(App, FileScreens, Data.DataFileName, FileNameMode::Save); }
  ~PromptRig() {
    EXPECT_TRUE(ProbeOnTop(App));
    EXPECT_EQ(App.State.DeviceErrorCount, 0);
  }
};

TEST(AskFileName, SaveModeTakesANewNameInUpperCase) {
  PromptRig rig;
  rig.Name("log1");
  EXPECT_TRUE(rig.Save());
  const Picture& first = rig.Script.Pictures.front();
  // The title is centred in the 48 columns between the corners: 13 characters leave 35, split 17
  // and 18.
  EXPECT_EQ(first.Text(22, 0, 50),
            "\xDA" + std::string(17, '\xC4') + "Directory: C:" + std::string(18, '\xC4') + "\xBF");
  EXPECT_EQ(Field(first), Padded(" Name for file? UNTITLED"));
  EXPECT_EQ(first.Attr(23, 2), 0x70);
  EXPECT_EQ(first.CursorRow, 23);
  // Interior column 1, then 16 cells for the blank and "Name for file? ", then the 8 letters of
  // UNTITLED: the cursor waits at column 25, just after the text.
  EXPECT_EQ(first.CursorColumn, 1 + 16 + 8);
  FileName& name = rig.Data.DataFileName;
  EXPECT_STREQ(name.Name(), "LOG1");
  EXPECT_STREQ(name.Extension(), "LBN");
  EXPECT_STREQ(name.FullPath(), "C:\\LOG1.LBN");
  // A key left over would mean that the prompt ended sooner than the script expects.
  EXPECT_EQ(rig.Script.Remaining(), 0u);
}

TEST(AskFileName, TitleNamesTheDirectory) {
  PromptRig rig;
  ASSERT_EQ(rig.Data.DataFileName.SetParts('C', "\\DATA", nullptr, nullptr, true), 0);
  rig.Press({Keys::Esc});
  EXPECT_FALSE(rig.Save());
  EXPECT_TRUE(rig.Last().Shows("Directory: C:\\DATA"));
}

TEST(AskFileName, RefusedNameShowsWhyAndAsksAgainWithTheTypedText) {
  struct Case {
    const char* Typed;
    const char* Shown;  // the field shows control characters as blanks
    uint16_t MessageKey;
  } cases[] = {
      {"a b", "a b", 'x'},
      {"a*", "a*", 'x'},
      {"a.b", "a.b", Keys::Enter},
      {"a\tb", "a b", 'x'},
      {"a\\b", "a\\b", 'x'},
      {"a:b", "a:b", 'x'},
      // Expected key 1 does not end the prompt with the old name either.
      {"a b", "a b", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    PromptRig rig;
    rig.Name(c.Typed);
    // The first key ends the message and Esc ends the prompt that follows. The message is
    // therefore in the last picture but one, and the prompt in the last.
    rig.Press({c.MessageKey, Keys::Esc});
    EXPECT_FALSE(rig.Save());
    auto& pictures = rig.Script.Pictures;
    ASSERT_GE(pictures.size(), 2u);
    const Picture& message = pictures[pictures.size() - 2];
    EXPECT_EQ(message.Text(20, 20, 38), "          Illegal character           ");
    EXPECT_EQ(Field(rig.Last()), Padded(std::string(" Name for file? ") + c.Shown));
    EXPECT_STREQ(rig.Data.DataFileName.Name(), "UNTITLED");
  }
}

TEST(AskFileName, EmptyNameAsksAgain) {
  PromptRig rig;
  rig.Name("");
  rig.Press({Keys::Esc});
  // Only the false result tells a repeated prompt from a settled one here: had Enter on the empty
  // field been accepted, the name would still be UNTITLED.
  EXPECT_FALSE(rig.Save());
  EXPECT_FALSE(rig.Last().Shows("Illegal"));
  EXPECT_TRUE(ShowsPrompt(rig.Last()));
  EXPECT_STREQ(rig.Data.DataFileName.Name(), "UNTITLED");
}

TEST(AskFileName, EscKeepsThePreviousName) {
  PromptRig rig;
  // Leaves UNTITXY in the field, which is only an edit buffer; the file name is not set until the
  // entry is accepted.
  rig.Erase(3);
  rig.Type("XY");
  rig.Press({Keys::Esc});
  EXPECT_FALSE(rig.Save());
  EXPECT_STREQ(rig.Data.DataFileName.FullPath(), "C:\\UNTITLED.LBN");
}

TEST(AskFileName, NameOnTheDiskAsksWhatToDo) {
  struct Case {
    const char* HostName;
    // 'r' returns to the prompt with log1 still in the field, so Backspace and '2' make it log2.
    // By the time the menu shows, the name is already LOG1; the cases that end in UNTITLED prove
    // that giving up puts the earlier name back.
    std::vector<uint16_t> Keys;  // the menu answer and what follows
    bool Want;
    const char* Name;
  } cases[] = {
      {"LOG1.LBN", {'d'}, true, "LOG1"},
      {"log1.lbn", {'D'}, true, "LOG1"},
      {"LOG1.LBN", {Keys::Enter}, true, "LOG1"},
      {"LOG1.LBN", {'r', Keys::Backspace, '2', Keys::Enter}, true, "LOG2"},
      {"LOG1.LBN", {Keys::Esc}, false, "UNTITLED"},
      {"LOG1.LBN", {'q'}, false, "UNTITLED"},
      {"LOG1.LBN", {'r', Keys::Esc}, false, "UNTITLED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Keys));
    PromptRig rig;
    rig.AddFile(c.HostName, "old readings");
    rig.Name("log1");
    for (uint16_t k : c.Keys) rig.Press({k});
    EXPECT_EQ(rig.Save(), c.Want);
    EXPECT_STREQ(rig.Data.DataFileName.Name(), c.Name);
    // A picture is taken before each key. Name("log1") uses 13 keys (8 erasing, 4 letters, Enter),
    // pictures 0 to 12, so number 13 is the menu waiting for its answer.
    const Picture& menu = rig.Script.Pictures[13];
    // The literal is in pieces because F is a hexadecimal digit and would otherwise be read as
    // part of the \xC4 before it.
    EXPECT_EQ(menu.Text(21, 55, 18),
              "\xDA\xC4\xC4"
              "File exists:"
              "\xC4\xC4\xBF");
    EXPECT_EQ(menu.Text(22, 56, 16), "Delete Old      ");
    EXPECT_EQ(menu.Text(23, 56, 16), "Rename New      ");
    if (c.Keys.front() == 'r') {
      EXPECT_EQ(Field(rig.Script.Pictures[14]), Padded(" Name for file? log1"));
    }
    // The old file is only replaced when the new one is complete.
    EXPECT_EQ(testing::ReadFile(rig.Root / c.HostName), "old readings");
    EXPECT_EQ(rig.Script.Remaining(), 0u);
  }
}

// Delete Old leaves the old file to the writer, which replaces it once the
// new file is complete.
TEST(AskFileName, DeleteOldIsCarriedOutByTheWriteThatReplacesTheFile) {
  PromptRig rig;
  rig.AddFile("log1.lbn", "old readings");
  rig.Name("log1");
  rig.Press({'d'});
  ASSERT_TRUE(rig.Save());
  // Does the writer's part by hand: the new contents take the old file's place at Commit.
  auto file = rig.Files.Create(rig.Data.DataFileName.FullPath()).Value;
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Write("new", 3));
  ASSERT_TRUE(file->Commit());
  file.reset();
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(rig.Root))
    names.push_back(e.path().filename().string());
  // One entry means that neither the old file under its lower-case name nor a temporary file is
  // left. Its name is taken from the listing, as its case is not what is tested.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(testing::ReadFile(rig.Root / names[0]), "new");
}

TEST(AskFileName, DiskErrorWhileLookingForTheFileAsksAgain) {
  PromptRig rig;
  // Drive B is not ready, so the look-up fails without telling whether the file exists. Taking
  // that for a free name would settle it; the counted device error makes the prompt ask again.
  ASSERT_EQ(rig.Data.DataFileName.SetParts('B', "", nullptr, nullptr, true), 0);
  rig.Name("log1");
  rig.Press({'x', Keys::Esc});
  EXPECT_FALSE(rig.Save());
  auto& pictures = rig.Script.Pictures;
  // 13 keys for the name, one for the disk error message and Esc.
  ASSERT_EQ(pictures.size(), 15u);
  EXPECT_TRUE(pictures[13].Shows("Disk error"));
  EXPECT_TRUE(ShowsPrompt(pictures[14]));
  EXPECT_FALSE(pictures[14].Shows("Disk error"));
  EXPECT_EQ(Field(pictures[14]), Padded(" Name for file? log1"));
}

TEST(AskFileName, NameFromLoggerSavesWithoutAsking) {
  PromptRig rig;
  rig.App.State.NameFromLogger = 1;
  ASSERT_EQ(rig.Data.DataFileName.SetParts(0, nullptr, "ORGLOG", nullptr, true), 0);
  // The file is on the disk already, yet no menu may appear: the logger's name is accepted before
  // any look-up.
  rig.AddFile("ORGLOG.LBN");
  EXPECT_TRUE(rig.Save());
  EXPECT_TRUE(rig.Script.Pictures.empty());
  EXPECT_STREQ(rig.Data.DataFileName.FullPath(), "C:\\ORGLOG.LBN");
}

TEST(AskFileName, OpenModeChoosesOnTheDirectoryScreenOnly) {
  struct Case {
    // Typed as single keys: \x1b is Esc, \b Backspace and \r Enter. The highlight starts on the
    // last entry, so "c" takes B and "ey" erases it. In the last case two Backspaces clear "C:"
    // before \data is typed.
    const char* Keys;
    bool Want;
    const char* Path;
    bool BKept;
  } cases[] = {
      {"c", true, "C:\\B.LBN", true},
      {"q", false, "C:\\UNTITLED.LBN", true},
      {"\x1b", false, "C:\\UNTITLED.LBN", true},
      {"eyc", true, "C:\\A.LBN", false},  // erase B, shown again, choose A
      {"enq", false, "C:\\UNTITLED.LBN", true},
      {"d\b\b\\data\rc", true, "C:\\DATA\\IN.LBN", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    PromptRig rig;
    rig.AddFile("A.LBN");
    rig.AddFile("B.LBN");
    rig.AddFile("data/in.lbn");
    rig.Type(c.Keys);
    EXPECT_EQ(AskFileName(rig.App, rig.FileScreens, rig.Data.DataFileName, FileNameMode::Open),
              c.Want);
    EXPECT_STREQ(rig.Data.DataFileName.FullPath(), c.Path);
    EXPECT_EQ(rig.Exists("B.LBN"), c.BKept);
    for (const Picture& p : rig.Script.Pictures) EXPECT_FALSE(ShowsPrompt(p));
    EXPECT_EQ(rig.Script.Remaining(), 0u);
  }
}

TEST(AskFileName, OpenModeOnADriveNotReadyGivesUp) {
  PromptRig rig;
  ASSERT_EQ(rig.Data.DataFileName.SetParts('A', "", nullptr, nullptr, true), 0);
  rig.Press({'x'});
  EXPECT_FALSE(AskFileName(rig.App, rig.FileScreens, rig.Data.DataFileName, FileNameMode::Open));
  EXPECT_TRUE(rig.Last().Shows("Disk error"));
}

// The disk fills up while the new file is written over the old one.
TEST(FullDisk, SaveOverAnOldFileThatFailsKeepsTheOldFile) {
  PromptRig rig;
  const std::string old(4000, 'o');
  rig.AddFile("FULL/LOG1.LBN", old);
  ASSERT_EQ(rig.Data.DataFileName.SetParts('C', "\\FULL", nullptr, nullptr, true), 0);
  DataSet& data = rig.Data;
  data.ReserveStore(65536);
  data.ChannelCount = 1;
  data.ChannelType[0] = 1;
  for (int i = 0; i < 30000; ++i) data.AppendReading(static_cast<uint16_t>(i));
  data.AppendReading(EndMarker);
  data.CompleteFill(data.StartTime, 60);
  // Set here so that the check after the failed save shows that the save did not clear it.
  data.Unsaved = 1;
  ASSERT_GT(data.RecordCount, 0);

  rig.Name("log1");
  rig.Press({'d'});
  ASSERT_TRUE(rig.Save());
  // Queued before the save, since the error message waits for a key while SaveDataFile is still
  // running.
  rig.Press({'x'});
  rig.Files.FailWrite(2);
  // The failed save may leave by this signal; it is caught so that the checks below still run.
  try {
    SaveDataFile(rig.App, data);
  } catch (const AbortToMainLoopSignal&) {
  }
  EXPECT_TRUE(rig.Last().Shows("File error"));
  EXPECT_EQ(rig.Data.Unsaved, 1);
  EXPECT_EQ(testing::ReadFile(rig.Root / "FULL" / "LOG1.LBN"), old);
  // The old file alone remains: no partly written new one stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.Root / "FULL"), {}), 1);
}

}  // namespace
}  // namespace vx
