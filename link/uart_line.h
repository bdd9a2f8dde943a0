// The program's side of the serial line, without a screen: the UART at one
// register base driven as the link drives it (8 data bits, no parity, one
// stop bit, DTR and RTS, interrupts off), single bytes out, bytes in with a
// bounded wait that sends XON when it runs out, and framed blocks in.
//
// What to do when a wait runs out, when bytes keep coming without a block
// beginning, and when the device fails is its watcher's: the program shows
// a message there, the tool looks at its time-out and the stop signals.
#pragma once

#include <cstdint>
#include <optional>

#include "link/protocol.h"

namespace vx {

class Uart;

// How long a receive wait lasts before it counts as run out: longer than a
// byte at 300 baud (33 ms) plus the latency of USB adapters.
constexpr int ReceiveWaitMilliseconds = 100;
// While bytes arrive without a block beginning, the watcher is asked at
// least this often.
constexpr int KeyLookMilliseconds = 100;

class LineWatch {
 public:
  virtual ~LineWatch() = default;
  // A wait ran out on a quiet line, or bytes keep coming without a block:
  // true abandons the read.
  virtual bool Abandon() = 0;
  // The device cannot be opened or failed; its failure has been cleared, so
  // a later read opens it afresh. True abandons the read.
  virtual bool DeviceFailed(const char* why) = 0;
};

class UartLine {
 public:
  UartLine(Uart& uart, uint16_t registers, LineWatch& watch)
      : uart_(uart), registers_(registers), watch_(watch) {}

  // Programs the port; false when the device failed and the watcher
  // abandoned the read.
  bool SetUp(int32_t baudRate);
  // Divisor and line control only; a device that cannot be opened now is
  // reported by the next read.
  void SetBaudDivisor(int32_t baudRate);
  void Send(uint8_t byte);
  // A byte; 0 after a wait that ran out (XON sent); nothing when the
  // watcher abandoned the read.
  std::optional<uint8_t> Receive();
  // Waits for STX, then reads the length L and L + 2 bytes into the buffer.
  // The length, or nothing when the read was abandoned.
  std::optional<uint8_t> ReceiveBlock(ReceiveBuffer& buffer);

 private:
  // False when the device failed and the read is abandoned.
  bool DeviceWorks();

  Uart& uart_;
  uint16_t registers_;
  LineWatch& watch_;
};

}  // namespace vx
