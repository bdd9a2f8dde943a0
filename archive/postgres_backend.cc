// The archive on PostgreSQL, for a site where several stations download
// into one archive: libpq, parameters sent as text (bytes as binary),
// results read as text; writers serialize on one transaction-scoped
// advisory lock.
#include <libpq-fe.h>

#include <cstdlib>
#include <vector>

#include "archive/backend.h"

namespace vx {
namespace {

// The advisory lock every writer of the archive takes.
constexpr const char* WriteLock = "SELECT pg_advisory_xact_lock(7270431)";

struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ResultFree>;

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

// libpq's message on one line: it ends in a line feed and may go on over
// an indented second line.
std::string Trimmed(const char* message) {
  std::string s = message ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\n') {
      out += s[i];
      continue;
    }
    while (i + 1 < s.size() && (s[i + 1] == '\t' || s[i + 1] == ' ')) ++i;
    out += ": ";
  }
  return out;
}

class PostgresBackend : public ArchiveBackend {
 public:
  explicit PostgresBackend(PGconn* c) : c_(c) {}
  ~PostgresBackend() override { PQfinish(c_); }
  Kind Which() const override { return Kind::Postgresql; }

  Status Run(const std::string& sql, const std::vector<SqlValue>& params,
             const RowCallback& each) override {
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
    PgResult r(PQexecParams(c_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                            values.data(), lengths.data(), formats.data(), 0));
    Status s = Good(r.get());
    if (s.Ok() && each)
      for (int i = 0, n = PQntuples(r.get()); i < n; ++i) each(Row(r.get(), i));
    return s;
  }

  Status Script(const std::string& sql) override {
    PgResult r(PQexec(c_, sql.c_str()));
    return Good(r.get());
  }

  Status BeginWrite() override {
    Status s = Script("BEGIN");
    return s.Ok() ? Script(WriteLock) : s;
  }
  Status Commit() override { return Script("COMMIT"); }
  void Rollback() override {
    if (PQtransactionStatus(c_) != PQTRANS_IDLE) Script("ROLLBACK");
  }

 private:
  Status Good(PGresult* r) {
    ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return Status::Done();
    return Status::Failure(Trimmed(r ? PQresultErrorMessage(r) : PQerrorMessage(c_)));
  }

  PGconn* c_;
};

void IgnoreNotice(void*, const char*) {}

}  // namespace

namespace {

// The connection's words as libpq parses them, with the safe defaults: a
// password in the URL is refused (every user sees it in the process list;
// libpq reads it from ~/.pgpass or PGPASSFILE), and a server reached over
// the network is verified (sslmode verify-full) unless the URL chooses.
Status SafeConnection(const std::string& url, std::vector<std::string>* keys,
                      std::vector<std::string>* values) {
  char* why = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &why);
  if (!options) {
    Status refused = Status::Failure(Trimmed(why ? why : "not a PostgreSQL URL"));
    PQfreemem(why);
    return refused;
  }
  std::string host, sslmode;
  bool password = false;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    std::string key = o->keyword;
    password |= key == "password";
    if (key == "host") host = o->val;
    if (key == "sslmode") sslmode = o->val;
    keys->push_back(key);
    values->push_back(o->val);
  }
  PQconninfoFree(options);
  if (password)
    return Status::Failure(
        "the archive's URL holds a password, which every user can read in the process "
        "list: put it in ~/.pgpass (or PGPASSFILE) and leave it out of the URL");
  bool local =
      host.empty() || host[0] == '/' || host == "localhost" || host == "127.0.0.1" || host == "::1";
  if (!local && sslmode.empty()) {
    keys->push_back("sslmode");
    values->push_back("verify-full");
  }
  return Status::Done();
}

}  // namespace

Result<std::unique_ptr<ArchiveBackend>> OpenPostgresBackend(const std::string& url) {
  Result<std::unique_ptr<ArchiveBackend>> out;
  std::vector<std::string> keys, values;
  out.Error = SafeConnection(url, &keys, &values);
  if (out.Error.Failed()) return out;
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].c_str());
    v.push_back(values[i].c_str());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  PGconn* c = PQconnectdbParams(k.data(), v.data(), 0);
  if (PQstatus(c) != CONNECTION_OK) {
    out.Error = Status::Failure(Trimmed(PQerrorMessage(c)));
    PQfinish(c);
    return out;
  }
  PQsetNoticeProcessor(c, IgnoreNotice, nullptr);
  out.Value = std::make_unique<PostgresBackend>(c);
  return out;
}

}  // namespace vx
