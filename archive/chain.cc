// SHA-256 by OpenSSL's libcrypto; see chain.h.
#include "archive/chain.h"

#include <openssl/evp.h>

#include <memory>

namespace vx {

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += Hex[digest[i] >> 4];
    out += Hex[digest[i] & 15];
  }
  return out;
}

std::string ChainHash(const std::vector<std::string>& fields) {
  std::string input;
  for (const std::string& f : fields) {
    input += std::to_string(f.size());
    input += ':';
    input += f;
    input += ';';
  }
  return Sha256Hex(input);
}

}  // namespace vx
