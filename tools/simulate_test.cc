// The program's ReadLogger on a termios UART over a real pseudo-terminal,
// with the simulator's engine playing the logger on the other side in a
// thread of its own: whole transfers, faults, and what each side saw.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <numeric>
#include <thread>

#include "data/data_set.h"
#include "platform/serial.h"
#include "platform/serial_peer.h"
#include "screens/read_logger.h"
#include "shell/shell.h"
#include "testkit/link_fixture.h"
#include "testkit/temp_dir.h"
#include "tools/logger_source.h"
#include "tools/simulator.h"
#include "ui/console.h"
#include "ui/window.h"

namespace vx {
namespace {

// The peer's thread presses a key by setting Pressed; a message box notes
// its text and takes the pressed key, or Enter.
class PeerKeyboard : public Keyboard {
 public:
  explicit PeerKeyboard(TextScreen& screen) : screen_(screen) {}
  // Reads rows 20 and 21 of the screen, where the tests find a box's text, and joins them with a
  // space when both hold some. The exchange uses the key up, so one press answers one box and the
  // next box gets Enter.
  uint16_t ReadKey() override {
    std::string text = testing::TrimmedRow(screen_, 20, 20, 58);
    std::string more = testing::TrimmedRow(screen_, 21, 20, 58);
    if (!text.empty()) Messages.push_back(more.empty() ? text : text + " " + more);
    return Pressed.exchange(false) ? 'x' : Keys::Enter;
  }
  bool KeyWaiting() override { return Pressed; }
  // Atomic because OnAnswer sets it in the peer's thread while ReadLogger polls KeyWaiting in the
  // test's. Messages needs no such care: it is filled by ReadKey on the reading thread and checked
  // on that thread too.
  std::atomic<bool> Pressed{false};
  std::vector<std::string> Messages;

 private:
  TextScreen& screen_;
};

// Two channels and the words 1 to 240, so that a lost, doubled or swapped word shows up in a
// comparison. The words fill two data blocks; tests shorten them to get one.
LoggerFile TwoBlockFile() {
  LoggerFile f;
  f.Name = "field";
  f.ChannelType[0] = 1;
  f.ChannelType[1] = 4;
  f.Words.resize(240);
  std::iota(f.Words.begin(), f.Words.end(), 1);
  FillDefaultUnits(f);
  return f;
}

class OverPtyTest : public ::testing::Test {
 protected:
  // The uart member already holds the path of com1 when this body runs and makes the
  // pseudo-terminal there. The store size is a parameter so that a derived fixture can make the
  // store overflow.
  explicit OverPtyTest(uint32_t storeBytes = 65536) {
    OpenedPeer opened = PeerLine::CreatePty(drive.At("com1"));
    line = std::move(opened.Value);
    EXPECT_TRUE(line) << opened.Error.Message();
    shell.State.ComPort = 1;
    shell.State.ComBase = 0x300;
    shell.Serial = &uart;
    shell.LinkStatusWindow = &status;
    data.ReserveStore(storeBytes);
    // A name no test file uses: a read that ends without a file must leave it, which the tests for
    // refused and abandoned reads check.
    data.DataFileName.SetParts('C', "", "OLD", "lbn", true);
  }

  // Runs the peer in its thread and one read on this one.
  SimulateResult Run(SimulateOptions o, const LoggerFile& file) {
    // Takes the options by value, as it sets the file and cuts the answer time-out to 2 s at most,
    // so that a failing test does not wait the default 10 s. Shorter time-outs, such as 0.3 s,
    // stay.
    o.Files = {file};
    if (o.AnswerTimeout > 2) o.AnswerTimeout = 2;
    SimulateResult result;
    std::thread peer([&] { result = Simulate(*line, o); });
    // An abandoned read leaves ReadLogger by an exception. It is caught here so that the join
    // below is reached: destroying a thread that is still joinable ends the whole process. The
    // result may be read only after the join, since the peer's thread writes it.
    try {
      Returned = ReadLogger(shell, data) ? 1 : 0;
    } catch (const AbortToMainLoopSignal&) {
      Returned = -1;
    }
    peer.join();
    return result;
  }

  std::vector<uint16_t> Stored() const { return testing::StoredWords(data); }

