// Scaffolding for the link's tests: a shell on a memory screen with COM1 on
// an in-memory UART, the program's link status window, the application's
// data set on a store of its own, and a keyboard that notes every message
// box it answers.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "data/data_set.h"
#include "data/date_time.h"
#include "link/link.h"
#include "link/logger_file.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/temp_dir.h"
#include "ui/window.h"
#include "ui/window_test_support.h"

namespace vx::testing {

// The text of columns from..to-1 of a row, without the blanks around it.
inline std::string TrimmedText(const TextScreen& screen, int row, int from = 0, int to = 80) {
  std::string line = vx::ScreenText(screen, row, from, to - from);
  size_t first = line.find_first_not_of(' ');
  size_t last = line.find_last_not_of(' ');
  return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

// The store's words up to and including the first end marker.
inline std::vector<uint16_t> StoredWords(const DataSet& data) {
  std::vector<uint16_t> words;
  for (StorePosition p = data.StoreBase; p < data.StoreLimit; ++p) {
    words.push_back(data.WordAt(p));
    if (words.back() == EndMarker) break;
  }
  return words;
}

// A key is waiting only once the test presses one. A message box takes the
// pressed key, or Enter when none is pressed, and the text of a message box
// on the screen is noted (both interior rows a long text can use).
class LinkKeyboard : public Keyboard {
 public:
  explicit LinkKeyboard(TextScreen& screen) : screen_(screen) {}
  void Press(uint16_t key) { pressed_.push_back(key); }
  uint16_t ReadKey() override {
    std::string text = TrimmedText(screen_, 20, 20, 58);
    std::string more = TrimmedText(screen_, 21, 20, 58);
    if (!text.empty()) Messages.push_back(more.empty() ? text : text + " " + more);
    if (Messages.size() > 100) throw KeyScriptExhausted();
    if (pressed_.empty()) return Keys::Enter;
    uint16_t key = pressed_.front();
    pressed_.pop_front();
    return key;
  }
  bool KeyWaiting() override { return !pressed_.empty(); }
  std::vector<std::string> Messages;

 private:
  TextScreen& screen_;
  std::deque<uint16_t> pressed_;
};

class LinkTest : public ::testing::Test {
 protected:
  explicit LinkTest(uint32_t storeBytes = 65536) {
    shell.State.ComPort = 1;
    shell.State.ComBase = 0x300;
    shell.Serial = &uart;
    shell.LinkStatusWindow = &status;
    data.ReserveStore(storeBytes);
  }

  // Frames the blocks and feeds them to COM1.
  void Send(const std::vector<std::vector<uint8_t>>& blocks) {
    for (const auto& block : blocks) uart.Feed(FrameBlock(block));
  }
  void Send(const LoggerFile& file) { Send(LoggerBlocks(file)); }

  std::vector<uint16_t> Stored() const { return StoredWords(data); }

  // The application's data set as a filled one: the words, a name, settings.
  void FillPrevious() {
    data.Rewind();
    for (uint16_t w : {100, 200, 300}) data.AppendReading(w);
    data.AppendReading(EndMarker);
    data.ChannelType[0] = 1;
    data.ChannelCount = 1;
    data.Interval = 600;
    data.FahrenheitScale = 1;
    data.DataFileName.SetParts('C', "", "OLD", "lbn", true);
    data.CompleteFill(data.StartTime, data.Interval);
  }
  void ExpectPreviousIntact() {
    EXPECT_EQ(Stored(), (std::vector<uint16_t>{100, 200, 300, EndMarker}));
    EXPECT_EQ(data.RecordCount, 3);
    EXPECT_EQ(data.ChannelType[0], 1);
    EXPECT_EQ(data.ChannelCount, 1);
    EXPECT_EQ(data.Interval, 600);
    EXPECT_EQ(data.FahrenheitScale, 1);
    EXPECT_STREQ(data.DataFileName.Name(), "OLD");
  }

  // The answers the program sent, as letters: A ACK, N NAK, X XON.
  std::string Answers() const {
    std::string s;
    for (uint8_t b : uart.Sent()) s += b == Ack ? 'A' : b == Nak ? 'N' : b == Xon ? 'X' : '?';
    return s;
  }

  TextScreen screen;
  LinkKeyboard keys{screen};
  FixedClock clock;
  TempDir drive;
  HostDisk disk{drive.Path()};
  Shell shell{screen, keys, clock, disk};
  DateSettings dates;
  DataSet data{clock, dates};
  MemoryUart uart;
  Window status{screen, 9, 15, 8, 50, MakeColours(1, 14, 0, 15)};
};

}  // namespace vx::testing
