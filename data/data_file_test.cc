// Saving and loading lbn files: the exact bytes, round trips, and what a
// failed save or load leaves behind.
#include "data/data_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/statistics.h"
#include "data/values.h"
#include "files/directory.h"
#include "screens/data_file_screens.h"
#include "testkit/data_fixture.h"

namespace vx {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::FillSettings;

// Everything a load may change, as one comparable text.
std::string Snapshot(DataSet& d) {
  // Failed loads and round trips are judged by comparing two of these texts, so a field left out
  // here could change without a test noticing. A new DataSet field that a load can touch belongs
  // in this text.
  std::ostringstream s;
  s << d.Cursor << ' ' << d.FirstRecord << ' ' << d.EndPosition << ' ' << d.RecordCount << ' '
    << d.Interval << ' ' << d.Unsaved << ' ' << d.ChannelCount << ' ' << int(d.LogOnRequest) << ' '
    << int(d.IntervalInSeconds) << ' ' << d.FahrenheitScale << ' ' << d.StartTime.Seconds() << ' '
    << d.EndTime.Seconds() << ' ' << d.CursorTime.Seconds() << ' ' << d.DataFileName.FullPath()
    << '|';
  for (int c = 0; c < 4; ++c)
    s << int(d.ChannelType[c]) << ',' << d.ChannelUnit[c] << ',' << d.ScaleLow[c] << ','
      << d.ScaleSpan[c] << ',' << d.RawLow[c] << ',' << d.RawHigh[c] << ',' << d.ChannelSum[c]
      << ',' << d.ChannelMaximum[c] << ',' << d.ChannelMinimum[c] << ',' << d.ChannelAverage[c]
      << ',' << d.MaximumTime[c].Seconds() << ',' << d.MinimumTime[c].Seconds() << ';';
  // The words around the data in full, the rest of the store as a checksum.
  uint64_t sum = 0;
  // The whole store is walked, not just the fill, so stray words written behind the marker also
  // change the text. Multiplying by 31 makes order count: the words 1, 2 give 1 * 31 + 2 = 33,
  // while 2, 1 give 63. The unsigned sum may wrap without harm.
  for (StorePosition p = d.StoreBase; p < d.StoreLimit; ++p) {
    if (p < d.EndPosition + 4) s << d.WordAt(p) << ' ';
    sum = sum * 31 + d.WordAt(p);
  }
  s << "sum " << sum;
  return s.str();
}

// Save and Load go through the file screens, which take the path from DataFileName, while the
// drive is read and written directly under TEST.LBN. Both helpers therefore only fit while data is
// named C:\TEST.LBN; a test that renames it must set the name back before using them.
class DataFileTest : public testing::DataFixture {
 protected:
  DateTime At(int year, int month, int day, int hour, int minute, int second) {
    DateTime t(clock, dates);
    // The month is given here as 1..12, but the file holds 0..11: At(1991, 6, ...) ends up as the
    // bytes 0x5B (91) and 0x05.
    t.SetFields(static_cast<int16_t>(year - 1900), static_cast<int16_t>(month),
                static_cast<int16_t>(day), static_cast<int16_t>(hour), static_cast<int16_t>(minute),
                static_cast<int16_t>(second));
    return t;
  }
  Bytes Save() {
    // With Unsaved at 0 the save writes nothing and the bytes returned are those of an older file,
    // so a fill has to come first.
    SaveDataFile(shell, data);
    return drive.ReadBytes("TEST.LBN");
  }
  // A new data set, loaded from C:\TEST.LBN.
  std::unique_ptr<DataSet> LoadAnew() {
    auto loaded = std::make_unique<DataSet>(clock, dates);
    // The store must exist before the load, because the staging store is made in the size of this
    // one and there is none without it.
    loaded->ReserveStore(65536);
    loaded->DataFileName.ParsePath("C:\\TEST.LBN");
    LoadDataFile(shell, *loaded);
    return loaded;
  }
  void Load(const Bytes& bytes) {
    drive.Write("TEST.LBN", bytes);
    LoadDataFile(shell, data);
  }
  // Exactly three bytes of the unit are copied, two characters and the terminating zero, so unit
  // must point to at least that many.
  void SetScaled(DataSet& d, int c, int16_t low, int16_t span, int16_t rawLow, int16_t rawHigh,
                 const char* unit) {
    d.ScaleLow[c] = low;
    d.ScaleSpan[c] = span;
    d.RawLow[c] = rawLow;
    d.RawHigh[c] = rawHigh;
    std::memcpy(d.ChannelUnit[c], unit, 3);
  }
};

TEST_F(DataFileTest, IntervalModeFileIsByteExact) {
  Fill(data, {{1}}, {235, 240});
  // The words are already in the store. Completing the fill again only finds the marker anew and
  // sets the start time and interval, so a test can choose both without refilling.
  data.CompleteFill(At(1991, 6, 4, 12, 30, 0), 900);
  // In order: four type bytes, 900 s as 15 minutes (0x000F), two zero flags, three reserved bytes,
  // the start 91, 5, 4, 12, 30, 0, two reserved bytes, then 235, 240 and the marker 0xD0D0. That
  // is 4 + 15 + 6 = 25 bytes.
  Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5B, 0x05,
                    0x04, 0x0C, 0x1E, 0x00, 0x00, 0x00, 0x00, 0xEB, 0x00, 0xF0, 0xD0, 0xD0};
  EXPECT_EQ(Save(), expected);
  EXPECT_EQ(data.Unsaved, 0);
  EXPECT_TRUE(keys.Messages.empty());
  EXPECT_EQ(drive.FileCount(), 1u);  // no temporary file left beside it

