// The DOS disk as the program sees it: the Disk interface, and HostDisk,
// which puts it on a Linux file system.
//
// A Disk takes DOS paths (with a drive letter, or relative to the current
// directory "C:\") and answers with the DOS error codes below (as the
// DosError of a failed Status where a call makes a file). Open gives a
// regular file to read. Create gives a file to write whose bytes replace the
// target only at DiskFile::Commit, so a failed or abandoned write never
// destroys an existing file and leaves nothing beside it. GetAttributes and
// Delete act on one entry; a read-only file cannot be replaced or deleted.
// FindFirst and FindNext list a directory in name order. A drive that is not
// ready answers NotReady. Critical errors (drive not ready, device I/O
// error, a directory that cannot be read while searching it) are reported
// to the CriticalErrorSink, as DOS called the critical-error handler;
// whatever it answers, the failing call still returns its failure to its
// caller. The sink may throw (the program's abort and end signals); every
// call is safe against that. Preconditions: one thread uses a Disk and its
// files; a file does not outlive its Disk; FindNext follows a FindFirst.
//
// HostDisk: drive C: is a host directory (the start directory of the program, or a
// temporary directory in tests); "C:\" is that directory and its current
// directory is always its root. ".." never climbs above it (a path that
// tries gives "path not found"), and a symbolic link is followed only when
// its target lies inside it. Every other drive is not ready. Names match the
// host's case-insensitively (ASCII letters); when two host names differ only
// in case, the one spelled exactly as asked wins, else the first in byte
// order. Host names starting with a period are hidden and never reached.
// The program's names are code page 437 and the host's UTF-8 (host_name.h):
// a host name that code page 437 cannot spell is not listed.
//
// Files the program writes go to a temporary file beside the target and are
// renamed over it only by DiskFile::Commit, so a failed write never destroys
// an existing file. A new file gets the name as the program spells it; an
// existing file whose name differs only in case is replaced under its own
// host name. Files without write permission are read-only: they cannot be
// replaced or deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"

namespace vx {

// DOS error codes returned by the disk calls.
namespace DosError {
constexpr int None = 0, FileNotFound = 2, PathNotFound = 3, TooManyOpenFiles = 4;
constexpr int AccessDenied = 5, NoMemory = 8, InvalidDrive = 15, NoMoreFiles = 18;
constexpr int NotReady = 21, WriteFault = 29, ReadFault = 30;
}  // namespace DosError

// A disk call's code as a Status: done for None, else a failure with the
// code and no text of its own (the screens word the codes).
inline Status DiskStatus(int dosError) {
  return dosError == DosError::None ? Status::Done() : Status::Failure(std::string(), dosError);
}

// The device error codes of a critical error.
namespace CriticalCode {
constexpr uint16_t NotReady = 0x02, WriteFault = 0x0A, ReadFault = 0x0B;
}  // namespace CriticalCode

namespace DosAttribute {
constexpr uint8_t ReadOnly = 0x01, Hidden = 0x02, System = 0x04, Directory = 0x10;
constexpr uint8_t Archive = 0x20;
}  // namespace DosAttribute

// A critical-error handler's answer, as DOS numbered them.
namespace CriticalAnswer {
constexpr int Ignore = 0, Fail = 2;
}  // namespace CriticalAnswer

class CriticalErrorSink {
 public:
  virtual ~CriticalErrorSink() = default;
  // drive: 'A' + drive number, or 0 when the device is not a disk. info:
  // the error-kind byte (bit 0 write, bits 1-2 area, bits 3-5 the actions
  // allowed) times 256 plus the drive number. Returns a CriticalAnswer.
  virtual int CriticalError(uint16_t drive, uint16_t info, uint16_t code) = 0;
};

struct FindResult {
  uint8_t Attribute = 0;
  uint16_t Time = 0;   // DOS packed time: hours 15-11, minutes 10-5, seconds / 2 4-0
  uint16_t Date = 0;   // DOS packed date: years since 1980 15-9, month 8-5, day 4-0
  char Name[13] = {};  // 8.3, upper case
};

// An open file of a Disk; it must not outlive the Disk.
class DiskFile {
 public:
  virtual ~DiskFile() = default;  // closes; an uncommitted written file leaves no trace
  // Bytes read (fewer than asked only at the end of the file, 0 there), or
  // -1 on an error.
  virtual long Read(void* buffer, size_t size) = 0;
  // False when not every byte was written; a file stays failed after that.
  virtual bool Write(const void* buffer, size_t size) = 0;
  // For a created file: sync and rename over the target. For a file opened
  // for reading: close. False when any of it failed (nothing then replaced).
  virtual bool Commit() = 0;
};

// A file opened or created, or the DOS code of why not.
using OpenedFile = Result<std::unique_ptr<DiskFile>>;

// Where a disk's critical error happened (the area bits of the error-kind
// byte), and the error information word DOS passes with it: the kind byte,
// with the actions the program's handlers allow, times 256 plus the drive
// number.
namespace DiskArea {
constexpr int System = 0, Directory = 2, Data = 3;
}  // namespace DiskArea
uint16_t DiskErrorInfo(char drive, bool write, int area);

class Disk {
 public:
  virtual ~Disk() = default;
  virtual void SetCriticalErrorSink(CriticalErrorSink* sink) = 0;

