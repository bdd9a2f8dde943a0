// A request to stop (SIGINT, SIGTERM, SIGHUP) taken as a question rather
// than as the end of the process, for a command-line tool that must clean
// up after itself: while a StopSignals lives the signals are held, and
// Pending takes one that came. Destroying it lets them through again (one
// still held then ends the process as usual).
#pragma once

#include <csignal>

namespace vx {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal taken, or 0 when none has come; taken signals stay taken.
  int Pending();

 private:
  sigset_t held_;
  sigset_t before_;
  int taken_ = 0;
};

}  // namespace vx
