// File names: construction, copy, SetParts, ParsePath and FullPath.
#include "names/file_name.h"

#include <cstring>
#include <filesystem>
#include <new>

namespace vx {

// Holds a DOS path as tested upper-case parts and turns path text into those parts and back.
// ParsePath splits the text and hands the pieces to SetParts, which tests and stores them, the
// name and extension through SetPart. FullPath joins whatever parts are stored at that moment.
// Refusals travel as return codes, while error_ records only a lack of memory while copying or
// joining. DosNameOf first makes a host file's name fit the rules, then goes through ParsePath
// like other text.
const char* const IllegalCharacters = " *+=[]:;\",.?/";

const char* FileNameMessage(int code) {
  using namespace FileNameStatus;
  switch (code) {
    case DriveOutOfRange:
      return "Drive letter out of range";
    case DriveSpecifier:
      return "Drive specifier incorrect";
    case PathTooLong:
      return "Pathname too long";
    case DirectoryName:
      return "Directory names 8 letters only";
    case NameTooLong:
      return "File name - 8 letters only";
    case ExtensionTooLong:
      return "Extension - 3 letters only";
    case IllegalCharacter:
      return "Illegal character";
    case NoMemory:
      return "Insufficient memory";
    default:
      return "No file name";
  }
}

namespace {

constexpr size_t MaxName = 8, MaxExtension = 3, MaxDirectory = 64, MaxDirectoryName = 12;

// Changes ASCII letters only, whatever the locale: a byte such as 0xE9 is stored as it came.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void CopyUpper(char* to, const char* from) {
  while (*from) *to++ = Upper(*from++);
  *to = 0;
}

}  // namespace

FileName::FileName() : illegal_(IllegalCharacters) {}

FileName::FileName(const FileName& other) : illegal_(other.illegal_) {
  *this = other;
}

FileName& FileName::operator=(const FileName& other) {
  if (this == &other) return *this;
  // Copied before the strings, so that NoMemory set in the handler below is not overwritten.
  error_ = other.error_;
  illegal_ = other.illegal_;
  drive_ = other.drive_;
  std::memcpy(name_, other.name_, sizeof name_);
  std::memcpy(extension_, other.extension_, sizeof extension_);
  hasDirectory_ = other.hasDirectory_;
  try {
    directory_ = other.directory_;
    fullPath_ = other.fullPath_;
  } catch (const std::bad_alloc&) {
    // Without its directory the copy would name another file, so it says so.
    error_ = FileNameStatus::NoMemory;
    directory_.clear();
    fullPath_.clear();
  }
  return *this;
}

// Control characters are refused too: DOS refuses them in every part of a
// path, and the logger's name may hold any byte.
bool FileName::Illegal(unsigned char c) const {
  // The unsigned parameter matters: as a signed char, 0xE9 would be negative and refused as a
  // control character.
  return c < 0x20 || std::strchr(illegal_, c) != nullptr;
}

// A name or an extension. A backslash in one would put the file into another
// directory; the logger's name is used without asking.
FileNameStatus::Code FileName::SetPart(const char* text, size_t longest,
                                       FileNameStatus::Code tooLong, char* part, bool keep) {
  if (text == nullptr || *text == 0) {
    if (!keep) part[0] = 0;
    return FileNameStatus::Done;
  }
  if (std::strlen(text) > longest) return tooLong;
  // The whole text is tested before CopyUpper writes, so a refused text leaves the old part whole.
  for (const char* p = text; *p; ++p)
    if (Illegal(*p) || *p == '\\') return FileNameStatus::IllegalCharacter;
  // The length test leaves room for the final 0: 8 characters in name_[9], 3 in extension_[4].
  CopyUpper(part, text);
  return FileNameStatus::Done;
}

FileNameStatus::Code FileName::SetParts(char drive, const char* directory, const char* name,
                                        const char* extension, bool keep) {
  using namespace FileNameStatus;
  if (drive != 0) {
    char d = Upper(drive);
    if (d < 'A' || d > 'Z') return DriveOutOfRange;
    drive_ = d;
  } else if (!keep) {
    drive_ = 0;
  }

  // Done is 0, so only a refusal returns here; by then the drive has already been replaced.
  if (Code e = SetPart(name, MaxName, NameTooLong, name_, keep)) return e;
  if (Code e = SetPart(extension, MaxExtension, ExtensionTooLong, extension_, keep)) return e;

  if (directory != nullptr) {
    // Dropped before the tests, so a refusal below leaves no directory rather than the old one.
    directory_.clear();
    hasDirectory_ = false;
    // Periods stand in "." and ".." and in directory names with an
    // extension; every other character of the set is refused wherever it is.
    for (const char* p = directory; *p; ++p)
      if (*p != '.' && Illegal(*p)) return IllegalCharacter;
    size_t length = std::strlen(directory);
    // Written as i + 1 < length because length - 1 would wrap round for an empty text.
    for (size_t i = 0; i + 1 < length; ++i)
      if (directory[i] == '\\' && directory[i + 1] == '\\') return IllegalCharacter;
    // One final backslash goes before anything is measured. "\" becomes length 0, the root, and
    // "\DATA\" is stored as "\DATA".
    if (length > 0 && directory[length - 1] == '\\') --length;
    size_t lastStart = length;
    while (lastStart > 0 && directory[lastStart - 1] != '\\') --lastStart;
    if (length - lastStart > MaxDirectoryName) return DirectoryName;
    if (length > MaxDirectory) return PathTooLong;
    try {
      directory_.assign(directory, length);
    } catch (const std::bad_alloc&) {
      return NoMemory;
    }
    for (char& c : directory_) c = Upper(c);
    hasDirectory_ = true;
  } else if (!keep) {
    directory_.clear();
    hasDirectory_ = false;
  }
  return Done;
}

