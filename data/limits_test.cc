// The limits from the command line and from limits files.
#include "data/limits.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Tables of accepted and refused texts drive the word parser, the bare number parser and the file
// parser with its formatter. What is accepted is checked through the values it yields, and a
// refused word or file through its message, which must lead the user to the word or line at fault.
// Each test builds its own sets, so none depends on what another one left behind.
TEST(Limits, CommandLineWords) {
  struct Case {
    const char* Word;
    bool Ok;
    int Channel;
    std::optional<double> Low, High;
  } cases[] = {
      {"1:2:8", true, 1, 2.0, 8.0},
      {"1::8", true, 1, std::nullopt, 8.0},
      {"2:30:", true, 2, 30.0, std::nullopt},
      {"4:-5.5:+0.25", true, 4, -5.5, 0.25},
      {"1:8:2", false, 0, {}, {}},
      {"5:1:2", false, 0, {}, {}},
      {"1::", false, 0, {}, {}},
      {"1:a:2", false, 0, {}, {}},
      {"1:2", false, 0, {}, {}},
      {"1:2:3:4", false, 0, {}, {}},
      {":2:3", false, 0, {}, {}},
      {"1:2e3:", false, 0, {}, {}},
      {"1:-1000000000:1000000000", true, 1, -1e9, 1e9},
      {"1:-1000000000.001:", false, 0, {}, {}},
      {"1::1000000001", false, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    LimitSet limits{};
    // The same channel a second time is refused, not a silent replacement.
    if (c.Ok) {
      // The repeat runs on a set of its own, so the parse checked below still starts from an empty
      // one.
      LimitSet twice{};
      ASSERT_TRUE(ParseLimitsArgument(c.Word, twice).Ok);
      LimitsResult again = ParseLimitsArgument(c.Word, twice);
      EXPECT_FALSE(again.Ok);
      EXPECT_NE(again.Message.find("given twice"), std::string::npos) << again.Message;
    }
    LimitsResult r = ParseLimitsArgument(c.Word, limits);
    EXPECT_EQ(r.Ok, c.Ok) << r.Message;
    if (!c.Ok) {
      EXPECT_NE(r.Message.find(c.Word), std::string::npos) << r.Message;
      continue;
    }
    // Channels count from 1 in the text and from 0 in the set: 4:-5.5:+0.25 lands in limits[3].
    EXPECT_EQ(limits[c.Channel - 1].Low, c.Low);
    EXPECT_EQ(limits[c.Channel - 1].High, c.High);
  }
}

// Bounds beyond 1e9 either way are refused with the word or line that holds
// them, and so are those too large for a double, written out in full.
TEST(Limits, BoundsBeyondOneBillionAreRefusedWhereverTheyAreWritten) {
  // A 1 with 308 zeros still fits a double, whose largest value is about 1.8e308, and one with 309
  // zeros does not. Both must be reported as beyond the bound, whether or not the conversion
  // overflows.
  const std::string huge = "1" + std::string(308, '0'), vast = "1" + std::string(309, '0');
  struct Case {
    std::string Number;
    bool Beyond;
  } cases[] = {{"1000000000.0001", true},
               {"-1000000001", true},
               {"-" + huge, true},
               {vast, true},
               {"abc", false},
               {"1e300", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Number);
    // Starts as the opposite of the expected answer, so a parser that leaves the flag unwritten
    // fails in either case.
    bool beyond = !c.Beyond;
    EXPECT_FALSE(ParseLimitNumber(c.Number, &beyond));
    EXPECT_EQ(beyond, c.Beyond);
    LimitSet limits{};
    LimitsResult word = ParseLimitsArgument("2::" + c.Number, limits);
    EXPECT_FALSE(word.Ok);
    EXPECT_NE(word.Message.find("\"2::" + c.Number + "\""), std::string::npos);
    EXPECT_NE(word.Message.find(c.Beyond ? "high bound beyond 1e9 either way" : "bad high bound"),
              std::string::npos)
        << word.Message;
    // The good first line makes 2 the only right line number for the bad one.
    LimitsResult file = ParseLimitsFile("channel 2 high 3\nchannel 1 low " + c.Number, limits);
    EXPECT_EQ(file.Message,
              c.Beyond ? "line 2: low bound beyond 1e9 either way" : "line 2: bad number");
  }
  // The bound itself is allowed, and so are surrounding spaces, a plus sign and trailing zeros.
  EXPECT_EQ(ParseLimitNumber(" -1000000000 "), -1e9);
  EXPECT_EQ(ParseLimitNumber("+1000000000.000"), 1e9);
}

TEST(Limits, FilesRoundTripAndNameTheBadLine) {
  LimitSet limits{};
  ASSERT_TRUE(ParseLimitsFile(
                  "# fridge\nchannel 1 low 2.0 high 8.0\n\nchannel 3 high 30 # door\r\n", limits)
                  .Ok);
  EXPECT_EQ(limits[0].Low, 2.0);
  EXPECT_EQ(limits[2].High, 30.0);
  EXPECT_FALSE(limits[2].Low);
  EXPECT_FALSE(limits[1].Set());
  LimitSet again{};
  ASSERT_TRUE(ParseLimitsFile(FormatLimitsFile(limits), again).Ok);
  EXPECT_EQ(again, limits);

  for (const char* bad :
       {"channel 1 low 9 high 2", "channel 7 low 1", "chan 1 low 1", "channel 1 low x",
        "channel 1 low 1 low 2", "channel 1 middle 3", "channel 3 low 1"}) {
    SCOPED_TRACE(bad);
    // Channel 3 comes in with a high of 30 while the good first line says 5, so a parser that
    // stored lines as it went would be caught by the comparison at the end.
    LimitSet kept = limits;
    // Line 1 gives channel 3 already: a second line for it is refused.
    LimitsResult r = ParseLimitsFile(std::string("channel 3 high 5 # ok\n") + bad + "\n", kept);
    EXPECT_FALSE(r.Ok);
    // Searching backwards from position 0 can match only there, so this tests that the message
    // begins with the line number.
    EXPECT_EQ(r.Message.rfind("line 2", 0), 0u) << r.Message;
    EXPECT_EQ(kept, limits) << "a bad file changes nothing";
  }
}

}  // namespace
}  // namespace vx
