// The event manager: no mouse on a terminal, and at most one manager.
#include "ui/event.h"

#include <gtest/gtest.h>

#include <optional>

namespace vx {
namespace {

TEST(EventManager, HasNoMouseAndMayBeMadeAgainAfterTheFirstIsGone) {
  std::optional<EventManager> first;
  first.emplace();
  EXPECT_EQ(first->MousePresent(), 0);
  first.reset();
  EventManager again;
  EXPECT_EQ(again.MousePresent(), 0);
}

TEST(EventManagerDeathTest, ASecondManagerFailsTheSentinelAssertion) {
  EXPECT_DEATH(
      {
        EventManager one;
        EventManager two;
      },
      "^Assertion failure: 'sentinel == 0' on line [0-9]+ in file 'event'\n$");
}

}  // namespace
}  // namespace vx
