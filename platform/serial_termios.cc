// The real serial lines behind the emulated UARTs: devices opened
// non-blocking, set raw through termios, waited on with poll.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/serial.h"
#include "platform/serial_devices.h"
#include "platform/serial_speed.h"
#include "platform/text_rows.h"

namespace vx {
namespace {

// A device path held to the length given: its start and its end, which
// names the device best, with "..." for the middle.
std::string Shortened(const std::string& path, size_t length) {
  if (path.size() <= length) return path;
  if (length < 5) length = 5;
  size_t head = (length - 3) / 3;
  return path.substr(0, head) + "..." + path.substr(path.size() - (length - 3 - head));
}

// The message with as much of the path as lets it fit the message box when
// broken at its blanks.
std::string Fitted(const std::string& before, const std::string& path, const std::string& after) {
  for (size_t length = path.size();; --length) {
    std::string text = before + Shortened(path, length) + after;
    if (length <= 5 || BreakAtWords(text, MessageColumns).size() <= MessageRows) return text;
  }
}

// The group that can open the device, when there is one to join: not root's
// and with both read and write permission.
std::string GroupOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !GroupMayOpen(st.st_mode, st.st_gid)) return "";
  struct group g;
  struct group* found = nullptr;
  char buffer[1024];
  if (getgrgid_r(st.st_gid, &g, buffer, sizeof buffer, &found) != 0 || !found) return "";
  return found->gr_name;
}

// The one place where errno becomes what the user reads.
std::string Reason(int error, const std::string& path) {
  switch (error) {
    case 0:
      return "line hung up";
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "no such device";
    case EACCES:
    case EPERM: {
      std::string group = GroupOf(path);
      return group.empty() ? "permission denied" : "permission denied, join group " + group;
    }
    case EBUSY:
      return "device busy";
    case EIO:
      return "I/O error";
    case ENOTTY:
    case EINVAL:
      return "not a serial device";
    default:
      return std::strerror(error);
  }
}

speed_t StandardSpeed(uint32_t speed) {
  switch (speed) {
    case 50:
      return B50;
    case 75:
      return B75;
    case 110:
      return B110;
    case 134:
      return B134;
    case 150:
      return B150;
    case 200:
      return B200;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B0;
  }
}

int64_t NowMilliseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::string TermiosUart::DefaultDevice(int port) {
  const char* name = port == 0 ? "VANTREX_COM1" : "VANTREX_COM2";
  const char* value = std::getenv(name);
  if (value && *value) return value;
  return port == 0 ? "/dev/ttyS0" : "/dev/ttyS1";
}

TermiosUart::TermiosUart() : TermiosUart(DefaultDevice(0), DefaultDevice(1)) {}

TermiosUart::TermiosUart(std::string com1Device, std::string com2Device) {
  devices_[0] = std::move(com1Device);
  devices_[1] = std::move(com2Device);
}

TermiosUart::~TermiosUart() {
  for (int port = 0; port < PortCount; ++port) CloseLine(port);
}

void TermiosUart::FailWithError(int port, int error) {
  // A write to a line that has hung up fails with EIO; say what happened.
  pollfd p{fds_[port], POLLIN, 0};
  if (error == EIO && poll(&p, 1, 0) == 1 && (p.revents & POLLHUP)) error = 0;
  Fail(port, Fitted("", devices_[port], " failed: " + Reason(error, devices_[port])));
}

bool TermiosUart::OpenLine(int port) {
  const std::string& path = devices_[port];
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  int error = errno;
  termios t;
  if (fd >= 0 && tcgetattr(fd, &t) != 0) {
    error = errno;
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    Fail(port, Fitted("Cannot open ", path, ": " + Reason(error, path)));
    return false;
  }
  fds_[port] = fd;
  return true;
}

void TermiosUart::CloseLine(int port) {
  if (fds_[port] >= 0) close(fds_[port]);
  fds_[port] = -1;
}

void TermiosUart::SetLine(int port, const LineSettings& s) {
  int fd = fds_[port];
  termios t;
  if (tcgetattr(fd, &t) != 0) return FailWithError(port, errno);
  t.c_iflag &=
      ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  static constexpr tcflag_t Sizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= Sizes[(s.DataBits - 5) & 3] | CREAD | CLOCAL;
  if (s.StopBits == 2) t.c_cflag |= CSTOPB;
  if (s.Parity != 'N') t.c_cflag |= PARENB;
  if (s.Parity == 'O') t.c_cflag |= PARODD;
  // One byte satisfies a read, so a read of 0 bytes means end of file and
  // "no data" is EAGAIN of the non-blocking descriptor.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  speed_t standard = StandardSpeed(s.Speed);
  if (standard != B0) {
    cfsetispeed(&t, standard);
    cfsetospeed(&t, standard);
  }
  if (tcsetattr(fd, TCSANOW, &t) != 0) return FailWithError(port, errno);
  if (standard == B0 && s.Speed != 0 && !SetCustomSpeed(fd, s.Speed))
    return FailWithError(port, errno);
}

void TermiosUart::SetModemLines(int port, bool dtr, bool rts) {
  int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
  int off = (TIOCM_DTR | TIOCM_RTS) & ~on;
  for (auto [request, bits] : {std::pair{TIOCMBIS, on}, std::pair{TIOCMBIC, off}}) {
    if (!bits || ioctl(fds_[port], request, &bits) == 0) continue;
    // A device without modem lines (a pseudo-terminal) has nothing to set.
    if (errno == ENOTTY || errno == EINVAL) return;
    return FailWithError(port, errno);
  }
}

size_t TermiosUart::ReadLine(int port, uint8_t* buffer, size_t size) {
  for (;;) {
    ssize_t n = read(fds_[port], buffer, size);
    if (n > 0) return static_cast<size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    FailWithError(port, n == 0 ? 0 : errno);
    return 0;
  }
}

void TermiosUart::WriteLine(int port, uint8_t byte) {
  for (;;) {
    ssize_t n = write(fds_[port], &byte, 1);
    if (n == 1) return;
    if (n < 0 && errno == EINTR) continue;
    // A full output queue drops the byte, as a second write into the 8250's
    // holding register replaces the first.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    return FailWithError(port, n == 0 ? EIO : errno);
  }
}

void TermiosUart::WaitLine(int port, int milliseconds) {
  int64_t deadline = NowMilliseconds() + milliseconds;
  for (;;) {
    pollfd p{fds_[port], POLLIN, 0};
    int left = static_cast<int>(deadline - NowMilliseconds());
    int n = poll(&p, 1, left > 0 ? left : 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailWithError(port, errno);
    // A hang-up or error shows when the line is read.
    return;
  }
}

}  // namespace vx
