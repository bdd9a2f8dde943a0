// The back ends this build lacks: opening one says which library it was
// built without.
#include "archive/backend.h"

namespace vx {

#ifndef VX_ARCHIVE_SQLITE
std::unique_ptr<ArchiveBackend> OpenSqliteBackend(const std::string&, std::string* error) {
  *error = "the archive's SQLite back end is not built (libsqlite3 was not found)";
  return nullptr;
}
#endif

#ifndef VX_ARCHIVE_POSTGRESQL
std::unique_ptr<ArchiveBackend> OpenPostgresBackend(const std::string&, std::string* error) {
  *error = "the archive's PostgreSQL back end is not built (libpq was not found)";
  return nullptr;
}
#endif

}  // namespace vx
