// A DOS path held as its parts (drive, directory, 8.3 name and extension),
// each tested against the DOS rules when set and joined into a full path on
// demand.
//
// Setting a part returns a FileNameStatus code; the callers show its
// FileNameMessage. The directory is held without the drive and without a
// final backslash ("\DATA"); an empty directory is the root, and "no
// directory" means the current one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

// Refused in every part. The backslash separates directories, so it is also
// refused in a name and an extension, as are control characters.
extern const char* const IllegalCharacters;

// Unscoped, so that a code kept beside the program's other status numbers
// (8 is "no memory" everywhere) is still an int.
namespace FileNameStatus {
enum Code : int {
  Done = 0,
  NoMemory = 8,
  DriveOutOfRange = 340,  // a drive letter not A to Z
  DriveSpecifier = 341,   // a colon not second in the path
  PathTooLong = 342,      // a directory over 64 characters
  DirectoryName = 343,    // a last directory name over 12 characters
  NameTooLong = 344,
  ExtensionTooLong = 345,
  IllegalCharacter = 346,  // or two backslashes in a row
  NoName = 347,            // no path text, or no name in it; no message of its own
};
}  // namespace FileNameStatus

// The message the screens show for a refused name: the program's own text
// for 340 to 346, "Insufficient memory" for 8, and "No file name" for any
// other code.
const char* FileNameMessage(int code);

class FileName {
 public:
  FileName();
  // A copy that cannot get memory for its texts has Error() 8.
  FileName(const FileName& other);
  FileName& operator=(const FileName& other);

  // Works on drive, name, extension, directory in that order and stops at
  // the first refusal; the parts handled before it keep their new values.
  // A part that is null (or, for name and extension, empty; for the drive,
  // 0) stays as it was with keep set and is cleared with keep clear. An
  // empty directory text is the root directory.
  FileNameStatus::Code SetParts(char drive, const char* directory, const char* name,
                                const char* extension, bool keep);
  // Splits "D:\DIR\NAME.EXT" and sets every part (keep clear).
  FileNameStatus::Code ParsePath(const char* path);
  // The parts joined; valid until the next call or the FileName's end. Null
  // (and Error() 8) when there was no memory for it.
  const char* FullPath();

  int16_t Error() const { return error_; }
  char Drive() const { return drive_; }
  bool HasDirectory() const { return hasDirectory_; }
  const char* Directory() const { return directory_.c_str(); }  // "" when none or root
  const char* Name() const { return name_; }
  const char* Extension() const { return extension_; }

 private:
  bool Illegal(unsigned char c) const;
  FileNameStatus::Code SetPart(const char* text, size_t longest, FileNameStatus::Code tooLong,
                               char* part, bool keep);

  int16_t error_ = 0;
  std::string fullPath_;
  std::string directory_;
  bool hasDirectory_ = false;
  const char* illegal_;
  char drive_ = 0;
  char name_[9] = {};
  char extension_[4] = {};
};

// The DOS name a data set holds for a host file, which the report and the
// worksheet show (and the archive takes as the logger's name): the base name's part before its last
// period (a leading period included) as the name, the rest as the extension, upper case, cut at 8
// and 3 characters; a character a DOS name cannot hold (a period, a space, "*+=[]:;\",?/", a
// control character or anything beyond ASCII) becomes "_". On drive C:, in its root.
FileName DosNameOf(const std::string& path);

}  // namespace vx
