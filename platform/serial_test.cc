// The emulated 8250 over a real pseudo-terminal: programming through the
// registers, raw bytes both ways, hang-up, devices that cannot be opened,
// and the COM port mapping.
#include "platform/serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/serial_speed.h"
#include "testkit/memory_uart.h"
#include "testkit/temp_dir.h"

namespace vx {
namespace {

constexpr uint16_t R = Com1Registers;

class Pty {
 public:
  Pty() {
    char name[128];
    EXPECT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    slaveName_ = name;
    // Only the UART under test keeps the slave open.
    close(slave_);
  }
  ~Pty() { CloseMaster(); }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  int Master() const { return master_; }
  const std::string& SlaveName() const { return slaveName_; }
  std::vector<uint8_t> ReadMaster(size_t n) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < n) {
      uint8_t b[256];
      ssize_t got = read(master_, b, std::min(sizeof b, n - bytes.size()));
      if (got <= 0) break;
      bytes.insert(bytes.end(), b, b + got);
    }
    return bytes;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::string slaveName_;
};

void Program(Uart& uart, uint16_t divisor, uint8_t lineControl = 0x03) {
  uart.Out(R + UartRegister::LineControl, DivisorLatchAccess);
  uart.Out(R + UartRegister::Data, static_cast<uint8_t>(divisor & 0xFF));
  uart.Out(R + UartRegister::InterruptEnable, static_cast<uint8_t>(divisor >> 8));
  uart.Out(R + UartRegister::LineControl, lineControl);
  uart.Out(R + UartRegister::ModemControl, ModemDtr | ModemRts);
  uart.Out(R + UartRegister::InterruptEnable, 0);
}

TEST(TermiosUart, ProgramsTheLineRawAtTheDivisorsSpeed) {
  Pty pty;
  TermiosUart uart(pty.SlaveName(), "/dev/null");
  struct Case {
    uint16_t divisor;
    uint32_t speed;
  };
  // 115200 / 7 has no termios constant. (A pty keeps 8 data bits whatever
  // it is told, so the other formats are checked on the memory double.)
  const Case cases[] = {{12, 9600}, {384, 300}, {7, 16457}, {1, 115200}};
  for (const Case& c : cases) {
    Program(uart, c.divisor);
    ASSERT_EQ(uart.Failure(R), nullptr) << uart.Failure(R);  // no modem lines: skipped quietly
    termios t;
    ASSERT_EQ(tcgetattr(pty.Master(), &t), 0);
    EXPECT_EQ(LineSpeed(pty.Master()), c.speed) << c.divisor;
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS8});
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  }
  EXPECT_EQ(uart.In(R + UartRegister::LineControl), 0x03);
}

TEST(TermiosUart, EveryByteValuePassesBothWaysUnchanged) {
  Pty pty;
  TermiosUart uart(pty.SlaveName(), "/dev/null");
  Program(uart, 12);
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);

  for (uint8_t b : all) uart.Out(R, b);
  EXPECT_EQ(pty.ReadMaster(256), all);

  ASSERT_EQ(write(pty.Master(), all.data(), all.size()), 256);
  std::vector<uint8_t> got;
  while (got.size() < 256 && uart.WaitForData(R, 1000)) {
    while (uart.In(R + UartRegister::LineStatus) & LineDataReady) got.push_back(uart.In(R));
  }
  EXPECT_EQ(got, all);
  EXPECT_FALSE(uart.In(R + UartRegister::LineStatus) & LineDataReady);
  EXPECT_EQ(uart.Failure(R), nullptr);
}

TEST(TermiosUart, HangUpIsAFailureNamingTheDevice) {
  Pty pty;
  TermiosUart uart(pty.SlaveName(), "/dev/null");
  Program(uart, 12);
  pty.CloseMaster();
  EXPECT_FALSE(uart.WaitForData(R, 1000));
  ASSERT_NE(uart.Failure(R), nullptr);
  EXPECT_EQ(std::string(uart.Failure(R)), pty.SlaveName() + " failed: line hung up");
  // A failed port takes no bytes and reads none until the failure is taken.
  uart.Out(R, 'x');
  EXPECT_FALSE(uart.In(R + UartRegister::LineStatus) & LineDataReady);
  uart.ClearFailure(R);
  EXPECT_EQ(uart.Failure(R), nullptr);
}