  std::unique_ptr<DataSet> other = LoadAnew();
  EXPECT_EQ(other->RecordCount, 2);
  EXPECT_EQ(other->Interval, 900);
  EXPECT_EQ(other->Unsaved, 0);
  EXPECT_STREQ(other->ChannelUnit[0], "\370C");
  EXPECT_EQ(other->StartTime.Seconds(), At(1991, 6, 4, 12, 30, 0).Seconds());
  other->SeekLast();
  EXPECT_EQ(other->ChannelValue(0), 24.0);
}

TEST_F(DataFileTest, ScaledChannelBlock) {
  SetScaled(data, 0, -50, 200, 0, 4000, "mV");
  Fill(data, {{0xFB}, false, true, 5}, {2000});
  Bytes bytes = Save();
  // The scaled block takes 1 + 4 * 2 + 2 = 11 bytes and the three unused channels one type byte
  // apiece; after the settings come one reading and the marker.
  ASSERT_EQ(bytes.size(), 11u + 3 + 15 + 4);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 11),
            (Bytes{0xFB, 0xFF, 0xCE, 0x00, 0xC8, 0x00, 0x00, 0x0F, 0xA0, 0x6D, 0x56}));
  // The settings start at 11 + 3 = 14 here, not at 4 as in files without a scaled channel. The
  // interval word is 5 as it stands, since the flag behind it says seconds.
  EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.begin() + 17), (Bytes{0x00, 0x05, 0x01}));

  std::unique_ptr<DataSet> other = LoadAnew();
  EXPECT_EQ(other->ChannelType[0], 0xFB);
  EXPECT_EQ(other->ScaleLow[0], -50);
  EXPECT_EQ(other->ScaleSpan[0], 200);
  EXPECT_EQ(other->RawLow[0], 0);
  EXPECT_EQ(other->RawHigh[0], 4000);
  EXPECT_STREQ(other->ChannelUnit[0], "mV");
  EXPECT_EQ(other->Interval, 5);
  // Halfway through the raw range gives the middle of the scale: -50 + 200 * 2000 / 4000 = 50.
  EXPECT_EQ(other->ChannelValue(0), 50.0);
}

TEST_F(DataFileTest, OnRequestFileHasThePlaceholderAndTheGaps) {
  Fill(data, {{5}, true}, {0x0102, 5, 0x0304});
  Bytes bytes = Save();
  // Without scaled channels the readings start at 4 + 15 = 19. The placeholder comes first in the
  // file but is no word of the store.
  Bytes readings(bytes.begin() + 19, bytes.end());
  EXPECT_EQ(readings, (Bytes{0x00, 0x00, 0x01, 0x02, 0x00, 0x05, 0x03, 0x04, 0xD0, 0xD0}));
  EXPECT_EQ(bytes[7], 1);  // LogOnRequest

  std::unique_ptr<DataSet> other = LoadAnew();
  // Three words stand before the marker, and the marker counts as the last record's gap word, so
  // (3 + 1) / 2 gives 2 records. The only gap is 5 minutes, hence the interval of 300 s below.
  EXPECT_EQ(other->RecordCount, 2);
  EXPECT_EQ(other->Interval, 300);
}

