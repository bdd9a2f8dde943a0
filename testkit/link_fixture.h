// The link's test fixture: the engine rig with COM1 on an in-memory UART,
// the program's link status window, the application's data set on a store
// of its own, and a keyboard that notes every message box it answers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_set.h"
#include "link/logger_file.h"
#include "screens/read_logger.h"
#include "testkit/engine_rig.h"
#include "testkit/keyboards.h"
#include "testkit/memory_uart.h"
#include "ui/window.h"

namespace vx::testing {

// The store's words up to and including the first end marker.
inline std::vector<uint16_t> StoredWords(const DataSet& data) {
  std::vector<uint16_t> words;
  for (StorePosition p = data.StoreBase; p < data.StoreLimit; ++p) {
    words.push_back(data.WordAt(p));
    if (words.back() == EndMarker) break;
  }
  return words;
}

class LinkTest : public ::testing::Test, public EngineRig<PressingKeyboard> {
 protected:
  explicit LinkTest(uint32_t storeBytes = 65536) : EngineRig({.StoreBytes = storeBytes}) {
    shell.State.ComPort = 1;
    shell.State.ComBase = 0x300;
    shell.Serial = &uart;
    shell.LinkStatusWindow = &status;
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

  MemoryUart uart;
  Window status{screen, 9, 15, 8, 50, MakeColours(1, 14, 0, 15)};
};

}  // namespace vx::testing
