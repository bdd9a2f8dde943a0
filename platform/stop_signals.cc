// Held stop signals; see stop_signals.h.
#include "platform/stop_signals.h"

#include <ctime>
#include <initializer_list>

namespace vx {

StopSignals::StopSignals() {
  sigemptyset(&held_);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held_, s);
  sigprocmask(SIG_BLOCK, &held_, &before_);
}

StopSignals::~StopSignals() {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

int StopSignals::Pending() {
  // The first signal taken is kept as the answer for good; a different one that comes later is
  // left pending until the destructor restores the mask.
  if (taken_) return taken_;
  timespec now{0, 0};
  int s = sigtimedwait(&held_, nullptr, &now);
  if (s > 0) taken_ = s;
  return taken_;
}

}  // namespace vx
