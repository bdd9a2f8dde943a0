// The receive loop of one logger file, without a screen: blocks from the
// line, each checked, good ones handed to the decoder and answered with
// ACK, bad ones with NAK, until the end-of-file block, a full reading store,
// or something that ends the transfer early. The caller sends the closing
// ACK of a transfer that ended normally and shows what it likes.
#pragma once

#include "link/logger_decoder.h"

namespace vx {

class UartLine;

// The twelfth bad block in a row ends the transfer.
constexpr int BadBlocksTolerated = 10;

enum class ReceiveEnd {
  Done,               // the end-of-file block, or the reading store full
  Left,               // the watcher left between two blocks
  Abandoned,          // the line's watcher abandoned it (a key, a device failure, a stop)
  NotBinary,          // a file of type 20; its file-name block has no answer
  TransmissionError,  // the twelfth bad block in a row, answered with NAK
};

class ReceiveWatch {
 public:
  virtual ~ReceiveWatch() = default;
  // Asked before each block: true leaves the transfer.
  virtual bool Leave() { return false; }
  // A good block was taken in; blocks counts them, this one included. Its
  // ACK follows.
  virtual void Taken(BlockKind kind, DecodeOutcome outcome, int blocks) {
    (void)kind;
    (void)outcome;
    (void)blocks;
  }
};

ReceiveEnd ReceiveLoggerFile(UartLine& line, LoggerDecoder& decoder, ReceiveWatch& watch);

}  // namespace vx
