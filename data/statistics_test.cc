// The per-channel statistics pass.
#include "data/statistics.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/values.h"
#include "testkit/data_fixture.h"

namespace vx {
namespace {

using StatisticsTest = testing::DataFixture;
using testing::FillSettings;

// Each test fills the fixture's data set with raw words, runs the pass and compares the results
// with figures worked out by hand. The words are chosen so that a wrong divisor, slot, rounding or
// tie rule gives a different number. Times are compared as seconds after the fixture's fixed
// start.
constexpr uint16_t M = MissingReading;

TEST_F(StatisticsTest, OneChannel) {
  struct Case {
    const char* What;
    FillSettings Settings;
    std::initializer_list<uint16_t> Words;  // not a vector: GCC 12 warns falsely in Release
    int32_t Sum;
    float Average;
    double Maximum, Minimum;
    // With the default interval of 60 seconds, the tie at records 2 and 3 must report 60, and the
    // minimum in record 4 reports 180.
    int32_t MaximumAt, MinimumAt;  // seconds after the start
  } cases[] = {
      {"ties keep the first", {{1}}, {200, 250, 250, 180}, 880, 22.0f, 25.0, 18.0, 60, 180},
      {"a missing reading counts in the divisor",
       {{1}},
       {200, M, 250, 180},
       630,
       15.7f,
       25.0,
       18.0,
       120,
       180},
      {"negative means truncate towards zero",
       {{5}},
       {0xFFFB, 0xFFFA},
       -11,
       -5.0f,
       -5.0,
       -6.0,
       0,
       60},
      {"on request the true record times",
       {{5}, true},
       {10, 5, 30, 1, 5},
       45,
       15.0f,
       30.0,
       5.0,
       300,
       360},
      {"no valid reading", {{1}}, {M, M}, 0, float(NoValue), NoValue, NoValue, 0, 0},
      {"no record", {{1}}, {}, 0, float(NoValue), NoValue, NoValue, 0, 0},
  };
  for (const auto& c : cases) {
    Fill(data, c.Settings, c.Words);
    ComputeStatistics(data, 32767, -32768);
    EXPECT_EQ(data.ChannelSum[0], c.Sum) << c.What;
    // Exact comparison works because the mean is cut to a whole raw number before decoding: 630 /
    // 4 is 157, which decodes to 15.7.
    EXPECT_EQ(data.ChannelAverage[0], c.Average) << c.What;
    EXPECT_EQ(data.ChannelMaximum[0], c.Maximum) << c.What;
    EXPECT_EQ(data.ChannelMinimum[0], c.Minimum) << c.What;
    EXPECT_EQ(SecondsAfterStart(data.MaximumTime[0]), c.MaximumAt) << c.What;
    EXPECT_EQ(SecondsAfterStart(data.MinimumTime[0]), c.MinimumAt) << c.What;
    EXPECT_EQ(data.Cursor, data.EndPosition) << c.What;
    EXPECT_EQ(data.CursorTime.Seconds(), data.StartTime.Seconds()) << c.What;
  }
}

TEST_F(StatisticsTest, ChannelsAreReadFromTheirOwnSlots) {
  // Set before the fill, so the checks at the end can tell an untouched channel from one that was
  // reset.
  data.ChannelAverage[1] = 3.5f;
  data.ChannelMaximum[1] = 7.0;
  // Each record has three readings, with a gap in minutes between records: 100, 7, 50, then 2;
  // 110, 9, missing, then 1; 90, 3, 10. The records lie at 0, 120 and 180 seconds.
  Fill(data, {{1, 0, 5, 4}, true}, {100, 7, 50, 2, 110, 9, M, 1, 90, 3, 10});
  ComputeStatistics(data);
  EXPECT_EQ(data.RecordCount, 3);
  EXPECT_EQ(data.ChannelMaximum[0], 11.0);
  EXPECT_EQ(data.ChannelMinimum[0], 9.0);
  EXPECT_EQ(data.ChannelAverage[0], 10.0f);
  EXPECT_EQ(data.ChannelMaximum[2], 9.0);
  EXPECT_EQ(data.ChannelMinimum[2], 3.0);
  EXPECT_EQ(SecondsAfterStart(data.MaximumTime[2]), 120);
  EXPECT_EQ(SecondsAfterStart(data.MinimumTime[2]), 180);
  EXPECT_EQ(data.ChannelAverage[2], 6.0f);  // 19 / 3, truncated
  EXPECT_EQ(data.ChannelMaximum[3], 5.0);
  EXPECT_EQ(data.ChannelMinimum[3], 1.0);
  EXPECT_EQ(data.ChannelAverage[3], 2.0f);  // 60 / 3, the missing reading counted
  EXPECT_EQ(SecondsAfterStart(data.MinimumTime[3]), 180);
  // A channel that is not logged keeps what it had.
  EXPECT_EQ(data.ChannelSum[1], 0);
  // Of channel 1 only the sum is cleared; its average and maximum come through the pass unchanged.
  EXPECT_EQ(data.ChannelAverage[1], 3.5f);
  EXPECT_EQ(data.ChannelMaximum[1], 7.0);
}

TEST_F(StatisticsTest, ExtremesAreHeldWithinTheLimits) {
  data.ChannelType[0] = 0xFB;
  // Raw 0 decodes to 32767 and raw 1 to 32767 + 32767 = 65534, so just the maximum exceeds the
  // default upper limit.
  data.ScaleLow[0] = 32767;
  data.ScaleSpan[0] = 32767;
  data.RawLow[0] = 0;
  data.RawHigh[0] = 1;
  Fill(data, {{0xFB}}, {1, 0});
  ComputeStatistics(data);
  EXPECT_EQ(data.ChannelMaximum[0], 32767.0);  // decoded 65534
  EXPECT_EQ(data.ChannelMinimum[0], 32767.0);

  // 0xFE00 is -512 as a signed word. Both extremes lie outside the limits of 100 and -100 passed
  // below.
  Fill(data, {{5}}, {300, 0xFE00, 20});
  ComputeStatistics(data, 100, -100);
  EXPECT_EQ(data.ChannelMaximum[0], 100.0);
  EXPECT_EQ(data.ChannelMinimum[0], -100.0);
  // The limit replaces the value but not the time, which remains that of the second record.
  EXPECT_EQ(SecondsAfterStart(data.MinimumTime[0]), 60);
}

// A mean that happens to be 0xD000 is a value, not a missing reading.
TEST_F(StatisticsTest, AMeanOf0xD000IsDecoded) {
  // The words are -12287 and -12289. Their sum of -24576 halves to -12288, the signed form of
  // 0xD000, although neither reading is that word.
  Fill(data, {{5}}, {0xD001, 0xCFFF});
  ComputeStatistics(data);
  EXPECT_EQ(data.ChannelAverage[0], -12288.0f);
}

}  // namespace
}  // namespace vx
