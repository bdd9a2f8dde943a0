// SHA-256 through OpenSSL's digest interface; see file_digest.h. A tool
// built without the documents' libraries has no digest: the empty text.
#include "tools/file_digest.h"

#if VANTREX_DOCUMENTS
#include <openssl/evp.h>

#include <fstream>
#include <memory>
#endif

namespace vx {

#if VANTREX_DOCUMENTS
// Hashes the file block by block through OpenSSL, so memory use stays the same whatever the file's
// size, and writes the digest out as hex. Every failure, from opening the file to finishing the
// digest, gives the empty text, so a caller has one test to make.
std::string Sha256OfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  EVP_MD_CTX_free);
  if (!context || !EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr)) return "";
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    std::streamsize n = in.gcount();
    if (n > 0 && !EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(n))) return "";
  }
  // A read error ends the loop too, without setting eof; the digest of the part read must not pass
  // for the file's.
  if (!in.eof()) return "";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_DigestFinal_ex(context.get(), digest, &length)) return "";
  static const char Hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0x3A gives "3a".
    out += Hex[digest[i] >> 4];
    out += Hex[digest[i] & 15];
  }
  return out;
}
#else
std::string Sha256OfFile(const std::string&) {
  return "";
}
#endif

}  // namespace vx
