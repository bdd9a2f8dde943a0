// The archive's database beneath its one interface: statements with $1..$n
// parameters that both back ends take as they stand, write transactions
// that serialize the adders, and the bulk store of a download's readings,
// which each back end does its fastest way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// A reading as a download gives it: channel 0..3, UTC seconds, the raw
// word and its status.
enum class ReadingStatus : uint8_t { Valid = 0, Missing = 1, Over = 2, Under = 3 };
struct ArchiveReading {
  uint8_t Channel = 0;
  int64_t Time = 0;
  uint16_t Raw = 0;
  ReadingStatus Status = ReadingStatus::Valid;
};

struct StoreCounts {
  uint64_t New = 0, Conflicts = 0;
  int64_t ConflictsWith = 0;  // the lowest download holding a differing reading
};

class ArchiveBackend {
 public:
  enum class Kind { Sqlite, Postgresql };
  virtual ~ArchiveBackend() = default;
  virtual Kind Which() const = 0;
  // One statement; each result row to `each` (may be empty).
  virtual bool Run(const std::string& sql, const std::vector<SqlValue>& params,
                   const RowCallback& each, std::string* error) = 0;
  // Several statements without parameters.
  virtual bool Script(const std::string& sql, std::string* error) = 0;
  // A transaction in which no other writer runs until it ends.
  virtual bool BeginWrite(std::string* error) = 0;
  virtual bool Commit(std::string* error) = 0;
  virtual void Rollback() = 0;
  // Readings not held for the logger are stored as the download's; those
  // held with another raw word go to its conflicts. Inside BeginWrite.
  virtual bool StoreReadings(int64_t logger, int64_t download,
                             const std::vector<ArchiveReading>& readings, StoreCounts* counts,
                             std::string* error) = 0;
};

// Null with the library's message when the database cannot be opened, or
// when this build lacks the back end.
std::unique_ptr<ArchiveBackend> OpenSqliteBackend(const std::string& path, std::string* error);
std::unique_ptr<ArchiveBackend> OpenPostgresBackend(const std::string& url, std::string* error);

}  // namespace vx