// The mean gap of 90 s is stored as 1 minute; the load computes it again.
TEST_F(DataFileTest, OnRequestMeanIntervalIsRecomputedOnLoading) {
  // Readings and gaps alternate: the gaps 1 and 2 minutes make 180 s over two steps, a mean of 90
  // s.
  Fill(data, {{1}, true}, {10, 1, 20, 2, 30});
  EXPECT_EQ(data.Interval, 90);
  Bytes bytes = Save();
  EXPECT_EQ(bytes[4], 0x00);
  EXPECT_EQ(bytes[5], 0x01);
  // Another fill replaces the readings and the interval, so the 90 checked below has to come from
  // the file.
  Fill(data, {{1}}, {1});
  Load(bytes);
  EXPECT_EQ(data.RecordCount, 3);
  EXPECT_EQ(data.Interval, 90);
}

TEST_F(DataFileTest, RoundTripsKeepEverySettingAndReading) {
  struct Case {
    const char* What;
    FillSettings Settings;
    std::initializer_list<uint16_t> Words;  // not a vector: GCC 12 warns falsely in Release
  } cases[] = {
      {"interval, four channels",
       {{1, 4, 0xFC, 6}, false, false, 7200},
       {100, 500, 10, 1013, MissingReading, 510, 20, 1012, 0xFF00, 520, 30, 1011}},
      {"on request in seconds, channel 0 not logged",
       {{0, 0xFE, 5}, true, true},
       {1, 2, 30, 3, 4, 65535, 5, 6}},
  };
  // In the second case the gaps are 30 and 65535 s, with a mean of 65565 / 2 = 32782 s. That is
  // more than a signed 16-bit interval word can hold, so the equal intervals in the snapshots rely
  // on the load working it out from the gaps.
  for (const auto& c : cases) {
    DataSet source(clock, dates);
    source.ReserveStore(65536);
    source.DataFileName.ParsePath("C:\\TEST.LBN");
    Fill(source, c.Settings, c.Words);
    for (int ch = 0; ch < 4; ++ch) {
      // The file carries scale values and a unit only for types above 0xFA. The other channels get
      // zeros and their default unit here, or the two snapshots could not match.
      if (source.ChannelType[ch] > 0xFA)
        SetScaled(source, ch, static_cast<int16_t>(-5 * ch), 1000, -100, 100, "\352x");
      else
        SetScaled(source, ch, 0, 0, 0, 0, DefaultUnit(source.ChannelType[ch]));
    }
    // A start two seconds before New Year puts the later records in 2004, so the times compared
    // also cross a year's end.
    source.CompleteFill(At(2003, 12, 31, 23, 59, 58), c.Settings.Interval);
    // Sums, extremes and averages are not in the file but are in the snapshot, so they are
    // computed on both sides before comparing.
    ComputeStatistics(source);
    SaveDataFile(shell, source);
    Bytes first = drive.ReadBytes("TEST.LBN");
    // Taken after the save, which clears Unsaved; the loaded set is also compared after its own
    // save.
    std::string before = Snapshot(source);

    std::unique_ptr<DataSet> other = LoadAnew();
    ComputeStatistics(*other);
    // A load leaves the set marked as saved, and saving it would then do nothing. Without this
    // line the comparison below would read the first file twice and prove nothing.
    other->Unsaved = 1;
    SaveDataFile(shell, *other);
    EXPECT_EQ(drive.ReadBytes("TEST.LBN"), first) << c.What;
    EXPECT_EQ(Snapshot(*other), before) << c.What;
  }
  EXPECT_TRUE(keys.Messages.empty());
}

TEST_F(DataFileTest, SavingADataSetThatIsNotUnsavedTouchesNothing) {
  Fill(data, {{1}}, {1, 2});
  data.Unsaved = 0;
  SaveDataFile(shell, data);
  EXPECT_FALSE(drive.Exists("TEST.LBN"));
  EXPECT_TRUE(keys.Messages.empty());
}

