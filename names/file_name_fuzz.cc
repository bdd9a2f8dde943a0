// Any bytes as a path text for ParsePath, or as the parts given to SetParts:
// every call returns one of the file name codes, and whatever was taken obeys
// the 8.3 rules and comes back unchanged through FullPath and ParsePath.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "names/file_name.h"

namespace vx {
namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool KnownCode(int code) {
  return code == 0 || code == FileNameStatus::NoMemory ||
         (code >= FileNameStatus::DriveOutOfRange && code <= FileNameStatus::NoName);
}

// Characters no stored part may hold, whatever sequence of calls set it.
void CheckPart(const char* part, size_t longest, bool periodAllowed) {
  Check(std::strlen(part) <= longest);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(part); *p; ++p) {
    Check(*p >= 0x20 && !(*p >= 'a' && *p <= 'z'));
    if (*p == '.' && periodAllowed) continue;
    Check(std::strchr(IllegalCharacters, *p) == nullptr);
  }
}

void CheckParts(const FileName& f) {
  Check(f.Drive() == 0 || (f.Drive() >= 'A' && f.Drive() <= 'Z'));
  CheckPart(f.Name(), 8, false);
  CheckPart(f.Extension(), 3, false);
  Check(std::strchr(f.Name(), '\\') == nullptr && std::strchr(f.Extension(), '\\') == nullptr);
  std::string directory = f.Directory();
  Check(f.HasDirectory() || directory.empty());
  Check(directory.size() <= 64);
  Check(directory.empty() || directory.back() != '\\');
  Check(directory.find("\\\\") == std::string::npos);
  for (unsigned char c : directory)
    Check(c >= 0x20 && (c == '\\' || c == '.' || std::strchr(IllegalCharacters, c) == nullptr));
}

void CheckRoundTrip(FileName& f) {
  if (f.Name()[0] == 0) return;  // a path needs a name
  std::string full = f.FullPath();
  FileName again;
  Check(again.ParsePath(full.c_str()) == 0);
  Check(again.Drive() == f.Drive() && again.HasDirectory() == f.HasDirectory());
  Check(std::strcmp(again.Directory(), f.Directory()) == 0);
  Check(std::strcmp(again.Name(), f.Name()) == 0);
  Check(std::strcmp(again.Extension(), f.Extension()) == 0);
  Check(full == again.FullPath());
}

// Fields of the SetParts input, split at each 0 byte: drive, directory,
// name, extension; a field that is absent or starts with 0x01 is not given.
const char* Field(const std::vector<std::string>& fields, size_t i) {
  if (i >= fields.size() || (!fields[i].empty() && fields[i][0] == '\x01')) return nullptr;
  return fields[i].c_str();
}

}  // namespace
}  // namespace vx

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vx;
  if (size == 0) return 0;
  FileName f;
  // A name that held parts before, so that refusals have something to keep.
  Check(f.ParsePath("B:\\OLD\\PRIOR.DAT") == 0);
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  int code;
  if (data[0] & 1) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
      fields.push_back(text.substr(start, end - start));
    fields.push_back(text.substr(start));
    const char* drive = Field(fields, 0);
    code = f.SetParts(drive ? drive[0] : 0, Field(fields, 1), Field(fields, 2), Field(fields, 3),
                      (data[0] & 2) != 0);
  } else {
    code = f.ParsePath(text.c_str());  // up to the first 0 byte, as a C text
  }
  Check(KnownCode(code));
  CheckParts(f);
  CheckRoundTrip(f);
  FileName copy(f);
  Check(std::strcmp(copy.FullPath(), f.FullPath()) == 0);
  return 0;
}
