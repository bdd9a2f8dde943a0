// The DOS disk on a host directory: resolution of DOS paths inside drive C:
// with case-insensitive names, reads, temporary-file-and-rename writes, and
// the directory search.
//
// Every path is resolved one component at a time from an open descriptor of
// the root, and every descriptor along the way is opened with O_NOFOLLOW:
// links are resolved here (and only to targets inside the root), so a link
// that appears between resolving and opening makes the open fail instead of
// leading outside.
#include "platform/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>

#include "platform/host_name.h"
#include "platform/writeback.h"

namespace vx {

namespace {

// Sole owner of one descriptor, with -1 for none. Copying is disabled because a second owner would
// close the same number again, by which time it could belong to another file.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return fd_; }
  // Gives the descriptor up without closing it, for when a DIR or a file object takes it over.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

constexpr int AreaSystem = DiskArea::System, AreaDirectory = DiskArea::Directory,
              AreaData = DiskArea::Data;
// Fail and ignore are the answers the program's handlers give.
constexpr uint16_t AllowedActions = 0x28;
// Characters that no DOS name holds; host names with them are not listed.
constexpr const char* NotInDosNames = " *+=[]:;\",.?/\\<>|";

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 sequence pass through
// unchanged.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperText(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = Upper(c);
  return u;
}

bool EqualNoCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != 0 && i < b.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  // Both names must end together: "AB" against "ABC" leaves the loop at 2 with a character left
  // over and is no match.
  return a[i] == 0 && i == b.size();
}

// A component DOS could name. A leading period is a hidden host name, which
// has no DOS name; '/' would be a host separator.
bool ValidPart(const std::string& p) {
  if (p.empty() || p.size() > NAME_MAX) return false;
  if (p == "." || p == "..") return true;
  if (p[0] == '.') return false;
  for (unsigned char c : p)
    if (c < 0x20 || c == '/' || c == '*' || c == '?') return false;
  return true;
}

// The caller chooses what ENOENT means, since DOS tells a missing file from a missing directory.
// ELOOP, which O_NOFOLLOW gives for a link in place of a file, falls to the default and becomes
// access denied.
int ErrnoToDos(int error, int notFound) {
  switch (error) {
    case ENOENT:
      return notFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return DosError::PathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::TooManyOpenFiles;
    case ENOMEM:
      return DosError::NoMemory;
    default:
      return DosError::AccessDenied;
  }
}

// A separator is added only where the path lacks one, so the root "/" does not yield "//A". An
// empty leaf gives the directory itself: "/data" with the parts A and B becomes "/data/A/B".
std::string Join(const std::string& root, const std::vector<std::string>& parts,
                 const std::string& leaf) {
  std::string path = root;
  for (const std::string& p : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += p;
  }
  if (!leaf.empty()) {
    if (path.empty() || path.back() != '/') path += '/';
    path += leaf;
  }
  return path;
}

// The upper-case DOS name of a host name that fits 8.3, or false.
bool DosNameOf(const char* host, std::string* dos) {
  std::string name = host;
  std::string base = name, extension;
  // The split is at the first period. "A.B.C" therefore has the extension "B.C", which is refused
  // below because NotInDosNames holds the period.
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
    // A host name that ends in its only period is refused, because the DOS name would lose the
    // period and no longer lead back to it.
    if (extension.empty()) return false;
  }
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  for (const std::string* part : {&base, &extension})
    for (unsigned char c : *part)
      if (c < 0x20 || std::strchr(NotInDosNames, c) != nullptr) return false;
  *dos = UpperText(base);
  if (!extension.empty()) {
    *dos += '.';
    *dos += UpperText(extension);
  }
  return true;
}

// The eleven-character template of a search pattern, as DOS builds it: a
// "*" fills the rest of its field with "?", a missing extension is blank.
std::string PatternTemplate(const std::string& pattern) {
  std::string t(11, ' ');
  size_t p = 0, i = 0;
  for (; p < pattern.size() && pattern[p] != '.'; ++p) {
    if (pattern[p] == '*') {
      while (i < 8) t[i++] = '?';
    } else if (i < 8) {
      t[i++] = Upper(pattern[p]);
    }
  }
  if (p < pattern.size()) {
    for (++p, i = 8; p < pattern.size(); ++p) {
      if (pattern[p] == '*') {
        while (i < 11) t[i++] = '?';
      } else if (i < 11) {
        t[i++] = Upper(pattern[p]);
      }
    }
  }
  return t;
}

