// The limits file beside a data file: written and read back through the
// disk, its faults and bad lines as the load reports them, and the analysis
// of a Fahrenheit data set against limits in degrees Fahrenheit.
#include "data/limits_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/analysis.h"
#include "data/data_set.h"
#include "data/series.h"
#include "platform/disk.h"
#include "platform/text_rows.h"
#include "screens/data_file_screens.h"
#include "testkit/data_fixture.h"
#include "testkit/temp_dir.h"

namespace vx::testing {
namespace {

class LimitsFile : public DataFixture {
 protected:
  // Writes through the host's file system, not the Disk under test, so a file can hold text that
  // WriteLimitsFile would not produce. The stream is a temporary, so the file is closed when the
  // statement ends.
  void WriteHost(const std::string& name, const std::string& text) {
    std::ofstream(drive.Root() / name) << text;
  }
};

TEST_F(LimitsFile, WrittenBesideTheDataFileAndReadBack) {
  EXPECT_EQ(LimitsFilePath(data.DataFileName), "C:\\TEST.LIM");
  LimitSet limits{};
  // One channel with both bounds and one with a low bound alone, so that the absent bounds must
  // survive the round trip too.
  limits[0] = {2.0, 8.5};
  limits[2].Low = -0.25;
  ASSERT_TRUE(WriteLimitsFile(disk, "C:\\TEST.LIM", limits).Ok());
  LimitSet back{};
  // Ok would not be enough here: a Notice does not count as failed either, and is told from Done
  // by its message.
  EXPECT_STREQ(ReadLimitsFile(disk, "C:\\TEST.LIM", back).Message(), nullptr);
  EXPECT_EQ(back, limits);
  // A failed write leaves the file as it was.
  disk.FailWrite();
  // Had the empty set been written, the file would read as no limits and the last comparison would
  // find back cleared.
  Status refused = WriteLimitsFile(disk, "C:\\TEST.LIM", LimitSet{});
  EXPECT_TRUE(refused.Failed());
  EXPECT_STREQ(refused.Message(), "Cannot write limits file");
  EXPECT_EQ(refused.DosError(), DosError::WriteFault);
  EXPECT_STREQ(ReadLimitsFile(disk, "C:\\TEST.LIM", back).Message(), nullptr);
  EXPECT_EQ(back, limits);
}

// What the screens show apart: a file that cannot be read is gone without
// (with the disk's code), one that is not a limits file is refused.
TEST_F(LimitsFile, UnreadableIsANoticeMalformedAFailure) {
  TempDir outside;
  // The text is valid, so the refusal of the link comes from where it leads and not from what it
  // holds.
  std::ofstream(outside.Root() / "KEPT.TXT") << "channel 1 low 2\n";
  std::filesystem::create_symlink(outside.Root() / "KEPT.TXT", drive.Root() / "OUT.LIM");
  WriteHost("GOOD.LIM", "channel 1 low 2\n");
  WriteHost("BAD.LIM", "channel 1 lo 2\n");
  // Failed false with a message is a Notice, Failed true a Failure, and a null Message is Done.
  struct Case {
    const char* Path;
    bool ReadFails, Failed;
    const char* Message;
    int Dos;
  };
  const Case cases[] = {
      {"C:\\NONE.LIM", false, false, nullptr, DosError::None},
      {"C:\\OUT.LIM", false, false, "outside the drive, not read", DosError::AccessDenied},
      {"C:\\GOOD.LIM", true, false, "cannot be read", DosError::ReadFault},
      {"C:\\BAD.LIM", false, true, "line 1", DosError::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    if (c.ReadFails) disk.FailRead();
    LimitSet limits{};
    // No file here names channel 4. A successful parse replaces the whole set, so this value would
    // vanish if any row wrote to limits.
    limits[3] = {1.0, 1.0};
    Status r = ReadLimitsFile(disk, c.Path, limits);
    // The read fault set for GOOD.LIM must not reach BAD.LIM, whose row expects its text to be
    // parsed.
    disk.Clear();
    EXPECT_EQ(r.Failed(), c.Failed);
    if (c.Message) {
      // Stops the test before a null message is made into a std::string.
      ASSERT_NE(r.Message(), nullptr);
      // rfind from position 0 tests for a prefix, so a row may give just the start of the message.
      EXPECT_EQ(std::string(r.Message()).rfind(c.Message, 0), 0u) << r.Message();
    } else {
      EXPECT_EQ(r.Message(), nullptr);
    }
    EXPECT_EQ(r.DosError(), c.Dos);
    EXPECT_EQ(limits[3], (ChannelLimits{1.0, 1.0}));  // left alone
  }
}

TEST_F(LimitsFile, TheLoadTakesTheFileOrSaysWhyNot) {
  // Channels 1 and 3 are logged and channel 2 is not, as the row with a limit on channel 2 needs.
  Fill(data, {{1, 0, 4}}, {50, 600, 95, 700});
  enum Kind { File, LinkOutside, LinkInside, Fifo };
  std::string farLine;
  for (int i = 1; i < 10000; ++i) farLine += "#\n";
  farLine += "channel 1 low 9 high 8\n";
  struct Case {
    const char* Name;
    const char* Text;  // null: no limits file
    bool ReadFails;
    const char* Message;  // "" for none
    ChannelLimits First, Third;
    Kind Made = File;
  };
  const Case cases[] = {
      {"no file: no limits", nullptr, false, "", {}, {}},
      {"read",
       "# kept cold\nchannel 1 low 2 high 8\nchannel 3 high 65.5\n",
       false,
       "",
       {2.0, 8.0},
       {std::nullopt, 65.5}},
      {"a bad line", "channel 1 low 2\nchannel 3 lo 1\n", false, "TEST.LIM: line 2", {}, {}},
      {"a channel not logged",
       "channel 2 low 1\n",
       false,
       "TEST.LIM: channel 2 is not logged",
       {},
       {}},
      {"a read fault", "channel 1 low 2\n", true, "TEST.LIM: cannot be read", {}, {}},
      {"a bound beyond 1e9",
       "channel 1 low 2 high 1000000000.5\n",
       false,
       "TEST.LIM: line 1: high bound beyond 1e9 either way",
       {},
       {}},
      {"bounds of 1e9", "channel 1 low -1000000000 high 1000000000\n", false, "", {-1e9, 1e9}, {}},
      {"a link outside the drive",
       "channel 1 low 2\n",
       false,
       "TEST.LIM: outside the drive, not read",
       {},
       {},
       LinkOutside},
      {"a link inside the drive", "channel 1 low 2\n", false, "", {2.0, {}}, {}, LinkInside},
      {"a FIFO", nullptr, false, "TEST.LIM: cannot be read", {}, {}, Fifo},
      {"the reason after a long line number is kept whole",
       farLine.c_str(),
       false,
       "TEST.LIM: line 10000: channel 1: low bound above high bound",
       {},
       {}},
  };
  TempDir outside;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removes a link itself, not its target, and a missing file is no error. A leftover would make
    // create_symlink or mkfifo fail, and writing to a leftover link would change its target.
    std::filesystem::remove(drive.Root() / "TEST.LIM");
    std::filesystem::remove(drive.Root() / "KEPT.TXT");
    if (c.Made == LinkOutside || c.Made == LinkInside) {
      std::filesystem::path target =
          c.Made == LinkOutside ? outside.Root() / "KEPT.TXT" : drive.Root() / "KEPT.TXT";
      std::ofstream(target) << c.Text;
      std::filesystem::create_symlink(target, drive.Root() / "TEST.LIM");
    } else if (c.Made == Fifo) {
      // Opening a FIFO for reading normally waits for a writer, and there is none here. The load
      // has to answer with its message instead of hanging.
      ASSERT_EQ(::mkfifo((drive.Root() / "TEST.LIM").c_str(), 0600), 0);
    } else if (c.Text) {
      WriteHost("TEST.LIM", c.Text);
    }
    if (c.ReadFails) disk.FailRead();
    data.Limits[0] = {1.0, 1.0};  // what an earlier file left
    // Drops the messages of earlier rows, so that the count below covers this load alone.
    keys.Clear();
    // Called with the shell, the load also shows its result: the message arrives in keys.Messages
    // with the file's name before the reason.
    LoadLimitsOf(shell, data);
    disk.Clear();
    if (*c.Message) {
      ASSERT_EQ(keys.Messages.size(), 1u);
      EXPECT_EQ(keys.Messages[0].rfind(c.Message, 0), 0u) << keys.Messages[0];
      // The longest reason, with its five-digit line number, must still fit the message rows when
      // broken at words.
      EXPECT_LE(BreakAtWords(keys.Messages[0], MessageColumns).size(), MessageRows);
    } else {
      EXPECT_TRUE(keys.Messages.empty());
    }
    EXPECT_EQ(data.Limits[0], c.First);
    EXPECT_EQ(data.Limits[2], c.Third);
  }
}

TEST_F(LimitsFile, FahrenheitLimitsApplyToTheReadingsAsShown) {
  // 5.0, 9.5 and 1.0 degrees Celsius: 41.0, 49.1 and 33.8 on the Fahrenheit
  // scale; the limits of 2 to 8 degrees Celsius are 35.6 to 46.4.
  data.FahrenheitScale = 1;
  // Readings are in tenths of a degree Celsius, so 95 is 9.5 degrees, or 9.5 * 9 / 5 + 32 = 49.1
  // Fahrenheit.
  Fill(data, {{1}}, {50, 95, 10, 50});
  Series s = ExtractSeries(data);
  ASSERT_EQ(s.Values[0].size(), 4u);
  EXPECT_NEAR(s.Values[0][1], 49.1, 1e-9);
  ChannelAnalysis a = AnalyseChannel(s, 0, {35.6, 46.4}, AlarmRules{}, MktSettings{true, true});
  // Each of the four readings stands for 60 seconds: 49.1 is above 46.4, 33.8 is below 35.6, and
  // the two of 41.0 lie within, giving 60, 60 and 120.
  EXPECT_EQ(a.SecondsAbove, 60);
  EXPECT_EQ(a.SecondsBelow, 60);
  EXPECT_EQ(a.SecondsWithin, 120);
  ASSERT_EQ(a.Excursions.size(), 2u);
  // The second excursion is the low one, so its peak is the lowest reading, not the highest.
  EXPECT_NEAR(a.Excursions[1].Peak, 33.8, 1e-9);
  // The mean kinetic temperature is that of the Celsius readings, given in
  // degrees Fahrenheit.
  ASSERT_TRUE(a.Mkt);
  // The mean weights absolute temperatures exponentially, so the conversion has to follow it. This
  // computes the Celsius mean from the same readings and durations, and the result is converted
  // for the comparison.
  std::optional<double> celsius =
      MeanKineticTemperature({5.0, 9.5, 1.0, 5.0}, {60, 60, 60, 60}, MktSettings{true, false});
  EXPECT_NEAR(*a.Mkt, *celsius * 9.0 / 5.0 + 32.0, 1e-9);
}

}  // namespace
}  // namespace vx::testing