  // Declared first, since uart and disk take their paths from it while they are built; it is also
  // destroyed last, after everything that uses the folder.
  TempDir drive;
  std::unique_ptr<PeerLine> line;
  TermiosUart uart{drive.At("com1"), "/dev/null"};
  TextScreen screen;
  PeerKeyboard keys{screen};
  FixedClock clock;
  HostDisk disk{drive.Path()};
  Shell shell{screen, keys, clock, disk};
  DateSettings dates;
  DataSet data{clock, dates};
  Window status{screen, 9, 15, 8, 50, MakeColours(1, 14, 0, 15)};
  int Returned = 0;  // 1 true, 0 false, -1 abandoned
};

// What the store holds after a good read: the file's words and one end marker, however many
// markers padded the last block.
std::vector<uint16_t> WithMarker(std::vector<uint16_t> words) {
  words.push_back(EndMarker);
  return words;
}

TEST_F(OverPtyTest, CleanTypeNineteenTransferOfTwoDataBlocks) {
  LoggerFile f = TwoBlockFile();
  SimulateOptions o;
  o.Noise = 5;  // dropped before every STX
  SimulateResult r = Run(o, f);
  EXPECT_EQ(Returned, 1);
  EXPECT_EQ(r.Outcome, "done") << r.Error;
  // Three header blocks and two data blocks give five A; the end-of-file block is answered by N
  // and then by the last A.
  EXPECT_EQ(r.Answers, "AAAAANA");
  EXPECT_EQ(r.Files, 1);
  EXPECT_EQ(Stored(), WithMarker(f.Words));
  EXPECT_STREQ(data.DataFileName.Name(), "FIELD");
  EXPECT_STREQ(data.ChannelUnit[1], "%H");
  EXPECT_TRUE(keys.Messages.empty());
  // Five ACKs and the NAK of the end-of-file block are timed in SendBlock. The last ACK is taken
  // in SendFile and not timed, so seven answers give six latencies.
  EXPECT_EQ(r.LatencyNanoseconds.size(), 6u);
}

TEST_F(OverPtyTest, TypeEighteenWithUnitsAndFahrenheitPacedAtTheLineSpeed) {
  LoggerFile f = TwoBlockFile();
  // This type has a fourth header block, and ten words need just one data block, so the answers
  // are again five A, then N and A.
  f.Type = TypeWithUnits;
  f.ChannelType[1] = 0xFB;
  f.Unit[1] = "kP";
  f.ScaleLow[1] = -50, f.ScaleSpan[1] = 200, f.RawLow[1] = 0, f.RawHigh[1] = 4000;
  f.FreeText = "F";
  f.Words.resize(10);
  SimulateOptions o;
  o.Pace = true;
  o.Baud = 115200;
  SimulateResult r = Run(o, f);
  EXPECT_EQ(Returned, 1);
  EXPECT_EQ(r.Answers, "AAAAANA");
  // The degree sign of code page 437. The literal is in two parts because C is a hexadecimal digit
  // and would otherwise be read as part of the escape.
  EXPECT_STREQ(data.ChannelUnit[0],
               "\xF8"
               "C");
  EXPECT_STREQ(data.ChannelUnit[1], "kP");
  EXPECT_EQ(data.ScaleLow[1], -50);
  EXPECT_EQ(data.RawHigh[1], 4000);
  EXPECT_EQ(data.FahrenheitScale, 1);
  // Padded with end markers to a full block.
  EXPECT_EQ(Stored(), WithMarker(f.Words));
}

TEST_F(OverPtyTest, LogOnRequestTakes119WordsFromTheFirstDataBlock) {
  LoggerFile f = TwoBlockFile();
  f.LogOnRequest = true;
  // Leaves one channel. Three header blocks and one data block then give four A before the closing
  // N and A.
  f.ChannelType[1] = 0;
  f.Words.resize(119);
  SimulateResult r = Run({}, f);
  EXPECT_EQ(Returned, 1);
  EXPECT_EQ(r.Answers, "AAAANA");
  EXPECT_EQ(Stored(), WithMarker(f.Words));
}

TEST_F(OverPtyTest, ElevenNaksAreRecoveredFromAndTheTwelfthBadBlockIsATransmissionError) {
  SimulateOptions o;
  o.BadBlock = 2;
  o.BadChecksums = 11;
  SimulateResult r = Run(o, TwoBlockFile());
  EXPECT_EQ(Returned, 1);
  // Block 1 gets A; block 2 gets eleven N and then A; blocks 3 to 5 get A; the end of the file
  // gets N and A.
  EXPECT_EQ(r.Answers, "A" + std::string(11, 'N') + "AAAANA");
  EXPECT_EQ(r.Resent, 11);

  // After the twelfth NAK the peer sends block 2 once more, now unspoilt, but the program has
  // given up. The peer therefore runs into its time-out, which is kept short here.
  o.BadChecksums = 12;
  o.AnswerTimeout = 0.3;
  r = Run(o, TwoBlockFile());
  EXPECT_EQ(Returned, -1);
  EXPECT_EQ(r.Answers, "A" + std::string(12, 'N'));
  EXPECT_EQ(r.Outcome, "no answer");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"Transmission error -1"}));
}

