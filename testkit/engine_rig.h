// The engine with everything below it on test doubles, for tests, fuzz
// targets and benchmarks: drive C: on a fresh temporary directory through a
// FaultDisk a test may arm, a memory screen (counting beeps if asked), a
// keyboard of the rig's choice, a fixed clock, the shell and the
// application's data set on them. Every folder's fixture is one of these
// with its own settings.
#pragma once

#include <concepts>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "data/date_time.h"
#include "platform/disk.h"
#include "platform/fault_disk.h"
#include "platform/screen.h"
#include "shell/shell.h"
#include "testkit/fixed_clock.h"
#include "testkit/handler_probe.h"
#include "testkit/keyboards.h"
#include "testkit/screen_text.h"
#include "testkit/temp_dir.h"

namespace vx::testing {

struct RigSettings {
  uint32_t StoreBytes = 65536;  // 0: no store reserved
  std::string FileName = {};    // the data set's path; empty leaves it unset
  LocalTime Now{1991, 6, 4, 12, 0, 0};
  bool CountBeeps = false;  // the screen on the beep counter, else on no backend
};

// A keyboard made for the rig's screen, from what its constructor takes.
template <class Keys>
Keys MakeRigKeys(TextScreen& screen, BeepCounter& beeps) {
  if constexpr (std::constructible_from<Keys, TextScreen&, BeepCounter*>)
    return Keys(screen, &beeps);
  else if constexpr (std::constructible_from<Keys, TextScreen&>)
    return Keys(screen);
  else
    return Keys();
}

template <class Keys = EnterKeys>
struct EngineRig {
  explicit EngineRig(const RigSettings& settings = {})
      : screen(settings.CountBeeps ? &beeps : nullptr), clock(settings.Now) {
    if (settings.StoreBytes) data.ReserveStore(settings.StoreBytes);
    if (!settings.FileName.empty()) data.DataFileName.ParsePath(settings.FileName.c_str());
  }
  EngineRig(const EngineRig&) = delete;
  EngineRig& operator=(const EngineRig&) = delete;

  TempDir drive;
  HostDisk host{drive.Path()};
  FaultDisk disk{host};  // the host disk, with faults a test arms
  BeepCounter beeps;
  TextScreen screen;
  Keys keys = MakeRigKeys<Keys>(screen, beeps);
  FixedClock clock;
  Shell shell{screen, keys, clock, disk};
  DeviceErrorGuard probe{shell, ProbeHandler};  // see ProbeOnTop
  DateSettings dates;
  DataSet data{clock, dates};
};

// The data set on a store of the given size, its file name C:\<name>, and
// a keyboard that answers every message box with Enter.
struct DataRig : EngineRig<EnterKeys> {
  DataRig(uint32_t storeBytes, const char* name)
      : EngineRig({storeBytes, std::string("C:\\") + name}) {}
};

// What a fill found: whether the store took every word, and the end marker.
struct FillTaken {
  bool Words = true;
  bool Marker = true;
};

// Fills the data set as the link does: the channel types from channel 1 up
// (the rest not logged), the mode, Rewind, the words until the store
// refuses one, the EndMarker, and the fill completed from start at the
// interval. The fixtures of each folder add what their tests need (units,
// scaling, statistics) around it.
inline FillTaken FillAsLogged(DataSet& data, const std::vector<uint8_t>& types, bool onRequest,
                              bool inSeconds, const std::vector<uint16_t>& words,
                              const DateTime& start, int32_t interval) {
  data.ChannelCount = 0;
  for (int c = 0; c < 4; ++c) {
    data.ChannelType[c] = c < static_cast<int>(types.size()) ? types[c] : 0;
    data.ChannelCount += data.ChannelType[c] != 0;
  }
  data.LogOnRequest = onRequest;
  data.IntervalInSeconds = inSeconds;
  data.Rewind();
  FillTaken taken;
  for (uint16_t w : words)
    if (!data.AppendReading(w)) {
      taken.Words = false;
      break;
    }
  taken.Marker = data.AppendReading(EndMarker);
  data.CompleteFill(start, interval);
  return taken;
}

// Fills the data set with the largest fill it takes: 65535 records of
// pseudo-random readings (the same every run) over its logged channels,
// ended and completed at the interval.
inline void FillLargest(DataSet& data, int32_t interval) {
  data.Rewind();
  std::mt19937 random(1);
  for (uint32_t i = 0; i < 65535u * data.ChannelCount; ++i)
    data.AppendReading(static_cast<uint16_t>(random() % 2000));
  data.AppendReading(EndMarker);
  data.CompleteFill(data.StartTime, interval);
}

}  // namespace vx::testing
