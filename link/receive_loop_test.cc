// The receive loop on a UartLine with a watcher of its own, as a caller
// without a screen runs it: how each kind of end is reached and answered.
#include "link/receive_loop.h"

#include <gtest/gtest.h>

#include "link/uart_line.h"
#include "testkit/link_fixture.h"

namespace vx::testing {
namespace {

// Abandons after the given number of run-out waits, or leaves between
// blocks after the given number of blocks; notes device failures.
class Watcher : public LineWatch, public ReceiveWatch {
 public:
  bool Abandon() override { return ++waits > AbandonAfterWaits; }
  bool DeviceFailed(const char* why) override {
    Failure = why;
    return true;
  }
  bool Leave() override { return Blocks >= LeaveAfterBlocks; }
  void Taken(BlockKind, DecodeOutcome, int blocks) override { Blocks = blocks; }

  int AbandonAfterWaits = 0, LeaveAfterBlocks = 1000;
  int waits = 0, Blocks = 0;
  std::string Failure;
};

class ReceiveLoopTest : public LinkTest {
 protected:
  ReceiveEnd Run(MemoryUart& on) {
    data.Rewind();
    LoggerDecoder decoder(data);
    UartLine line(on, Com1Registers, watch);
    if (!line.SetUp(9600)) return ReceiveEnd::Abandoned;
    ReceiveEnd end = ReceiveLoggerFile(line, decoder, watch);
    decoder.Finish();
    return end;
  }
  Watcher watch;
};

TEST_F(ReceiveLoopTest, EachEndAndItsAnswers) {
  LoggerFile f;
  f.Words = std::vector<uint16_t>(120, 7);
  std::vector<uint8_t> bad = FrameBlock(FileNameBlock(f));
  bad.back() ^= 1;
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> frames;
    int leaveAfter;
    ReceiveEnd end;
    const char* answers;
  } cases[] = {
      {"whole file", {}, 1000, ReceiveEnd::Done, "AAAAN"},
      {"left between blocks", {}, 2, ReceiveEnd::Left, "AA"},
      {"not binary", {FrameBlock({TypeNotBinary, 'T'})}, 1000, ReceiveEnd::NotBinary, ""},
      {"twelve bad blocks", std::vector<std::vector<uint8_t>>(12, bad), 1000,
       ReceiveEnd::TransmissionError, "NNNNNNNNNNNN"},
      {"silent line", {{}}, 1000, ReceiveEnd::Abandoned, ""},
  };
  for (const Case& c : cases) {
    MemoryUart line;
    watch = Watcher();
    watch.LeaveAfterBlocks = c.leaveAfter;
    if (c.frames.empty()) {
      for (const auto& block : LoggerBlocks(f)) line.Feed(FrameBlock(block));
    } else {
      for (const auto& frame : c.frames) line.Feed(frame);
    }
    line.OnIdle = [&](int) {};  // a quiet line: the wait runs out
    EXPECT_EQ(Run(line), c.end) << c.what;
    std::string answers;
    for (uint8_t b : line.Sent()) answers += b == Ack ? 'A' : b == Nak ? 'N' : '?';
    EXPECT_EQ(answers, c.answers) << c.what;
  }
  EXPECT_TRUE(keys.Messages.empty());
}

TEST_F(ReceiveLoopTest, QuietWaitsSendXonUntilTheWatcherAbandons) {
  watch.AbandonAfterWaits = 3;
  uart.OnIdle = [&](int) {};
  EXPECT_EQ(Run(uart), ReceiveEnd::Abandoned);
  EXPECT_EQ(Answers(), "XXX");
}

TEST_F(ReceiveLoopTest, ADeviceThatCannotBeOpenedIsTheWatchersToReport) {
  uart.FailOpen(0, "Cannot open /dev/ttyUSB7: no such device");
  EXPECT_EQ(Run(uart), ReceiveEnd::Abandoned);
  EXPECT_EQ(watch.Failure, "Cannot open /dev/ttyUSB7: no such device");
  EXPECT_TRUE(uart.Sent().empty());
}

}  // namespace
}  // namespace vx::testing
