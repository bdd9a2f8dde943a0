// The simulator's end of the line: a raw device or a pseudo-terminal of its
// own, read with ppoll to the nanosecond for pacing.
#include "platform/serial_peer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/serial_speed.h"

namespace vx {
namespace {

// Opens a serial device or makes a pseudo-terminal, sets it raw and moves bytes through one
// non-blocking descriptor, fd_. Both factories return either a ready PeerLine or the reason there
// is none. Write and Read retry interrupted calls, wait in poll or ppoll, and leave the text of a
// system error in failure_. StopOnSignals adds a signalfd that Read watches beside the line.
// HangUp sets the descriptors to -1, which later calls check, and the destructor runs it before
// removing the link.
void MakeRaw(termios& t) {
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~CRTSCTS;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

std::string ErrorText(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

OpenedPeer Refused(std::string why) {
  return {nullptr, Status::Failure(std::move(why))};
}

OpenedPeer Refused(const std::string& what, int error) {
  return Refused(ErrorText(what, error));
}

}  // namespace

int64_t MonotonicNanoseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Widened before multiplying, so the product is 64-bit even where time_t is 32.
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

OpenedPeer PeerLine::OpenDevice(const std::string& path, uint32_t speed) {
  // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps the
  // open from waiting for a carrier.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refused(path, errno);
  termios t;
  if (tcgetattr(fd, &t) != 0) {
    // Built before close, which may overwrite errno.
    OpenedPeer refused = Refused(path, errno);
    close(fd);
    return refused;
  }
  MakeRaw(t);
  // The custom speed goes last, since tcsetattr writes back the old speed held in t.
  bool set = tcsetattr(fd, TCSANOW, &t) == 0 && SetCustomSpeed(fd, speed);
  if (!set) {
    OpenedPeer refused = Refused(path, errno);
    close(fd);
    return refused;
  }
  std::unique_ptr<PeerLine> line(new PeerLine);
  line->fd_ = fd;
  line->name_ = path;
  int bits = TIOCM_DTR | TIOCM_RTS;
  // A device without modem lines is still accepted; HangUp then leaves them alone.
  line->modemLines_ = ioctl(fd, TIOCMBIS, &bits) == 0;
  return {std::move(line), Status::Done()};
}

OpenedPeer PeerLine::CreatePty(const std::string& linkPath) {
  struct stat st;
  // lstat looks at the link itself, so a link is replaceable whatever it points to, even nothing.
  if (lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
    return Refused(linkPath + ": exists and is not a symbolic link");
  int master = -1, slave = -1;
  char name[256];
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
    return Refused("pseudo-terminal", errno);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  termios t;
  tcgetattr(slave, &t);
  MakeRaw(t);
  tcsetattr(slave, TCSANOW, &t);

  std::unique_ptr<PeerLine> line(new PeerLine);
  line->fd_ = master;
  line->slave_ = slave;
  line->name_ = name;
  // Made beside the link and renamed over it, so the program never finds a
  // half-made link.
  std::string temporary = linkPath + ".new";
  // A leftover from an interrupted run would make symlink fail with EEXIST.
  unlink(temporary.c_str());
  if (symlink(name, temporary.c_str()) != 0 || rename(temporary.c_str(), linkPath.c_str()) != 0) {
    OpenedPeer refused = Refused(linkPath, errno);
    unlink(temporary.c_str());
    return refused;
  }
  // Set only after the rename: on the failure path above, the destructor closes both descriptors
  // but leaves linkPath untouched.
  line->link_ = linkPath;
  return {std::move(line), Status::Done()};
}

PeerLine::~PeerLine() {
  HangUp();
  if (signals_ >= 0) close(signals_);
  if (!link_.empty()) {
    char target[256];
    // readlink adds no terminating null, so the length comes from n.
    ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    // Leaves a link that another peer has made since.
    if (n >= 0 && std::string(target, static_cast<size_t>(n)) == name_) unlink(link_.c_str());
  }
}

void PeerLine::HangUp() {
  if (fd_ >= 0 && modemLines_) {
    int bits = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd_, TIOCMBIC, &bits);
  }
  if (fd_ >= 0) close(fd_);
  if (slave_ >= 0) close(slave_);
  // Makes a second call harmless, as when the destructor follows an explicit HangUp.
  fd_ = slave_ = -1;
}

bool PeerLine::Write(const uint8_t* data, size_t size) {
  while (size > 0) {
    if (fd_ < 0) return false;
    ssize_t n = write(fd_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      // The result is not needed: the next write shows whether there is room or an error.
      poll(&p, 1, 100);
      continue;
    }
    // A write that returns 0 sets no errno, hence EIO.
    failure_ = ErrorText(name_, n < 0 ? errno : EIO);
    return false;
  }
  return true;
}

void PeerLine::StopOnSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
  // Blocking comes first: a signal that is not blocked would take its default action instead of
  // waiting for the signalfd.
  if (sigprocmask(SIG_BLOCK, &set, nullptr) == 0) signals_ = signalfd(-1, &set, SFD_CLOEXEC);
}

long PeerLine::Read(uint8_t* buffer, size_t size, int64_t deadline) {
  if (fd_ < 0) return -1;
  for (;;) {
    // Recomputed on each pass, so retries do not extend the deadline. A deadline already past
    // still polls once with no wait and takes bytes that have arrived. With 1500000000 ns left,
    // the wait is 1 s and 500000000 ns.
    int64_t left = deadline - MonotonicNanoseconds();
    if (left < 0) left = 0;
    timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    pollfd p[2] = {{fd_, POLLIN, 0}, {signals_, POLLIN, 0}};
    int ready = ppoll(p, signals_ >= 0 ? 2 : 1, &wait, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    // Checked before the line, so a stop wins over bytes that are ready at the same moment.
    if (signals_ >= 0 && (p[1].revents & POLLIN)) {
      signalfd_siginfo info;
      ssize_t got = read(signals_, &info, sizeof info);
      stopped_ = true;
      failure_ = "stopped by ";
      failure_ += got == sizeof info ? strsignal(static_cast<int>(info.ssi_signo)) : "a signal";
      return -1;
    }
    if (ready == 0) return 0;
    // Also reached when ppoll reports only a hang-up or error, which this read turns into 0 or an
    // errno.
    ssize_t n = read(fd_, buffer, size);
    if (n > 0) return n;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    failure_ = n == 0 ? name_ + ": line hung up" : ErrorText(name_, errno);
    return -1;
  }
  failure_ = ErrorText(name_, errno);
  return -1;
}

}  // namespace vx
