// Any bytes as an lbn file, straight into the codec from memory: the loader
// must fail with a message and leave the data set as it was, or give a
// consistent data set; what it loaded must write and read again to the
// same readings, and write again to the same bytes. The program's save and
// load screens around the codec have a fuzz target of their own
// (screens/data_file_screens_fuzz.cc).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/byte_stream.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "data/date_time.h"
#include "testkit/consistent_data.h"
#include "testkit/fixed_clock.h"

namespace vx {
namespace {

// Small stores (1000 words), so that overlong files reach the full store.
struct Harness {
  FixedClock clock;
  DateSettings dates;
  DataSet data{clock, dates};
  DataSet again{clock, dates};
  Harness() {
    data.ReserveStore(2000);
    again.ReserveStore(2000);
  }
};

}  // namespace
}  // namespace vx

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace vx;
  static Harness h;
  DataSet& data = h.data;
  // A failed load leaves the data set as the last one left it.
  uint16_t before = data.RecordCount;
  MemorySource source(std::string_view(reinterpret_cast<const char*>(bytes), size));
  Status read = ReadDataFile(source, data);
  if (read.Failed()) FuzzCheck(data.RecordCount == before && read.Message() != nullptr);
  CheckConsistent(data);
  if (read.Failed() || data.RecordCount == 0) return 0;

  // What was loaded writes and reads again to the same readings, and then
  // writes the same bytes.
  MemorySink first;
  FuzzCheck(WriteDataFile(data, first).Ok());
  MemorySource back(first.Bytes());
  FuzzCheck(ReadDataFile(back, h.again).Ok());
  FuzzCheck(h.again.RecordCount == data.RecordCount && h.again.Interval == data.Interval);
  FuzzCheck(h.again.StartTime.Seconds() == data.StartTime.Seconds());
  for (StorePosition p = data.FirstRecord; p < data.EndPosition; ++p)
    FuzzCheck(h.again.WordAt(p) == data.WordAt(p));
  MemorySink second;
  FuzzCheck(WriteDataFile(h.again, second).Ok());
  FuzzCheck(second.Bytes() == first.Bytes());
  return 0;
}
