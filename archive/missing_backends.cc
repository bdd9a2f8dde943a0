// What this build lacks: opening a back end that was left out says which
// library it was built without, so the tool and the program need no
// conditions of their own.
#include "archive/backend.h"
#include "archive/chain.h"
#include "archive/packing.h"

namespace vx {

#ifndef VX_ARCHIVE_CRYPTO
#define VX_ARCHIVE_WITHOUT " (libcrypto or zlib was not found)"
std::string ChainHash(const std::vector<std::string>&) {
  return "";
}
// Never reached: no back end opens in such a build, so nothing is added or
// verified.
std::string Deflated(std::string_view) {
  return "";
}
bool Inflated(std::string_view, std::string*) {
  return false;
}
#endif

#ifndef VX_ARCHIVE_SQLITE
#ifndef VX_ARCHIVE_WITHOUT
#define VX_ARCHIVE_WITHOUT " (libsqlite3 was not found)"
#endif
Result<std::unique_ptr<ArchiveBackend>> OpenSqliteBackend(const std::string&) {
  return {nullptr, Status::Failure("the archive is not built: this build has no SQLite back "
                                   "end" VX_ARCHIVE_WITHOUT)};
}
#undef VX_ARCHIVE_WITHOUT
#endif

#ifndef VX_ARCHIVE_POSTGRESQL
#ifndef VX_ARCHIVE_CRYPTO
#define VX_ARCHIVE_WITHOUT " (libcrypto or zlib was not found)"
#else
#define VX_ARCHIVE_WITHOUT " (libpq was not found)"
#endif
Result<std::unique_ptr<ArchiveBackend>> OpenPostgresBackend(const std::string&) {
  return {nullptr, Status::Failure("the archive is not built: this build has no PostgreSQL back "
                                   "end" VX_ARCHIVE_WITHOUT)};
}
#endif

}  // namespace vx
