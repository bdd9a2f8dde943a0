// Building the blocks of a logger file; see logger_file.h.
#include "link/logger_file.h"

#include <algorithm>
#include <cstdio>

#include "data/data_set.h"
#include "link/protocol.h"

namespace vx {

// Turns a LoggerFile description into the bytes the Organiser would send, so that the receiving
// side can be fed without a real logger. LoggerBlocks calls the builders in the one order
// LoggerDecoder accepts, since the decoder knows a block only by its place. The blocks stay
// unframed; FrameBlock wraps a single one for the line, and its data must not exceed 255 bytes
// because the length travels in one byte.
std::vector<uint8_t> FrameBlock(const std::vector<uint8_t>& data) {
  uint8_t length = static_cast<uint8_t>(data.size());
  std::vector<uint8_t> frame(size_t{length} + 4);
  frame[0] = Stx;
  frame[1] = length;
  std::copy_n(data.begin(), length, frame.begin() + 2);
  frame[size_t{length} + 2] = Etx;
  frame[size_t{length} + 3] = BlockChecksum(data.data(), length);
  return frame;
}

std::vector<uint8_t> FileNameBlock(const LoggerFile& file) {
  std::vector<uint8_t> block(1 + file.Name.size());
  block[0] = file.Type;
  std::copy(file.Name.begin(), file.Name.end(), block.begin() + 1);
  return block;
}

std::vector<uint8_t> UnitsBlock(const LoggerFile& file) {
  std::vector<uint8_t> block;
  for (int c = 0; c < 4; ++c) {
    for (size_t i = 0; i < 2; ++i) {
      // A text shorter than two characters is padded with blanks, so each record keeps its 2 + 4 *
      // 6 = 26 bytes, the step the decoder uses.
      uint8_t u = i < file.Unit[c].size() ? static_cast<uint8_t>(file.Unit[c][i]) : ' ';
      block.push_back(OrganiserUnitCharacter(u));
    }
    // Right-aligned, so that every field after the first starts with a
    // blank or a sign and no number runs on into the next.
    for (int16_t value : {file.ScaleLow[c], file.ScaleSpan[c], file.RawLow[c], file.RawHigh[c]}) {
      // The widest value, -32768, fills the six characters exactly, and the terminator still fits.
      char field[8];
      std::snprintf(field, sizeof field, "%6d", value);
      block.insert(block.end(), field, field + 6);
    }
  }
  // Four records end at byte 104, where the decoder starts looking for an "F".
  block.insert(block.end(), file.FreeText.begin(), file.FreeText.end());
  return block;
}

std::vector<uint8_t> HeaderBlock(const LoggerFile& file) {
  uint16_t interval = static_cast<uint16_t>(file.Interval);
  return {file.ChannelType[0],
          file.ChannelType[1],
          file.ChannelType[2],
          file.ChannelType[3],
          static_cast<uint8_t>(interval >> 8),
          static_cast<uint8_t>(interval & 0xFF),
          file.IntervalInSeconds,
          file.LogOnRequest};
}

std::vector<uint8_t> StartBlock(const LoggerFile& file) {
  std::vector<uint8_t> block;
  for (int8_t b : file.Start) block.push_back(static_cast<uint8_t>(b));
  return block;
}

std::vector<std::vector<uint8_t>> DataBlocks(const LoggerFile& file) {
  std::vector<uint16_t> words;
  // The gap word counts towards the block: 120 words on request become 121, hence a second block
  // with 119 end markers.
  if (file.LogOnRequest) words.push_back(0);
  words.insert(words.end(), file.Words.begin(), file.Words.end());
  while (words.size() % DataBlockWords) words.push_back(EndMarker);
  std::vector<std::vector<uint8_t>> blocks;
  // The size is now a multiple of 120, so the inner loop stays within the words; with no words
  // there is no data block.
  for (size_t i = 0; i < words.size(); i += DataBlockWords) {
    std::vector<uint8_t> block;
    for (size_t j = i; j < i + DataBlockWords; ++j) {
      block.push_back(static_cast<uint8_t>(words[j] >> 8));
      block.push_back(static_cast<uint8_t>(words[j] & 0xFF));
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

std::vector<uint8_t> EndOfFileBlock() {
  return {EndOfFileByte};
}

std::vector<std::vector<uint8_t>> LoggerBlocks(const LoggerFile& file) {
  std::vector<std::vector<uint8_t>> blocks{FileNameBlock(file)};
  // The decoder expects units after the same type byte only; a mismatch would shift every later
  // block by one kind.
  if (file.Type == TypeWithUnits) blocks.push_back(UnitsBlock(file));
  blocks.push_back(HeaderBlock(file));
  blocks.push_back(StartBlock(file));
  for (auto& block : DataBlocks(file)) blocks.push_back(std::move(block));
  blocks.push_back(EndOfFileBlock());
  return blocks;
}

}  // namespace vx
