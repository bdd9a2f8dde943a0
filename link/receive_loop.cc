// The receive loop; see receive_loop.h.
#include "link/receive_loop.h"

#include <optional>

#include "link/uart_line.h"

namespace vx {

// Takes one logger file block by block: each block is checked, then either refused and counted or
// decoded, reported to the watcher and acknowledged, so the sender hears ACK only after its data
// was taken.
ReceiveEnd ReceiveLoggerFile(UartLine& line, LoggerDecoder& decoder, ReceiveWatch& watch) {
  ReceiveBuffer buffer;
  int badBlocks = 0, blocks = 0;
  for (;;) {
    if (watch.Leave()) return ReceiveEnd::Left;
    std::optional<uint8_t> length = line.ReceiveBlock(buffer);
    if (!length) return ReceiveEnd::Abandoned;
    BlockVerdict verdict = CheckBlock(buffer, *length);
    if (verdict != BlockVerdict::Good) {
      line.Send(Nak);
      // Tested before counting: at the twelfth bad block in a row badBlocks is 11, and 11 > 10
      // ends the transfer.
      if (badBlocks > BadBlocksTolerated) return ReceiveEnd::TransmissionError;
      ++badBlocks;
      if (verdict == BlockVerdict::EndOfFile) return ReceiveEnd::Done;
      continue;
    }
    // Asked before Take, to name the block about to be decoded.
    BlockKind kind = decoder.Next();
    DecodeOutcome outcome = decoder.Take(buffer, *length);
    if (outcome == DecodeOutcome::NotBinary) return ReceiveEnd::NotBinary;
    watch.Taken(kind, outcome, ++blocks);
    badBlocks = 0;
    line.Send(Ack);
    // The block that filled the store has had its ACK by now.
    if (outcome == DecodeOutcome::StoreFull) return ReceiveEnd::Done;
  }
}

}  // namespace vx
