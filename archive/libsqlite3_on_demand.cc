// The SQLite functions of the SQLite back end, as stand-ins that open
// libsqlite3 at the first call (see platform/library_on_demand.h): a run
// that opens no SQLite archive never loads it. Without the library
// sqlite3_open_v2 fails, and sqlite3_errstr gives the loader's reason.
#include <sqlite3.h>

#include "platform/library_on_demand.h"

namespace vx {
namespace {

const LibraryOnDemand& Libsqlite3() {
  static const LibraryOnDemand library(VX_LIBSQLITE3_SONAME);
  return library;
}

}  // namespace
}  // namespace vx

// Each stand-in finds its function once; a missing one fails as SQLite
// fails on a missing object.
#define VX_SQLITE_CALL(name, fallback, ...) \
  VX_CALL_ON_DEMAND(vx::Libsqlite3(), name, fallback, __VA_ARGS__)

// Hidden, so that they serve this program's own calls only: a library
// that brings the real one along (libxlsxwriter brings libcrypto into the
// documents program) goes on calling its own.
#pragma GCC visibility push(hidden)
extern "C" {

int sqlite3_open_v2(const char* filename, sqlite3** ppDb, int flags, const char* zVfs) {
  if (ppDb) *ppDb = nullptr;
  VX_SQLITE_CALL(sqlite3_open_v2, SQLITE_CANTOPEN, filename, ppDb, flags, zVfs);
}

const char* sqlite3_errstr(int rc) {
  if (!vx::Libsqlite3().Loaded()) return vx::Libsqlite3().Error().c_str();
  VX_SQLITE_CALL(sqlite3_errstr, "unknown error", rc);
}

const char* sqlite3_errmsg(sqlite3* db) {
  VX_SQLITE_CALL(sqlite3_errmsg, vx::Libsqlite3().Error().c_str(), db);
}

int sqlite3_errcode(sqlite3* db) {
  VX_SQLITE_CALL(sqlite3_errcode, SQLITE_MISUSE, db);
}

int sqlite3_close(sqlite3* db) {
  VX_SQLITE_CALL(sqlite3_close, SQLITE_OK, db);
}

int sqlite3_busy_timeout(sqlite3* db, int ms) {
  VX_SQLITE_CALL(sqlite3_busy_timeout, SQLITE_MISUSE, db, ms);
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                 void* argument, char** errmsg) {
  VX_SQLITE_CALL(sqlite3_exec, SQLITE_MISUSE, db, sql, callback, argument, errmsg);
}

void sqlite3_free(void* p) {
  VX_SQLITE_CALL(sqlite3_free, , p);
}

int sqlite3_changes(sqlite3* db) {
  VX_SQLITE_CALL(sqlite3_changes, 0, db);
}

int sqlite3_get_autocommit(sqlite3* db) {
  VX_SQLITE_CALL(sqlite3_get_autocommit, 1, db);
}

int sqlite3_prepare_v2(sqlite3* db, const char* zSql, int nByte, sqlite3_stmt** ppStmt,
                       const char** pzTail) {
  if (ppStmt) *ppStmt = nullptr;
  VX_SQLITE_CALL(sqlite3_prepare_v2, SQLITE_MISUSE, db, zSql, nByte, ppStmt, pzTail);
}

int sqlite3_step(sqlite3_stmt* statement) {
  VX_SQLITE_CALL(sqlite3_step, SQLITE_MISUSE, statement);
}

int sqlite3_reset(sqlite3_stmt* statement) {
  VX_SQLITE_CALL(sqlite3_reset, SQLITE_MISUSE, statement);
}

int sqlite3_clear_bindings(sqlite3_stmt* statement) {
  VX_SQLITE_CALL(sqlite3_clear_bindings, SQLITE_MISUSE, statement);
}

int sqlite3_finalize(sqlite3_stmt* statement) {
  VX_SQLITE_CALL(sqlite3_finalize, SQLITE_OK, statement);
}

int sqlite3_bind_blob(sqlite3_stmt* statement, int i, const void* value, int n,
                      void (*destructor)(void*)) {
  VX_SQLITE_CALL(sqlite3_bind_blob, SQLITE_MISUSE, statement, i, value, n, destructor);
}

int sqlite3_bind_int(sqlite3_stmt* statement, int i, int value) {
  VX_SQLITE_CALL(sqlite3_bind_int, SQLITE_MISUSE, statement, i, value);
}

int sqlite3_bind_int64(sqlite3_stmt* statement, int i, sqlite3_int64 value) {
  VX_SQLITE_CALL(sqlite3_bind_int64, SQLITE_MISUSE, statement, i, value);
}

int sqlite3_bind_null(sqlite3_stmt* statement, int i) {
  VX_SQLITE_CALL(sqlite3_bind_null, SQLITE_MISUSE, statement, i);
}

int sqlite3_bind_text(sqlite3_stmt* statement, int i, const char* value, int n,
                      void (*destructor)(void*)) {
  VX_SQLITE_CALL(sqlite3_bind_text, SQLITE_MISUSE, statement, i, value, n, destructor);
}

int sqlite3_column_type(sqlite3_stmt* statement, int column) {
  VX_SQLITE_CALL(sqlite3_column_type, SQLITE_NULL, statement, column);
}

int sqlite3_column_bytes(sqlite3_stmt* statement, int column) {
  VX_SQLITE_CALL(sqlite3_column_bytes, 0, statement, column);
}

const void* sqlite3_column_blob(sqlite3_stmt* statement, int column) {
  VX_SQLITE_CALL(sqlite3_column_blob, nullptr, statement, column);
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* statement, int column) {
  VX_SQLITE_CALL(sqlite3_column_int64, 0, statement, column);
}

const unsigned char* sqlite3_column_text(sqlite3_stmt* statement, int column) {
  VX_SQLITE_CALL(sqlite3_column_text, nullptr, statement, column);
}

}  // extern "C"
#pragma GCC visibility pop
