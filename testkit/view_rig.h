// The viewing screens' test fixture: the engine rig on a screen that counts
// beeps, with a scripted keyboard that keeps a picture of the screen each
// time a key is read (the screens destroy their windows before they
// return), and the application data set filled with small made-up records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "data/date_time.h"
#include "data/statistics.h"
#include "data/values.h"
#include "testkit/engine_rig.h"
#include "testkit/keyboards.h"

namespace vx::testing {

// How a made-up data set is logged; the words come from the test.
struct Logging {
  std::vector<uint8_t> Types;  // channel 1 upwards; the rest not logged
  int32_t Interval = 60;
  bool OnRequest = false;  // gaps in seconds
  bool GapsInMinutes = false;
};

class ViewRig : public ::testing::Test, public EngineRig<PictureKeyboard> {
 protected:
  ViewRig() : EngineRig({.StoreBytes = 65536, .FileName = "C:\\RIVER.LBN", .CountBeeps = true}) {}

  // Record r (from 1) holds Word(r, c) for each logged channel c (from 0);
  // on request, Gap(r) seconds (or minutes) pass before record r (from 2). Starts on
  // 4 June 1991 at 12:00:00 and computes the statistics, as the main loop
  // does after a fill.
  template <typename WordOf, typename GapOf>
  void Fill(const Logging& how, int records, WordOf Word, GapOf Gap) {
    std::vector<uint16_t> words;
    for (int r = 1; r <= records; ++r) {
      if (how.OnRequest && r > 1) words.push_back(static_cast<uint16_t>(Gap(r)));
      for (int c = 0; c < static_cast<int>(how.Types.size()) && c < 4; ++c)
        if (how.Types[c] != 0) words.push_back(static_cast<uint16_t>(Word(r, c)));
    }
    for (int c = 0; c < 4; ++c) {
      data.RawLow[c] = -32768;
      data.RawHigh[c] = 32767;
    }
    DateTime start(clock, dates);
    start.SetFields(91, 6, 4, 12, 0, 0);
    FillAsLogged(data, how.Types, how.OnRequest, how.OnRequest && !how.GapsInMinutes, words, start,
                 how.Interval);
    for (int c = 0; c < 4; ++c)
      std::memcpy(data.ChannelUnit[c], DefaultUnit(data.ChannelType[c]), 3);
    ComputeStatistics(data);
    data.Rewind();
  }
  // Channel c of record r reads 100 c + r, a different value in every cell.
  void Fill(const Logging& how, int records) {
    Fill(
        how, records, [](int r, int c) { return 100 * c + r; }, [](int) { return 0; });
  }
};

}  // namespace vx::testing
