// Held signals taken by waiting; see signal_wait.h.
#include "platform/signal_wait.h"

#include <ctime>
#include <initializer_list>

namespace vx {

SignalWait::SignalWait() {
  // A signal the process was started to ignore (nohup, a background job's
  // SIGINT) stays ignored.
  sigemptyset(&held_);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now = {};
    if (sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) sigaddset(&held_, s);
  }
  sigprocmask(SIG_BLOCK, &held_, &before_);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &pipe_);
}

SignalWait::~SignalWait() {
  sigaction(SIGPIPE, &pipe_, nullptr);
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

int SignalWait::Take(int milliseconds) {
  timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // Another signal's interruption ends the wait early, which only means
  // that the caller looks again sooner.
  int s = sigtimedwait(&held_, nullptr, &wait);
  return s > 0 ? s : 0;
}

}  // namespace vx
