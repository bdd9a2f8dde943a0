// A DOS path held as its parts (drive, directory, 8.3 name and extension),
// each tested against the DOS rules when set and joined into a full path on
// demand.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

extern const char* const IllegalCharacters;
// The message of status code c (340..346) is FileNameMessages[c - 340].
extern const char* const FileNameMessages[7];

namespace FileNameStatus {
constexpr int Done = 0, NoMemory = 8, DriveOutOfRange = 340, DriveSpecifier = 341;
constexpr int PathTooLong = 342, DirectoryName = 343, NameTooLong = 344;
constexpr int ExtensionTooLong = 345, IllegalCharacter = 346, NoName = 347;
}  // namespace FileNameStatus

class FileName {
 public:
  FileName();

  // A part that is null (or, for name and extension, empty) stays as it was
  // with keep set and is cleared with keep clear. An empty directory text is
  // the root directory.
  int SetParts(char drive, const char* directory, const char* name, const char* extension,
               bool keep);
  int ParsePath(const char* path);
  const char* FullPath();

  int16_t Error() const { return error_; }
  char Drive() const { return drive_; }
  bool HasDirectory() const { return hasDirectory_; }
  const char* Directory() const { return directory_.c_str(); }  // "" when none or root
  const char* Name() const { return name_; }
  const char* Extension() const { return extension_; }

 private:
  int16_t error_ = 0;
  std::string fullPath_;
  std::string directory_;
  bool hasDirectory_ = false;
  const char* illegal_;
  char drive_ = 0;
  char name_[9] = {};
  char extension_[4] = {};
};

}  // namespace vx
