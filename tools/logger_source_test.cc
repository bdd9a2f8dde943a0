// Logger files from lbn bytes and from generated readings.
#include "tools/logger_source.h"

#include <gtest/gtest.h>

#include "data/data_set.h"

namespace vx {
namespace {

// Checks both sources of a logger file: small lbn files written out byte by byte must come back as
// the expected fields and words, files cut short must be refused with a message, and generated
// readings must have the right count and no marker words.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(LoggerFileFromLbn, IntervalFileWithAPlainChannel) {
  // Channel 0 of type 1, 15 minutes, 4 June 1991 12:30:00, readings 235, 240.
  std::string lbn =
      Bytes({0x01, 0,    0,    0,    0x00, 0x0F, 0,    0,    0,    0,    0,    0x5B, 0x05,
             0x04, 0x0C, 0x1E, 0x00, 0,    0,    0x00, 0xEB, 0x00, 0xF0, 0xD0, 0xD0});
  LoggerFile f;
  Status read = LoggerFileFromLbn(lbn, &f);
  ASSERT_TRUE(read.Ok()) << read.Message();
  EXPECT_EQ(f.Type, 19);
  EXPECT_EQ(f.ChannelType[0], 1);
  EXPECT_EQ(f.ChannelType[1], 0);
  EXPECT_EQ(f.Interval, 15);
  EXPECT_FALSE(f.IntervalInSeconds);
  // The month counts from 0, so 5 is June; the file's day 4 comes back as 3.
  EXPECT_EQ(std::vector<int8_t>(f.Start, f.Start + 6), (std::vector<int8_t>{91, 5, 3, 12, 30, 0}));
  // Words are stored high byte first: 0x00 0xEB is 235. The two 0xD0 bytes end the readings and
  // are not kept.
  EXPECT_EQ(f.Words, (std::vector<uint16_t>{235, 240}));
  EXPECT_EQ(f.Unit[0],
            "\xF8"
            "C");
}

TEST(LoggerFileFromLbn, ScaledChannelOnRequestNeedsTheUnitsBlock) {
  std::string lbn = Bytes({0xFB, 0xFF, 0xCE, 0x00, 0xC8, 0x00, 0x00, 0x0F, 0xA0, 'm',  'V', 0, 0, 0,
                           0x00, 0x05, 1,    1,    0,    0,    0,    91,   0,    1,    0,   0, 0, 0,
                           0,    0,    0,    0x01, 0x00, 0x00, 0x05, 0x02, 0x00, 0xD0, 0xD0});
  LoggerFile f;
  Status read = LoggerFileFromLbn(lbn, &f);
  ASSERT_TRUE(read.Ok()) << read.Message();
  EXPECT_EQ(f.Type, 18);
  // 0xFF 0xCE is -50 as a signed word, and 0x0F 0xA0 below is 4000.
  EXPECT_EQ(f.ScaleLow[0], -50);
  EXPECT_EQ(f.ScaleSpan[0], 200);
  EXPECT_EQ(f.RawLow[0], 0);
  EXPECT_EQ(f.RawHigh[0], 4000);
  EXPECT_EQ(f.Unit[0], "mV");
  EXPECT_TRUE(f.LogOnRequest && f.IntervalInSeconds);
  EXPECT_EQ(f.Words, (std::vector<uint16_t>{0x0100, 5, 0x0200}));  // the placeholder is skipped
}

TEST(LoggerFileFromLbn, CutFilesAreRefused) {
  std::string full = Bytes({0x01, 0,    0,    0,    0x00, 0x0F, 0, 0,    0,    0,    0,   0x5B,
                            0x05, 0x04, 0x0C, 0x1E, 0x00, 0,    0, 0x00, 0xEB, 0xD0, 0xD0});
  // Of the 23 bytes, 18 stop one short of the first reading, 20 split that reading and 22 split
  // the end marker.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{18}, size_t{20}, size_t{22}}) {
    LoggerFile f;
    Status read = LoggerFileFromLbn(full.substr(0, cut), &f);
    EXPECT_TRUE(read.Failed()) << cut;
    EXPECT_NE(read.Message(), nullptr);
  }
}

TEST(GenerateReadings, RecordsOfEveryLoggedChannelWithGapsOnRequest) {
  LoggerFile f;
  std::copy_n(std::begin({1, 0, 4, 0xFB}), 4, f.ChannelType);
  // Fifty records take the wave from 0 to its top, so readings run from -15000 to about -10500,
  // past the end marker, which is -12080 as a signed word.
  f.RawLow[3] = -20000, f.RawHigh[3] = -10000;  // covers both marker words
  f.LogOnRequest = true;
  GenerateReadings(f, {50, 7});
  ASSERT_EQ(f.Words.size(), 50u * 3 + 49);
  // Three channels are logged, so record 1 fills words 0 to 2.
  EXPECT_EQ(f.Words[3], 7);  // the gap before record 2
  for (uint16_t w : f.Words) ASSERT_TRUE(w != EndMarker && w != MissingReading);
  EXPECT_EQ(f.Unit[2], "%H");
  EXPECT_EQ(f.Unit[1], "");
}

}  // namespace
}  // namespace vx
