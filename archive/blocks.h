// A channel's readings as the archive holds them: one row per download and
// channel (a block) with the readings that download brought first, so that
// a logger's series is read back in a few rows rather than one a reading.
// The blocks of one logger and channel hold disjoint times, so each reading
// is held once.
//
// A block's times are its first time and runs of equal steps (unsigned
// LEB128 pairs: step, count); its raw words two bytes each, low byte first;
// its statuses runs (a status byte, then an LEB128 count).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// A reading as a download gives it: channel 0..3, UTC seconds, the raw
// word and its status.
enum class ReadingStatus : uint8_t { Valid = 0, Missing = 1, Over = 2, Under = 3 };
struct ArchiveReading {
  uint8_t Channel = 0;
  int64_t Time = 0;
  uint16_t Raw = 0;
  ReadingStatus Status = ReadingStatus::Valid;
};

// A reading held in the archive, with the download that brought it.
struct HeldReading {
  int64_t Time = 0;
  int64_t Download = 0;
  uint16_t Raw = 0;
  ReadingStatus Status = ReadingStatus::Valid;
};

struct PackedBlock {
  int64_t First = 0, Last = 0;
  uint64_t Count = 0;
  std::string Times, Raws, Statuses;
};

// One channel's readings, times strictly ascending, at least one.
PackedBlock PackBlock(const std::vector<ArchiveReading>& readings);
// Appends the block's readings; false, with nothing appended, when the
// block does not hold Count readings from First to Last in ascending time.
bool UnpackBlock(const PackedBlock& block, int64_t download, std::vector<HeldReading>* out);

}  // namespace vx
