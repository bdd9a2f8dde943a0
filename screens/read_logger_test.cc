// ReadLogger on the in-memory UART: whole transfers, every block kind, the
// answers, the aborting messages, and the data set kept intact by every read
// that does not end normally.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "testkit/link_fixture.h"
#include "ui/console.h"

namespace vx::testing {
namespace {

// Counting words make a lost, repeated or swapped word visible in the stored result: Sequence(240)
// is 1 to 240, and the value wraps to 0 after 65535.
std::vector<uint16_t> Sequence(size_t n, uint16_t first = 1) {
  std::vector<uint16_t> words(n);
  std::iota(words.begin(), words.end(), first);
  return words;
}

// Two of the four channels have a non-zero type, so the 240 words make 120 records. They are 480
// bytes, more than one block's length byte can describe, which forces a second data block.
LoggerFile TwoBlockFile() {
  LoggerFile f;
  f.Type = TypeWithoutUnits;
  f.Name = "TEMPS";
  f.ChannelType[0] = 1;
  f.ChannelType[2] = 4;
  f.Interval = 15;
  f.Words = Sequence(240);
  return f;
}

// Only the last byte changes, so the frame keeps its length: the receiver reads it to the end
// before refusing it, and the next frame still starts where it should.
std::vector<uint8_t> Spoilt(std::vector<uint8_t> frame) {
  frame.back() ^= 0x01;
  return frame;
}

class ReadLoggerTest : public LinkTest {};

TEST_F(ReadLoggerTest, CleanTypeNineteenTransferOfTwoDataBlocks) {
  Send(TwoBlockFile());
  std::vector<std::string> counts;
  // StatusLines updates the window before the block's ACK goes out, so each ACK is a moment to
  // read the screen. Line n of the window is screen row 10 + n. The limit of five leaves out the
  // last ACK, which ReadLogger sends after closing the window.
  uart.OnSend = [&](int, uint8_t b) {
    if (b == Ack && counts.size() < 5) counts.push_back(TrimmedRow(screen, 15, 16, 64));
    if (counts.size() == 1) {
      EXPECT_EQ(TrimmedRow(screen, 11, 16, 64), "Waiting for data on serial port 1 at 9600 Baud.");
      EXPECT_EQ(TrimmedRow(screen, 12, 16, 64), "Press any key to abandon link");
      EXPECT_EQ(TrimmedRow(screen, 14, 16, 64), "Receiving data block...");
    }
  };
  EXPECT_TRUE(ReadLogger(shell, data));
  // Name, header, start and two data blocks get an ACK each. The end-of-file block is answered
  // with NAK, and the closing ACK is ReadLogger's own, sent once the loop reports Done.
  EXPECT_EQ(Answers(), "AAAAANA");
  EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  std::vector<uint16_t> expected = Sequence(240);
  expected.push_back(EndMarker);
  EXPECT_EQ(Stored(), expected);
  EXPECT_TRUE(keys.Messages.empty());
  EXPECT_FALSE(status.IsOpen());
  EXPECT_EQ(TrimmedRow(screen, 11, 16, 64), "");  // closed: interior blank

  EXPECT_STREQ(data.DataFileName.Name(), "TEMPS");
  EXPECT_STREQ(data.DataFileName.Extension(), "LBN");
  EXPECT_EQ(data.ChannelCount, 2);
  // The literal is split because a hex escape takes every hex digit after it, and C is one.
  EXPECT_STREQ(data.ChannelUnit[0],
               "\xF8"
               "C");
  EXPECT_STREQ(data.ChannelUnit[2], "%H");
  // The header's 15 is in minutes here; the data set keeps seconds, 15 * 60.
  EXPECT_EQ(data.Interval, 900);
  data.CompleteFill(data.StartTime, data.Interval);
  EXPECT_EQ(data.RecordCount, 120);
}

TEST_F(ReadLoggerTest, StatusLineShowsRatesAbove32767Whole) {
  shell.State.ComPort = 2;
  shell.State.ComBase = 0x200;
  shell.State.BaudRate = 57600;
  // An end-of-file block alone is enough for a normal end, and its NAK comes while the window is
  // still open, so the hook reads the waiting line then.
  uart.Feed(1, FrameBlock(EndOfFileBlock()));
  std::string line;
  uart.OnSend = [&](int, uint8_t b) {
    if (b == Nak) line = TrimmedRow(screen, 11, 16, 64);
  };
  EXPECT_TRUE(ReadLogger(shell, data));
  EXPECT_EQ(line, "Waiting for data on serial port 2 at 57600 Baud.");
  EXPECT_EQ(uart.Settings(1).Speed, 57600u);

  // Six digits would run over the row by one.
  shell.State.BaudRate = 115200;
  uart.Feed(1, FrameBlock(EndOfFileBlock()));
  EXPECT_TRUE(ReadLogger(shell, data));
  // With "serial" the line would take 49 characters; without it, it takes 42. The hook set for the
  // first read is still in place and has overwritten the line.
  EXPECT_EQ(line, "Waiting for data on port 2 at 115200 Baud.");
}

// The three reads share one data set, so each also shows that what the previous file set is
// replaced: the Fahrenheit flag goes back to 0, and channel 1 loses its unit.
TEST_F(ReadLoggerTest, UnitsBlockOfTypeEighteenAndDefaultUnitsForALaterTypeNineteen) {
  LoggerFile f = TwoBlockFile();
  f.Type = TypeWithUnits;
  f.ChannelType[1] = 0xFB;
  f.Unit[0] =
      "\xF8"
      "C";
  f.Unit[1] = "k\xEA";
  f.ScaleLow[1] = -50, f.ScaleSpan[1] = 200, f.RawLow[1] = 0, f.RawHigh[1] = 4000;
  f.FreeText = "Deg F";
  Send(f);
  EXPECT_TRUE(ReadLogger(shell, data));
  EXPECT_EQ(Answers(), "AAAAAANA");  // the units block is acknowledged too
  EXPECT_STREQ(data.ChannelUnit[0],
               "\xF8"
               "C");
  EXPECT_STREQ(data.ChannelUnit[1], "k\xEA");
  EXPECT_EQ(data.ScaleLow[1], -50);
  EXPECT_EQ(data.ScaleSpan[1], 200);
  EXPECT_EQ(data.RawLow[1], 0);
  EXPECT_EQ(data.RawHigh[1], 4000);
  EXPECT_EQ(data.FahrenheitScale, 1);

  f.FreeText = "Deg C";
  Send(f);
  EXPECT_TRUE(ReadLogger(shell, data));
  EXPECT_EQ(data.FahrenheitScale, 0);

  // Type 19: the block after the name is the header, units come by type.
  f.Type = TypeWithoutUnits;
  f.ChannelType[0] = 6;
  Send(f);
  EXPECT_TRUE(ReadLogger(shell, data));
  EXPECT_STREQ(data.ChannelUnit[0], "mb");
  // The unit sent by the earlier type 18 file must not linger: type 0xFB has no default unit, so
  // the text becomes empty while the type itself is kept.
  EXPECT_STREQ(data.ChannelUnit[1], "");
  EXPECT_EQ(data.ChannelType[1], 0xFB);
}

TEST_F(ReadLoggerTest, LogOnRequestDropsTheLeadingGapWordOfTheFirstBlockOnly) {
  LoggerFile f = TwoBlockFile();
  f.LogOnRequest = true;
  f.Words = Sequence(239, 1000);
  Send(f);
  EXPECT_TRUE(ReadLogger(shell, data));
  std::vector<uint16_t> expected = Sequence(239, 1000);
  // All 239 words must come back in unbroken order. A word wrongly dropped at the start of a later
  // block would show as a jump in the count.
  expected.push_back(EndMarker);
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(data.LogOnRequest, 1);
}

TEST_F(ReadLoggerTest, HeaderIntervalsFlagsAsSentAndStartTime) {
  struct Case {
    uint8_t hi, lo, unit, onRequest;
    int32_t interval;
  };
  // The flag bytes mean "not 0" and are kept as sent.
  const Case cases[] = {
      {0, 5, 0, 0, 300},       {0, 5, 1, 0, 5},           {0, 5, 7, 3, 5},
      {0xFF, 0xFF, 0, 0, -60}, {0x7F, 0xFF, 1, 1, 32767}, {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    uart.ClearSent();
    Send({{TypeWithoutUnits, 'H'},
          {1, 0, 0, 0, c.hi, c.lo, c.unit, c.onRequest},
          {91, 11, 30, 23, 59, 58},
          EndOfFileBlock()});
    EXPECT_TRUE(ReadLogger(shell, data));
    EXPECT_EQ(data.Interval, c.interval) << int(c.lo) << " " << int(c.unit);
    EXPECT_EQ(data.IntervalInSeconds, c.unit);
    EXPECT_EQ(data.LogOnRequest, c.onRequest);
  }
  EXPECT_EQ(data.StartTime.Year(), 91);
  EXPECT_EQ(data.StartTime.Month(), 11);
  // The day is sent counting from 0, so 30 reads back as 31; the other fields come back as sent.
  EXPECT_EQ(data.StartTime.Day(), 31);
  EXPECT_EQ(data.StartTime.Hour(), 23);
  EXPECT_EQ(data.StartTime.Minute(), 59);
  EXPECT_EQ(data.StartTime.Second(), 58);
}

TEST_F(ReadLoggerTest, FileNamesFoldedToUpperCaseOrRefused) {
  data.DataFileName.SetParts('C', "\\DATA", "UNTITLED", "lbn", true);
  struct Case {
    const char* sent;
    const char* kept;
  };
  // The order matters: a refused name leaves the one already held, which is FIELD1 from the first
  // case. Nine characters, a dot, a backslash and an empty name are refused; the last case shows
  // that a usable name is still taken afterwards.
  const Case cases[] = {
      {"field1", "FIELD1"}, {"NINECHARS", "FIELD1"}, {"A.B", "FIELD1"},
      {"A\\B", "FIELD1"},   {"", "FIELD1"},          {"x", "X"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> name{TypeWithoutUnits};
    name.insert(name.end(), c.sent, c.sent + std::strlen(c.sent));
    Send({name, {1, 0, 0, 0, 0, 1, 0, 0}, {91, 0, 0, 0, 0, 0}, EndOfFileBlock()});
    EXPECT_TRUE(ReadLogger(shell, data));
    EXPECT_STREQ(data.DataFileName.Name(), c.kept) << c.sent;
    EXPECT_STREQ(data.DataFileName.Directory(), "\\DATA");
    EXPECT_EQ(data.DataFileName.Drive(), 'C');
  }
}

TEST_F(ReadLoggerTest, RefusedNameWithTheLoggersNameTakesAFreeUntitledName) {
  shell.State.NameFromLogger = 1;
  struct Case {
    int taken;  // UNTITLED, UNTITLE1 .. already on the disk
    const char* name;
  };
  // With ten names taken, UNTITLED and UNTITLE1 to UNTITLE9, the stem gives up another letter so
  // that UNTITL10 stays within eight characters. Files stay on the drive from case to case, so the
  // counts must not go down.
  const Case cases[] = {{0, "UNTITLED"}, {2, "UNTITLE2"}, {10, "UNTITL10"}};
  for (const Case& c : cases) {
    data.DataFileName.SetParts('C', "", "PREVIOUS", "lbn", true);
    for (int n = 0; n < c.taken; ++n)
      drive.Write(
          n == 0 ? "UNTITLED.LBN" : (n < 10 ? "UNTITLE" : "UNTITL") + std::to_string(n) + ".LBN",
          "x");
    std::string shown;
    // The first ACK answers the name block, and by then NameRefused has already written its line.
    uart.OnSend = [&](int, uint8_t b) {
      if (b == Ack && shown.empty()) shown = TrimmedRow(screen, 13, 16, 64);
    };
    Send({{TypeWithoutUnits, 'N', 'I', 'N', 'E', 'C', 'H', 'A', 'R', 'S'},
          {1, 0, 0, 0, 0, 1, 0, 0},
          {91, 0, 0, 0, 0, 0},
          EndOfFileBlock()});
    EXPECT_TRUE(ReadLogger(shell, data));
    EXPECT_STREQ(data.DataFileName.Name(), c.name);
    EXPECT_EQ(shown, std::string("Name not usable, saving as ") + c.name + ".LBN");
  }
}

TEST_F(ReadLoggerTest, BadBlocksAreNakedAndTheSameKindIsExpectedAgain) {
  LoggerFile f = TwoBlockFile();
  auto blocks = LoggerBlocks(f);
  uart.Feed(FrameBlock(blocks[0]));
  // Eleven bad headers are one short of the limit. The good header that follows is still accepted
  // as a header, so a NAK does not move the expected kind on.
  for (int i = 0; i < 11; ++i) uart.Feed(Spoilt(FrameBlock(blocks[1])));
  for (size_t i = 1; i < blocks.size(); ++i) uart.Feed(FrameBlock(blocks[i]));
  EXPECT_TRUE(ReadLogger(shell, data));
  EXPECT_EQ(Answers(), "A" + std::string(11, 'N') + "AAAANA");
  EXPECT_EQ(data.ChannelCount, 2);
  EXPECT_EQ(data.Interval, 900);
}

TEST_F(ReadLoggerTest, TwelfthBadBlockInARowIsATransmissionError) {
  FillPrevious();
  auto blocks = LoggerBlocks(TwoBlockFile());
  uart.Feed(FrameBlock(blocks[0]));
  for (int i = 0; i < 12; ++i) uart.Feed(Spoilt(FrameBlock(blocks[1])));
  // This good header must stay unanswered, since the twelfth NAK already ends the read.
  uart.Feed(FrameBlock(blocks[1]));
  EXPECT_THROW(ReadLogger(shell, data), AbortToMainLoopSignal);
  EXPECT_EQ(Answers(), "A" + std::string(12, 'N'));
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"Transmission error -1"}));
  ExpectPreviousIntact();
}

TEST_F(ReadLoggerTest, TypeTwentyIsRefusedWithoutAReply) {
  FillPrevious();
  LoggerFile f = TwoBlockFile();
  f.Type = TypeNotBinary;
  Send(f);
  EXPECT_THROW(ReadLogger(shell, data), AbortToMainLoopSignal);
  EXPECT_EQ(Answers(), "");
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"Binary File only"}));
  ExpectPreviousIntact();
}

