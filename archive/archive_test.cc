// The archive's parts below the database: a series as a data set, the
// refusals of bytes that are no data file, and a channel's readings packed
// into a block and back.
#include "archive/archive.h"

#include <gtest/gtest.h>

#include <cmath>

#include "archive/blocks.h"
#include "archive/download.h"
#include "data/data_set.h"
#include "data/series.h"
#include "platform/clock.h"
#include "testkit/lbn_file.h"

namespace vx {
namespace {

// Checks the archive's parts that need no database: a series turned into a data set, the decoding
// of file bytes, the packing of readings into blocks, and the logger name taken from a path. Most
// tests run a table of cases through one loop, good input beside bad. The inputs are built so that
// a reading's value follows from its index, which lets a lost, doubled or shifted reading show up
// as a wrong value. The helper here makes such a series for channel 0, with raw words 50, 51, 52
// and so on.
ArchiveSeries OneChannel(const std::vector<int64_t>& times) {
  ArchiveSeries s;
  s.Logger = "FRIDGE1";
  s.Times = times;
  ArchiveChannel c;
  c.Type = 1;
  c.Unit[0] = '\370';
  c.Unit[1] = 'C';
  s.Channels.push_back(c);
  for (size_t i = 0; i < times.size(); ++i) s.Raw[0].push_back(static_cast<uint16_t>(50 + i));
  return s;
}

TEST(FillDataSet, KeepsEveryTimeAsStored) {
  const int64_t t0 = CountEpoch + 3600;
  struct Case {
    std::vector<int64_t> Times;
    bool OnRequest;
  } cases[] = {
      {{t0, t0 + 60, t0 + 120}, false},
      {{t0, t0 + 60, t0 + 90, t0 + 150}, true},          // the interval changes
      {{t0, t0 + 10, t0 + 10 + 200000}, true},           // a gap past one gap word
      {{t0, t0 + EndMarker, t0 + EndMarker + 5}, true},  // a gap the size of the marker
  };
  for (const Case& c : cases) {
    SystemClock clock;
    DateSettings dates;
    DataSet data(clock, dates);
    ArchiveSeries s = OneChannel(c.Times);
    Status filled = FillDataSet(s, data);
    ASSERT_TRUE(filled.Ok()) << filled.Message();
    EXPECT_EQ(data.LogOnRequest != 0, c.OnRequest);
    Series out = ExtractSeries(data);
    // Every stored time is a record at its own time with its own value;
    // fillers in long gaps hold no reading.
    size_t found = 0;
    for (size_t k = 0; k < out.Seconds.size(); ++k) {
      // A filler shows as NaN and is skipped without advancing found, so the next real reading is
      // still compared with the next stored time.
      if (std::isnan(out.Values[0][k])) continue;
      // Stops the test before found can index past the stored times if the data set gives back too
      // many readings.
      ASSERT_LT(found, c.Times.size());
      EXPECT_EQ(out.Seconds[k], c.Times[found] - c.Times[0]);
      // The raw word counts tenths: the first reading, raw 50, must come out as 5.0 and the second
      // as 5.1.
      EXPECT_DOUBLE_EQ(out.Values[0][k], (50 + found) / 10.0);
      ++found;
    }
    // The loop alone would pass if readings were missing at the end; this count catches that.
    EXPECT_EQ(found, c.Times.size());
    // The series starts 3600 seconds after CountEpoch and its UTC offset is 0, so the local start
    // count is 3600 too.
    EXPECT_EQ(data.StartTime.Seconds(), 3600);
  }
}

TEST(FillDataSet, RefusesMoreRecordsThanADataSetTakes) {
  std::vector<int64_t> times;
  // One record over the limit, in even steps, so that the number of records is the only thing to
  // refuse.
  for (int64_t i = 0; i < MaxRecords + 1; ++i) times.push_back(CountEpoch + i * 60);
  SystemClock clock;
  DateSettings dates;
  DataSet data(clock, dates);
  Status filled = FillDataSet(OneChannel(times), data);
  ASSERT_TRUE(filled.Failed());
  // The message must mention --since, the option that narrows the period.
  EXPECT_NE(std::string(filled.Message()).find("--since"), std::string::npos) << filled.Message();
}

TEST(DecodeDownload, RefusesWhatIsNoLoggersFileWithTheReason) {
  using testing::LbnFile;
  const std::string good = LbnFile({1}, 1, false, false, {40, 41, 42});
  struct Case {
    std::string Bytes;
    const char* Refusal;  // "" for a file the archive takes
  } cases[] = {
      {good, ""},
      {LbnFile({1, 4}, 0, false, true, {40, 500, 5, 41, 501}), ""},  // on request
      {"Logger readings, by hand:\n4.0 4.1\n", "not a data file: its settings"},
      {good.substr(0, 10), "not a data file: it ends within its settings"},
      {good.substr(0, good.size() - 3), "a cut file"},
      {good + "x", "not a data file: bytes follow its end marker"},
      {LbnFile({}, 1, false, false, {}), "not a data file: no channel is logged"},
      {LbnFile({1}, 1, false, false, {}), "the file has no records"},
      {LbnFile({1}, -5, false, false, {40, 41}), "not a data file: its interval"},
  };
  for (const Case& c : cases) {
    DecodedDownload d = DecodeDownload(c.Bytes, "UTC");
    // Message() may be null when nothing went wrong, and a std::string must not be made from a
    // null pointer.
    std::string refusal = d.Said.Message() ? d.Said.Message() : "";
    // Only the start of the message is compared, so its tail may vary. For a good file this
    // compares two empty texts and proves nothing; the next check does the work there.
    EXPECT_EQ(refusal.substr(0, std::string(c.Refusal).size()), c.Refusal) << refusal;
    EXPECT_EQ(d.Said.Failed(), *c.Refusal != 0);
    if (*c.Refusal) {
      EXPECT_TRUE(d.Readings.empty());
    }
  }
  // The good file's readings: 1991-06-04 12:00 UTC on, one a minute.
  DecodedDownload d = DecodeDownload(good, "UTC");
  ASSERT_EQ(d.Readings.size(), 3u);
  EXPECT_EQ(d.First, 676036800);
  // Three records have two steps of 60 seconds between them, so the last is 120 seconds after the
  // first.
  EXPECT_EQ(d.Last, 676036800 + 120);
  EXPECT_EQ(d.Readings[2].Raw, 42);
}

TEST(Blocks, GiveBackWhatWasPacked) {
  auto readings = [](std::vector<int64_t> times) {
    std::vector<ArchiveReading> out;
    for (size_t i = 0; i < times.size(); ++i)
      out.push_back({2, times[i], static_cast<uint16_t>(i * 4099),
                     static_cast<ReadingStatus>(i % 7 == 3    ? 2
                                                : i % 11 == 5 ? 1
                                                              : 0)});
    return out;
  };
  const int64_t t0 = 1700000000;
  const std::vector<int64_t> cases[] = {
      {t0},
      {t0, t0 + 60, t0 + 120, t0 + 180},                           // one run
      {t0, t0 + 1, t0 + 300, t0 + 600, t0 + 100000, t0 + 100001},  // steps change
      {-5, 0, int64_t{1} << 40},                                   // wide steps
  };
  for (const auto& times : cases) {
    std::vector<ArchiveReading> in = readings(times);
    PackedBlock b = PackBlock(in);
    EXPECT_EQ(b.Count, in.size());
    // The entry already in the list shows that unpacking appends: it must stay in front, which is
    // why the comparisons below read out[i + 1].
    std::vector<HeldReading> out = {{1, 1, 1, ReadingStatus::Valid}};
    ASSERT_TRUE(UnpackBlock(b, 17, &out));
    ASSERT_EQ(out.size(), in.size() + 1);
    for (size_t i = 0; i < in.size(); ++i) {
      EXPECT_EQ(out[i + 1].Time, in[i].Time);
      EXPECT_EQ(out[i + 1].Raw, in[i].Raw);
      EXPECT_EQ(out[i + 1].Status, in[i].Status);
      EXPECT_EQ(out[i + 1].Download, 17);
    }
  }
  // A regular download's times take a few bytes.
  std::vector<int64_t> minutes;
  for (int64_t i = 0; i < 65535; ++i) minutes.push_back(t0 + 60 * i);
  // 65535 readings a minute apart are one step of 60 repeated 65534 times. The bound of 4 bytes
  // holds only if such a run is stored once and not step by step.
  EXPECT_LE(PackBlock(readings(minutes)).Times.size(), 4u);
}

TEST(Blocks, RefuseWhatIsNoBlockAndAppendNothing) {
  std::vector<ArchiveReading> in = {{0, 100, 1, ReadingStatus::Valid},
                                    {0, 160, 2, ReadingStatus::Valid},
                                    {0, 220, 3, ReadingStatus::Over}};
  const PackedBlock good = PackBlock(in);
  // Each case spoils a fresh copy of the good block, so a refusal can be traced to that one
  // change.
  auto changed = [&](auto change) {
    PackedBlock b = good;
    change(b);
    return b;
  };
  const PackedBlock cases[] = {
      changed([](PackedBlock& b) { b.Count = 4; }),                       // more than the raws
      changed([](PackedBlock& b) { b.Raws.pop_back(); }),                 // an odd raw
      changed([](PackedBlock& b) { b.Last = 221; }),                      // the runs end elsewhere
      changed([](PackedBlock& b) { b.Times = std::string("\0\2", 2); }),  // a step of 0
      changed([](PackedBlock& b) { b.Times += '\x80'; }),                 // a number cut short
      changed([](PackedBlock& b) { b.Statuses = std::string("\7\3", 2); }),  // no status
      changed([](PackedBlock& b) { b.Statuses = std::string("\0\2", 2); }),  // too few
      changed([](PackedBlock& b) { b.Count = 0, b.Raws.clear(); }),
  };
  for (const PackedBlock& b : cases) {
    // Two entries go in and two must remain: a refused block may not leave readings behind that
    // were unpacked before the fault was found.
    std::vector<HeldReading> out(2);
    EXPECT_FALSE(UnpackBlock(b, 1, &out));
    EXPECT_EQ(out.size(), 2u);
  }
}

// Covers the directory and extension being dropped, the change to capitals, a space and an inner
// dot becoming underscores, and the cut to eight characters.
TEST(LoggerNameOfPath, IsTheDosNameShown) {
  EXPECT_EQ(LoggerNameOfPath("/tmp/fridge1.lbn"), "FRIDGE1");
  EXPECT_EQ(LoggerNameOfPath("a b.c.lbn"), "A_B_C");
  EXPECT_EQ(LoggerNameOfPath("verylongname.lbn"), "VERYLONG");
}

}  // namespace
}  // namespace vx
