// The logger decoder: the blocks of one logger file, each one already
// checked, taken into a data set in the order the Organiser sends them
// (file name, units for a type-18 file, header, start, then data). Each
// block kind is known only by its place in that order, so a block the line
// spoiled and sent again is taken as the same kind. The decoder knows
// nothing of the line, the screen or messages: the receive loop feeds it
// and its callers report what it returns.
#pragma once

#include <cstdint>

#include "link/protocol.h"

namespace vx {

class DataSet;

enum class BlockKind { FileName, Units, Header, Start, Data };

// What taking in one block came to.
enum class DecodeOutcome {
  Taken,        // the block moved the sequence on
  NameRefused,  // a file-name block whose name the 8.3 rules refuse: the data set keeps its name
  NotBinary,    // a file-name block of type 20: the file is refused, nothing was taken
  StoreFull,    // the reading store refused a word: the rest of the block is dropped, the file ends
};

class LoggerDecoder {
 public:
  // The data set is filled from its cursor on (Rewind it first).
  explicit LoggerDecoder(DataSet& data) : data_(data) {}
  LoggerDecoder(const LoggerDecoder&) = delete;
  LoggerDecoder& operator=(const LoggerDecoder&) = delete;

  // The kind the next good block will be taken as.
  BlockKind Next() const;
  // A good block of the given length, as CheckBlock leaves it (the data
  // followed by zero bytes).
  DecodeOutcome Take(const ReceiveBuffer& block, uint8_t length);
  // The end marker after the words taken, whatever ended the file; false
  // when the store had no room for it.
  bool Finish();

 private:
  void TakeHeader(const ReceiveBuffer& b);
  void TakeUnits(const ReceiveBuffer& b);
  void TakeStart(const ReceiveBuffer& b);
  bool TakeData(const ReceiveBuffer& b, uint8_t length);

  DataSet& data_;
  bool fileNamePending_ = true, headerPending_ = true, startPending_ = true;
  bool unitsReceived_ = false;
  bool fileCarriesUnits_ = false;
  bool firstDataBlock_ = true;
};

}  // namespace vx
