// The PC keyboard as the program sees it: one 16-bit code per key, the code
// page 437 character for a character key, the scan code times 256 for an
// extended key (Up 0x4800, F1 0x3B00, ...).
#pragma once

#include <cstdint>

namespace vx {

namespace Keys {
constexpr uint16_t Backspace = 0x0008, Tab = 0x0009, Enter = 0x000D, Esc = 0x001B;
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t Home = 0x4700, End = 0x4F00, PgUp = 0x4900, PgDn = 0x5100;
constexpr uint16_t Ins = 0x5200, Del = 0x5300, F1 = 0x3B00, F10 = 0x4400;
// Not a key: the process was asked to terminate (SIGTERM, SIGHUP).
constexpr uint16_t Terminate = 0xFFFF;
}  // namespace Keys

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for a key and takes it.
  virtual uint16_t ReadKey() = 0;
  // True when a key is waiting (or termination was requested); never takes it.
  virtual bool KeyWaiting() = 0;
  // The exit status for a Keys::Terminate.
  virtual int TerminationStatus() const { return 1; }
};

}  // namespace vx
