// The DOS disk as the program sees it, on a Linux file system.
//
// Drive C: is a host directory (the start directory of the program, or a
// temporary directory in tests); "C:\" is that directory and ".." never
// climbs above it. Every other drive is not ready. Names match the host's
// case-insensitively; new files are created as the program spells them.
// Files the program writes go to a temporary file beside the target and are
// renamed over it only by DiskFile::Commit, so a failed write never destroys
// an existing file.
//
// Critical errors (drive not ready, device I/O error) are reported to the
// CriticalErrorSink, as DOS called the critical-error handler; whatever it
// answers, the failing call still returns its failure to its caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vx {

// DOS error codes returned by the disk calls.
namespace DosError {
constexpr int None = 0, FileNotFound = 2, PathNotFound = 3, AccessDenied = 5;
constexpr int NoMoreFiles = 18, NotReady = 21, WriteFault = 29, ReadFault = 30;
}  // namespace DosError

class CriticalErrorSink {
 public:
  virtual ~CriticalErrorSink() = default;
  // drive: 'A' + drive number, or 0 when the device is not a disk. Returns
  // 0 ignore or 2 abort.
  virtual int CriticalError(uint16_t drive, uint16_t info, uint16_t code) = 0;
};

struct FindResult {
  uint8_t Attribute = 0;
  uint16_t Time = 0;  // DOS packed time
  uint16_t Date = 0;  // DOS packed date
  char Name[13] = {};  // 8.3, upper case
};

class DiskFile {
 public:
  virtual ~DiskFile() = default;  // closes; an uncommitted written file leaves no trace
  // Bytes read (0 at the end of the file), or -1 on an error.
  virtual long Read(void* buffer, size_t size) = 0;
  virtual bool Write(const void* buffer, size_t size) = 0;
  // For a created file: flush, sync and rename over the target. For a file
  // opened for reading: close. False when any of it failed.
  virtual bool Commit() = 0;
};

struct FindState;

class Disk {
 public:
  explicit Disk(std::string hostRoot);
  ~Disk();
  void SetCriticalErrorSink(CriticalErrorSink* sink) { sink_ = sink; }

  // "C:\" and the directory below it, as DOS returns it ("C:\" at the root).
  std::string CurrentDirectory() const;

  std::unique_ptr<DiskFile> Open(const std::string& dosPath, int* error = nullptr);
  std::unique_ptr<DiskFile> Create(const std::string& dosPath, int* error = nullptr);
  int GetAttributes(const std::string& dosPath, uint8_t* attribute = nullptr);
  int Delete(const std::string& dosPath);

  // Lists the regular, non-hidden files of the pattern's directory whose
  // names fit 8.3 and match the pattern. Returns 0 or a DosError.
  int FindFirst(const std::string& pattern, uint8_t attributeMask, FindResult* result);
  int FindNext(FindResult* result);

  // The host path a DOS path stands for, or empty when it is outside drive
  // C: or on another drive. Exposed for tests and tools.
  std::string HostPath(const std::string& dosPath) const;

 private:
  std::string root_;
  CriticalErrorSink* sink_ = nullptr;
  std::unique_ptr<FindState> find_;
};

}  // namespace vx