TEST_F(DataFileTest, ProgressWindowsShowWhileWorkingAndLeaveTheScreenAsItWas) {
  Fill(data, {{1}}, {1, 2});
  TextScreen::Grid before = screen.Cells();
  // The directory does not exist, so the save already fails at creating the file and the data set
  // must stay unsaved.
  data.DataFileName.ParsePath("C:\\NODIR\\X.LBN");
  SaveDataFile(shell, data);
  EXPECT_EQ(keys.Messages, std::vector<std::string>{"Cannot create file"});
  EXPECT_EQ(data.Unsaved, 1);
  EXPECT_EQ(screen.Cells(), before);

  keys.Clear();
  drive.Write("EMPTY.LBN", Bytes{});
  data.DataFileName.ParsePath("C:\\EMPTY.LBN");
  LoadDataFile(shell, data);
  EXPECT_EQ(keys.Messages, std::vector<std::string>{"File error 1"});
  // These rows come from a screen kept while the load was still under way. Once it returns, the
  // progress window is gone and the cells must equal those from before.
  EXPECT_THAT(keys.Screens[0][12], ::testing::HasSubstr("Please wait"));
  EXPECT_THAT(keys.Screens[0][13], ::testing::HasSubstr("Loading file..."));
  EXPECT_THAT(keys.Screens[0][14], ::testing::HasSubstr("C:\\EMPTY.LBN"));
  EXPECT_EQ(screen.Cells(), before);
}

// The disk fills up part way through the file.
TEST_F(DataFileTest, AFailedWriteKeepsTheOldFileAndTheDataSetUnsaved) {
  drive.Write("TEST.LBN", Bytes(100, 0x55));
  // The new file would be 4 + 15 + 20000 + 2 = 20021 bytes, enough for a second write that can
  // fail. It would begin with 0x01, so the old file's 0x55 bytes cannot be mistaken for it.
  Fill(data, {{1}}, std::vector<uint16_t>(10000, 0x0101));
  TextScreen::Grid before = screen.Cells();
  disk.FailWrite(2);
  SaveDataFile(shell, data);
  EXPECT_EQ(keys.Messages, std::vector<std::string>{"File error"});
  EXPECT_THAT(keys.Screens[0][12], ::testing::HasSubstr("Please wait"));
  EXPECT_THAT(keys.Screens[0][13], ::testing::HasSubstr("Saving file..."));
  EXPECT_EQ(data.Unsaved, 1);
  EXPECT_EQ(drive.ReadBytes("TEST.LBN"), Bytes(100, 0x55));
  EXPECT_EQ(drive.FileCount(), 1u);  // the temporary file is gone
  EXPECT_EQ(screen.Cells(), before);
}

// The general handler answers "ignore"; the save still fails.
TEST_F(DataFileTest, ADeviceErrorIsNeverASuccessfulSave) {
  DeviceErrorGuard guard(shell, GeneralErrorHandler);
  Fill(data, {{1}}, {1, 2});
  data.DataFileName.ParsePath("D:\\TEST.LBN");
  SaveDataFile(shell, data);
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"General error", "Cannot create file"}));
  EXPECT_EQ(data.Unsaved, 1);
}

// A device error while reading, in the header or in the readings: the
// handler is asked, the load fails and the data set stays as it was.
TEST_F(DataFileTest, AReadFaultIsAFailedLoad) {
  DeviceErrorGuard guard(shell, GeneralErrorHandler);
  Fill(data, {{1}}, std::vector<uint16_t>(10000, 0x0101));
  Save();
  // Type and readings differ from those just saved, so anything that leaks from the half-read file
  // shows in the snapshot.
  Fill(data, {{2}}, {7});
  std::string before = Snapshot(data);
  // A fault on the first read hits the settings; by the second the settings are in, and the load
  // breaks off among the readings.
  for (auto [n, message] : {std::pair{1, "File error 1"}, {2, "File error 2"}}) {
    keys.Clear();
    disk.FailRead(n);
    LoadDataFile(shell, data);
    EXPECT_EQ(keys.Messages, (std::vector<std::string>{"General error", message})) << n;
    EXPECT_EQ(Snapshot(data), before) << n;
  }
}

