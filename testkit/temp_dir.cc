// The temporary directory of tests.
#include "testkit/temp_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vx {

namespace {

// Removes a tree, first giving back the permissions a test may have taken
// away, without following links.
void RemoveTree(const std::string& path) {
  struct stat st;
  // lstat looks at the name itself, so a symbolic link falls to unlink below and its target is
  // left alone. A name that is already gone is passed over.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    // Comes before opendir: a directory its owner may not read cannot be listed, and one without
    // write permission would keep its entries.
    chmod(path.c_str(), 0700);
    if (DIR* dir = opendir(path.c_str())) {
      // The names are gathered and the handle closed before going down, so a deep tree holds one
      // directory open at a time and nothing is removed while readdir is still walking.
      std::vector<std::string> names;
      while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
      for (const std::string& name : names) RemoveTree(path + "/" + name);
    }
    // rmdir takes only an empty directory, so it follows the removal of the entries.
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantrex-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable buffer that ends in a zero byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  path_ = name.data();
}

TempDir::~TempDir() {
  RemoveTree(path_);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(At(relative), std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing here brings out a failed write that would otherwise pass unnoticed in the destructor;
  // a file that could not be opened is caught by the same test.
  if (!out.flush()) throw std::runtime_error("cannot write " + At(relative));
}

void TempDir::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  Write(relative, bytes.data(), bytes.size());
}

void TempDir::Write(const std::string& relative, const uint8_t* bytes, size_t size) const {
  Write(relative, std::string(reinterpret_cast<const char*>(bytes), size));
}

std::vector<uint8_t> TempDir::ReadBytes(const std::string& relative) const {
  std::string bytes = Read(relative);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(At(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return in ? text.str() : "";
}

bool TempDir::Exists(const std::string& relative) const {
  struct stat st;
  return lstat(At(relative).c_str(), &st) == 0;
}

void TempDir::MakeDirectory(const std::string& relative) const {
  // A name that already exists is accepted, so a repeated call does no harm. Parent directories
  // are not made.
  if (mkdir(At(relative).c_str(), 0755) != 0 && !Exists(relative))
    throw std::runtime_error("cannot make " + At(relative));
}

std::vector<std::string> TempDir::List(const std::string& relative) const {
  std::vector<std::string> names;
  if (DIR* dir = opendir(relative.empty() ? path_.c_str() : At(relative).c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  // readdir promises no order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vx
