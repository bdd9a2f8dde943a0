// Any bytes as an lbn file: the loader must give a message or a consistent
// data set, and what it loaded must save and load again to the same thing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/shell.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "data/statistics.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vx {
namespace {

class EnterKeys : public Keyboard {
 public:
  uint16_t ReadKey() override { return Keys::Enter; }
  bool KeyWaiting() override { return false; }
};

// A small store (1000 words), so that overlong files reach the full store.
struct Harness {
  Harness()
      : root(std::filesystem::temp_directory_path() /
             ("vx-fuzz-data-" + std::to_string(std::random_device{}()))),
        disk((std::filesystem::create_directories(root), root.string())),
        shell(screen, keys, clock, disk),
        data(shell, dates),
        again(shell, dates) {
    data.ReserveStore(2000);
    again.ReserveStore(2000);
    data.DataFileName.ParsePath("C:\\IN.LBN");
    again.DataFileName.ParsePath("C:\\OUT.LBN");
  }
  ~Harness() { std::filesystem::remove_all(root); }

  std::filesystem::path root;
  TextScreen screen;
  EnterKeys keys;
  FixedClock clock;
  Disk disk;
  Shell shell;
  DateSettings dates;
  DataSet data;
  DataSet again;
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
  Check(view->RecordCount >= 1 && view->RecordCount <= d.RecordCount);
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
  {
    std::ofstream file(h.root / "IN.LBN", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  }
  h.data.Unsaved = 0;
  LoadDataFile(h.data);
  CheckConsistent(h.data);
  if (h.data.Unsaved || h.data.RecordCount == 0) return 0;

  // What was loaded saves and loads again to the same readings.
  std::filesystem::copy_file(h.root / "IN.LBN", h.root / "OUT.LBN",
                             std::filesystem::copy_options::overwrite_existing);
  h.data.DataFileName.ParsePath("C:\\OUT.LBN");
  h.data.Unsaved = 1;
  SaveDataFile(h.data);
  h.data.DataFileName.ParsePath("C:\\IN.LBN");
  Check(h.data.Unsaved == 0);
  LoadDataFile(h.again);
  Check(h.again.RecordCount == h.data.RecordCount && h.again.Interval == h.data.Interval);
  // A start year from 2028 on is stored in a byte read as negative, which
  // keeps the current year.
  if (h.data.StartTime.Year() < 128)
    Check(h.again.StartTime.Seconds() == h.data.StartTime.Seconds());
  for (StorePosition p = h.data.FirstRecord; p < h.data.EndPosition; ++p)
    Check(h.again.WordAt(p) == h.data.WordAt(p));
  return 0;
}