TEST_F(ReadLoggerTest, KeyBetweenBlocksLeavesWithoutReplyAndKeepsThePreviousData) {
  FillPrevious();
  Send(TwoBlockFile());
  // The byte being sent already counts in Answers(), so the key is pressed on the third ACK, after
  // the start block. The loop sees it before the next block and returns, and ReadLogger then takes
  // the key without raising a message.
  uart.OnSend = [&](int, uint8_t b) {
    if (b == Ack && Answers() == "AAA") keys.Press(Keys::F1);
  };
  EXPECT_FALSE(ReadLogger(shell, data));
  EXPECT_EQ(Answers(), "AAA");
  EXPECT_FALSE(keys.KeyWaiting());  // the key was taken, all of it
  EXPECT_TRUE(keys.Messages.empty());
  ExpectPreviousIntact();
}

TEST_F(ReadLoggerTest, KeyWhileTheLineIsIdleIsUserAbonded) {
  FillPrevious();
  auto blocks = LoggerBlocks(TwoBlockFile());
  Send({blocks[0], blocks[1], blocks[2], blocks[3]});
  uart.OnIdle = [&](int) {
    // Six bytes sent are the four ACKs and two XONs. Unlike a key between blocks, one pressed on
    // an idle line aborts by exception.
    if (uart.Sent().size() >= 6) keys.Press('x');  // after two XONs
  };
  EXPECT_THROW(ReadLogger(shell, data), AbortToMainLoopSignal);
  EXPECT_EQ(Answers(), "AAAAXX");
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"User abonded"}));
  ExpectPreviousIntact();
}

