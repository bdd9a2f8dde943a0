// The local date and time, and a fixed clock for tests.
#pragma once

namespace vx {

struct LocalTime {
  int Year = 1980;  // full year
  int Month = 1;    // 1..12
  int Day = 1;
  int Hour = 0, Minute = 0, Second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
};

class SystemClock : public Clock {
 public:
  LocalTime Now() override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime t = {1991, 6, 4, 12, 0, 0}) : time_(t) {}
  void Set(LocalTime t) { time_ = t; }
  LocalTime Now() override { return time_; }

 private:
  LocalTime time_;
};

}  // namespace vx
