// Scaffolding shared by the data set's tests: a memory screen, a keyboard
// that notes the text of every message box it answers, a fixed clock and
// drive C: on a fresh temporary directory, with the application's data set
// on a 64 KiB store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/data_rig.h"
#include "platform/fault_disk.h"

namespace vx::testing {

inline std::string ScreenText(const TextScreen& screen, int row, int from = 0, int to = 80) {
  std::string line;
  for (int column = from; column < to; ++column)
    line += static_cast<char>(screen.ReadCell(row, column).Char);
  size_t first = line.find_first_not_of(' ');
  size_t last = line.find_last_not_of(' ');
  return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

// Answers every key request with Enter and keeps the message box's text
// (the centred line of the box at rows 18..22, columns 19..58) and the rows
// of the screen under it.
class MessageKeyboard : public Keyboard {
 public:
  explicit MessageKeyboard(TextScreen& screen) : screen_(screen) {}
  uint16_t ReadKey() override {
    Messages.push_back(ScreenText(screen_, 20, 20, 58));
    std::vector<std::string> rows;
    for (int row = 0; row < 18; ++row) rows.push_back(ScreenText(screen_, row));
    Screens.push_back(rows);
    if (Messages.size() > 1000) throw KeyScriptExhausted();  // a loop of messages
    return Keys::Enter;
  }
  bool KeyWaiting() override { return false; }
  void Clear() {
    Messages.clear();
    Screens.clear();
  }
  std::vector<std::string> Messages;
  std::vector<std::vector<std::string>> Screens;

 private:
  TextScreen& screen_;
};

// The settings of a fill, applied before the words are appended.
struct FillSettings {
  std::vector<uint8_t> Types;  // channel 0 upwards; the rest not logged
  bool OnRequest = false;
  bool InSeconds = false;
  int32_t Interval = 60;
};

class DataFixture : public ::testing::Test {
 protected:
  DataFixture()
      : keys(screen),
        host(drive.Root.string()),
        disk(host),
        shell(screen, keys, clock, disk),
        data(clock, dates) {
    data.ReserveStore(65536);
    data.DataFileName.ParsePath("C:\\TEST.LBN");
  }

  // Fills the set as the link does (Rewind, the words until the store is
  // full, the EndMarker) and completes it from 4 June 1991 12:00:00.
  void Fill(DataSet& set, const FillSettings& how, std::initializer_list<uint16_t> words) {
    Fill(set, how, std::vector<uint16_t>(words));
  }
  void Fill(DataSet& set, const FillSettings& how, const std::vector<uint16_t>& words) {
    set.ChannelCount = 0;
    for (int c = 0; c < 4; ++c) {
      set.ChannelType[c] = c < static_cast<int>(how.Types.size()) ? how.Types[c] : 0;
      set.ChannelCount += set.ChannelType[c] != 0;
    }
    set.LogOnRequest = how.OnRequest;
    set.IntervalInSeconds = how.InSeconds;
    set.Rewind();
    bool refused = false;
    for (uint16_t w : words)
      if (!set.AppendReading(w)) {
        refused = true;
        break;
      }
    refused |= !set.AppendReading(EndMarker);
    if (refused) ++refusals;
    set.CompleteFill(Start(), how.Interval);
  }
  DateTime Start() {
    DateTime start(clock, dates);
    start.SetFields(91, 6, 4, 12, 0, 0);
    return start;
  }
  int32_t SecondsAfterStart(const DateTime& t) { return t.Seconds() - Start().Seconds(); }

  TempDrive drive;
  TextScreen screen;
  MessageKeyboard keys;
  int refusals = 0;  // the fills that found the store full
  FixedClock clock;
  HostDisk host;
  FaultDisk disk;  // the host disk, with faults a test arms
  Shell shell;
  DateSettings dates;
  DataSet data;
};

}  // namespace vx::testing
