// The signals a long-running command answers (SIGINT, SIGTERM and SIGHUP)
// held while a SignalWait lives and taken one at a time, so that a wait for
// a device sleeps and still ends the moment one comes. One the process was
// started to ignore stays ignored. SIGPIPE is ignored meanwhile: a peer
// that goes away is an error of the write, not the end.
#pragma once

#include <csignal>

namespace vx {

class SignalWait {
 public:
  SignalWait();
  ~SignalWait();
  SignalWait(const SignalWait&) = delete;
  SignalWait& operator=(const SignalWait&) = delete;

  // Sleeps up to the time given (0: only looks) for one of the signals;
  // the signal taken, or 0 when none came.
  int Take(int milliseconds);

 private:
  sigset_t held_;
  sigset_t before_;
  struct sigaction pipe_;
};

}  // namespace vx
