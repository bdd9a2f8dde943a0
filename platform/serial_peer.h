// The far end of a serial line, for the logger simulator: a serial device
// opened raw at a given speed, or a pseudo-terminal the peer makes itself
// and publishes as a symbolic link to its slave, which the program then
// opens as its COM port (VANTREX_COM1=PATH).
//
// The peer keeps the slave of its own pseudo-terminal open, so the line
// exists before the program opens it and survives the program closing it;
// the slave starts raw, so nothing sent early is echoed or translated.
// HangUp closes the line: the program's side of a pseudo-terminal then sees
// a hang-up, a real line loses DTR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/status.h"

namespace vx {

class PeerLine;
// The line, or why it cannot be had.
using OpenedPeer = Result<std::unique_ptr<PeerLine>>;

class PeerLine {
 public:
  static OpenedPeer OpenDevice(const std::string& path, uint32_t speed);
  // Replaces an existing symbolic link at linkPath, never another file.
  static OpenedPeer CreatePty(const std::string& linkPath);

  ~PeerLine();  // hangs up; removes the link
  PeerLine(const PeerLine&) = delete;
  PeerLine& operator=(const PeerLine&) = delete;

  // All the bytes, or false when the line failed.
  bool Write(const uint8_t* data, size_t size);
  // Waits until the monotonic time deadline (MonotonicNanoseconds) for
  // bytes, then takes what has arrived, up to size. Returns the count (0
  // when the time ran out), or -1 when the line failed or hung up.
  long Read(uint8_t* buffer, size_t size, int64_t deadline);
  void HangUp();
  // From now on SIGINT, SIGTERM and SIGHUP end a Read with -1 and Stopped()
  // set, instead of ending the process, so the peer can say what it saw and
  // remove its link. For a single-threaded peer process only.
  void StopOnSignals();
  bool Stopped() const { return stopped_; }

  // The device, or the slave of the pseudo-terminal.
  const std::string& Name() const { return name_; }
  const std::string& Failure() const { return failure_; }

 private:
  PeerLine() = default;

  int fd_ = -1;
  int slave_ = -1;    // a pseudo-terminal's own slave
  int signals_ = -1;  // signalfd of the stopping signals
  bool stopped_ = false;
  bool modemLines_ = false;
  std::string name_;
  std::string link_;
  std::string failure_;
};

int64_t MonotonicNanoseconds();

}  // namespace vx