FileNameStatus::Code FileName::ParsePath(const char* path) {
  using namespace FileNameStatus;
  if (path == nullptr) return NoName;
  std::string text;
  try {
    text = path;
  } catch (const std::bad_alloc&) {
    return NoMemory;
  }

  bool hasDirectory = false;
  std::string directory, file, extension;
  bool hasExtension = false;
  size_t slash = text.rfind('\\');
  if (slash != std::string::npos) {
    // Without this test "A\\X" would pass: the directory cut from it is "A\", whose single final
    // backslash SetParts drops.
    if (slash > 0 && text[slash - 1] == '\\') return IllegalCharacter;
    hasDirectory = true;
    directory = text.substr(0, slash);
    file = text.substr(slash + 1);
  } else {
    file = text;
  }

  // Searched only after the directory is cut off, so the period in "\A.B\X" does not start an
  // extension.
  size_t period = file.rfind('.');
  if (period != std::string::npos) {
    hasExtension = true;
    extension = file.substr(period + 1);
    file.resize(period);
  }

  char drive = 0;
  // The drive stands at the front of the text, which is the directory if there is one, else the
  // file. "A:\X" gives directory "A:", and erasing two characters leaves "", the root.
  std::string& withDrive = hasDirectory ? directory : file;
  size_t colon = withDrive.find(':');
  if (colon != std::string::npos) {
    if (colon != 1) return DriveSpecifier;
    drive = withDrive[0];
    withDrive.erase(0, 2);
  }

  // Tested before SetParts is called, so a path without a name changes no stored part.
  if (file.empty()) return NoName;
  return SetParts(drive, hasDirectory ? directory.c_str() : nullptr, file.c_str(),
                  hasExtension ? extension.c_str() : nullptr, false);
}

const char* FileName::FullPath() {
  size_t length = std::strlen(name_) + std::strlen(extension_) + 1;
  if (hasDirectory_) length += directory_.size() + 1;
  if (drive_ != 0) length += 2;
  fullPath_.clear();
  try {
    // Reserving the full length here means the appends below need no more memory. C:\DATA\LOG1.LBN
    // counts 4+3+1 for name, extension and period, 5+1 for the directory and 2 for the drive, 16
    // in all.
    fullPath_.reserve(length);
  } catch (const std::bad_alloc&) {
    error_ = FileNameStatus::NoMemory;
    return nullptr;
  }
  if (drive_ != 0) {
    fullPath_ += drive_;
    fullPath_ += ':';
  }
  if (hasDirectory_) {
    fullPath_ += directory_;
    fullPath_ += '\\';
  }
  fullPath_ += name_;
  if (extension_[0] != 0) {
    fullPath_ += '.';
    fullPath_ += extension_;
  }
  return fullPath_.c_str();
}

namespace {

char DosCharacter(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  // Stricter than SetPart, which takes 0x7F and above; here those bytes become "_" too.
  if (c <= 0x20 || c >= 0x7F || c == '\\' || std::strchr(IllegalCharacters, c)) return '_';
  return static_cast<char>(c);
}

std::string DosPart(const std::string& text, size_t longest) {
  std::string part;
  for (size_t i = 0; i < text.size() && part.size() < longest; ++i)
    part += DosCharacter(static_cast<unsigned char>(text[i]));
  return part;
}

}  // namespace

FileName DosNameOf(const std::string& path) {
  std::string base = std::filesystem::path(path).filename().string();
  size_t dot = base.rfind('.');
  // "data.log.csv" splits at its last period into DATA_LOG and CSV; ".profile" has no extension
  // and becomes _PROFILE.
  if (dot == 0 || dot == std::string::npos) dot = base.size();
  std::string name = DosPart(base.substr(0, dot), 8);
  std::string extension = dot < base.size() ? DosPart(base.substr(dot + 1), 3) : "";
  FileName dos;
  // The "_" stands in for an empty name, which ParsePath would refuse with NoName, leaving dos
  // without parts.
  dos.ParsePath(
      ("C:\\" + (name.empty() ? "_" : name) + (extension.empty() ? "" : "." + extension)).c_str());
  return dos;
}

}  // namespace vx
