// The data set's test fixture: the engine rig with a keyboard that notes the
// text of every message box it answers, the application's data set on a
// 64 KiB store named C:\TEST.LBN, and fills made as the link makes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "data/date_time.h"
#include "testkit/engine_rig.h"
#include "testkit/keyboards.h"

namespace vx::testing {

// The settings of a fill, applied before the words are appended.
struct FillSettings {
  std::vector<uint8_t> Types;  // channel 0 upwards; the rest not logged
  bool OnRequest = false;
  bool InSeconds = false;
  int32_t Interval = 60;
};

class DataFixture : public ::testing::Test, public EngineRig<MessageKeyboard> {
 protected:
  DataFixture() : EngineRig({.StoreBytes = 65536, .FileName = "C:\\TEST.LBN"}) {}

  // Fills the set as the link does (Rewind, the words until the store is
  // full, the EndMarker) and completes it from 4 June 1991 12:00:00.
  void Fill(DataSet& set, const FillSettings& how, std::initializer_list<uint16_t> words) {
    Fill(set, how, std::vector<uint16_t>(words));
  }
  void Fill(DataSet& set, const FillSettings& how, const std::vector<uint16_t>& words) {
    FillTaken taken =
        FillAsLogged(set, how.Types, how.OnRequest, how.InSeconds, words, Start(), how.Interval);
    if (!taken.Words || !taken.Marker) ++refusals;
  }
  DateTime Start() {
    DateTime start(clock, dates);
    start.SetFields(91, 6, 4, 12, 0, 0);
    return start;
  }
  int32_t SecondsAfterStart(const DateTime& t) { return t.Seconds() - Start().Seconds(); }

  int refusals = 0;  // the fills that found the store full
};

}  // namespace vx::testing
