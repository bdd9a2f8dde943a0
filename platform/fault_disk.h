// For tests: a Disk that passes every call to another Disk and injects the
// faults a real disk has, each as the host disk would show it, so a test
// can make a save, a load or a listing fail without any trick on the host
// (file size limits, small file systems, permissions that root ignores).
//
// - FailWrite(n): the n-th write from now to a created file fails, as on a
//   full disk: Write returns false, no critical error, the file stays
//   failed and its Commit replaces nothing.
// - FailRead(n): the n-th read from now fails with a device I/O error: the
//   read-fault critical error, then -1; the file stays failed.
// - MakeUnreadable(directory): searching the directory or anything below
//   it is a read-fault critical error and AccessDenied; every other call on
//   a path below it gives AccessDenied, as for a folder whose permissions
//   keep the program out.
// - MakeNotReady(drive): every call on a path of that drive raises the
//   not-ready critical error and gives NotReady.
// - FailCommit(): the next commit of a created file fails at the rename
//   over the target: false, nothing replaced, no trace left.
//
// Faults stay armed until they have fired (writes, reads, commit) or until
// Clear (directories, drives).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace vx {

class FaultDisk : public Disk {
 public:
  explicit FaultDisk(Disk& inner) : inner_(inner) {}
  FaultDisk(const FaultDisk&) = delete;
  FaultDisk& operator=(const FaultDisk&) = delete;

  void FailWrite(int n = 1) { writesLeft_ = n; }
  void FailRead(int n = 1) { readsLeft_ = n; }
  void MakeUnreadable(const std::string& dosDirectory);
  void MakeNotReady(char drive);
  void FailCommit() { failCommit_ = true; }
  void Clear();

  void SetCriticalErrorSink(CriticalErrorSink* sink) override;
  std::string CurrentDirectory() const override { return inner_.CurrentDirectory(); }
  OpenedFile Open(const std::string& dosPath) override;
  OpenedFile Create(const std::string& dosPath) override;
  int GetAttributes(const std::string& dosPath, uint8_t* attribute = nullptr) override;
  int Delete(const std::string& dosPath) override;
  int FindFirst(const std::string& pattern, uint8_t attributeMask, FindResult* result) override;
  int FindNext(FindResult* result) override;

 private:
  class File;
  // The fault a path meets before the inner disk sees it, or 0.
  int Check(const std::string& dosPath, bool search);
  // Counts a write or read down; true when this one is to fail.
  static bool Fires(int& left);
  void Report(char drive, bool write, int area, uint16_t code) const;

  Disk& inner_;
  CriticalErrorSink* sink_ = nullptr;
  int writesLeft_ = 0, readsLeft_ = 0;
  bool failCommit_ = false;
  bool searching_ = false;                        // the last FindFirst reached the inner disk
  std::string notReady_;                          // drive letters, upper case
  std::vector<std::vector<std::string>> locked_;  // drive letter, then the components
};

}  // namespace vx
