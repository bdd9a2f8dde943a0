// The libcrypto functions of the one SHA-256 (digest.cc), as stand-ins
// that open libcrypto at the first call (see library_on_demand.h): its
// set-up at the start cost more than a whole text export's formatting, and
// most runs hash nothing. Without the library EVP_MD_CTX_new gives no
// context, and the hash is empty, as digest.h says of a build without it.
#include <openssl/evp.h>

#include "platform/library_on_demand.h"

namespace vx {
namespace {

const LibraryOnDemand& Libcrypto() {
  static const LibraryOnDemand library(VX_LIBCRYPTO_SONAME);
  return library;
}

}  // namespace
}  // namespace vx

// Each stand-in finds its function once; a missing one fails as libcrypto
// fails on a missing object.
#define VX_LIBCRYPTO_CALL(name, fallback, ...) \
  VX_CALL_ON_DEMAND(vx::Libcrypto(), name, fallback, __VA_ARGS__)

// Hidden, so that they serve this program's own calls only: a library
// that brings the real one along (libxlsxwriter brings libcrypto into the
// documents program) goes on calling its own.
#pragma GCC visibility push(hidden)
extern "C" {

EVP_MD_CTX* EVP_MD_CTX_new(void) {
  VX_LIBCRYPTO_CALL(EVP_MD_CTX_new, nullptr);
}

void EVP_MD_CTX_free(EVP_MD_CTX* ctx) {
  VX_LIBCRYPTO_CALL(EVP_MD_CTX_free, , ctx);
}

const EVP_MD* EVP_sha256(void) {
  VX_LIBCRYPTO_CALL(EVP_sha256, nullptr);
}

int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl) {
  VX_LIBCRYPTO_CALL(EVP_DigestInit_ex, 0, ctx, type, impl);
}

int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt) {
  VX_LIBCRYPTO_CALL(EVP_DigestUpdate, 0, ctx, d, cnt);
}

int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
  VX_LIBCRYPTO_CALL(EVP_DigestFinal_ex, 0, ctx, md, s);
}

}  // extern "C"
#pragma GCC visibility pop
