// The SHA-256 of a file's bytes, which documents print so that a filed
// report can be matched to the data file it was made from.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Lower-case hex (64 digits); empty when the file cannot be read or the
// tool was built without the documents' libraries.
std::string Sha256OfFile(const std::string& path);
// The same of bytes in memory (a download not yet, or never, in a file).
std::string Sha256OfBytes(std::string_view bytes);

}  // namespace vx
