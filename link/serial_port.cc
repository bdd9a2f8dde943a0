// The five serial operations: programming the UART, one byte out, one byte
// in with its bounded wait, one framed block in.
#include <chrono>
#include <string>

#include "link/link.h"
#include "platform/serial.h"
#include "shell/shell.h"
#include "ui/window.h"

namespace vx {
namespace {

constexpr uint16_t RegisterOffset = 0xF8;

uint16_t Registers(const Shell& shell) {
  return static_cast<uint16_t>(shell.State.ComBase + RegisterOffset);
}

// A device that cannot be opened or has failed abandons the read with a
// message naming it; the failure is taken first, so the next read opens the
// device again.
void CheckDevice(Shell& shell) {
  const char* why = shell.Serial ? shell.Serial->Failure(Registers(shell)) : "No serial port";
  if (!why) return;
  std::string text = why;
  if (shell.Serial) shell.Serial->ClearFailure(Registers(shell));
  shell.ShowMessage(text.c_str(), -1);
}

void WriteDivisor(Uart& uart, uint16_t r, int32_t baudRate) {
  uint16_t divisor = BaudDivisor(baudRate);
  uart.Out(r + UartRegister::LineControl, DivisorLatchAccess);
  uart.Out(r + UartRegister::Data, static_cast<uint8_t>(divisor & 0xFF));
  uart.Out(r + UartRegister::InterruptEnable, static_cast<uint8_t>(divisor >> 8));
  uart.Out(r + UartRegister::LineControl, 0x03);  // 8 data bits, no parity, 1 stop bit
}

// A key waiting abandons the read; the key stays waiting and answers the
// message box.
void AbandonOnKey(Shell& shell) {
  if (!shell.KeyWaiting()) return;
  Window* status = shell.LinkStatusWindow;
  if (status && status->IsOpen()) status->Close();
  shell.ShowMessage("User abonded", -1);
}

}  // namespace

void SetUpSerialPort(Shell& shell, int32_t baudRate) {
  uint16_t r = Registers(shell);
  // Each read tries the device afresh; what failed after the last one
  // (its closing ACK) shows again only if it still fails.
  if (shell.Serial && Uart::PortOf(r) >= 0) shell.Serial->ClearFailure(r);
  CheckDevice(shell);  // no UART at all
  Uart& uart = *shell.Serial;
  WriteDivisor(uart, r, baudRate);
  uart.Out(r + UartRegister::ModemControl, ModemDtr | ModemRts);
  uart.Out(r + UartRegister::InterruptEnable, 0x00);
  CheckDevice(shell);
}

void SetBaudDivisor(Shell& shell, int32_t baudRate) {
  if (!shell.Serial) return;
  uint16_t r = Registers(shell);
  WriteDivisor(*shell.Serial, r, baudRate);
  // The menu has no place for the message; the next read shows it.
  shell.Serial->ClearFailure(r);
}

int16_t SendByte(Shell& shell, uint8_t byte) {
  Uart& uart = *shell.Serial;
  uint16_t r = Registers(shell);
  uart.In(r + UartRegister::LineStatus);  // clears the 8250's error bits
  uart.Out(r + UartRegister::Data, byte);
  return 0;
}

uint8_t ReceiveByte(Shell& shell) {
  Uart& uart = *shell.Serial;
  uint16_t r = Registers(shell);
  if (uart.In(r + UartRegister::LineStatus) & LineDataReady) return uart.In(r);
  bool arrived = uart.WaitForData(r, ReceiveWaitMilliseconds);
  CheckDevice(shell);
  if (arrived) return uart.In(r);
  AbandonOnKey(shell);
  uart.In(r);
  SendByte(shell, Xon);
  return 0;
}

uint8_t ReceiveBlock(Shell& shell, ReceiveBuffer& buffer) {
  // A line that talks without ever beginning a block never lets a wait run
  // out, so the keyboard (and a request to end) is looked at on the clock.
  using Clock = std::chrono::steady_clock;
  constexpr auto LookEvery = std::chrono::milliseconds(KeyLookMilliseconds);
  Clock::time_point looked = Clock::now();
  while (ReceiveByte(shell) != Stx) {
    Clock::time_point now = Clock::now();
    if (now - looked < LookEvery) continue;
    looked = now;
    AbandonOnKey(shell);
  }
  uint8_t length = ReceiveByte(shell);
  for (size_t i = 0; i < size_t{length} + 2; ++i) buffer.Bytes[i] = ReceiveByte(shell);
  return length;
}

}  // namespace vx
