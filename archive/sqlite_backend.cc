// The archive on SQLite: one database file in WAL mode with a busy
// time-out, so that several processes may read and add at once; writers
// take the lock at the start of their transaction (BEGIN IMMEDIATE).
#include <sqlite3.h>

#include <map>

#include "archive/backend.h"

namespace vx {
namespace {

constexpr int BusyMilliseconds = 60000;

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr);
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* Get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

class Row : public SqlRow {
 public:
  explicit Row(sqlite3_stmt* s) : s_(s) {}
  bool IsNull(int c) const override { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
  int64_t Integer(int c) const override { return sqlite3_column_int64(s_, c); }
  std::string Text(int c) const override {
    const unsigned char* t = sqlite3_column_text(s_, c);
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
    cache_.clear();
    sqlite3_close(db_);
  }
  Kind Which() const override { return Kind::Sqlite; }

  bool Run(const std::string& sql, const std::vector<SqlValue>& params, const RowCallback& each,
           std::string* error) override {
    sqlite3_stmt* s = Prepared(sql, error);
    if (!s) return false;
    for (size_t i = 0; i < params.size(); ++i) Bind(s, static_cast<int>(i + 1), params[i]);
    Row row(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      if (each) each(row);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE || Fail(error);
  }

  bool Script(const std::string& sql, std::string* error) override {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
  }

  bool BeginWrite(std::string* error) override { return Script("BEGIN IMMEDIATE", error); }
  bool Commit(std::string* error) override { return Script("COMMIT", error); }
  void Rollback() override {
    if (!sqlite3_get_autocommit(db_)) Script("ROLLBACK", nullptr);
  }

  bool StoreReadings(int64_t logger, int64_t download, const std::vector<ArchiveReading>& readings,
                     StoreCounts* counts, std::string* error) override {
    sqlite3_stmt* insert = Prepared(
        "INSERT INTO readings(logger, channel, t, raw, status, download) "
        "VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
        error);
    sqlite3_stmt* held = Prepared(
        "SELECT raw, download FROM readings WHERE logger = $1 AND channel = $2 AND t = $3", error);
    sqlite3_stmt* conflict = Prepared(
        "INSERT INTO conflicts(download, channel, t, raw, status, held) "
        "VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
        error);
    if (!insert || !held || !conflict) return false;
    sqlite3_bind_int64(insert, 1, logger);
    sqlite3_bind_int64(insert, 6, download);
    sqlite3_bind_int64(held, 1, logger);
    sqlite3_bind_int64(conflict, 1, download);
    for (const ArchiveReading& r : readings) {
      sqlite3_bind_int(insert, 2, r.Channel);
      sqlite3_bind_int64(insert, 3, r.Time);
      sqlite3_bind_int(insert, 4, r.Raw);
      sqlite3_bind_int(insert, 5, static_cast<int>(r.Status));
      int rc = sqlite3_step(insert);
      sqlite3_reset(insert);
      if (rc != SQLITE_DONE) return Fail(error);
      if (sqlite3_changes(db_) == 1) {
        ++counts->New;
        continue;
      }
      sqlite3_bind_int(held, 2, r.Channel);
      sqlite3_bind_int64(held, 3, r.Time);
      rc = sqlite3_step(held);
      int64_t heldRaw = sqlite3_column_int64(held, 0), heldBy = sqlite3_column_int64(held, 1);
      sqlite3_reset(held);
      if (rc != SQLITE_ROW) return Fail(error);
      if (heldRaw == r.Raw) continue;
      sqlite3_bind_int(conflict, 2, r.Channel);
      sqlite3_bind_int64(conflict, 3, r.Time);
      sqlite3_bind_int(conflict, 4, r.Raw);
      sqlite3_bind_int(conflict, 5, static_cast<int>(r.Status));
      sqlite3_bind_int64(conflict, 6, heldBy);
      rc = sqlite3_step(conflict);
      sqlite3_reset(conflict);
      if (rc != SQLITE_DONE) return Fail(error);
      ++counts->Conflicts;
      if (!counts->ConflictsWith || heldBy < counts->ConflictsWith) counts->ConflictsWith = heldBy;
    }
    return true;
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

  sqlite3_stmt* Prepared(const std::string& sql, std::string* error) {
    auto found = cache_.find(sql);
    if (found == cache_.end()) {
      auto made = std::make_unique<Statement>(db_, sql);
      if (!made->Get()) {
        Fail(error);
        return nullptr;
      }
      found = cache_.emplace(sql, std::move(made)).first;
    }
    return found->second->Get();
  }

  bool Fail(std::string* error) {
    if (error) *error = sqlite3_errmsg(db_);
    return false;
  }

  sqlite3* db_;
  std::map<std::string, std::unique_ptr<Statement>> cache_;
};

}  // namespace

std::unique_ptr<ArchiveBackend> OpenSqliteBackend(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *error = path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, BusyMilliseconds);
  auto backend = std::make_unique<SqliteBackend>(db);
  std::string why;
  if (!backend->Script("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON", &why)) {
    *error = path + ": " + why;
    return nullptr;
  }
  return backend;
}

}  // namespace vx
