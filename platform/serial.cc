// The emulated 8250 register file and the in-memory test double; the
// termios lines are in serial_termios.cc.
#include "platform/serial.h"

#include <algorithm>
#include <utility>

namespace vx {

// Emulates the registers of two serial ports on top of a line that a subclass supplies. Out and In
// find the port from the address and the register from its low three bits; data traffic, status
// polls and control writes open the device on demand through Attach, which then programs it from
// the stored registers. Received bytes wait in a buffer per port that Fill refills only once it is
// empty. A failure text keeps Attach from opening the device until ClearFailure removes it.
LineSettings DecodeLineSettings(uint16_t divisor, uint8_t lineControl) {
  LineSettings s;
  // Divisor 12 gives 9600. Zero, the value before any divisor is written, gives speed 0 instead of
  // a division by zero.
  s.Speed = divisor ? UartClock / divisor : 0;
  s.DataBits = static_cast<uint8_t>(5 + (lineControl & 0x03));
  s.StopBits = (lineControl & 0x04) ? 2 : 1;
  // Bit 3 turns parity on and bit 4 then picks even: 0x1B is 8 data bits, even parity, 1 stop bit,
  // and 0x03 is 8 bits with none.
  s.Parity = !(lineControl & 0x08) ? 'N' : (lineControl & 0x10) ? 'E' : 'O';
  return s;
}

int Uart::PortOf(uint16_t address) {
  // Clearing the low three bits leaves the port's first register: 0x3FD becomes 0x3F8.
  switch (address & ~uint16_t{7}) {
    case Com1Registers:
      return 0;
    case Com2Registers:
      return 1;
    default:
      return -1;
  }
}

bool Uart::Attach(int port) {
  Port& p = ports_[port];
  if (p.Open) return true;
  // A held failure stops here, so a polling program does not retry the device on each access.
  if (!p.Failure.empty()) return false;
  if (!OpenLine(port)) return false;
  p.Open = true;
  p.Head = p.Count = 0;
  if (p.Programmed) ApplyLine(port);
  // ApplyLine may have ended in Fail, which closes the line, so usability is checked again before
  // the modem lines and for the result.
  if (LineUsable(port)) ApplyModem(port);
  return LineUsable(port);
}

void Uart::ApplyLine(int port) {
  const Port& p = ports_[port];
  // High byte 1 and low byte 0x80 make 384, which is 300 bits per second.
  uint16_t divisor = static_cast<uint16_t>(p.DivisorHigh << 8 | p.DivisorLow);
  SetLine(port, DecodeLineSettings(divisor, p.LineControl));
}

void Uart::ApplyModem(int port) {
  const Port& p = ports_[port];
  SetModemLines(port, p.ModemControl & ModemDtr, p.ModemControl & ModemRts);
}

void Uart::Fail(int port, std::string why) {
  Port& p = ports_[port];
  // A failure during OpenLine comes before Open is set, so CloseLine is not called for it.
  if (p.Open) CloseLine(port);
  p.Open = false;
  p.Head = p.Count = 0;
  // An empty text would read as no failure in Attach and Failure, so one is always filled in.
  p.Failure = why.empty() ? "serial device failed" : std::move(why);
}

void Uart::Out(uint16_t address, uint8_t value) {
  int port = PortOf(address);
  if (port < 0) return;
  RegisterWritten(address, value);
  Port& p = ports_[port];
  bool dlab = p.LineControl & DivisorLatchAccess;
  switch (address & 7) {
    case UartRegister::Data:
      if (dlab) {
        p.DivisorLow = value;
      } else if (Attach(port)) {
        WriteLine(port, value);
      }
      return;
    case UartRegister::InterruptEnable:
      // Interrupts are accepted and never raised: the program polls.
      if (dlab) {
        p.DivisorHigh = value;
      } else {
        p.InterruptEnable = value & 0x0F;
      }
      return;
    case UartRegister::LineControl:
      p.LineControl = value;
      if (!(value & DivisorLatchAccess)) {
        p.Programmed = true;
        // A device opened here is programmed from the registers by Attach.
        bool wasOpen = p.Open;
        if (Attach(port) && wasOpen) ApplyLine(port);
      }
      return;
    case UartRegister::ModemControl: {
      // Stored before Attach, which sends it when it opens the device; ApplyModem below serves a
      // device that was open already.
      p.ModemControl = value & 0x1F;
      bool wasOpen = p.Open;
      if (Attach(port) && wasOpen) ApplyModem(port);
      return;
    }
    case UartRegister::Scratch:
      p.Scratch = value;
      return;
    default:
      return;  // line and modem status are read-only
  }
}

bool Uart::Fill(int port) {
  Port& p = ports_[port];
  // Bytes still buffered are handed out first; reading the line now would overwrite them.
  if (p.Count) return true;
  if (!Attach(port)) return false;
  p.Head = 0;
  p.Count = ReadLine(port, p.Received, sizeof p.Received);
  return p.Count > 0;
}

uint8_t Uart::In(uint16_t address) {
  int port = PortOf(address);
  if (port < 0) return 0;  // no UART: nothing ever seems to arrive
  Port& p = ports_[port];
  bool dlab = p.LineControl & DivisorLatchAccess;
  switch (address & 7) {
    case UartRegister::Data:
      if (dlab) return p.DivisorLow;
      if (!Fill(port)) return 0;
      --p.Count;
      return p.Received[p.Head++];
    case UartRegister::InterruptEnable:
      return dlab ? p.DivisorHigh : p.InterruptEnable;
    case UartRegister::InterruptIdentification:
      return 0x01;  // none pending
    case UartRegister::LineControl:
      return p.LineControl;
    case UartRegister::ModemControl:
      return p.ModemControl;
    case UartRegister::LineStatus:
      // Polling the status can itself open the device and fetch bytes. The result is 0x61 with
      // data waiting and 0x60 without.
      return static_cast<uint8_t>(LineTransmitterEmpty | (Fill(port) ? LineDataReady : 0));
    case UartRegister::ModemStatus:
      return 0;
    default:
      return p.Scratch;
  }
}

bool Uart::WaitForData(uint16_t address, int milliseconds) {
  int port = PortOf(address);
  if (port < 0) return false;
  if (Fill(port)) return true;
  // Fill may have found the device failed, and a closed line must not be waited on.
  if (!LineUsable(port)) return false;
  WaitLine(port, milliseconds);
  return Fill(port);
}

const char* Uart::Failure(uint16_t address) const {
  int port = PortOf(address);
  if (port < 0) return "No serial port at this address";
  const std::string& why = ports_[port].Failure;
  return why.empty() ? nullptr : why.c_str();
}

void Uart::ClearFailure(uint16_t address) {
  int port = PortOf(address);
  if (port >= 0) ports_[port].Failure.clear();
}

}  // namespace vx
