// The link's byte and block operations on a UART; see uart_line.h.
#include "link/uart_line.h"

#include <chrono>
#include <string>

#include "platform/serial.h"

namespace vx {

bool UartLine::DeviceWorks() {
  const char* why = uart_.Failure(registers_);
  if (!why) return true;
  std::string text = why;
  uart_.ClearFailure(registers_);
  return !watch_.DeviceFailed(text.c_str());
}

void UartLine::SetBaudDivisor(int32_t baudRate) {
  uint16_t divisor = BaudDivisor(baudRate);
  uint16_t r = registers_;
  uart_.Out(r + UartRegister::LineControl, DivisorLatchAccess);
  uart_.Out(r + UartRegister::Data, static_cast<uint8_t>(divisor & 0xFF));
  uart_.Out(r + UartRegister::InterruptEnable, static_cast<uint8_t>(divisor >> 8));
  uart_.Out(r + UartRegister::LineControl, 0x03);  // 8 data bits, no parity, 1 stop bit
}

bool UartLine::SetUp(int32_t baudRate) {
  // Each read tries the device afresh; what failed after the last one
  // (its closing ACK) shows again only if it still fails.
  if (Uart::PortOf(registers_) >= 0) uart_.ClearFailure(registers_);
  if (!DeviceWorks()) return false;  // no UART at this address
  SetBaudDivisor(baudRate);
  uart_.Out(registers_ + UartRegister::ModemControl, ModemDtr | ModemRts);
  uart_.Out(registers_ + UartRegister::InterruptEnable, 0x00);
  return DeviceWorks();
}

void UartLine::Send(uint8_t byte) {
  uart_.In(registers_ + UartRegister::LineStatus);  // clears the 8250's error bits
  uart_.Out(registers_ + UartRegister::Data, byte);
}

std::optional<uint8_t> UartLine::Receive() {
  uint16_t r = registers_;
  if (uart_.In(r + UartRegister::LineStatus) & LineDataReady) return uart_.In(r);
  bool arrived = uart_.WaitForData(r, ReceiveWaitMilliseconds);
  if (!DeviceWorks()) return std::nullopt;
  if (arrived) return uart_.In(r);
  if (watch_.Abandon()) return std::nullopt;
  uart_.In(r);
  Send(Xon);
  return uint8_t{0};
}

std::optional<uint8_t> UartLine::ReceiveBlock(ReceiveBuffer& buffer) {
  // A line that talks without ever beginning a block never lets a wait run
  // out, so the watcher is asked on the clock.
  using Clock = std::chrono::steady_clock;
  constexpr auto LookEvery = std::chrono::milliseconds(KeyLookMilliseconds);
  Clock::time_point looked = Clock::now();
  for (;;) {
    std::optional<uint8_t> byte = Receive();
    if (!byte) return std::nullopt;
    if (*byte == Stx) break;
    Clock::time_point now = Clock::now();
    if (now - looked < LookEvery) continue;
    looked = now;
    if (watch_.Abandon()) return std::nullopt;
  }
  std::optional<uint8_t> length = Receive();
  if (!length) return std::nullopt;
  for (size_t i = 0; i < size_t{*length} + 2; ++i) {
    std::optional<uint8_t> byte = Receive();
    if (!byte) return std::nullopt;
    buffer.Bytes[i] = *byte;
  }
  return length;
}

}  // namespace vx
