// The archive on SQLite: one database file in WAL mode with a busy
// time-out, so that several processes may read and add at once; writers
// take the lock at the start of their transaction (BEGIN IMMEDIATE).
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <thread>

#include "archive/backend.h"

namespace vx {
namespace {

constexpr int BusyMilliseconds = 60000;

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    // On an error s_ stays null, which Prepared tests for and sqlite3_finalize accepts. Just the
    // first statement of the text is compiled; text with several belongs in Script.
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr);
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* Get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// A view of the statement's current row, valid only during the callback, since the next step
// replaces the values. NULL reads as 0 or an empty string, so IsNull is needed to tell them apart.
class Row : public SqlRow {
 public:
  explicit Row(sqlite3_stmt* s) : s_(s) {}
  bool IsNull(int c) const override { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
  int64_t Integer(int c) const override { return sqlite3_column_int64(s_, c); }
  std::string Text(int c) const override {
    const unsigned char* t = sqlite3_column_text(s_, c);
    // The byte count is asked for after the text, so it measures the UTF-8 form just fetched, and
    // text with embedded zero bytes keeps its full length.
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s_, c)) : "";
  }
  std::string Blob(int c) const override {
    const void* b = sqlite3_column_blob(s_, c);
    return b ? std::string(static_cast<const char*>(b), sqlite3_column_bytes(s_, c)) : "";
  }

 private:
  sqlite3_stmt* s_;
};

class SqliteBackend : public ArchiveBackend {
 public:
  explicit SqliteBackend(sqlite3* db) : db_(db) {}
  ~SqliteBackend() override {
    // SQLite refuses to close a connection with unfinalized statements, and the members are
    // destroyed only after this body, so the cache has to be emptied first.
    cache_.clear();
    sqlite3_close(db_);
  }
  Kind Which() const override { return Kind::Sqlite; }

  Status Run(const std::string& sql, const std::vector<SqlValue>& params,
             const RowCallback& each) override {
    sqlite3_stmt* s = Prepared(sql);
    if (!s) return Failure();
    // SQLite treats $1 as a name and numbers names by first appearance, so the SQL must first
    // mention $1, $2 and so on in that order.
    for (size_t i = 0; i < params.size(); ++i) Bind(s, static_cast<int>(i + 1), params[i]);
    Row row(s);
    int rc;
    // The callback must not run the same SQL text again, as both calls would share this one cached
    // statement.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      if (each) each(row);
    // Resetting ends the statement's hold on its read and readies it for reuse. It reports a
    // failed step's error again, so Failure still finds the message.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE ? Status::Done() : Failure();
  }

  Status Script(const std::string& sql) override {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
      return Status::Done();
    Status failed = Status::Failure(message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return failed;
  }

  Status BeginWrite() override { return Script("BEGIN IMMEDIATE"); }
  Status Commit() override { return Script("COMMIT"); }
  void Rollback() override {
    // SQLite rolls back by itself on some errors; autocommit is then on again and a ROLLBACK would
    // fail.
    if (!sqlite3_get_autocommit(db_)) Script("ROLLBACK");
  }

 private:
  static void Bind(sqlite3_stmt* s, int i, const SqlValue& v) {
    switch (v.Is) {
      case SqlValue::Kind::Null:
        sqlite3_bind_null(s, i);
        break;
      case SqlValue::Kind::Integer:
        sqlite3_bind_int64(s, i, v.Integer);
        break;
      case SqlValue::Kind::Text:
        sqlite3_bind_text(s, i, v.Bytes.data(), static_cast<int>(v.Bytes.size()), SQLITE_TRANSIENT);
        break;
      case SqlValue::Kind::Blob:
        sqlite3_bind_blob(s, i, v.Bytes.data(), static_cast<int>(v.Bytes.size()), SQLITE_TRANSIENT);
        break;
    }
  }

  sqlite3_stmt* Prepared(const std::string& sql) {
    auto found = cache_.find(sql);
    if (found == cache_.end()) {
      auto made = std::make_unique<Statement>(db_, sql);
      if (!made->Get()) return nullptr;
      // A text that fails to compile is not cached, so a later call tries it again.
      found = cache_.emplace(sql, std::move(made)).first;
    }
    return found->second->Get();
  }

  Status Failure() const { return Status::Failure(sqlite3_errmsg(db_)); }

  sqlite3* db_;
  std::map<std::string, std::unique_ptr<Statement>> cache_;
};

}  // namespace

Result<std::unique_ptr<ArchiveBackend>> OpenSqliteBackend(const std::string& path) {
  Result<std::unique_ptr<ArchiveBackend>> out;
  sqlite3* db = nullptr;
  // One connection per process and thread: no mutex of SQLite's own is
  // taken around every call.
  int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    out.Error = Status::Failure(path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    sqlite3_close(db);
    return out;
  }
  sqlite3_busy_timeout(db, BusyMilliseconds);
  auto backend = std::make_unique<SqliteBackend>(db);
  // Switching a new database to WAL takes it whole and does not wait on the
  // busy handler: two first users retry until the time-out.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyMilliseconds);
  for (;;) {
    Status wal = backend->Script("PRAGMA journal_mode = WAL");
    if (wal.Ok()) break;
    // The low byte is the primary code: the extended code 517 (SQLITE_BUSY_SNAPSHOT) becomes 5,
    // SQLITE_BUSY.
    int code = sqlite3_errcode(db) & 0xFF;
    if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) ||
        std::chrono::steady_clock::now() > until) {
      out.Error = Status::Failure(path + ": " + wal.Message());
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Unlike WAL mode, which the file remembers, these two belong to the connection and must be set
  // at each opening. The map size is 256 MiB.
  Status set = backend->Script("PRAGMA foreign_keys = ON; PRAGMA mmap_size = 268435456");
  if (set.Failed()) {
    out.Error = Status::Failure(path + ": " + set.Message());
    return out;
  }
  out.Value = std::move(backend);
  return out;
}

}  // namespace vx
