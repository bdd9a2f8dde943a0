// The headless engine: data files found by host path, the engine's own
// messages as the reasons for a failed load, and the clock of a
// reproducible run.
#include "tools/tool_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "testkit/fixed_clock.h"
#include "testkit/lbn_file.h"
#include "testkit/temp_dir.h"
#include "tools/command_support.h"

namespace vx {
namespace {

using testing::LbnFile;

TEST(LoadHostDataFile, LoadsWithStatisticsWhateverTheCase) {
  TempDir dir;
  dir.MakeDirectory("sub");
  dir.Write("sub/field.lbn", LbnFile({{1}}, 1, false, false, {215, 100, 300}));
  FixedClock clock;
  LoadedFile f = LoadHostDataFile(dir.At("sub/field.lbn"), clock);
  ASSERT_EQ(f.Error, "");
  DataSet& data = f.Session->Data();
  EXPECT_EQ(data.RecordCount, 3);
  EXPECT_DOUBLE_EQ(data.ChannelMaximum[0], 30.0);
  EXPECT_DOUBLE_EQ(data.ChannelMinimum[0], 10.0);
  // Held as the program's directory screen names it.
  EXPECT_STREQ(data.DataFileName.FullPath(), "C:\\FIELD.LBN");
  EXPECT_TRUE(f.Session->Messages().empty());
}

TEST(LoadHostDataFile, SaysWhyAFileIsNotLoaded) {
  TempDir dir;
  std::string good = LbnFile({{1}}, 1, false, false, {215});
  dir.Write("GOOD.LBN", good);
  dir.Write("CUT.LBN", good.substr(0, 5));                  // inside the header
  dir.Write("SHORT.LBN", good.substr(0, good.size() - 1));  // no end marker
  dir.Write("longername.lbn", good);
  dir.Write(".hidden", good);
  dir.MakeDirectory("DIR.LBN");
  struct Case {
    std::string Name, Error;
  } cases[] = {
      {"CUT.LBN", "File error 1"},
      {"SHORT.LBN", "File error 2"},
      {"MISSING.LBN", "no such file"},
      {"longername.lbn", "the name does not fit a DOS name (8 characters, a dot and 3)"},
      {".hidden", "the name does not fit a DOS name (8 characters, a dot and 3)"},
      {"DIR.LBN", "not a file"},
      {"NODIR/GOOD.LBN", "no such file"},
  };
  FixedClock clock;
  for (const Case& c : cases) {
    LoadedFile f = LoadHostDataFile(dir.At(c.Name), clock);
    EXPECT_EQ(f.Error, c.Error) << c.Name;
  }
}

TEST(ToolSession, AnAbortingMessageEndsTheStepOnly) {
  TempDir dir;
  FixedClock clock;
  ToolSession s(dir.Path(), clock);
  bool after = false;
  EXPECT_FALSE(s.Run([&] {
    EXPECT_EQ(s.App().ShowMessage("first", 254), 1);  // answered with Enter, not 254
    s.App().ShowMessage("Disk error", -1);
    after = true;
  }));
  EXPECT_FALSE(after);
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"first", "Disk error"}));
  // Nothing was drawn: the message went to the sink.
  EXPECT_EQ(s.App().Screen.ReadCell(20, 30).Char, ' ');
  EXPECT_TRUE(s.Run([] {}));
}

TEST(ToolClock, SourceDateEpochFixesTheTime) {
  const char* tz = std::getenv("TZ");
  std::string oldTz = tz ? tz : "";
  setenv("TZ", "UTC", 1);
  setenv("SOURCE_DATE_EPOCH", "676026300", 1);  // 1991-06-04 09:05:00 UTC
  LocalTime t = ToolClock().Now();
  EXPECT_EQ(t.Year, 1991);
  EXPECT_EQ(t.Month, 6);
  EXPECT_EQ(t.Day, 4);
  EXPECT_EQ(t.Hour, 9);
  EXPECT_EQ(t.Minute, 5);
  setenv("SOURCE_DATE_EPOCH", "soon", 1);  // not a number: the system's time
  EXPECT_GT(ToolClock().Now().Year, 2000);
  unsetenv("SOURCE_DATE_EPOCH");
  if (tz)
    setenv("TZ", oldTz.c_str(), 1);
  else
    unsetenv("TZ");
}

TEST(ExpandShortOptions, ShortFormsAndValuesAsTheyStand) {
  struct Case {
    std::vector<std::string> In, Out;
  } cases[] = {
      {{"-o", "x.csv", "a.lbn"}, {"--output", "x.csv", "a.lbn"}},
      {{"-d", "out", "-o", "-"}, {"--directory", "out", "--output", "-"}},
      // A value is never taken for an option, nor is anything after "--".
      {{"-o", "-d", "a"}, {"--output", "-d", "a"}},
      {{"--output", "-d"}, {"--output", "-d"}},
      {{"--", "-o", "x"}, {"--", "-o", "x"}},
      {{"-x", "-", "--output=-d"}, {"-x", "-", "--output=-d"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        ExpandShortOptions(c.In, {{'o', "output"}, {'d', "directory"}}, {"output", "directory"}),
        c.Out)
        << c.In[0] << " " << c.In[1];
}

}  // namespace
}  // namespace vx
