// The emulated 8250 over a real pseudo-terminal: programming through the
// registers, raw bytes both ways, hang-up, devices that cannot be opened,
// and the COM port mapping.
#include "platform/serial.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/serial_speed.h"
#include "platform/text_rows.h"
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

std::string OpenFailure(const std::string& device) {
  TermiosUart uart(device, "/dev/null");
  Program(uart, 12);
  return uart.Failure(R) ? uart.Failure(R) : "";
}

// Each message fits the message box when broken at its blanks.
void ExpectFitsTheBox(const std::string& why) {
  EXPECT_LE(BreakAtWords(why, MessageColumns).size(), MessageRows) << why;
}

TEST(TermiosUart, DevicesThatCannotBeOpenedSayWhy) {
  TempDir dir;
  dir.Write("plain", "not a tty");
  std::string longName =
      "/dev/serial/by-id/usb-Vendor_Model_Serial_Converter_0123456789-if00-port0";
  struct Case {
    std::string device;
    std::string message;
  };
  std::vector<Case> cases = {
      {"/nonexistent/ttyS9", "Cannot open /nonexistent/ttyS9: no such device"},
      {dir.At("plain"), "Cannot open " + dir.At("plain") + ": not a serial device"},
  };
  for (const Case& c : cases) {
    TermiosUart uart(c.device, "/dev/null");
    Program(uart, 12);
    ASSERT_NE(uart.Failure(R), nullptr) << c.device;
    EXPECT_EQ(uart.Failure(R), c.message);
    // Nothing arrives and the wait returns at once rather than sleeping.
    EXPECT_FALSE(uart.WaitForData(R, 60000));
  }
  // A long path keeps its start and its end.
  std::string why = OpenFailure(longName);
  ExpectFitsTheBox(why);
  EXPECT_EQ(why.rfind("Cannot open /dev/", 0), 0u) << why;
  EXPECT_NE(why.find("..."), std::string::npos) << why;
  EXPECT_EQ(why.substr(why.size() - 21), "port0: no such device");
  for (const Case& c : cases) ExpectFitsTheBox(c.message);
}

TEST(TermiosUart, PermissionDeniedAdvisesAGroupOnlyWhenItCanOpenTheDevice) {
  // The advice depends on the device's owner, group and mode, seen by a user
  // who may not open it: the test's own user, or nobody when run as root.
  TempDir dir;
  chmod(dir.Path().c_str(), 0755);
  dir.Write("private", "");
  dir.Write("grouped", "");
  bool root = geteuid() == 0;
  // As root: a root-only device and one of the dialout group, tried by
  // nobody. Otherwise the user's own files, closed to their owner.
  chmod(dir.At("private").c_str(), root ? 0600 : 0);
  chmod(dir.At("grouped").c_str(), 0060);
  group* dialout = getgrnam("dialout");
  gid_t shared = root && dialout ? dialout->gr_gid : getegid();
  if (shared == 0 || chown(dir.At("grouped").c_str(), static_cast<uid_t>(-1), shared) != 0)
    GTEST_SKIP() << "no group other than root's to try";
  group* named = getgrgid(shared);
  ASSERT_NE(named, nullptr);
  const std::string expected[] = {": permission denied",
                                  ": permission denied, join group " + std::string(named->gr_name)};
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    std::string text = OpenFailure(dir.At("private")) + "\n" + OpenFailure(dir.At("grouped"));
    _exit(write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0
                                                                                            : 3);
  }
  close(pipeEnds[1]);
  std::string got;
  char buffer[512];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  size_t newline = got.find('\n');
  ASSERT_NE(newline, std::string::npos) << got;
  const std::string messages[] = {got.substr(0, newline), got.substr(newline + 1)};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(messages[i].rfind("Cannot open /", 0), 0u) << messages[i];
    EXPECT_TRUE(messages[i].ends_with((i ? "grouped" : "private") + expected[i])) << messages[i];
    ExpectFitsTheBox(messages[i]);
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
