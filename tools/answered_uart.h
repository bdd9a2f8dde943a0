// The program's UART on a serial device, noting when a block was last
// answered (ACK or NAK): receive's and the station's time-outs count from
// it, so bytes that never make a block (noise, another device talking) do
// not keep a wait going.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "link/protocol.h"
#include "platform/serial.h"

namespace vx {

class AnsweredUart : public TermiosUart {
 public:
  using Steady = std::chrono::steady_clock;

  explicit AnsweredUart(const std::string& device) : TermiosUart(device, "") {}
  Steady::time_point LastAnswer() const { return last_; }
  double SecondsSinceAnswer() const {
    return std::chrono::duration<double>(Steady::now() - last_).count();
  }

 protected:
  void WriteLine(int port, uint8_t byte) override {
    TermiosUart::WriteLine(port, byte);
    if (byte == Ack || byte == Nak) last_ = Steady::now();
  }

 private:
  Steady::time_point last_ = Steady::now();
};

}  // namespace vx
