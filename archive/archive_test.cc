// The archive's parts below the database: a series as a data set, and the
// refusals of bytes that are no data file.
#include "archive/archive.h"

#include <gtest/gtest.h>

#include <cmath>

#include "archive/download.h"
#include "data/data_set.h"
#include "data/series.h"
#include "platform/clock.h"

namespace vx {
namespace {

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
    std::string error;
    ArchiveSeries s = OneChannel(c.Times);
    ASSERT_TRUE(FillDataSet(s, data, &error)) << error;
    EXPECT_EQ(data.LogOnRequest != 0, c.OnRequest);
    Series out = ExtractSeries(data);
    // Every stored time is a record at its own time with its own value;
    // fillers in long gaps hold no reading.
    size_t found = 0;
    for (size_t k = 0; k < out.Seconds.size(); ++k) {
      if (std::isnan(out.Values[0][k])) continue;
      ASSERT_LT(found, c.Times.size());
      EXPECT_EQ(out.Seconds[k], c.Times[found] - c.Times[0]);
      EXPECT_DOUBLE_EQ(out.Values[0][k], (50 + found) / 10.0);
      ++found;
    }
    EXPECT_EQ(found, c.Times.size());
    EXPECT_EQ(data.StartTime.Seconds(), 3600);
  }
}

TEST(FillDataSet, RefusesMoreRecordsThanADataSetTakes) {
  std::vector<int64_t> times;
  for (int64_t i = 0; i < MaxRecords + 1; ++i) times.push_back(CountEpoch + i * 60);
  SystemClock clock;
  DateSettings dates;
  DataSet data(clock, dates);
  std::string error;
  EXPECT_FALSE(FillDataSet(OneChannel(times), data, &error));
  EXPECT_NE(error.find("--since"), std::string::npos) << error;
}

TEST(LoggerNameOfPath, IsTheDosNameShown) {
  EXPECT_EQ(LoggerNameOfPath("/tmp/fridge1.lbn"), "FRIDGE1");
  EXPECT_EQ(LoggerNameOfPath("a b.c.lbn"), "A_B_C");
  EXPECT_EQ(LoggerNameOfPath("verylongname.lbn"), "VERYLONG");
}

}  // namespace
}  // namespace vx
