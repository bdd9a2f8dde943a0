// Where the simulated logger's files come from: an lbn data file read back
// into what the Organiser would have sent, or readings generated for any
// channel types in either logging mode.
#pragma once

#include <cstdint>
#include <string>

#include "link/logger_file.h"
#include "platform/status.h"

namespace vx {

// The channels, scaling, interval, flags, start and readings of an lbn
// file's bytes; the name is left to the caller. A failure with the reason
// when the bytes end before the end marker.
Status LoggerFileFromLbn(const std::string& bytes, LoggerFile* file);

struct Generation {
  uint32_t Records = 240;
  uint16_t Gap = 1;  // on request: the gap word before every later record
};

// Fills file.Words with readings that suit each channel's type (a slow
// wave around a plausible value, never a marker word) and gives channels
// without a unit text their default unit.
void GenerateReadings(LoggerFile& file, const Generation& how);

// The default unit of each logged channel whose unit text is empty.
void FillDefaultUnits(LoggerFile& file);

}  // namespace vx
