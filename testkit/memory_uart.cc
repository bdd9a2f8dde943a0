// The serial line's test double; see memory_uart.h.
#include "testkit/memory_uart.h"

#include <algorithm>
#include <utility>

namespace vx {

// Feed queues bytes that ReadLine takes from the front; once a port's queue is empty, WaitLine
// goes through Drained to report an armed failure, call OnIdle or throw.
void MemoryUart::Feed(int port, const std::vector<uint8_t>& bytes) {
  input_[port].insert(input_[port].end(), bytes.begin(), bytes.end());
}

bool MemoryUart::OpenLine(int port) {
  ++opens_[port];
  if (!failOpen_[port].empty()) {
    // The exchange empties the stored text before Fail runs, so one arming fails one open.
    Fail(port, std::exchange(failOpen_[port], {}));
    return false;
  }
  return true;
}

void MemoryUart::CloseLine(int) {}

void MemoryUart::SetLine(int port, const LineSettings& settings) {
  settings_[port] = settings;
}

void MemoryUart::SetModemLines(int port, bool dtr, bool rts) {
  dtr_[port] = dtr;
  rts_[port] = rts;
}

size_t MemoryUart::ReadLine(int port, uint8_t* buffer, size_t size) {
  auto& in = input_[port];
  size_t n = std::min(size, in.size());
  std::copy_n(in.begin(), n, buffer);
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void MemoryUart::WriteLine(int port, uint8_t byte) {
  sent_[port].push_back(byte);
  // The byte is stored first, so a callback that looks at Sent already finds it.
  if (OnSend) OnSend(port, byte);
}

bool MemoryUart::Drained(int port) {
  if (!input_[port].empty()) return false;
  if (!failDrained_[port].empty()) {
    Fail(port, std::exchange(failDrained_[port], {}));
    return false;
  }
  return true;
}

void MemoryUart::WaitLine(int port, int) {
  ++waits_[port];
  // False means either input is left or a failure was just reported; both end the wait without
  // OnIdle or the throw.
  if (!Drained(port)) return;
  if (!OnIdle) throw SerialScriptExhausted();
  OnIdle(port);
}

}  // namespace vx