TEST_F(DataFileTest, ASaveReplacesTheOldFileOnlyWhenComplete) {
  drive.Write("TEST.LBN", Bytes(100, 0x55));
  Fill(data, {{1}}, {1});
  Bytes saved = Save();
  // One reading makes 4 + 15 + 2 + 2 = 23 bytes. Writing over the old 100 bytes in place would
  // have left their tail behind.
  EXPECT_EQ(saved.size(), 23u);
  EXPECT_EQ(drive.FileCount(), 1u);
}

// Nothing of a file that fails to load reaches the data set.
TEST_F(DataFileTest, AFailedLoadLeavesTheDataSetAsItWas) {
  Bytes header = {0x01, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00,
                  0x00, 0x5B, 0x05, 0x04, 0x0C, 0x1E, 0x00, 0x00, 0x00};
  // The header is taken by value, so the bytes one case adds do not reach the next.
  auto with = [&](Bytes b, std::initializer_list<uint8_t> more) {
    b.insert(b.end(), more);
    return b;
  };
  Bytes onRequest = header;
  onRequest[7] = 1;
  // The message tells where the file ended: error 1 up to the last settings byte, error 2 from
  // there to the second byte of the marker. The placeholder of an on-request file already belongs
  // to the second part.
  struct Case {
    const char* What;
    Bytes File;
    const char* Message;
  } cases[] = {
      {"empty", {}, "File error 1"},
      {"one byte", {0x01}, "File error 1"},
      {"channel types only", {0x01, 0x02, 0x00, 0x00}, "File error 1"},
      {"inside a scaled block", {0xFB, 0xFF, 0xCE, 0x00}, "File error 1"},
      {"one short of the settings", Bytes(header.begin(), header.end() - 1), "File error 1"},
      {"header only", header, "File error 2"},
      {"inside a word", with(header, {0x00, 0xEB, 0x00}), "File error 2"},
      {"no end marker", with(header, {0x00, 0xEB, 0x00, 0xF0}), "File error 2"},
      {"half a marker", with(header, {0x00, 0xEB, 0xD0}), "File error 2"},
      {"inside the placeholder", with(onRequest, {0x00}), "File error 2"},
  };
  // The set held is made unlike the files: Fahrenheit, on request, in seconds and with a scaled
  // channel 3. Its records are 400, 3 with gap 0x1234 and 5, 500 with gap 0, so the trailing gap
  // has to survive the failed loads too.
  data.FahrenheitScale = 1;
  SetScaled(data, 3, 1, 2, 3, 4, "zz");
  Fill(data, {{4, 0, 0, 0xFB}, true, true}, {400, 3, 0x1234, 5, 500, 0});
  ComputeStatistics(data);
  std::string before = Snapshot(data);
  for (const auto& c : cases) {
    keys.Clear();
    Load(c.File);
    EXPECT_EQ(keys.Messages, std::vector<std::string>{c.Message}) << c.What;
    EXPECT_EQ(Snapshot(data), before) << c.What;
  }
  keys.Clear();
  data.DataFileName.ParsePath("C:\\MISSING.LBN");
  LoadDataFile(shell, data);
  EXPECT_EQ(keys.Messages, std::vector<std::string>{"Cannot find file"});
  // This load leaves the name it was given, and the name is part of the snapshot, so it is set
  // back before comparing.
  data.DataFileName.ParsePath("C:\\TEST.LBN");
  EXPECT_EQ(Snapshot(data), before);
}