TEST_F(ReadLoggerTest, DeviceHangingUpMidFileAbandonsAndKeepsThePreviousData) {
  FillPrevious();
  auto blocks = LoggerBlocks(TwoBlockFile());
  Send({blocks[0], blocks[1], blocks[2]});
  auto half = FrameBlock(blocks[3]);
  // The cut falls inside the data block, so the receiver is still waiting for promised bytes when
  // the device fails.
  half.resize(100);
  uart.Feed(half);
  uart.FailWhenDrained(0, "/dev/ttyUSB0 failed: line hung up");
  EXPECT_THROW(ReadLogger(shell, data), AbortToMainLoopSignal);
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"/dev/ttyUSB0 failed: line hung up"}));
  ExpectPreviousIntact();
}

TEST_F(ReadLoggerTest, ShortDataBlockYieldsOnlyTheWordsItHolds) {
  Send({{TypeWithoutUnits, 'S'},
        {1, 0, 0, 0, 0, 1, 0, 0},
        {91, 0, 0, 0, 0, 0},
        {0x01, 0x02, 0x03, 0x04, 0x05},
        EndOfFileBlock()});
  EXPECT_TRUE(ReadLogger(shell, data));
  // Words are sent high byte first, and the odd fifth byte, half a word, is dropped.
  EXPECT_EQ(Stored(), (std::vector<uint16_t>{0x0102, 0x0304, EndMarker}));
}

class FullStoreTest : public LinkTest {
 protected:
  FullStoreTest() : LinkTest(200) {}  // 100 words
};

TEST_F(FullStoreTest, FullStoreAcknowledgesTheBlockAndEndsWithASecondAck) {
  Send(TwoBlockFile());
  EXPECT_TRUE(ReadLogger(shell, data));
  // Four ACKs answer the name, header, start and first data block, which alone overfills the
  // store. The fifth is ReadLogger's closing one, as a full store counts as a normal end.
  EXPECT_EQ(Answers(), "AAAAA");
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"Insufficient memory"}));
  // The end marker needs a word of its own, so a store of 100 words keeps 99 readings.
  std::vector<uint16_t> expected = Sequence(99);
  expected.push_back(EndMarker);
  EXPECT_EQ(Stored(), expected);
  EXPECT_GT(uart.Pending(), 0u);  // the rest of the file is not read
}

}  // namespace
}  // namespace vx::testing
