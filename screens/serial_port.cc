// The serial operations on the shell's port: the UartLine of its COM port,
// with the messages that abandon a read.
#include "platform/serial.h"
#include "screens/read_logger.h"
#include "shell/shell.h"
#include "ui/window.h"

namespace vx {
namespace {

constexpr uint16_t RegisterOffset = 0xF8;

uint16_t Registers(const Shell& shell) {
  return static_cast<uint16_t>(shell.State.ComBase + RegisterOffset);
}

Uart& UartOf(Shell& shell) {
  if (!shell.Serial) shell.ShowMessage("No serial port", -1);
  return *shell.Serial;
}

}  // namespace

ShellLine::ShellLine(Shell& shell) : shell_(shell), line_(UartOf(shell), Registers(shell), *this) {}

// A key waiting abandons the read; the key stays waiting and answers the
// message box.
bool ShellLine::Abandon() {
  if (!shell_.KeyWaiting()) return false;
  Window* status = shell_.LinkStatusWindow;
  if (status && status->IsOpen()) status->Close();
  shell_.ShowMessage("User abonded", -1);
  return true;
}

// The message names the device and the reason.
bool ShellLine::DeviceFailed(const char* why) {
  shell_.ShowMessage(why, -1);
  return true;
}

void SetUpSerialPort(Shell& shell, int32_t baudRate) {
  ShellLine(shell)->SetUp(baudRate);
}

void SetBaudDivisor(Shell& shell, int32_t baudRate) {
  if (!shell.Serial) return;
  ShellLine(shell)->SetBaudDivisor(baudRate);
  // The menu has no place for the message; the next read shows it.
  shell.Serial->ClearFailure(Registers(shell));
}

int16_t SendByte(Shell& shell, uint8_t byte) {
  ShellLine(shell)->Send(byte);
  return 0;
}

uint8_t ReceiveByte(Shell& shell) {
  return ShellLine(shell)->Receive().value_or(0);
}

uint8_t ReceiveBlock(Shell& shell, ReceiveBuffer& buffer) {
  return ShellLine(shell)->ReceiveBlock(buffer).value_or(0);
}

}  // namespace vx
