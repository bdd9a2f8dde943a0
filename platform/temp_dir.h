// A temporary host directory for tests, removed with everything in it when
// it goes out of scope. A Disk made on Path() has it as drive C:.
#pragma once

#include <string>
#include <vector>

namespace vx {

class TempDir {
 public:
  TempDir();  // under $TMPDIR, else /tmp
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // The host path of a name relative to the directory ("sub/x.lbn").
  std::string At(const std::string& relative) const { return path_ + "/" + relative; }

  // Helpers on relative host names. Write and MakeDirectory throw when the
  // host refuses, so a broken fixture fails the test that made it.
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;  // "" when missing
  bool Exists(const std::string& relative) const;       // without following a link
  void MakeDirectory(const std::string& relative) const;
  // Every name in a directory, hidden ones included, sorted.
  std::vector<std::string> List(const std::string& relative = "") const;

 private:
  std::string path_;
};

}  // namespace vx