TEST_F(OverPtyTest, TypeTwentyIsRefusedWithoutAnAnswer) {
  LoggerFile f = TwoBlockFile();
  f.Type = TypeNotBinary;
  SimulateOptions o;
  o.AnswerTimeout = 0.3;
  SimulateResult r = Run(o, f);
  EXPECT_EQ(Returned, -1);
  // Not even the first block is acknowledged, so the type is refused before the program sends
  // anything.
  EXPECT_EQ(r.Answers, "");
  EXPECT_EQ(r.Outcome, "no answer");
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"Binary File only"}));
  EXPECT_STREQ(data.DataFileName.Name(), "OLD");
}

TEST_F(OverPtyTest, KeyWhileTheLineIsIdleIsUserAbonded) {
  SimulateOptions o;
  o.SilenceAfter = 4;
  o.SilenceSeconds = 1;
  int xons = 0;
  // Runs in the peer's thread. The program sends XON while it waits for a block, so the second one
  // proves that the line is idle and the key is pressed then. The silence of 1 s keeps the peer
  // reading long enough to note both.
  o.OnAnswer = [&](uint8_t b) {
    if (b == Xon && ++xons == 2) keys.Pressed = true;
  };
  SimulateResult r = Run(o, TwoBlockFile());
  EXPECT_EQ(Returned, -1);
  EXPECT_EQ(r.Outcome, "silent");
  EXPECT_EQ(r.Answers, "AAAAXX");
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"User abonded"}));
  EXPECT_STREQ(data.DataFileName.Name(), "OLD");
  // Four blocks were acknowledged by then, yet the abandoned read leaves no channels behind.
  EXPECT_EQ(data.ChannelCount, 0);
}

TEST_F(OverPtyTest, HangUpMidFileAbandonsTheReadNamingTheDevice) {
  SimulateOptions o;
  // Four blocks are acknowledged and half of the fifth is sent, so the line goes in the middle of
  // a block.
  o.HangUpAfter = 4;
  SimulateResult r = Run(o, TwoBlockFile());
  EXPECT_EQ(Returned, -1);
  EXPECT_EQ(r.Outcome, "hung up");
  ASSERT_EQ(keys.Messages.size(), 1u);
  EXPECT_NE(keys.Messages[0].find("failed: line hung up"), std::string::npos) << keys.Messages[0];
  EXPECT_STREQ(data.DataFileName.Name(), "OLD");
}

class FullStoreOverPtyTest : public OverPtyTest {
 protected:
  // 200 bytes hold 100 words of two bytes, fewer than the first data block brings.
  FullStoreOverPtyTest() : OverPtyTest(200) {}
};

TEST_F(FullStoreOverPtyTest, SecondAckEndsTheFileForThePeer) {
  SimulateResult r = Run({}, TwoBlockFile());
  EXPECT_EQ(Returned, 1);
  // Three header blocks, the first data block and the second ACK make five. The answers look like
  // the start of a clean transfer; StoreFull is what tells them apart.
  EXPECT_EQ(r.Answers, "AAAAA");
  EXPECT_EQ(r.StoreFull, 1);
  EXPECT_EQ(r.Outcome, "done");
  EXPECT_EQ(keys.Messages, (std::vector<std::string>{"Insufficient memory"}));
  EXPECT_EQ(Stored().size(), 100u);
}

TEST_F(FullStoreOverPtyTest, AtTheLinesPaceTheSecondAckIsSeenWhileTheNextBlockGoesOut) {
  SimulateOptions o;
  o.Pace = true;
  o.Baud = 115200;
  o.EndGrace = 60;  // never waited for at the line's pace: the test would time out
  // Here the second ACK is met inside Write, between two paced bytes of the next block, and not in
  // ProgramEnded's wait.
  SimulateResult r = Run(o, TwoBlockFile());
  EXPECT_EQ(Returned, 1);
  EXPECT_EQ(r.Answers, "AAAAA");
  EXPECT_EQ(r.StoreFull, 1);
  EXPECT_EQ(r.Outcome, "done");
  EXPECT_EQ(Stored().size(), 100u);
}

}  // namespace
}  // namespace vx
