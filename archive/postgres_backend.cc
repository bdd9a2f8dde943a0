// The archive on PostgreSQL, for a site where several stations download
// into one archive: libpq, parameters sent as text (bytes as binary),
// results read as text; writers serialize on one transaction-scoped
// advisory lock, and a download's readings go in by COPY.
#include <libpq-fe.h>

#include <cstdlib>

#include "archive/backend.h"

namespace vx {
namespace {

// The advisory lock every writer of the archive takes.
constexpr const char* WriteLock = "SELECT pg_advisory_xact_lock(7270431)";

struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

class Row : public SqlRow {
 public:
  Row(PGresult* r, int row) : r_(r), row_(row) {}
  bool IsNull(int c) const override { return PQgetisnull(r_, row_, c); }
  int64_t Integer(int c) const override {
    return std::strtoll(PQgetvalue(r_, row_, c), nullptr, 10);
  }
  std::string Text(int c) const override {
    return std::string(PQgetvalue(r_, row_, c), PQgetlength(r_, row_, c));
  }
  std::string Blob(int c) const override {
    size_t size = 0;
    unsigned char* bytes =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row_, c)), &size);
    std::string out(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
    PQfreemem(bytes);
    return out;
  }

 private:
  PGresult* r_;
  int row_;
};

// libpq's messages end in a line feed.
std::string Trimmed(const char* message) {
  std::string s = message ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

class PostgresBackend : public ArchiveBackend {
 public:
  explicit PostgresBackend(PGconn* c) : c_(c) {}
  ~PostgresBackend() override { PQfinish(c_); }
  Kind Which() const override { return Kind::Postgresql; }

  bool Run(const std::string& sql, const std::vector<SqlValue>& params, const RowCallback& each,
           std::string* error) override {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<std::string> texts(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const SqlValue& p = params[i];
      if (p.Is == SqlValue::Kind::Integer) texts[i] = std::to_string(p.Integer);
      const std::string& text = p.Is == SqlValue::Kind::Integer ? texts[i] : p.Bytes;
      values.push_back(p.Is == SqlValue::Kind::Null ? nullptr : text.data());
      lengths.push_back(static_cast<int>(text.size()));
      formats.push_back(p.Is == SqlValue::Kind::Blob ? 1 : 0);
    }
    Result r(PQexecParams(c_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                          lengths.data(), formats.data(), 0));
    if (!Good(r.get(), error)) return false;
    if (each)
      for (int i = 0, n = PQntuples(r.get()); i < n; ++i) each(Row(r.get(), i));
    last_ = std::strtoull(PQcmdTuples(r.get()), nullptr, 10);
    return true;
  }

  bool Script(const std::string& sql, std::string* error) override {
    Result r(PQexec(c_, sql.c_str()));
    return Good(r.get(), error);
  }

  bool BeginWrite(std::string* error) override {
    return Script("BEGIN", error) && Script(WriteLock, error);
  }
  bool Commit(std::string* error) override { return Script("COMMIT", error); }
  void Rollback() override {
    if (PQtransactionStatus(c_) != PQTRANS_IDLE) Script("ROLLBACK", nullptr);
  }

  bool StoreReadings(int64_t logger, int64_t download, const std::vector<ArchiveReading>& readings,
                     StoreCounts* counts, std::string* error) override {
    if (!Script("CREATE TEMPORARY TABLE IF NOT EXISTS staged "
                "(channel INTEGER, t BIGINT, raw INTEGER, status INTEGER) ON COMMIT DELETE ROWS",
                error) ||
        !Copy(readings, error))
      return false;
    std::vector<SqlValue> ids = {SqlValue::Int(logger), SqlValue::Int(download)};
    if (!Run("INSERT INTO conflicts(download, channel, t, raw, status, held) "
             "SELECT $2, s.channel, s.t, s.raw, s.status, r.download FROM staged s "
             "JOIN readings r ON r.logger = $1 AND r.channel = s.channel AND r.t = s.t "
             "WHERE r.raw <> s.raw ON CONFLICT DO NOTHING",
             ids, nullptr, error))
      return false;
    counts->Conflicts = last_;
    if (!Run("INSERT INTO readings(logger, channel, t, raw, status, download) "
             "SELECT $1, channel, t, raw, status, $2 FROM staged ON CONFLICT DO NOTHING",
             ids, nullptr, error))
      return false;
    counts->New = last_;
    return Run(
               "SELECT COALESCE(MIN(held), 0) FROM conflicts WHERE download = $1",
               {SqlValue::Int(download)},
               [&](const SqlRow& row) { counts->ConflictsWith = row.Integer(0); }, error) &&
           Script("TRUNCATE staged", error);
  }

 private:
  bool Copy(const std::vector<ArchiveReading>& readings, std::string* error) {
    Result start(PQexec(c_, "COPY staged FROM STDIN"));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN) return Good(start.get(), error);
    std::string chunk;
    bool sent = true;
    for (size_t i = 0; i < readings.size() && sent; ++i) {
      const ArchiveReading& r = readings[i];
      chunk += std::to_string(r.Channel) + '\t' + std::to_string(r.Time) + '\t' +
               std::to_string(r.Raw) + '\t' + std::to_string(static_cast<int>(r.Status)) + '\n';
      if (chunk.size() > 60000 || i + 1 == readings.size()) {
        sent = PQputCopyData(c_, chunk.data(), static_cast<int>(chunk.size())) == 1;
        chunk.clear();
      }
    }
    PQputCopyEnd(c_, sent ? nullptr : "not sent");
    bool good = true;
    while (PGresult* r = PQgetResult(c_)) {
      Result held(r);
      good = Good(r, error) && good;
    }
    return good;
  }

  bool Good(PGresult* r, std::string* error) {
    ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return true;
    if (error) *error = Trimmed(r ? PQresultErrorMessage(r) : PQerrorMessage(c_));
    return false;
  }

  PGconn* c_;
  uint64_t last_ = 0;
};

void IgnoreNotice(void*, const char*) {}

}  // namespace

std::unique_ptr<ArchiveBackend> OpenPostgresBackend(const std::string& url, std::string* error) {
  PGconn* c = PQconnectdb(url.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    *error = Trimmed(PQerrorMessage(c));
    PQfinish(c);
    return nullptr;
  }
  PQsetNoticeProcessor(c, IgnoreNotice, nullptr);
  return std::make_unique<PostgresBackend>(c);
}

}  // namespace vx
