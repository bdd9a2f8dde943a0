// The archive's database beneath its one interface: statements with $1..$n
// parameters that both back ends take as they stand, and write
// transactions that serialize the adders. A failure's Status carries the
// library's own message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace vx {

struct SqlValue {
  enum class Kind { Null, Integer, Text, Blob };
  Kind Is = Kind::Null;
  int64_t Integer = 0;
  std::string Bytes;  // Text and Blob
  static SqlValue Int(int64_t v) { return {Kind::Integer, v, {}}; }
  static SqlValue Str(std::string_view v) { return {Kind::Text, 0, std::string(v)}; }
  static SqlValue Data(std::string_view v) { return {Kind::Blob, 0, std::string(v)}; }
};

// One row of a result, valid during the callback only.
class SqlRow {
 public:
  virtual ~SqlRow() = default;
  virtual bool IsNull(int column) const = 0;
  virtual int64_t Integer(int column) const = 0;
  virtual std::string Text(int column) const = 0;
  virtual std::string Blob(int column) const = 0;
};
using RowCallback = std::function<void(const SqlRow&)>;

class ArchiveBackend {
 public:
  enum class Kind { Sqlite, Postgresql };
  virtual ~ArchiveBackend() = default;
  virtual Kind Which() const = 0;
  // One statement; each result row to `each` (may be empty).
  virtual Status Run(const std::string& sql, const std::vector<SqlValue>& params,
                     const RowCallback& each) = 0;
  // Several statements without parameters.
  virtual Status Script(const std::string& sql) = 0;
  // A transaction in which no other writer runs until it ends.
  virtual Status BeginWrite() = 0;
  virtual Status Commit() = 0;
  virtual void Rollback() = 0;
};

// Fails with the library's message when the database cannot be opened, or
// when this build lacks the back end.
Result<std::unique_ptr<ArchiveBackend>> OpenSqliteBackend(const std::string& path);
Result<std::unique_ptr<ArchiveBackend>> OpenPostgresBackend(const std::string& url);

}  // namespace vx
