// The command line: a table of command lines with the settings they give or
// the usage text they call for, and the exact usage text.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vx {
namespace {

// Splits at white space, so an empty line gives no words at all. It cannot yield an empty word; a
// test that needs one passes the vector itself.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The defaults are the settings expected from an empty command line, so the "" case also checks
// AppState's own starting values. They are written out here instead of copied from AppState, so a
// changed default there shows up as a failure.
struct Want {
  int16_t ComPort = 1;
  uint16_t ComBase = 0x300;
  int32_t BaudRate = 9600;
  int16_t DirectVideo = 1, ReadAtStart = 0, ReadRepeatedly = 0, NameFromLogger = 0;
  uint32_t StoreBytes = 65536;
};

// Starts from the defaults and applies one change, so a table row names just the fields its words
// affect. The lambdas capture nothing, which lets them convert to this plain function pointer.
Want With(void (*change)(Want&)) {
  Want w;
  change(w);
  return w;
}

// Covers the looser side of the parser: leading zeros, signs, trailing characters and upper case
// are accepted, and the last of two rates counts. All eight fields are compared for each line, so
// an option that disturbs another setting is caught as well.
TEST(CommandLine, WordsSetTheStateInOrder) {
  struct Case {
    const char* Line;
    Want State;
  } cases[] = {
      {"", Want{}},
      {"1", Want{}},
      {"2", With([](Want& w) { w.ComPort = 2, w.ComBase = 0x200; })},
      {"02", With([](Want& w) { w.ComPort = 2, w.ComBase = 0x200; })},
      {"2x", With([](Want& w) { w.ComPort = 2, w.ComBase = 0x200; })},
      {"+2", With([](Want& w) { w.ComPort = 2, w.ComBase = 0x200; })},
      {"d", With([](Want& w) { w.DirectVideo = 0; })},
      {"D", With([](Want& w) { w.DirectVideo = 0; })},
      {"dxyz", With([](Want& w) { w.DirectVideo = 0; })},
      {"r", With([](Want& w) { w.ReadAtStart = 1; })},
      {"rx", With([](Want& w) { w.ReadAtStart = 1; })},
      {"r+", With([](Want& w) { w.ReadAtStart = 1, w.ReadRepeatedly = 1; })},
      {"R+", With([](Want& w) { w.ReadAtStart = 1, w.ReadRepeatedly = 1; })},
      {"f", With([](Want& w) { w.NameFromLogger = 1; })},
      {"b2400", With([](Want& w) { w.BaudRate = 2400; })},
      {"B300", With([](Want& w) { w.BaudRate = 300; })},
      {"b2", With([](Want& w) { w.BaudRate = 2; })},
      {"b115200", With([](Want& w) { w.BaudRate = 115200; })},
      {"m128", With([](Want& w) { w.StoreBytes = 131072; })},
      {"m", With([](Want& w) { w.StoreBytes = 0; })},
      {"m1023", With([](Want& w) { w.StoreBytes = 1047552; })},
      // 4194304 KiB is 2^32 bytes, which the 32-bit shift turns into 0.
      {"m4194304", With([](Want& w) { w.StoreBytes = 0; })},
      {"x", Want{}},
      {"x123", Want{}},
      {"2 r f b1200 m64 d", With([](Want& w) {
         w.ComPort = 2, w.ComBase = 0x200, w.ReadAtStart = 1, w.NameFromLogger = 1;
         w.BaudRate = 1200, w.StoreBytes = 65536, w.DirectVideo = 0;
       })},
      {"b4800 b600", With([](Want& w) { w.BaudRate = 600; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("command line '") + c.Line + "'");
    // A fresh state for each line; otherwise options from an earlier row would carry over, since
    // the parser sets fields but does not reset them.
    AppState s;
    // Stops the test on a refusal, because a refused line leaves the state half set and the
    // comparisons below would only add noise.
    ASSERT_TRUE(ParseCommandLine(Words(c.Line), s));
    EXPECT_EQ(s.ComPort, c.State.ComPort);
    EXPECT_EQ(s.ComBase, c.State.ComBase);
    EXPECT_EQ(s.BaudRate, c.State.BaudRate);
    EXPECT_EQ(s.DirectVideo, c.State.DirectVideo);
    EXPECT_EQ(s.ReadAtStart, c.State.ReadAtStart);
    EXPECT_EQ(s.ReadRepeatedly, c.State.ReadRepeatedly);
    EXPECT_EQ(s.NameFromLogger, c.State.NameFromLogger);
    EXPECT_EQ(s.StoreBytes, c.State.StoreBytes);
  }
}

// The lines fail for different reasons: numbers other than 1 and 2, a second port number, unknown
// letters, and rates just outside the limits, such as b1 and b115201. In "r 3" and "d 1 2" good
// words come first, and the line is still refused.
TEST(CommandLine, WordsThatCallForTheUsageText) {
  const char* lines[] = {
      "3", "0",   "-1",    "1 2", "2 2", "1 1", "2 02",  "-r",      "/r", "q", "z",
      "e", "r 3", "d 1 2", "b0",  "b",   "b1",  "b-300", "b115201", "bx", "+", "\xC3\xA9",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(std::string("command line '") + line + "'");
    AppState s;
    EXPECT_FALSE(ParseCommandLine(Words(line), s));
  }
  // An empty word (possible on Linux) is no option either.
  AppState s;
  EXPECT_FALSE(ParseCommandLine({""}, s));
}

// "f" is applied before "q" is refused and stays applied; "r" is not reached. A caller that gets
// false therefore holds a partly changed state.
TEST(CommandLine, WordsAfterTheFaultyOneAreNotExamined) {
  AppState s;
  EXPECT_FALSE(ParseCommandLine(Words("f q r"), s));
  EXPECT_EQ(s.NameFromLogger, 1);
  EXPECT_EQ(s.ReadAtStart, 0);
}

// The last two rows sit at the 32-bit edge: 2147483647 is the largest value that fits, and
// 4294967297 is 2^32 + 1, which wraps to 1.
TEST(CommandLine, LeadingNumberReadsAsTheCLibraryDoes) {
  struct {
    const char* Text;
    int32_t Value;
  } cases[] = {{"", 0},
               {"abc", 0},
               {"12ab", 12},
               {"  -7", -7},
               {"+9", 9},
               {"- 9", 0},
               {"2147483647", 2147483647},
               {"4294967297", 1}};
  for (auto& c : cases) EXPECT_EQ(LeadingNumber(c.Text), c.Value) << "'" << c.Text << "'";
}

// The whole text is repeated here, so a change of wording or of a line end has to be made in both
// places.
TEST(CommandLine, UsageTextLinesEndInLineFeedThenCarriageReturn) {
  EXPECT_STREQ(UsageText,
               "'VANTREX' can take command line parameters as listed below.\n\r"
               "1 or 2\tUse serial port (COM1 or COM2)\n\r"
               "d\tnon-IBM compatible displays - use BIOS for screen access\n\r"
               "r\tGo directly to READ mode and perform a single read operation\n\r"
               "r+\tGo directly to READ mode and perform multiple read operations\n\r"
               "f\tSave file as Organiser name (do not prompt)\n\r"
               "m[n]\tReserve [n] kbytes memory, eg m128 for 128k Datapak\n\r"
               "\n\r"
               "Press any key..");
}

// The help and version words are whole words anywhere on the line; every
// other word with a dash is still the usage text's.
TEST(CommandLine, HelpAndVersionWords) {
  // "--version" before "-h" gives Version because the first match wins. "--HELP" and "-v" give
  // None because, unlike the option letters, these words are not folded to lower case.
  struct Case {
    std::vector<std::string> Words;
    InfoRequest Want;
  } cases[] = {
      {{"--help"}, InfoRequest::Help},
      {{"-h"}, InfoRequest::Help},
      {{"2", "r", "-V"}, InfoRequest::Version},
      {{"--version", "-h"}, InfoRequest::Version},
      {{}, InfoRequest::None},
      {{"-r"}, InfoRequest::None},
      {{"-help"}, InfoRequest::None},
      {{"--HELP"}, InfoRequest::None},
      {{"-v"}, InfoRequest::None},
      {{"h"}, InfoRequest::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InfoRequestOf(c.Words), c.Want) << testing::PrintToString(c.Words);
}

}  // namespace
}  // namespace vx
