// SHA-256, the one hash of the software: the data file's in info and the
// documents' identity, a download's and the journal chain's in the archive.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Lower-case hex (64 digits); empty in a build without OpenSSL's libcrypto.
std::string Sha256Hex(std::string_view bytes);
// The same of a file's bytes, read in pieces; empty also when it cannot be read.
std::string Sha256OfFile(const std::string& path);

}  // namespace vx
