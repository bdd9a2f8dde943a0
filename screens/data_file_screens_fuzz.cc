// Any bytes as an lbn file: the loader must give a message or a consistent
// data set, and what it loaded must save and load again to the same thing.
#include <cstdint>
#include <cstdlib>

#include "data/data_set.h"
#include "data/statistics.h"
#include "screens/data_file_screens.h"
#include "testkit/engine_rig.h"

namespace vx {
namespace {

// A small store (1000 words), so that overlong files reach the full store;
// a second data set to load what the first saved.
struct Harness {
  testing::DataRig rig{2000, "IN.LBN"};
  DataSet again{rig.clock, rig.dates};
  Harness() {
    again.ReserveStore(2000);
    again.DataFileName.ParsePath("C:\\OUT.LBN");
  }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckConsistent(DataSet& d) {
  Check(d.EndPosition == d.FirstRecord + d.RecordCount * d.RecordWidth());
  Check(d.EndPosition <= d.StoreLimit);
  if (d.RecordCount == 0) return;
  ComputeStatistics(d);
  auto view = d.MakeView();
  Check(view->RecordCount == d.RecordCount);
  uint16_t steps = 0;
  while (view->StepForward(1)) ++steps;
  Check(view->RecordNumber() == view->RecordCount && steps + 1u == view->RecordCount);
  while (view->StepBack(1)) --steps;
  Check(steps == 0 && view->RecordNumber() == 1);
  for (int c = 0; c < 4; ++c) view->ChannelValue(c);
  view->CursorTime.LongDate();
  d.SeekLast();
  Check(d.RecordNumber() == d.RecordCount);
}

}  // namespace
}  // namespace vx

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace vx;
  static Harness h;
  DataSet& data = h.rig.data;
  h.rig.drive.Write("IN.LBN", bytes, size);
  data.Unsaved = 0;
  LoadDataFile(h.rig.shell, data);
  CheckConsistent(data);
  if (data.Unsaved || data.RecordCount == 0) return 0;

  // What was loaded saves and loads again to the same readings.
  data.DataFileName.ParsePath("C:\\OUT.LBN");
  data.Unsaved = 1;
  SaveDataFile(h.rig.shell, data);
  data.DataFileName.ParsePath("C:\\IN.LBN");
  Check(data.Unsaved == 0);
  LoadDataFile(h.rig.shell, h.again);
  Check(h.again.RecordCount == data.RecordCount && h.again.Interval == data.Interval);
  Check(h.again.StartTime.Seconds() == data.StartTime.Seconds());
  for (StorePosition p = data.FirstRecord; p < data.EndPosition; ++p)
    Check(h.again.WordAt(p) == data.WordAt(p));
  return 0;
}