bool Matches(const std::string& tmpl, const std::string& dosName) {
  std::string form(11, ' ');
  size_t dot = dosName.find('.');
  std::string base = dosName.substr(0, dot);
  form.replace(0, base.size(), base);
  if (dot != std::string::npos) form.replace(8, dosName.size() - dot - 1, dosName.substr(dot + 1));
  for (size_t k = 0; k < 11; ++k)
    if (tmpl[k] != '?' && tmpl[k] != form[k]) return false;
  return true;
}

// 15 March 2024, 13:45:30 packs into the date 44 << 9 | 3 << 5 | 15 = 0x586F and the time 13 << 11
// | 45 << 5 | 15 = 0x6DAF. Odd seconds are rounded down to even ones.
void PackDateTime(time_t when, uint16_t* date, uint16_t* time) {
  struct tm t {};
  // A time before 1980 would make the year field negative, so it is shown as the first day DOS can
  // write, 1 January 1980 at midnight.
  if (localtime_r(&when, &t) == nullptr || t.tm_year + 1900 < 1980) {
    *date = 1 << 5 | 1;
    *time = 0;
    return;
  }
  // The year has seven bits, so 1980 + 127 = 2107 is the last that fits. Later times become its
  // final two-second step, 23:59:58 on 31 December.
  if (t.tm_year + 1900 > 2107) {
    *date = 127 << 9 | 12 << 5 | 31;
    *time = 23 << 11 | 59 << 5 | 29;
    return;
  }
  *date = static_cast<uint16_t>((t.tm_year + 1900 - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
  *time = static_cast<uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
}

// A hidden name that no DOS path can reach, so it is never listed or opened.
std::string TemporaryName() {
  // The name is random, not reserved. CreateForWriting relies on O_EXCL to notice one already in
  // use and asks for another.
  std::random_device random;
  char name[32];
  std::snprintf(name, sizeof name, ".vx%08x.tmp", static_cast<unsigned>(random()));
  return name;
}

}  // namespace

// FindFirst collects the whole listing here and FindNext only moves Next along it. Files created
// or deleted between the calls therefore do not disturb a search under way.
struct FindState {
  std::vector<FindResult> Found;
  size_t Next = 0;
};

// What Locate found, in two forms that differ when the last component is a link. If A.TXT in the
// root links to D/B.TXT, Parent and Leaf are D and B.TXT, while EntryParent is empty and EntryLeaf
// is A.TXT. Reading and writing use the first pair, Delete the second.
struct HostDisk::Location {
  // Missing means that only the last component is absent, which Create accepts. Forbidden is a
  // last component that is a link with no reachable target inside the root; a dangling link counts
  // as that and not as Missing, so Create refuses it.
  enum Kind { Missing, File, Directory, Other, Forbidden };
  std::vector<std::string> Parent;  // real components of the directory holding the entry
  std::string Leaf;  // its host name (as spelled when missing, the pattern for a search)
  std::vector<std::string> EntryParent;  // the entry itself, which may be a link
  std::string EntryLeaf;
  Kind Type = Missing;
  bool ReadOnly = false;
};

// Owns the descriptor it is given but only refers to the disk, which it needs for reporting
// errors.
class HostReadFile : public DiskFile {
 public:
  HostReadFile(const HostDisk& disk, int fd) : disk_(disk), fd_(fd) {}
  long Read(void* buffer, size_t size) override {
    if (fd_.Get() < 0) return -1;
    size_t done = 0;
    // The host may return fewer bytes than asked before the end of the file, so reading goes on
    // until the buffer is full or a read gives 0. An interrupted read is simply repeated.
    while (done < size) {
      ssize_t n = read(fd_.Get(), static_cast<char*>(buffer) + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        if (errno == EIO) disk_.Report('C', false, AreaData, CriticalCode::ReadFault);
        // Bytes already placed in the buffer are not counted: a failure part of the way through is
        // a failure of the whole call.
        return -1;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
  }
  bool Write(const void*, size_t) override { return false; }
  // The first call closes the file and succeeds; a second finds nothing open and returns false, as
  // Read then returns -1.
  bool Commit() override {
    bool open = fd_.Get() >= 0;
    fd_.Reset();
    return open;
  }

 private:
  const HostDisk& disk_;
  UniqueFd fd_;
};

// Takes over both descriptors. The open directory ties the temporary file, the rename and the
// cleanup to the same directory, even if its path is renamed while the file is being written.
class HostWriteFile : public DiskFile {
 public:
  HostWriteFile(const HostDisk& disk, int directory, int fd, std::string temporary,
                std::string target)
      : disk_(disk),
        directory_(directory),
        fd_(fd),
        temporary_(std::move(temporary)),
        target_(std::move(target)) {}
  // Also runs after a successful Commit, where committed_ keeps it from unlinking anything.
  ~HostWriteFile() override { Discard(); }

  long Read(void*, size_t) override { return -1; }

  bool Write(const void* buffer, size_t size) override {
    if (failed_ || fd_.Get() < 0) return false;
    size_t done = 0;
    while (done < size) {
      ssize_t n = write(fd_.Get(), static_cast<const char*>(buffer) + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      // A write that returns 0 counts as a failure too, since repeating it might never make
      // progress.
      if (n <= 0) {
        // Set before the report because the sink may throw. The destructor then still removes the
        // temporary file, and later calls fail at once.
        failed_ = true;
        if (n < 0 && errno == EIO) disk_.Report('C', true, AreaData, CriticalCode::WriteFault);
        return false;
      }
      done += static_cast<size_t>(n);
    }
    writeback_.Written(fd_.Get(), size);
    return true;
  }

  bool Commit() override {
    if (failed_ || fd_.Get() < 0) {
      Discard();
      return false;
    }
    // The contents must be on the disk before the rename, or a crash could leave the target's name
    // on an incomplete file. Release keeps fd_ from closing the number again; if fsync fails,
    // close is skipped and Discard closes the descriptor.
    if (fsync(fd_.Get()) != 0 || close(fd_.Release()) != 0) {
      // Saved first, because the close and unlink inside Discard can overwrite errno.
      int error = errno;
      // The cleanup comes before the report, so it is done even if the sink throws.
      Discard();
      if (error == EIO) disk_.Report('C', true, AreaData, CriticalCode::WriteFault);
      return false;
    }
    // Both names are in one directory, so the host swaps the file in as a single step: the target
    // is either the old file or the new one.
    if (renameat(directory_.Get(), temporary_.c_str(), directory_.Get(), target_.c_str()) != 0) {
      Discard();
      return false;
    }
    committed_ = true;
    // The rename itself reaches the disk with the directory.
    UniqueFd listing(openat(directory_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // directory_ is opened with O_PATH and cannot be synced, hence the second descriptor. The
    // result is not used, because the target has already been replaced and the commit can no
    // longer be undone.
    if (listing.Get() >= 0) fsync(listing.Get());
    return true;
  }

 private:
  // May run more than once: clearing the temporary name keeps a later call from unlinking again,
  // and failed_ turns away further writes and commits.
  void Discard() {
    fd_.Reset();
    failed_ = true;
    if (!committed_ && !temporary_.empty()) unlinkat(directory_.Get(), temporary_.c_str(), 0);
    temporary_.clear();
  }

  const HostDisk& disk_;
  UniqueFd directory_;
  UniqueFd fd_;
  std::string temporary_;
  std::string target_;
  bool failed_ = false;
  bool committed_ = false;
  EarlyWriteback writeback_;
};

HostDisk::HostDisk(std::string hostRoot) : root_(std::move(hostRoot)) {
  // The root is stored with its links resolved because Inside compares it as a prefix with other
  // resolved paths. If it cannot be resolved or opened, rootFd_ stays negative and OpenDirectory
  // answers ENOENT.
  if (char* real = realpath(root_.c_str(), nullptr)) {
    root_ = real;
    std::free(real);
  }
  // An O_PATH descriptor serves only as a starting point for openat, so the root itself need not
  // be readable here.
  rootFd_ = open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

HostDisk::~HostDisk() {
  if (rootFd_ >= 0) close(rootFd_);
}

std::string HostDisk::CurrentDirectory() const {
  return "C:\\";
}

// A write fault in the data area of C: gives the kind 0x28 | 3 << 1 | 1 = 0x2F and the word
// 0x2F02. Drive D: not ready on a read in the system area gives 0x2803.
uint16_t DiskErrorInfo(char drive, bool write, int area) {
  uint16_t kind = static_cast<uint16_t>(AllowedActions | area << 1 | (write ? 1 : 0));
  return static_cast<uint16_t>(kind << 8 | (drive - 'A'));
}

// The handler's answer is dropped, so even Ignore does not turn the failure into a success.
void HostDisk::Report(char drive, bool write, int area, uint16_t code) const {
  if (sink_ == nullptr) return;
  sink_->CriticalError(static_cast<uint16_t>(drive), DiskErrorInfo(drive, write, area), code);
}

// Of the host's errors only EIO is treated as a device fault and reported; the others become plain
// DOS codes. The sink may throw from here, so callers must hold their descriptors in owning
// objects by then.
int HostDisk::HostError(int error, bool write, int area, int notFound) const {
  if (error == EIO) {
    Report('C', write, area, write ? CriticalCode::WriteFault : CriticalCode::ReadFault);
    return write ? DosError::WriteFault : DosError::ReadFault;
  }
  return ErrnoToDos(error, notFound);
}

// Walks from the root without following anything; 0 or an errno.
int HostDisk::OpenDirectory(const std::vector<std::string>& parts, int* fd) const {
  if (rootFd_ < 0) return ENOENT;
  // Opening "." gives a separate descriptor, so the caller can close the result without closing
  // rootFd_, even when parts is empty.
  UniqueFd at(openat(rootFd_, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (at.Get() < 0) return errno;
  for (const std::string& p : parts) {
    int next = openat(at.Get(), p.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return errno;
    // The parent is closed only after the child has been opened from it. The walk thus holds at
    // most two descriptors of its own, however deep the path.
    at.Reset(next);
  }
  *fd = at.Release();
  return 0;
}

// The host name in the directory that matches name case-insensitively: the
// exact spelling if it exists, else the first in byte order. 0 or an errno.
int HostDisk::FindEntry(int directory, const std::string& name, std::string* hostName) const {
  struct stat st;
  // An exact spelling needs one lookup instead of a scan of the directory. Links are not followed,
  // so a dangling link still counts as an existing entry.
  if (fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    *hostName = name;
    return 0;
  }
  if (errno != ENOENT) return errno;
  UniqueFd listing(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing.Get() < 0) return errno;
  DirHandle dir(fdopendir(listing.Get()));
  if (!dir) return errno;
  // The DIR owns the descriptor from here on; without the release it would be closed twice.
  listing.Release();
  bool found = false;
  for (;;) {
    // readdir returns null both at the end and on an error. Clearing errno before each call is
    // what tells the two apart.
    errno = 0;
    dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return errno;
      break;
    }
    if (entry->d_name[0] == '.' || !EqualNoCase(entry->d_name, name)) continue;
    // Keeping the lowest name makes the answer independent of the directory's order: asked for
    // README, a directory holding "readme" and "Readme" always gives "Readme".
    if (!found || std::strcmp(entry->d_name, hostName->c_str()) < 0) *hostName = entry->d_name;
    found = true;
  }
  return found ? 0 : ENOENT;
}

// Whether a host path, all its links resolved, lies inside the root; if so,
// its components below the root.
bool HostDisk::Inside(const std::string& hostPath, std::vector<std::string>* parts) const {
  char* real = realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) return false;
  std::string path = real;
  std::free(real);
  std::string rest;
  // The root "/" already ends in the separator, so it needs a case of its own. For other roots the
  // character after the prefix must be '/', or "/srv/cd" would pass as lying inside "/srv/c".
  if (root_ == "/") {
    rest = path.substr(1);
  } else if (path == root_) {
    rest.clear();
  } else if (path.compare(0, root_.size(), root_) == 0 && path[root_.size()] == '/') {
    rest = path.substr(root_.size() + 1);
  } else {
    return false;
  }
  parts->clear();
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) parts->push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// Returns 0 with the kind of entry in at, or a DOS error. A missing or forbidden last component is
// still 0, so callers must look at Type. With report false nothing reaches the sink.
int HostDisk::Locate(const std::string& dosPath, bool forPattern, Location* at, bool report) const {
  size_t start = 0;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    char drive = Upper(dosPath[0]);
    if (drive < 'A' || drive > 'Z') return DosError::InvalidDrive;
    if (drive != 'C') {
      if (report) Report(drive, false, AreaSystem, CriticalCode::NotReady);
      return DosError::NotReady;
    }
    start = 2;
  }
  // The current directory is the root, so "C:A" and "C:\A" are the same path. Only one leading
  // separator is skipped; a second gives an empty component, which ValidPart refuses.
  if (start < dosPath.size() && dosPath[start] == '\\') ++start;
  std::vector<std::string> tokens;
  for (;;) {
    size_t end = dosPath.find('\\', start);
    if (end == std::string::npos) {
      // The last piece is stored even when empty, so there is always a leaf to take. "C:\A\" gives
      // "A" and "", which names the directory A itself.
      tokens.push_back(dosPath.substr(start));
      break;
    }
    tokens.push_back(dosPath.substr(start, end - start));
    start = end + 1;
  }
  // The host spells the names in UTF-8; a search pattern stays as the
  // program spelled it, for it is matched against the DOS names.
  std::string leaf = forPattern ? tokens.back() : HostNameFromDos(tokens.back());
  tokens.pop_back();
  for (std::string& token : tokens) token = HostNameFromDos(token);

  // A directory that cannot be read while searching it is a read fault the
  // user must see; elsewhere it is a plain DOS error.
  auto fail = [&](int error, int notFound) {
    if (error != EIO && error != ENOENT && error != ENOTDIR && forPattern && report) {
      Report('C', false, AreaDirectory, CriticalCode::ReadFault);
      return ErrnoToDos(error, notFound);
    }
    return report ? HostError(error, false, AreaDirectory, notFound) : ErrnoToDos(error, notFound);
  };

  // The host components reached so far, free of links. Each step opens them anew from the root,
  // because a link can move the position to an entirely different branch.
  std::vector<std::string> real;
  auto step = [&](const std::string& part, bool last, int notFound) -> int {
    // The dot names are handled on the resolved components and not looked up on the host. After a
    // link to D/E, ".." therefore leads to D and not to the directory holding the link.
    if (part == ".") return 0;
    if (part == "..") {
      if (real.empty()) return DosError::PathNotFound;
      real.pop_back();
      return 0;
    }
    int fd = -1;
    if (int e = OpenDirectory(real, &fd)) return fail(e, DosError::PathNotFound);
    UniqueFd dir(fd);
    std::string host;
    if (int e = FindEntry(dir.Get(), part, &host)) {
      // An absent last name is a valid result, since Create needs its parent and spelling. An
      // absent directory on the way is an error.
      if (e == ENOENT && last) {
        at->Type = Location::Missing;
        at->Parent = at->EntryParent = real;
        at->Leaf = at->EntryLeaf = part;
        return 0;
      }
      return fail(e, notFound);
    }
    struct stat st;
    if (fstatat(dir.Get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return fail(errno, notFound);
    std::vector<std::string> entryParent = real;
    if (S_ISLNK(st.st_mode)) {
      std::vector<std::string> target;
      // Resolving the joined path follows a whole chain of links at once. The second stat then
      // describes the target, so type and permissions below are the target's and not the link's.
      if (!Inside(Join(root_, real, host), &target) ||
          fstatat(AT_FDCWD, Join(root_, target, "").c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // A bad link in the middle looks like a missing directory. As the last component it is
        // reported as Forbidden, so that callers can answer access denied instead of not found.
        if (!last) return DosError::PathNotFound;
        at->Type = Location::Forbidden;
        at->Parent = at->EntryParent = real;
        at->Leaf = at->EntryLeaf = host;
        return 0;
      }
      real = target;
    } else {
      real.push_back(host);
    }
    if (!last) return S_ISDIR(st.st_mode) ? 0 : DosError::PathNotFound;
    at->EntryParent = entryParent;
    at->EntryLeaf = host;
    at->Type = S_ISREG(st.st_mode)   ? Location::File
               : S_ISDIR(st.st_mode) ? Location::Directory
                                     : Location::Other;
    // This is the owner's write bit alone, not a test of whether this process may write. The
    // attribute therefore stays the same even for a user whom the host would let write anyway.
    at->ReadOnly = (st.st_mode & S_IWUSR) == 0;
    return 0;
  };

  for (const std::string& part : tokens) {
    if (!ValidPart(part)) return DosError::PathNotFound;
    if (int e = step(part, false, DosError::PathNotFound)) return e;
  }
  if (forPattern || leaf.empty()) {
    // The directory itself, or the pattern searched in it.
    at->Parent = real;
    // The pattern is handed back unchecked and unconverted: ValidPart would refuse its wildcards,
    // and PatternTemplate expects the program's own spelling.
    at->Leaf = forPattern ? leaf : "";
    at->Type = Location::Directory;
    return 0;
  }
  if (!ValidPart(leaf)) return DosError::FileNotFound;
  bool dots = leaf == "." || leaf == "..";
  if (int e = step(leaf, true, DosError::FileNotFound)) return e;
  // For "." and ".." the step returns before filling in at, which leaves Type at Missing. Without
  // this line an existing directory would be reported as absent.
  if (dots) at->Type = Location::Directory;
  if (at->Type == Location::Missing || at->Type == Location::Forbidden) return 0;
  // real now ends with the entry's real name, or is empty for the root.
  at->Leaf = real.empty() ? "" : real.back();
  // Removing the entry's own name leaves its parent. At the root there is nothing to remove, and
  // both the parent and the leaf are empty.
  if (!real.empty()) real.pop_back();
  at->Parent = real;
  if (dots) {
    at->EntryParent = at->Parent;
    at->EntryLeaf = at->Leaf;
  }
  return 0;
}

OpenedFile HostDisk::Open(const std::string& dosPath) {
  int e = 0;
  std::unique_ptr<DiskFile> file = OpenForReading(dosPath, e);
  return {std::move(file), DiskStatus(e)};
}

OpenedFile HostDisk::Create(const std::string& dosPath) {
  int e = 0;
  std::unique_ptr<DiskFile> file = CreateForWriting(dosPath, e);
  return {std::move(file), DiskStatus(e)};
}

std::unique_ptr<DiskFile> HostDisk::OpenForReading(const std::string& dosPath, int& e) {
  Location at;
  e = Locate(dosPath, false, &at, true);
  // Tested before the general check, so that an absent file gives not found, while a directory, a
  // device or a forbidden link gives access denied.
  if (e == 0 && at.Type == Location::Missing) e = DosError::FileNotFound;
  if (e == 0 && at.Type != Location::File) e = DosError::AccessDenied;
  if (e != 0) return nullptr;
  int fd = -1;
  if (int h = OpenDirectory(at.Parent, &fd)) {
    e = HostError(h, false, AreaData, DosError::PathNotFound);
    return nullptr;
  }
  UniqueFd dir(fd);
  // The entry may have changed since Locate looked at it. O_NONBLOCK keeps a pipe put in its place
  // from blocking the open, and O_NOCTTY keeps a terminal from becoming the controlling one.
  UniqueFd file(openat(dir.Get(), at.Leaf.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    e = HostError(errno, false, AreaData, DosError::FileNotFound);
    return nullptr;
  }
  struct stat st;
  // The check is made on the open descriptor and not on the name, so it holds for the very file
  // that will be read.
  if (fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    e = DosError::AccessDenied;
    return nullptr;
  }
  return std::make_unique<HostReadFile>(*this, file.Release());
}

std::unique_ptr<DiskFile> HostDisk::CreateForWriting(const std::string& dosPath, int& e) {
  Location at;
  e = Locate(dosPath, false, &at, true);
  // Locate does not fail for a file that is merely absent, so this code comes mainly from a name
  // that cannot be created. For a new file the answer is path not found.
  if (e == DosError::FileNotFound) e = DosError::PathNotFound;
  if (e == 0 && at.Type == Location::File && at.ReadOnly) e = DosError::AccessDenied;
  if (e == 0 && at.Type != Location::File && at.Type != Location::Missing)
    e = DosError::AccessDenied;
  if (e != 0) return nullptr;
  int fd = -1;
  if (int h = OpenDirectory(at.Parent, &fd)) {
    e = HostError(h, true, AreaData, DosError::PathNotFound);
    return nullptr;
  }
  UniqueFd dir(fd);
  struct stat old {};
  // If the old file has gone since Locate, there is nothing to copy from and the new file keeps
  // the default permissions.
  bool replacing = at.Type == Location::File &&
                   fstatat(dir.Get(), at.Leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  std::string temporary;
  UniqueFd file;
  // Only a name already in use is worth another attempt; other errors end the loop at once. The
  // limit keeps the search for a free name finite.
  for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
    temporary = TemporaryName();
    file.Reset(openat(dir.Get(), temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.Get() < 0 && errno != EEXIST) {
      e = HostError(errno, true, AreaData, DosError::PathNotFound);
      return nullptr;
    }
  }
  if (file.Get() < 0) {
    e = DosError::AccessDenied;
    return nullptr;
  }
  if (replacing) {
    // The new file takes the place of the old one, so it keeps its owner and
    // permissions where the host lets it.
    int owner = fchown(file.Get(), old.st_uid, old.st_gid);  // only root may give it away
    (void)owner;
    // Comes after fchown because a change of owner can clear the set-user-ID and set-group-ID
    // bits.
    fchmod(file.Get(), old.st_mode & 07777);
  }
  // The leaf is the resolved one. Writing to a link replaces the file it points to, in that file's
  // directory, and leaves the link as it is.
  return std::make_unique<HostWriteFile>(*this, dir.Release(), file.Release(), temporary, at.Leaf);
}

int HostDisk::GetAttributes(const std::string& dosPath, uint8_t* attribute) {
  Location at;
  if (int e = Locate(dosPath, false, &at, true)) return e;
  uint8_t a = at.ReadOnly ? DosAttribute::ReadOnly : 0;
  switch (at.Type) {
    case Location::Missing:
      return DosError::FileNotFound;
    case Location::Forbidden:
      return DosError::AccessDenied;
    case Location::File:
      a |= DosAttribute::Archive;
      break;
    case Location::Directory:
      a |= DosAttribute::Directory;
      break;
    case Location::Other:
      a |= DosAttribute::System;
      break;
  }
  // A null pointer is allowed for callers that only ask whether the entry exists.
  if (attribute) *attribute = a;
  return 0;
}

int HostDisk::Delete(const std::string& dosPath) {
  Location at;
  if (int e = Locate(dosPath, false, &at, true)) return e;
  if (at.Type == Location::Missing) return DosError::FileNotFound;
  // The host lets a file be unlinked if its directory is writable, whatever the file's own mode.
  // This test is what protects read-only files.
  if (at.Type != Location::File || at.ReadOnly) return DosError::AccessDenied;
  int fd = -1;
  if (int h = OpenDirectory(at.EntryParent, &fd))
    return HostError(h, true, AreaData, DosError::PathNotFound);
  UniqueFd dir(fd);
  // A link is removed itself; its target may have other names.
  if (unlinkat(dir.Get(), at.EntryLeaf.c_str(), 0) != 0)
    return HostError(errno, true, AreaData, DosError::FileNotFound);
  return 0;
}

int HostDisk::FindFirst(const std::string& pattern, uint8_t attributeMask, FindResult* result) {
  // The previous search ends even if this one fails, so a FindNext after the failure answers
  // NoMoreFiles instead of continuing the old listing.
  find_.reset();
  Location at;
  if (int e = Locate(pattern, true, &at, true)) return e;
  auto unreadable = [&](int error) {
    // HostError reports EIO itself, so returning here keeps the sink from being called twice.
    // Other errors are reported below, although HostError would pass them over.
    if (error == EIO) return HostError(error, false, AreaDirectory, DosError::PathNotFound);
    Report('C', false, AreaDirectory, CriticalCode::ReadFault);
    return ErrnoToDos(error, DosError::PathNotFound);
  };
  int fd = -1;
  if (int h = OpenDirectory(at.Parent, &fd)) return unreadable(h);
  UniqueFd dir(fd);
  // Listing needs a descriptor open for reading, which the O_PATH one is not. The first stays in
  // use for the stat calls below.
  UniqueFd listing(openat(dir.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing.Get() < 0) return unreadable(errno);
  DirHandle handle(fdopendir(listing.Get()));
  if (!handle) return unreadable(errno);
  listing.Release();

  std::string tmpl = PatternTemplate(at.Leaf);
  auto state = std::make_unique<FindState>();
  std::map<std::string, size_t> seen;  // DOS name -> its place in Found
  std::vector<std::string> hostNames;
  for (;;) {
    errno = 0;
    dirent* entry = readdir(handle.get());
    if (entry == nullptr) {
      if (errno != 0) return unreadable(errno);
      break;
    }
    std::string spelled, dosName;
    // The leading period excludes ".", ".." and the temporary files of writes in progress. The
    // rest run in order: the name in the program's code page, then its 8.3 form, then the pattern.
    if (entry->d_name[0] == '.' || !DosNameFromHost(entry->d_name, &spelled) ||
        !DosNameOf(spelled.c_str(), &dosName) || !Matches(tmpl, dosName))
      continue;
    struct stat st;
    // An entry deleted since it was read from the directory is left out and does not end the
    // search.
    if (fstatat(dir.Get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A link is listed with the type, permissions and time of its target. One that leads outside
    // the root or nowhere is left out.
    if (S_ISLNK(st.st_mode)) {
      std::vector<std::string> target;
      if (!Inside(Join(root_, at.Parent, entry->d_name), &target) ||
          stat(Join(root_, target, "").c_str(), &st) != 0)
        continue;
    }
    FindResult found;
    if (S_ISREG(st.st_mode)) {
      found.Attribute = DosAttribute::Archive;
    } else if (S_ISDIR(st.st_mode) && (attributeMask & DosAttribute::Directory)) {
      found.Attribute = DosAttribute::Directory;
    } else {
      continue;
    }
    if ((st.st_mode & S_IWUSR) == 0) found.Attribute |= DosAttribute::ReadOnly;
    PackDateTime(st.st_mtime, &found.Date, &found.Time);
    // DosNameOf allows at most 8 + 1 + 3 = 12 characters, so the name and its terminator fit the
    // 13 bytes.
    std::memcpy(found.Name, dosName.c_str(), dosName.size() + 1);
    // Host names that differ only in case are one DOS file: the one that
    // opening the name would reach.
    auto [place, fresh] = seen.emplace(dosName, state->Found.size());
    if (fresh) {
      state->Found.push_back(found);
      hostNames.push_back(entry->d_name);
    } else {
      const std::string& kept = hostNames[place->second];
      std::string asked = HostNameFromDos(dosName);
      // The rule must agree with FindEntry. For the DOS name README, a host file "README" wins and
      // is never displaced; between "readme" and "Readme" the lower in byte order, "Readme", is
      // kept, whichever was read first.
      bool better = kept != asked && (entry->d_name == asked || entry->d_name < kept);
      if (better) {
        state->Found[place->second] = found;
        hostNames[place->second] = entry->d_name;
      }
    }
  }
  if (state->Found.empty()) return DosError::NoMoreFiles;
  // The host's directory order is a hash order; in name order the sorted
  // listings built from the search take one comparison per entry.
  std::sort(state->Found.begin(), state->Found.end(), [](const FindResult& a, const FindResult& b) {
    return std::strcmp(a.Name, b.Name) < 0;
  });
  find_ = std::move(state);
  // The first result is taken by the same path as later ones, so Next is already past it when the
  // caller asks again.
  return FindNext(result);
}

int HostDisk::FindNext(FindResult* result) {
  // The listing is freed once it has run out, and further calls keep giving the same answer. A
  // call with no search under way ends here as well.
  if (!find_ || find_->Next >= find_->Found.size()) {
    find_.reset();
    return DosError::NoMoreFiles;
  }
  *result = find_->Found[find_->Next++];
  return 0;
}

}  // namespace vx
