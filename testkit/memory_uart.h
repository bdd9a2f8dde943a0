// The serial line's test double: each port's input is a script of bytes
// fed by the test, its output is captured, and waits return at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/serial.h"

namespace vx {

// Thrown by MemoryUart when a receive wait finds its script used up and no
// OnIdle is set, so that a test the script did not foresee fails instead of
// waiting for ever.
struct SerialScriptExhausted : std::runtime_error {
  SerialScriptExhausted() : std::runtime_error("serial script exhausted") {}
};

// The test double: each port's input is a script of bytes fed by the test,
// its output is captured, and waits return at once.
class MemoryUart : public Uart {
 public:
  struct Write {
    uint16_t Address;
    uint8_t Value;
    bool operator==(const Write&) const = default;
  };

  void Feed(int port, const std::vector<uint8_t>& bytes);
  void Feed(const std::vector<uint8_t>& bytes) { Feed(0, bytes); }
  // The device fails with this text when the port next opens...
  void FailOpen(int port, std::string why) { failOpen_[port] = std::move(why); }
  // ...or once its script is used up.
  void FailWhenDrained(int port, std::string why) { failDrained_[port] = std::move(why); }

  const std::vector<uint8_t>& Sent(int port = 0) const { return sent_[port]; }
  void ClearSent(int port = 0) { sent_[port].clear(); }
  const std::vector<Write>& Writes() const { return writes_; }
  void ClearWrites() { writes_.clear(); }
  const LineSettings& Settings(int port = 0) const { return settings_[port]; }
  bool Dtr(int port = 0) const { return dtr_[port]; }
  bool Rts(int port = 0) const { return rts_[port]; }
  int Opens(int port = 0) const { return opens_[port]; }
  size_t Pending(int port = 0) const { return input_[port].size(); }
  int Waits(int port = 0) const { return waits_[port]; }

  // Called when a wait finds no input left: it may feed more, press a key
  // or throw. Called with each byte sent, so a test's peer can answer.
  std::function<void(int port)> OnIdle;
  std::function<void(int port, uint8_t byte)> OnSend;

 protected:
  bool OpenLine(int port) override;
  void CloseLine(int port) override;
  void SetLine(int port, const LineSettings& settings) override;
  void SetModemLines(int port, bool dtr, bool rts) override;
  size_t ReadLine(int port, uint8_t* buffer, size_t size) override;
  void WriteLine(int port, uint8_t byte) override;
  void WaitLine(int port, int milliseconds) override;
  void RegisterWritten(uint16_t address, uint8_t value) override {
    writes_.push_back({address, value});
  }

 private:
  bool Drained(int port);

  std::deque<uint8_t> input_[PortCount];
  std::vector<uint8_t> sent_[PortCount];
  std::vector<Write> writes_;
  LineSettings settings_[PortCount];
  bool dtr_[PortCount] = {}, rts_[PortCount] = {};
  int opens_[PortCount] = {};
  int waits_[PortCount] = {};
  std::string failOpen_[PortCount], failDrained_[PortCount];
};

}  // namespace vx
