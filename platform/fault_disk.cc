// The fault-injecting disk for tests; see fault_disk.h.
#include "platform/fault_disk.h"

#include <algorithm>
#include <utility>

namespace vx {

namespace {

// Stands between a caller and another disk and makes chosen calls fail. Faults of drives and
// directories are decided before the inner disk is called, by splitting the path into upper-case
// components and comparing them with what is armed. Faults of reads, writes and commits are kept
// in the FaultDisk and used up by the wrapper that Open and Create put around the inner file, so
// one countdown runs across several files. Such a wrapper refers to its FaultDisk and must not
// outlive it.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The drive letter and the upper-case components of a DOS directory path,
// relative paths taken from the current directory ("C:\SUB").
std::vector<std::string> Components(const std::string& dosDirectory, const std::string& current) {
  std::string path = dosDirectory;
  char drive = Upper(current.empty() ? 'C' : current[0]);
  bool sameDrive = true;
  if (path.size() >= 2 && path[1] == ':') {
    sameDrive = Upper(path[0]) == drive;
    drive = Upper(path[0]);
    path.erase(0, 2);
  }
  // The drive always comes first and is never removed, so callers may read parts[0][0] without a
  // check.
  std::vector<std::string> parts{std::string(1, drive)};
  std::string relative = path;
  if (!path.empty() && path[0] == '\\') {
    relative.erase(0, 1);
  } else if (sameDrive && current.size() > 3) {
    // "C:\" is three characters long, so only a longer current directory adds anything: "C:\SUB"
    // and "A.LBN" give "SUB\A.LBN".
    relative = current.substr(3) + (path.empty() ? "" : "\\" + path);
  }
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = std::min(relative.find('\\', start), relative.size());
    std::string part = relative.substr(start, end - start);
    std::transform(part.begin(), part.end(), part.begin(), Upper);
    if (part == "..") {
      // At the root ".." has no effect here; the inner disk still gets the path as written and
      // judges it itself.
      if (parts.size() > 1) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

// The directory part of a path and its last component.
std::pair<std::string, std::string> SplitLeaf(const std::string& dosPath) {
  // The backslash stays with the directory, so "\X" gives "\", the root, and not an empty string,
  // which would mean the current directory.
  size_t slash = dosPath.rfind('\\');
  if (slash != std::string::npos) return {dosPath.substr(0, slash + 1), dosPath.substr(slash + 1)};
  if (dosPath.size() >= 2 && dosPath[1] == ':') return {dosPath.substr(0, 2), dosPath.substr(2)};
  return {"", dosPath};
}

// A directory counts as below itself. Whole components are compared, so "C:\LOCKED2" is not below
// "C:\LOCKED".
bool Below(const std::vector<std::string>& path, const std::vector<std::string>& directory) {
  return path.size() >= directory.size() &&
         std::equal(directory.begin(), directory.end(), path.begin());
}

}  // namespace

class FaultDisk::File : public DiskFile {
 public:
  File(FaultDisk& disk, std::unique_ptr<DiskFile> inner, char drive, bool created)
      : disk_(disk), inner_(std::move(inner)), drive_(drive), created_(created) {}

  long Read(void* buffer, size_t size) override {
    if (failed_ || !inner_) return -1;
    // Only files from Open count down, so reading from a created file does not use up an armed
    // fault.
    if (!created_ && Fires(disk_.readsLeft_)) {
      failed_ = true;
      disk_.Report(drive_, false, DiskArea::Data, CriticalCode::ReadFault);
      return -1;
    }
    return inner_->Read(buffer, size);
  }

  bool Write(const void* buffer, size_t size) override {
    if (failed_ || !inner_) return false;
    // A write that is made to fail never reaches the inner file.
    if (created_ && Fires(disk_.writesLeft_)) failed_ = true;
    if (!failed_ && !inner_->Write(buffer, size)) failed_ = true;
    return !failed_;
  }

  bool Commit() override {
    if (!inner_) return false;
    // The flag is taken only when a created file has not failed already; otherwise FailCommit
    // stays armed for the next one.
    bool refused = failed_ || (created_ && std::exchange(disk_.failCommit_, false));
    if (refused) {
      inner_.reset();  // an uncommitted file leaves no trace
      return false;
    }
    return inner_->Commit();
  }

 private:
  FaultDisk& disk_;
  std::unique_ptr<DiskFile> inner_;
  char drive_;
  bool created_;
  bool failed_ = false;
};

void FaultDisk::MakeUnreadable(const std::string& dosDirectory) {
  locked_.push_back(Components(dosDirectory, inner_.CurrentDirectory()));
}

void FaultDisk::MakeNotReady(char drive) {
  notReady_ += Upper(drive);
}

void FaultDisk::Clear() {
  writesLeft_ = readsLeft_ = 0;
  failCommit_ = false;
  notReady_.clear();
  locked_.clear();
}

void FaultDisk::SetCriticalErrorSink(CriticalErrorSink* sink) {
  sink_ = sink;
  inner_.SetCriticalErrorSink(sink);
}

bool FaultDisk::Fires(int& left) {
  // Zero means unarmed. With 2, the first call leaves 1 and passes, the second reaches 0 and
  // fails, and later ones pass.
  return left > 0 && --left == 0;
}

void FaultDisk::Report(char drive, bool write, int area, uint16_t code) const {
  if (sink_ != nullptr)
    sink_->CriticalError(static_cast<uint16_t>(drive), DiskErrorInfo(drive, write, area), code);
}

int FaultDisk::Check(const std::string& dosPath, bool search) {
  auto [directory, leaf] = SplitLeaf(dosPath);
  // For a search this is the directory searched, otherwise the one that holds the entry.
  // "C:\LOCKED" gives just the drive and passes, while "C:\LOCKED\A.LBN" gives LOCKED and is
  // denied.
  std::vector<std::string> parts = Components(directory, inner_.CurrentDirectory());
  char drive = parts[0][0];
  if (notReady_.find(drive) != std::string::npos) {
    Report(drive, false, DiskArea::System, CriticalCode::NotReady);
    return DosError::NotReady;
  }
  // A path ending in "\" names the directory itself, which its parent holds.
  if (!search && leaf.empty() && parts.size() > 1) parts.pop_back();
  for (const std::vector<std::string>& locked : locked_) {
    if (!Below(parts, locked)) continue;
    if (search) Report(drive, false, DiskArea::Directory, CriticalCode::ReadFault);
    return DosError::AccessDenied;
  }
  return 0;
}

OpenedFile FaultDisk::Open(const std::string& dosPath) {
  if (int e = Check(dosPath, false)) return {nullptr, DiskStatus(e)};
  OpenedFile opened = inner_.Open(dosPath);
  if (!opened.Value) return opened;
  // The drive is taken from the components, so a path without a letter gets the current drive.
  return {std::make_unique<File>(*this, std::move(opened.Value),
                                 Components(dosPath, inner_.CurrentDirectory())[0][0], false),
          Status::Done()};
}

OpenedFile FaultDisk::Create(const std::string& dosPath) {
  if (int e = Check(dosPath, false)) return {nullptr, DiskStatus(e)};
  OpenedFile created = inner_.Create(dosPath);
  if (!created.Value) return created;
  return {std::make_unique<File>(*this, std::move(created.Value),
                                 Components(dosPath, inner_.CurrentDirectory())[0][0], true),
          Status::Done()};
}

int FaultDisk::GetAttributes(const std::string& dosPath, uint8_t* attribute) {
  if (int e = Check(dosPath, false)) return e;
  return inner_.GetAttributes(dosPath, attribute);
}

int FaultDisk::Delete(const std::string& dosPath) {
  if (int e = Check(dosPath, false)) return e;
  return inner_.Delete(dosPath);
}

int FaultDisk::FindFirst(const std::string& pattern, uint8_t attributeMask, FindResult* result) {
  // Cleared before the check, so that a refused search also ends the earlier one, which the inner
  // disk may still hold.
  searching_ = false;
  if (int e = Check(pattern, true)) return e;
  searching_ = true;
  return inner_.FindFirst(pattern, attributeMask, result);
}

int FaultDisk::FindNext(FindResult* result) {
  return searching_ ? inner_.FindNext(result) : DosError::NoMoreFiles;
}

}  // namespace vx