  // "C:\" and the directory below it, as DOS returns it ("C:\" at the root).
  virtual std::string CurrentDirectory() const = 0;

  // Opens an existing regular file for reading.
  virtual OpenedFile Open(const std::string& dosPath) = 0;
  // Starts writing a file; nothing on the disk changes before Commit.
  virtual OpenedFile Create(const std::string& dosPath) = 0;
  // 0 and the DOS attribute byte when the file or directory exists.
  virtual int GetAttributes(const std::string& dosPath, uint8_t* attribute = nullptr) = 0;
  virtual int Delete(const std::string& dosPath) = 0;

  // Lists the regular, non-hidden files of the pattern's directory whose
  // names fit 8.3 and match the pattern, as DOS matches it: "*" fills the
  // rest of the name or the extension with "?", so "*.*" is every file and
  // "*" only the files without an extension. The attribute Directory in the
  // mask adds the subdirectories. The names come in byte order. Returns 0,
  // NoMoreFiles when nothing (more) matches, or another DosError. FindNext
  // continues the last FindFirst.
  virtual int FindFirst(const std::string& pattern, uint8_t attributeMask, FindResult* result) = 0;
  virtual int FindNext(FindResult* result) = 0;
};

struct FindState;
class HostWriteFile;
class HostReadFile;

class HostDisk : public Disk {
 public:
  explicit HostDisk(std::string hostRoot);
  ~HostDisk() override;
  HostDisk(const HostDisk&) = delete;
  HostDisk& operator=(const HostDisk&) = delete;
  void SetCriticalErrorSink(CriticalErrorSink* sink) override { sink_ = sink; }

  std::string CurrentDirectory() const override;
  OpenedFile Open(const std::string& dosPath) override;
  OpenedFile Create(const std::string& dosPath) override;
  int GetAttributes(const std::string& dosPath, uint8_t* attribute = nullptr) override;
  int Delete(const std::string& dosPath) override;
  int FindFirst(const std::string& pattern, uint8_t attributeMask, FindResult* result) override;
  int FindNext(FindResult* result) override;

 private:
  std::unique_ptr<DiskFile> OpenForReading(const std::string& dosPath, int& e);
  std::unique_ptr<DiskFile> CreateForWriting(const std::string& dosPath, int& e);
  friend class HostWriteFile;
  friend class HostReadFile;
  struct Location;
  int Locate(const std::string& dosPath, bool forPattern, Location* at, bool report) const;
  int FindEntry(int directory, const std::string& name, std::string* hostName) const;
  int OpenDirectory(const std::vector<std::string>& parts, int* fd) const;
  bool Inside(const std::string& hostPath, std::vector<std::string>* parts) const;
  int HostError(int error, bool write, int area, int notFound) const;
  void Report(char drive, bool write, int area, uint16_t code) const;

  std::string root_;
  int rootFd_ = -1;
  CriticalErrorSink* sink_ = nullptr;
  std::unique_ptr<FindState> find_;
};

}  // namespace vx
