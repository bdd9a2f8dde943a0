// The headless engine: data files found by host path, the engine's own
// messages as the reasons for a failed load, and the clock of a
// reproducible run.
#include "tools/tool_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
  // This check has to stop the test on failure, because Data() dereferences Value, which is null
  // when the load failed.
  ASSERT_TRUE(f.Error.Ok()) << f.Error.Message();
  DataSet& data = f.Data();
  EXPECT_EQ(data.RecordCount, 3);
  EXPECT_DOUBLE_EQ(data.ChannelMaximum[0], 30.0);
  EXPECT_DOUBLE_EQ(data.ChannelMinimum[0], 10.0);
  // Held as the program's directory screen names it.
  EXPECT_STREQ(data.DataFileName.FullPath(), "C:\\FIELD.LBN");
}

// Any name, and through a symbolic link into another folder.
TEST(LoadHostDataFile, OpensThePathItIsGiven) {
  TempDir dir;
  dir.MakeDirectory("a");
  dir.MakeDirectory("b");
  std::string good = LbnFile({{1}}, 1, false, false, {215, 100});
  dir.Write("a/fridge-december.lbn", good);
  dir.Write("a/doc25.read.lbn", good);
  dir.Write("a/.hidden", good);
  std::filesystem::create_symlink(dir.At("a/fridge-december.lbn"), dir.At("b/link.lbn"));
  FixedClock clock;
  for (const char* name :
       {"a/fridge-december.lbn", "a/doc25.read.lbn", "a/.hidden", "b/link.lbn"}) {
    LoadedFile f = LoadHostDataFile(dir.At(name), clock);
    EXPECT_TRUE(f.Error.Ok()) << name << ": " << f.Error.Message();
    // EXPECT_TRUE above lets the loop go on after a failed load, so Value is tested before Data()
    // uses it and the remaining names are still tried.
    if (f.Value) {
      EXPECT_EQ(f.Data().RecordCount, 2) << name;
    }
  }
}

TEST(LoadHostDataFile, SaysWhyAFileIsNotLoaded) {
  TempDir dir;
  std::string good = LbnFile({{1}}, 1, false, false, {215});
  // The whole file is here for the path GOOD.LBN/X, which treats a regular file as a folder and
  // must be reported like a missing one.
  dir.Write("GOOD.LBN", good);
  dir.Write("CUT.LBN", good.substr(0, 5));                  // inside the header
  // The expected offset is good.size() - 1, the length of what is left, so the case holds whatever
  // length LbnFile gives.
  dir.Write("SHORT.LBN", good.substr(0, good.size() - 1));  // no end marker
  dir.MakeDirectory("DIR.LBN");
  struct Case {
    std::string Name, Error;
  } cases[] = {
      {"CUT.LBN", "not a data file (File error 1)"},
      {"SHORT.LBN", "cut short at byte " + std::to_string(good.size() - 1) + " (File error 2)"},
      {"MISSING.LBN", "no such file"},
      {"DIR.LBN", "not a file"},
      {"NODIR/GOOD.LBN", "no such file"},
      {"GOOD.LBN/X", "no such file"},
  };
  FixedClock clock;
  for (const Case& c : cases) {
    LoadedFile f = LoadHostDataFile(dir.At(c.Name), clock);
    EXPECT_TRUE(f.Error.Failed()) << c.Name;
    EXPECT_STREQ(f.Error.Message(), c.Error.c_str()) << c.Name;
    EXPECT_FALSE(f.Value) << c.Name;
  }
}

// The last dot splits off the extension and earlier dots become underscores: doc25.read gives
// DOC25_READ, cut to DOC25_RE. A leading dot starts no extension, hence _HIDDEN. Replacement goes
// byte by byte, so the two bytes of the UTF-8 letter, the blank and the plus sign give N___A_B.
TEST(DosNameOf, UpperCaseCutToEightAndThree) {
  struct Case {
    const char *Path, *Name;
  } cases[] = {
      {"/x/field.lbn", "C:\\FIELD.LBN"},
      {"fridge-december.lbn", "C:\\FRIDGE-D.LBN"},
      {"doc25.read.lbn", "C:\\DOC25_RE.LBN"},
      {"dir/.hidden", "C:\\_HIDDEN"},
      {"data.backup", "C:\\DATA.BAC"},
      {"n\xC3\xBC a+b.lbn", "C:\\N___A_B.LBN"},
      {"noext", "C:\\NOEXT"},
  };
  for (const Case& c : cases) EXPECT_STREQ(DosNameOf(c.Path).FullPath(), c.Name) << c.Path;
}

TEST(ToolClock, SourceDateEpochFixesTheTime) {
  const char* tz = std::getenv("TZ");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  std::string oldTz = tz ? tz : "";
  // Now() gives local time, so the expected hour 9 holds only with the zone fixed.
  setenv("TZ", "UTC", 1);
  setenv("SOURCE_DATE_EPOCH", "676026300", 1);  // 1991-06-04 09:05:00 UTC
  LocalTime t = ToolClock().Now();
  EXPECT_EQ(t.Year, 1991);
  EXPECT_EQ(t.Month, 6);
  EXPECT_EQ(t.Day, 4);
  EXPECT_EQ(t.Hour, 9);
  EXPECT_EQ(t.Minute, 5);
  setenv("SOURCE_DATE_EPOCH", "soon", 1);  // not a number: the system's time
  // A text wrongly read as the number 0 would give 1970 or thereabouts and fail here.
  EXPECT_GT(ToolClock().Now().Year, 2000);
  unsetenv("SOURCE_DATE_EPOCH");
  // The pointer decides, since oldTz is empty both for an unset TZ and for one set to nothing.
  if (tz)
    setenv("TZ", oldTz.c_str(), 1);
  else
    unsetenv("TZ");
}

// Each refused byte becomes a backslash, x and two upper-case hex digits. C2 9B is well-formed
// UTF-8 but encodes a control character, so both its bytes are escaped. The literal is split
// before the b because a C++ hex escape would take that letter as another digit.
TEST(PrintableText, KeepsUtf8AndEscapesEverythingElse) {
  struct Case {
    std::string In, Out;
  } cases[] = {
      {"plain/\xC3\xBCn\xC3\xAF.lbn", "plain/\xC3\xBCn\xC3\xAF.lbn"},  // well-formed UTF-8
      {"a\x9B"
       "b",
       "a\\x9Bb"},                                            // a lone byte (an 8-bit CSI)
      {"a\x1B[2J", "a\\x1B[2J"},                              // a control character
      {"\x7F\xC2\x9B", "\\x7F\\xC2\\x9B"},                    // DEL and a C1 control
      {"\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},  // overlong, surrogate
      {"cut \xE2\x82", "cut \\xE2\\x82"},                     // a sequence cut short
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},               // four bytes
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableText(c.In), c.Out) << c.Out;
}

// The last argument names the options that take a value, which is how the -d after -o is left
// alone. Unknown options such as -x and a lone "-" pass unchanged.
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
  // The failure text reads In[0] and In[1], so a new case needs at least two arguments.
  for (const Case& c : cases)
    EXPECT_EQ(
        ExpandShortOptions(c.In, {{'o', "output"}, {'d', "directory"}}, {"output", "directory"}),
        c.Out)
        << c.In[0] << " " << c.In[1];
}

}  // namespace
}  // namespace vx
