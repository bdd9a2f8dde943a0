// Any bytes as an lbn file: the loader must give a message or a consistent
// data set, and what it loaded must save and load again to the same thing.
#include <cstdint>
#include <cstdlib>

#include "data/data_set.h"
#include "screens/data_file_screens.h"
#include "testkit/consistent_data.h"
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
  FuzzCheck(!data.Unsaved);
  LoadDataFile(h.rig.shell, h.again);
  FuzzCheck(h.again.RecordCount == data.RecordCount && h.again.Interval == data.Interval);
  FuzzCheck(h.again.StartTime.Seconds() == data.StartTime.Seconds());
  for (StorePosition p = data.FirstRecord; p < data.EndPosition; ++p)
    FuzzCheck(h.again.WordAt(p) == data.WordAt(p));
  return 0;
}
