// Held signals taken as they come, and one started ignored left so.
#include "platform/signal_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vx {
namespace {

TEST(SignalWait, TakesEachSignalOnceAndSleepsOtherwise) {
  SignalWait wait;
  EXPECT_EQ(wait.Take(0), 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait.Take(150), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
  // Both signals are blocked while the SignalWait lives, so raise only leaves them pending for
  // Take.
  raise(SIGHUP);
  raise(SIGTERM);
  int first = wait.Take(1000), second = wait.Take(1000);
  // The sum is compared so that either order of arrival passes.
  EXPECT_EQ(first + second, SIGHUP + SIGTERM);
  EXPECT_EQ(wait.Take(0), 0);
}

TEST(SignalWait, ASignalStartedIgnoredStaysIgnored) {
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  // This must come before the SignalWait is made, because its constructor reads the disposition to
  // choose what it holds.
  sigaction(SIGHUP, &ignore, &before);
  {
    SignalWait wait;
    raise(SIGHUP);
    EXPECT_EQ(wait.Take(0), 0);
  }
  sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace vx