// The directory screen names the chosen file in DataFileName and keeps the
// name before in the file screens' state; a load that fails gives it back, so the name stays that
// of the readings held (and a save or export never offers the broken file's).
TEST_F(DataFileTest, AFailedLoadKeepsTheNameOfTheReadingsHeld) {
  FileScreenState screens;
  auto choose = [&](const char* path) {
    // The old name must be kept before ParsePath overwrites it.
    screens.NameBeforeChoice = data.DataFileName;
    data.DataFileName.ParsePath(path);
  };
  Fill(data, {{1, 2}}, {100, 500, 110, 510, 120, 520});
  data.DataFileName.ParsePath("C:\\GOOD.LBN");
  SaveDataFile(shell, data);
  Bytes good = drive.ReadBytes("GOOD.LBN");
  // Three bytes less removes the marker and half of the last reading, which gives error 2. The
  // five bytes of the next file end inside the interval word, which gives error 1.
  drive.Write("CUT.LBN", Bytes(good.begin(), good.end() - 3));
  drive.Write("SHORT.LBN", Bytes(good.begin(), good.begin() + 5));

  Fill(data, {{1}}, {1});
  data.DataFileName.ParsePath("C:\\UNTITLED.LBN");
  choose("C:\\GOOD.LBN");
  LoadChosenFile(shell, data, screens);
  ASSERT_TRUE(keys.Messages.empty());
  ComputeStatistics(data);
  EXPECT_EQ(data.RecordCount, 3);
  const std::string before = Snapshot(data);
  EXPECT_THAT(before, ::testing::HasSubstr("C:\\GOOD.LBN|"));

  struct Case {
    const char* Path;
    const char* Message;
  } cases[] = {
      {"C:\\CUT.LBN", "File error 2"},
      {"C:\\SHORT.LBN", "File error 1"},
      {"C:\\MISSING.LBN", "Cannot find file"},
  };
  for (const Case& c : cases) {
    keys.Clear();
    // Each round relies on the one before: only if the failed load gave the name back is
    // C:\GOOD.LBN kept again as the name before the choice.
    choose(c.Path);
    LoadChosenFile(shell, data, screens);
    EXPECT_EQ(keys.Messages, std::vector<std::string>{c.Message}) << c.Path;
    EXPECT_EQ(Snapshot(data), before) << c.Path;
  }
  // Without a choice (the companion tool names its file itself) the name
  // given stays.
  data.DataFileName.ParsePath("C:\\CUT.LBN");
  // The kept name serves one load only. If C:\GOOD.LBN were still remembered from the loop, this
  // failing load would put it back in place of the name just given.
  LoadChosenFile(shell, data, screens);
  EXPECT_STREQ(data.DataFileName.FullPath(), "C:\\CUT.LBN");
}

TEST_F(DataFileTest, AFileLongerThanTheStoreLoadsWhatFits) {
  // The staging store takes its size from this one, so the small store also limits what the load
  // can read in.
  data.ReserveStore(16);  // 8 words, the marker included
  Bytes file = {0x04, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x5B, 0x05, 0x04, 0x0C, 0x1E, 0x00, 0x00, 0x00};
  for (int i = 0; i < 20; ++i) file.insert(file.end(), {0x00, static_cast<uint8_t>(i)});
  Load(file);  // no marker at all: the rest is never read
  EXPECT_EQ(keys.Messages, std::vector<std::string>{"Insufficient memory"});
  // Readings 0 to 6 stay and the marker takes the eighth word. The last value is therefore 6
  // tenths, 0.6, and the load counts as done in spite of the message.
  EXPECT_EQ(data.RecordCount, 7);
  EXPECT_EQ(data.Unsaved, 0);
  data.SeekLast();
  EXPECT_EQ(data.ChannelValue(0), 0.6);
}

