// SHA-256 through OpenSSL's digest interface; see digest.h.
#include "platform/digest.h"

#if VX_HAVE_CRYPTO
#include <openssl/evp.h>

#include <fstream>
#include <memory>
#endif

namespace vx {

#if VX_HAVE_CRYPTO
namespace {

using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// A failed allocation and a failed start both come back as a null context, so callers need a
// single test.
Context Started() {
  Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (context && !EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr)) context.reset();
  return context;
}

std::string Finished(const Context& context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_DigestFinal_ex(context.get(), digest, &length)) return "";
  static const char Hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // The high half comes first: byte 0xAF becomes "af", and the 32 bytes of a digest become 64
    // digits.
    out += Hex[digest[i] >> 4];
    out += Hex[digest[i] & 15];
  }
  return out;
}

}  // namespace

// Empty input still has a digest of 64 digits, so an empty result means failure.
std::string Sha256Hex(std::string_view bytes) {
  Context context = Started();
  if (!context || !EVP_DigestUpdate(context.get(), bytes.data(), bytes.size())) return "";
  return Finished(context);
}

std::string Sha256OfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Context context = Started();
  if (!in || !context) return "";
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    // The last read is usually short and sets the fail bit, but its bytes count: 70000 bytes
    // arrive as 65536 and then 4464.
    std::streamsize n = in.gcount();
    if (n > 0 && !EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(n))) return "";
  }
  // The loop also ends on a read error, when the digest would cover only part of the file.
  if (!in.eof()) return "";
  return Finished(context);
}
#else
std::string Sha256Hex(std::string_view) {
  return "";
}
std::string Sha256OfFile(const std::string&) {
  return "";
}
#endif

}  // namespace vx
