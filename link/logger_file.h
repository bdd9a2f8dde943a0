// The Organiser's side of a logger file: what it sends, block by block. The
// program never builds these; the logger simulator and the tests do, from
// the same layouts that ReadLogger takes apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct LoggerFile {
  uint8_t Type = 19;  // 18 with a units block, 19 without, 20 not binary
  std::string Name = "LOGGER";
  uint8_t ChannelType[4] = {1, 0, 0, 0};
  // Units block (type 18): code page 437 unit texts (sent in the
  // Organiser's character set), scale values and the free text, where an
  // "F" means Fahrenheit.
  std::string Unit[4];
  int16_t ScaleLow[4] = {}, ScaleSpan[4] = {}, RawLow[4] = {}, RawHigh[4] = {};
  std::string FreeText = "C";
  int16_t Interval = 1;
  // Header bytes 6 and 7 as sent: any value but 0 means "yes".
  uint8_t IntervalInSeconds = 0;
  uint8_t LogOnRequest = 0;
  // Start: year since 1900, month 0..11, day 0..30, hour, minute, second.
  int8_t Start[6] = {91, 5, 3, 12, 0, 0};
  // The words as they stand in the reading store: records, and on request
  // the gap words before the second and later records.
  std::vector<uint16_t> Words;
};

// STX, L, the data, ETX, checksum.
std::vector<uint8_t> FrameBlock(const std::vector<uint8_t>& data);

std::vector<uint8_t> FileNameBlock(const LoggerFile& file);
std::vector<uint8_t> UnitsBlock(const LoggerFile& file);
std::vector<uint8_t> HeaderBlock(const LoggerFile& file);
std::vector<uint8_t> StartBlock(const LoggerFile& file);
// 120 words each, most significant byte first. On request the first block
// opens with the gap word the logger keeps before its first record (0).
// A last block that is not full is filled up with end markers.
std::vector<std::vector<uint8_t>> DataBlocks(const LoggerFile& file);
std::vector<uint8_t> EndOfFileBlock();

// Every block of the file in the order it is sent, unframed.
std::vector<std::vector<uint8_t>> LoggerBlocks(const LoggerFile& file);

}  // namespace vx
