// The logger link: receiving one logger file from the Organiser over the
// serial line into the application's data set, and the baud-rate menu.
//
// The serial operations drive the UART of the shell's port (ComBase + 0xF8)
// through the shell's Uart. The Organiser sends framed blocks in a fixed
// order (file name, units for type 18, header, start, data, end of file);
// the program answers each with ACK or NAK and sends XON whenever a receive
// wait runs out on an idle line. A device that cannot be opened or fails,
// a key while the line is idle ("User abonded"), a file that is not binary
// ("Binary File only") and the twelfth bad block in a row ("Transmission
// error") abandon the read through an aborting message.
//
// The file is received into a staging data set, so that a read that does
// not end normally leaves the application's data set exactly as it was.
#pragma once

#include <cstdint>

#include "link/protocol.h"

namespace vx {

class DataSet;
class Shell;

// How long a receive wait lasts before it counts as run out: longer than a
// byte at 300 baud (33 ms) plus the latency of USB adapters.
constexpr int ReceiveWaitMilliseconds = 100;
// While bytes arrive without a block beginning, the keyboard is looked at at
// least this often.
constexpr int KeyLookMilliseconds = 100;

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
