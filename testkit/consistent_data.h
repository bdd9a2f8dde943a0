// For fuzz targets: what every loaded data set must hold, whatever bytes
// it came from; a broken rule aborts, which the fuzzer reports with the input.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "data/data_set.h"
#include "data/statistics.h"

namespace vx {

inline void FuzzCheck(bool ok) {
  if (!ok) std::abort();
}

// The store's bounds, a walk of the view both ways over every record, and
// the statistics and texts of each channel, none of which may fault.
inline void CheckConsistent(DataSet& d) {
  FuzzCheck(d.EndPosition == d.FirstRecord + d.RecordCount * d.RecordWidth());
  FuzzCheck(d.EndPosition <= d.StoreLimit);
  if (d.RecordCount == 0) return;
  ComputeStatistics(d);
  auto view = d.MakeView();
  FuzzCheck(view->RecordCount == d.RecordCount);
  uint16_t steps = 0;
  while (view->StepForward(1)) ++steps;
  FuzzCheck(view->RecordNumber() == view->RecordCount && steps + 1u == view->RecordCount);
  while (view->StepBack(1)) --steps;
  FuzzCheck(steps == 0 && view->RecordNumber() == 1);
  for (int c = 0; c < 4; ++c) view->ChannelValue(c);
  view->CursorTime.LongDate();
  d.SeekLast();
  FuzzCheck(d.RecordNumber() == d.RecordCount);
}

}  // namespace vx
