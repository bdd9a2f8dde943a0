// The PC's two serial ports as the program drives them: 8250 UARTs reached
// by port input and output, polled, with their interrupts off. COM1's
// registers are at 0x3F8..0x3FF and COM2's at 0x2F8..0x2FF; any other
// address has no UART behind it.
//
// Uart emulates the register file (divisor latch, line control, modem
// control, line status, data) and leaves the line itself to a subclass:
// TermiosUart drives serial devices through termios; the tests' MemoryUart
// (testkit/memory_uart.h) has scripted input and captured output. A port's device is opened
// at the first register access and programmed from the registers: closing
// the divisor latch (line control written with bit 7 clear) sets the speed,
// 115200 / divisor, and the character format; modem control sets DTR and
// RTS where the device has modem lines.
//
// A device that cannot be opened or that fails (end of file, hang-up, an I/O
// error) is closed and its port holds a failure text naming the device and
// the reason until ClearFailure; meanwhile the port reads no data and takes
// no bytes. The next register write after ClearFailure opens it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {

// Register offsets from a port's first register (base + 0xF8 in the
// program's terms).
namespace UartRegister {
constexpr uint16_t Data = 0;             // receive / transmit; divisor low byte under DLAB
constexpr uint16_t InterruptEnable = 1;  // divisor high byte under DLAB
constexpr uint16_t InterruptIdentification = 2;
constexpr uint16_t LineControl = 3;
constexpr uint16_t ModemControl = 4;
constexpr uint16_t LineStatus = 5;
constexpr uint16_t ModemStatus = 6;
constexpr uint16_t Scratch = 7;
}  // namespace UartRegister

constexpr uint8_t DivisorLatchAccess = 0x80;  // line control bit 7
constexpr uint8_t LineDataReady = 0x01;       // line status bit 0
constexpr uint8_t LineTransmitterEmpty = 0x60;
constexpr uint8_t ModemDtr = 0x01, ModemRts = 0x02;
constexpr uint16_t Com1Registers = 0x3F8, Com2Registers = 0x2F8;
constexpr uint32_t UartClock = 115200;  // the speed of divisor 1
// The lowest and highest rates from which the UART can form a divisor of
// UartClock.
constexpr int32_t MinBaudRate = 2;
constexpr int32_t MaxBaudRate = 115200;

struct LineSettings {
  uint32_t Speed = 0;  // bits per second; 0 while no divisor has been set
  uint8_t DataBits = 8;
  uint8_t StopBits = 1;
  char Parity = 'N';  // 'N', 'O' or 'E'
  bool operator==(const LineSettings&) const = default;
};

// What the 8250 sends with this divisor and line control value. Stick
// parity and break have no termios equivalent here and are ignored.
LineSettings DecodeLineSettings(uint16_t divisor, uint8_t lineControl);

class Uart {
 public:
  static constexpr int PortCount = 2;

  virtual ~Uart() = default;

  void Out(uint16_t address, uint8_t value);
  uint8_t In(uint16_t address);
  // Sleeps until the port of the address has a byte to read, its device
  // fails, or the time is up; true when a byte can be read. Never spins.
  bool WaitForData(uint16_t address, int milliseconds);
  // Why the device of the address's port failed, or null while it works. An
  // address without a UART has a failure of its own that never clears.
  const char* Failure(uint16_t address) const;
  void ClearFailure(uint16_t address);

  // 0 for COM1's registers, 1 for COM2's, -1 for any other address.
  static int PortOf(uint16_t address);

 protected:
  // The line of port 0 (COM1) or 1 (COM2). OpenLine returns false after
  // calling Fail. ReadLine takes what has arrived, up to size bytes, without
  // waiting; WaitLine returns when a byte has arrived, the line failed or
  // the time is up. A failing line calls Fail, which closes it.
  virtual bool OpenLine(int port) = 0;
  virtual void CloseLine(int port) = 0;
  virtual void SetLine(int port, const LineSettings& settings) = 0;
  virtual void SetModemLines(int port, bool dtr, bool rts) = 0;
  virtual size_t ReadLine(int port, uint8_t* buffer, size_t size) = 0;
  virtual void WriteLine(int port, uint8_t byte) = 0;
  virtual void WaitLine(int port, int milliseconds) = 0;
  // Seen by every register write, for test doubles.
  virtual void RegisterWritten(uint16_t address, uint8_t value) {
    (void)address;
    (void)value;
  }

  void Fail(int port, std::string why);
  bool LineUsable(int port) const { return ports_[port].Open && ports_[port].Failure.empty(); }

 private:
  struct Port {
    uint8_t DivisorLow = 0, DivisorHigh = 0;
    uint8_t InterruptEnable = 0, LineControl = 0, ModemControl = 0, Scratch = 0;
    bool Programmed = false;  // the divisor latch has been closed once
    bool Open = false;
    std::string Failure;
    uint8_t Received[256];
    size_t Head = 0, Count = 0;
  };

  bool Attach(int port);
  void ApplyLine(int port);
  void ApplyModem(int port);
  bool Fill(int port);

  Port ports_[PortCount];
};

// The real ports: COM1 is /dev/ttyS0 and COM2 /dev/ttyS1 unless
// VANTREX_COM1 or VANTREX_COM2 name another device (a USB adapter, a
// pseudo-terminal). Lines are raw, with no flow control by the device;
// devices without modem lines (pseudo-terminals) skip DTR and RTS silently.
// Closing leaves the devices programmed, as the PC's ports stayed.
class TermiosUart : public Uart {
 public:
  TermiosUart();
  TermiosUart(std::string com1Device, std::string com2Device);
  ~TermiosUart() override;
  TermiosUart(const TermiosUart&) = delete;
  TermiosUart& operator=(const TermiosUart&) = delete;

  // The device of port 0 or 1 from the environment or the default.
  static std::string DefaultDevice(int port);
  const std::string& Device(int port) const { return devices_[port]; }

 protected:
  bool OpenLine(int port) override;
  void CloseLine(int port) override;
  void SetLine(int port, const LineSettings& settings) override;
  void SetModemLines(int port, bool dtr, bool rts) override;
  size_t ReadLine(int port, uint8_t* buffer, size_t size) override;
  void WriteLine(int port, uint8_t byte) override;
  void WaitLine(int port, int milliseconds) override;

 private:
  void FailWithError(int port, int error);

  std::string devices_[PortCount];
  int fds_[PortCount] = {-1, -1};
};

}  // namespace vx
