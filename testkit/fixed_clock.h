// A clock that stands still at a time the test sets.
#pragma once

#include "platform/clock.h"

namespace vx {

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime t = {1991, 6, 4, 12, 0, 0}) : time_(t) {}
  void Set(LocalTime t) { time_ = t; }
  LocalTime Now() override { return time_; }

 private:
  LocalTime time_;
};

}  // namespace vx
