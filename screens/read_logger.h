// The logger link as the program's screens use it: receiving one logger
// file from the Organiser over the serial line into the application's data
// set, with its status window and messages, and the baud-rate menu.
//
// The serial operations drive the UART of the shell's port (ComBase + 0xF8)
// through the shell's Uart. The Organiser sends framed blocks in a fixed
// order (file name, units for type 18, header, start, data, end of file);
// the program answers each with ACK or NAK and sends XON whenever a receive
// wait runs out on an idle line. A device that cannot be opened or fails,
// a key while the line is idle ("User abonded"), a file that is not binary
// ("Binary File only") and the twelfth bad block in a row ("Transmission
// error") abandon the read through an aborting message. The line itself is
// UartLine, the blocks' meaning LoggerDecoder, the loop ReceiveLoggerFile.
//
// The file is received into a staging data set, so that a read that does
// not end normally leaves the application's data set exactly as it was.
#pragma once

#include <cstdint>

#include "link/protocol.h"
#include "link/uart_line.h"

namespace vx {

class DataSet;
class Shell;

// The shell's port as a UartLine whose device failures and keys on an idle
// line abandon the read with the program's own messages.
class ShellLine : public LineWatch {
 public:
  // "No serial port" abandons the read when the shell has no UART.
  explicit ShellLine(Shell& shell);
  UartLine& operator*() { return line_; }
  UartLine* operator->() { return &line_; }

  bool Abandon() override;
  bool DeviceFailed(const char* why) override;

 private:
  Shell& shell_;
  UartLine line_;
};

// Divisor, 8 data bits, no parity, 1 stop bit, DTR and RTS, no interrupts.
// A device that cannot be opened abandons the read with its message.
void SetUpSerialPort(Shell& shell, int32_t baudRate);
// Divisor and line control only; a device that cannot be opened now is
// reported by the next read.
void SetBaudDivisor(Shell& shell, int32_t baudRate);
int16_t SendByte(Shell& shell, uint8_t byte);
// A byte, or 0 after a wait that ran out (XON sent); a key waiting then
// abandons the read with "User abonded".
uint8_t ReceiveByte(Shell& shell);
// Waits for STX, then reads the length L and L + 2 bytes into the buffer.
// A key waiting while bytes other than STX keep coming also abandons the
// read with "User abonded".
uint8_t ReceiveBlock(Shell& shell, ReceiveBuffer& buffer);

// True when the transfer ended normally (end-of-file block, or the reading
// store full); false when a key between two blocks left it. Does not return
// when an aborting message abandons it.
bool ReadLogger(Shell& shell, DataSet& data);
// The baud menu; returns the rate now in force (also stored in BaudRate).
int32_t SelectBaudRate(Shell& shell);

}  // namespace vx
