// The data set with everything below it, for tests, fuzz targets and
// benchmarks: a memory screen, a keyboard that answers every message box
// with Enter, a fixed clock and drive C: on a fresh temporary directory
// that is removed again at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "data/data_set.h"
#include "data/date_time.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vx::testing {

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

class EnterKeys : public Keyboard {
 public:
  uint16_t ReadKey() override { return Keys::Enter; }
  bool KeyWaiting() override { return false; }
};

class TempDrive {
 public:
  TempDrive() {
    std::random_device random;
    Root = std::filesystem::temp_directory_path() /
           ("vx-data-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(Root);
  }
  ~TempDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream in(Root / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const uint8_t* bytes, size_t size) const {
    std::ofstream out(Root / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    Write(name, bytes.data(), bytes.size());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Root / name); }
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Root), {}));
  }

  std::filesystem::path Root;
};

// The application's data set on a store of the given size, its file name
// C:\<name>.
struct DataRig {
  DataRig(uint32_t storeBytes, const char* name)
      : disk(drive.Root.string()), shell(screen, keys, clock, disk), data(clock, dates) {
    data.ReserveStore(storeBytes);
    data.DataFileName.ParsePath((std::string("C:\\") + name).c_str());
  }

  TempDrive drive;
  TextScreen screen;
  EnterKeys keys;
  FixedClock clock;
  HostDisk disk;
  Shell shell;
  DateSettings dates;
  DataSet data;
};

}  // namespace vx::testing
