// The local date and time.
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

}  // namespace vx
