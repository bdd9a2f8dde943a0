// A temporary host directory for tests, removed with everything in it when
// it goes out of scope (permissions a test took away given back first). A
// Disk made on Path() has it as drive C:.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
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
  std::filesystem::path Root() const { return path_; }
  // The host path of a name relative to the directory ("sub/x.lbn").
  std::string At(const std::string& relative) const { return path_ + "/" + relative; }

  // Helpers on relative host names. Write and MakeDirectory throw when the
  // host refuses, so a broken fixture fails the test that made it.
  void Write(const std::string& relative, const std::string& bytes) const;
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  void Write(const std::string& relative, const uint8_t* bytes, size_t size) const;
  std::string Read(const std::string& relative) const;  // "" when missing
  std::vector<uint8_t> ReadBytes(const std::string& relative) const;
  bool Exists(const std::string& relative) const;  // without following a link
  void MakeDirectory(const std::string& relative) const;
  // Every name in a directory, hidden ones included, sorted.
  std::vector<std::string> List(const std::string& relative = "") const;
  size_t FileCount() const { return List().size(); }

 private:
  std::string path_;
};

}  // namespace vx
