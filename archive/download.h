// A download's bytes read as an lbn data file for the archive: refused with
// the reason when they are no whole data file with records, else the
// channel settings and every reading by UTC record time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/blocks.h"
#include "platform/status.h"

namespace vx {

struct DecodedDownload {
  // Done: the bytes are a data file with records; else a failure that
  // says why they are refused.
  Status Said = Status::Done();
  std::vector<ArchiveChannel> Channels;
  int16_t FahrenheitScale = 0;
  int32_t UtcOffset = 0;
  int64_t Interval = 0;  // seconds between records; 0 on request
  uint64_t Records = 0;
  int64_t First = 0, Last = 0;           // UTC seconds
  std::vector<ArchiveReading> Readings;  // by record, then channel
};

// zone: the logger clock's zone (empty: the local zone), whose offset at the
// start turns the record times into UTC.
DecodedDownload DecodeDownload(std::string_view bytes, const std::string& zone);

}  // namespace vx