TEST_F(DataFileTest, LoadingTakesUnitsDatesAndTheScaleAsTheFileHasThem) {
  data.FahrenheitScale = 1;
  clock.Set({2001, 2, 3, 4, 5, 6});
  // The year byte 0x80 is 128, so 2028. In the last case 31 February 1991 runs on to 3 March, and
  // hour 25 carries that to 4 March, 01:00.
  struct Case {
    const char* What;
    Bytes Start;  // year, month, day, hour, minute, second bytes
    const char* Expected;
  } cases[] = {
      {"as stored", {0x5B, 0x05, 0x04, 0x0C, 0x1E, 0x00}, "Tuesday 4 June 1991 12:30:00"},
      {"the year byte is unsigned",
       {0x80, 0x05, 0x04, 0x0C, 0x1E, 0x00},
       "Sunday 4 June 2028 12:30:00"},
      {"every other byte 0x80 or more keeps the clock",
       {0x80, 0x80, 0xFE, 0x90, 0xA0, 0xB0},
       "Thursday 3 Febuary 2028 04:05:06"},
      {"years before 1980 saturate",
       {0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
       "Tuesday 1 January 1980 00:00:00"},
      {"days and hours beyond their ranges carry",
       {0x5B, 0x01, 0x1F, 0x19, 0x00, 0x00},
       "Monday 4 March 1991 01:00:00"},
  };
  for (const auto& c : cases) {
    // Three logged channels, and an interval of 0x7FFF in seconds, the largest a signed word
    // holds. The single record added below is 100, 500, 0x1234.
    Bytes file = {0x02, 0x04, 0x50, 0x00, 0x7F, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00};
    file.insert(file.end(), c.Start.begin(), c.Start.end());
    file.insert(file.end(), {0x00, 0x00, 0x00, 0x64, 0x01, 0xF4, 0x12, 0x34, 0xD0, 0xD0});
    Load(file);
    std::string start =
        std::string(data.StartTime.LongDate()) + " " + data.StartTime.TimeText(true);
    EXPECT_EQ(start, c.Expected) << c.What;
  }
  // The checks from here on see the last file loaded, but the cases differ only in their start
  // bytes. The Fahrenheit setting is not in the file and so stays on: 100 is 10.0 degrees, shown
  // as 10 * 9 / 5 + 32 = 50.
  EXPECT_TRUE(keys.Messages.empty());
  EXPECT_EQ(data.FahrenheitScale, 1);
  EXPECT_STREQ(data.ChannelUnit[0], "\370C");
  EXPECT_STREQ(data.ChannelUnit[1], "%H");
  EXPECT_STREQ(data.ChannelUnit[2], "");
  EXPECT_EQ(data.ChannelCount, 3);
  EXPECT_EQ(data.RecordCount, 1);
  EXPECT_EQ(data.Interval, 32767);
  EXPECT_EQ(data.ChannelValue(0), 50.0);  // 10.0 degrees in Fahrenheit
  EXPECT_EQ(data.ChannelValue(2), 0x1234);
  EXPECT_TRUE(dates.DayFirstDates);
}

// The codec alone, on memory: the start years above 127 (2028 to 2069)
// come back as they were saved, and each failure is its status, with the
// data set left as it was.
TEST_F(DataFileTest, TheCodecRoundTripsYearsFrom2028On) {
  // 2027 is stored as 127, the last year a signed byte could hold; 2028 and 2069 become 128 and
  // 169.
  for (int year : {2027, 2028, 2069}) {
    Fill(data, {{1}}, {100, 200});
    data.StartTime = At(year, 12, 31, 23, 59, 0);
    MemorySink sink;
    ASSERT_TRUE(WriteDataFile(data, sink).Ok());
    // The year is the eighth settings byte, at 4 + 7 = 11. Without the cast a signed char would
    // give -128 for 2028.
    EXPECT_EQ(static_cast<uint8_t>(sink.Bytes()[11]), year - 1900);
    DataSet again(clock, dates);
    again.ReserveStore(65536);
    MemorySource source(sink.Bytes());
    ASSERT_TRUE(ReadDataFile(source, again).Ok()) << year;
    EXPECT_EQ(again.StartTime.Seconds(), data.StartTime.Seconds()) << year;
    EXPECT_EQ(again.RecordCount, 2);
  }
}

TEST_F(DataFileTest, TheCodecReportsFailuresWithTheirMessages) {
  Fill(data, {{1}}, {100, 200});
  MemorySink sink;
  ASSERT_TRUE(WriteDataFile(data, sink).Ok());
  const std::string whole = sink.Bytes();
  struct Case {
    // Cut is the number of bytes kept: 5 ends inside the interval word, and one less than the
    // whole leaves half a marker.
    size_t Cut;
    const char* Message;
  } cases[] = {{5, "File error 1"}, {whole.size() - 1, "File error 2"}};
  for (const Case& c : cases) {
    DataSet other(clock, dates);
    other.ReserveStore(65536);
    MemorySource source(std::string_view(whole).substr(0, c.Cut));
    Status status = ReadDataFile(source, other);
    EXPECT_TRUE(status.Failed()) << c.Cut;
    EXPECT_STREQ(status.Message(), c.Message);
    EXPECT_EQ(other.RecordCount, 0);
  }
  // A sink that takes nothing fails the save.
  struct Refusing : ByteSink {
    bool Write(const void*, size_t) override { return false; }
  } refusing;
  EXPECT_STREQ(WriteDataFile(data, refusing).Message(), "File error");
  EXPECT_TRUE(keys.Messages.empty());  // the codec shows nothing
}

}  // namespace
}  // namespace vx
