// The logger simulator's engine: plays the Organiser's side of the link on
// a PeerLine. It sends each file's blocks in order, waits for the answer to
// each, resends after a NAK (and after an XON long after a block, which
// means the block was lost), and can inject faults: wrong checksums, noise
// before STX, silence and a hang-up in the middle of a file.
//
// A second ACK right after a data block's ACK is the program ending the
// transfer (its store is full): the rest of that file is not sent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/logger_file.h"

namespace vx {

class PeerLine;

struct SimulateOptions {
  std::vector<LoggerFile> Files;  // sent one after another
  uint32_t Baud = 9600;
  bool Pace = false;        // bytes at the line speed, 10 bits each
  bool WaitForXon = false;  // start once the program is listening
  // Faults, in the first file only; blocks count from 1 (the file name).
  int BadChecksums = 0;
  int BadBlock = 1;
  int Noise = 0;          // bytes before every STX
  int SilenceAfter = -1;  // acknowledged blocks, then nothing more is sent...
  double SilenceSeconds = 2;
  int HangUpAfter = -1;  // ...or half the next block and a hang-up
  double AnswerTimeout = 10;
  double ResendAfter = 1;
  // Unpaced only: how long after a data block's ACK a second one is
  // looked for (paced, the next block's time on the line is that wait).
  double EndGrace = 0.002;
  std::function<void(uint8_t)> OnAnswer;  // every byte the program sends
};

struct SimulateResult {
  int Status = 0;  // 0 done, 1 the line failed or the program stopped answering
  std::string Outcome = "done";
  std::string Error;
  int Files = 0, Blocks = 0, Resent = 0, StoreFull = 0;
  int Acks = 0, Naks = 0, Xons = 0, Others = 0;
  std::string Answers;                      // A, N, X and ? in the order they came
  std::vector<int64_t> LatencyNanoseconds;  // last byte of a block to its answer
  int64_t ElapsedNanoseconds = 0;
  uint64_t LineBytes = 0;  // both ways
};

SimulateResult Simulate(PeerLine& line, const SimulateOptions& options);

// The result as the lines vantrex-tool prints.
std::string SummaryText(const SimulateResult& result, uint32_t baud);

}  // namespace vx