TEST(TermiosUart, DevicesThatCannotBeOpenedSayWhy) {
  TempDir dir;
  dir.Write("plain", "not a tty");
  dir.Write("locked", "");
  chmod(dir.At("locked").c_str(), 0);
  std::string longName =
      "/dev/serial/by-id/usb-Vendor_Model_Serial_Converter_0123456789-if00-port0";
  struct Case {
    std::string device;
    std::string message;
  };
  std::vector<Case> cases = {
      {"/nonexistent/ttyS9", "Cannot open /nonexistent/ttyS9: no such device"},
      {dir.At("plain"), "Cannot open " + dir.At("plain") + ": not a serial device"},
      {longName, "Cannot open ..." + longName.substr(longName.size() - 37) + ": no such device"},
  };
  if (geteuid() != 0) {
    cases.push_back(
        {dir.At("locked"), "Cannot open " + dir.At("locked") + ": permission denied, join group "});
  }
  for (const Case& c : cases) {
    TermiosUart uart(c.device, "/dev/null");
    Program(uart, 12);
    ASSERT_NE(uart.Failure(R), nullptr) << c.device;
    std::string why = uart.Failure(R);
    EXPECT_EQ(why.substr(0, c.message.size()), c.message);
    EXPECT_LE(why.size(), 79u);
    // Nothing arrives and the wait returns at once rather than sleeping.
    EXPECT_FALSE(uart.WaitForData(R, 60000));
  }
}

TEST(TermiosUart, ComPortsMapToDevicesAndTheEnvironment) {
  const char* saved1 = std::getenv("VANTREX_COM1");
  const char* saved2 = std::getenv("VANTREX_COM2");
  std::string keep1 = saved1 ? saved1 : "", keep2 = saved2 ? saved2 : "";
  unsetenv("VANTREX_COM1");
  unsetenv("VANTREX_COM2");
  EXPECT_EQ(TermiosUart::DefaultDevice(0), "/dev/ttyS0");
  EXPECT_EQ(TermiosUart::DefaultDevice(1), "/dev/ttyS1");
  setenv("VANTREX_COM2", "/dev/ttyUSB0", 1);
  setenv("VANTREX_COM1", "", 1);  // empty counts as unset
  EXPECT_EQ(TermiosUart::DefaultDevice(0), "/dev/ttyS0");
  EXPECT_EQ(TermiosUart().Device(1), "/dev/ttyUSB0");
  saved1 ? setenv("VANTREX_COM1", keep1.c_str(), 1) : unsetenv("VANTREX_COM1");
  saved2 ? setenv("VANTREX_COM2", keep2.c_str(), 1) : unsetenv("VANTREX_COM2");

  EXPECT_EQ(Uart::PortOf(0x3F8), 0);
  EXPECT_EQ(Uart::PortOf(0x3FD), 0);
  EXPECT_EQ(Uart::PortOf(0x2FB), 1);
  EXPECT_EQ(Uart::PortOf(0x400), -1);
  EXPECT_EQ(Uart::PortOf(0x0F8), -1);
}

TEST(MemoryUart, DivisorLatchAndRegistersReadBack) {
  MemoryUart uart;
  Program(uart, 384, 0x1F);  // 8 bits, 2 stop bits, even parity
  EXPECT_EQ(uart.Settings(), (LineSettings{300, 8, 2, 'E'}));
  uart.Out(R + UartRegister::LineControl, DivisorLatchAccess);
  EXPECT_EQ(uart.In(R), 0x80);
  EXPECT_EQ(uart.In(R + 1), 0x01);
  uart.Out(R + UartRegister::LineControl, 0x03);
  EXPECT_EQ(uart.Settings(), (LineSettings{300, 8, 1, 'N'}));
  EXPECT_EQ(uart.In(R + UartRegister::InterruptEnable), 0);
  EXPECT_EQ(uart.In(R + UartRegister::ModemControl), 0x03);
  EXPECT_EQ(uart.Opens(), 1);
  EXPECT_TRUE(uart.Sent().empty());  // divisor bytes are not data
}

}  // namespace
}  // namespace vx
