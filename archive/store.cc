// The schema, the journal and the shared row forms; see store.h.
#include "archive/store.h"

#include <cstdio>
#include <unordered_map>

#include "archive/chain.h"
#include "platform/version.h"

namespace vx {
namespace {

// The same tables on both back ends; {BLOB} and {LEAN} are the spellings
// that differ. Readings are keyed by logger, channel and time, so that a
// reading is held once whatever the downloads that brought it. A download's
// bytes are held deflated.
constexpr const char* Schema = R"(
CREATE TABLE IF NOT EXISTS loggers (
  id BIGINT PRIMARY KEY, name TEXT NOT NULL UNIQUE, limits TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS downloads (
  id BIGINT PRIMARY KEY, logger BIGINT NOT NULL REFERENCES loggers(id),
  sha256 TEXT NOT NULL UNIQUE, bytes {BLOB} NOT NULL, added BIGINT NOT NULL,
  source TEXT NOT NULL, host TEXT NOT NULL, usr TEXT NOT NULL, version TEXT NOT NULL,
  utc_offset INTEGER NOT NULL, first_t BIGINT NOT NULL, last_t BIGINT NOT NULL,
  records BIGINT NOT NULL, readings BIGINT NOT NULL, interval_s BIGINT NOT NULL,
  channels TEXT NOT NULL, prev_hash TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS downloads_by_logger ON downloads(logger, first_t);
CREATE TABLE IF NOT EXISTS readings (
  logger BIGINT NOT NULL, channel INTEGER NOT NULL, t BIGINT NOT NULL,
  raw INTEGER NOT NULL, status INTEGER NOT NULL, download BIGINT NOT NULL,
  PRIMARY KEY (logger, channel, t)){LEAN};
CREATE TABLE IF NOT EXISTS conflicts (
  download BIGINT NOT NULL, channel INTEGER NOT NULL, t BIGINT NOT NULL,
  raw INTEGER NOT NULL, status INTEGER NOT NULL, held BIGINT NOT NULL,
  PRIMARY KEY (download, channel, t, raw));
CREATE TABLE IF NOT EXISTS journal (
  id BIGINT PRIMARY KEY, at BIGINT NOT NULL, usr TEXT NOT NULL, host TEXT NOT NULL,
  action TEXT NOT NULL, logger TEXT NOT NULL, download BIGINT NOT NULL,
  detail TEXT NOT NULL, prev_hash TEXT NOT NULL, hash TEXT NOT NULL);
)";

std::string SchemaFor(ArchiveBackend::Kind kind) {
  bool lite = kind == ArchiveBackend::Kind::Sqlite;
  std::string s = Schema;
  auto put = [&](const std::string& token, const std::string& text) {
    for (size_t at; (at = s.find(token)) != std::string::npos;) s.replace(at, token.size(), text);
  };
  put("{BLOB}", lite ? "BLOB" : "BYTEA");
  put("{LEAN}", lite ? " WITHOUT ROWID" : "");
  return s;
}

// The schema version recorded, 0 for none (no meta table yet).
bool RecordedVersion(ArchiveBackend& db, int64_t* version, std::string* made, std::string* error) {
  *version = 0;
  std::string why;
  bool read = db.Run(
      "SELECT key, value FROM meta", {},
      [&](const SqlRow& row) {
        if (row.Text(0) == "schema") *version = std::stoll(row.Text(1));
        if (row.Text(0) == "made_by") *made = row.Text(1);
      },
      &why);
  if (read) return true;
  // No meta table: an empty database. Anything else is the database's error.
  if (why.find("meta") != std::string::npos) return true;
  *error = why;
  return false;
}

bool NewerRefused(int64_t version, const std::string& made, std::string* error) {
  if (version <= SchemaVersion) return false;
  *error = "the archive was made by a newer version (vantrex " + made + ", schema " +
           std::to_string(version) + "): it needs a vantrex that knows schema " +
           std::to_string(version) + std::string("; this one knows schema ") +
           std::to_string(SchemaVersion);
  return true;
}

}  // namespace

bool EnsureSchema(ArchiveBackend& db, std::string* error) {
  int64_t version = 0;
  std::string made;
  if (!RecordedVersion(db, &version, &made, error)) return false;
  if (NewerRefused(version, made, error)) return false;
  if (version == SchemaVersion) return true;
  // Created under the write lock, so two first users do not both create it.
  if (!db.BeginWrite(error)) return false;
  bool done =
      db.Script("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                error) &&
      RecordedVersion(db, &version, &made, error) && !NewerRefused(version, made, error) &&
      (version == SchemaVersion ||
       (db.Script(SchemaFor(db.Which()), error) &&
        db.Run("INSERT INTO meta(key, value) VALUES('schema', $1), ('made_by', $2), "
               "('chain_head', '') ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               {SqlValue::Str(std::to_string(SchemaVersion)), SqlValue::Str(SoftwareVersion)},
               nullptr, error))) &&
      db.Commit(error);
  if (!done) db.Rollback();
  return done;
}

std::string JournalHash(const std::string& previous, const JournalEntry& e,
                        const std::string& digest) {
  return ChainHash({previous, std::to_string(e.Id), std::to_string(e.When), e.User, e.Host,
                    e.Action, e.Logger, std::to_string(e.Download), e.Detail, digest});
}

bool ChainHead(ArchiveBackend& db, std::string* head, std::string* error) {
  head->clear();
  return db.Run(
      "SELECT value FROM meta WHERE key = 'chain_head'", {},
      [&](const SqlRow& row) { *head = row.Text(0); }, error);
}

bool AppendJournal(ArchiveBackend& db, const JournalEntry& given, const std::string& digest,
                   std::string* error) {
  JournalEntry e = given;
  std::string head;
  if (!ChainHead(db, &head, error) || !db.Run(
                                          "SELECT COALESCE(MAX(id), 0) + 1 FROM journal", {},
                                          [&](const SqlRow& row) { e.Id = row.Integer(0); }, error))
    return false;
  std::string hash = JournalHash(head, e, digest);
  return db.Run(
             "INSERT INTO journal(id, at, usr, host, action, logger, download, detail, "
             "prev_hash, hash) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
             {SqlValue::Int(e.Id), SqlValue::Int(e.When), SqlValue::Str(e.User),
              SqlValue::Str(e.Host), SqlValue::Str(e.Action), SqlValue::Str(e.Logger),
              SqlValue::Int(e.Download), SqlValue::Str(e.Detail), SqlValue::Str(head),
              SqlValue::Str(hash)},
             nullptr, error) &&
         db.Run("UPDATE meta SET value = $1 WHERE key = 'chain_head'", {SqlValue::Str(hash)},
                nullptr, error);
}

KeptReadings KeepFirst(const std::vector<ArchiveReading>& readings) {
  KeptReadings out;
  bool ascending = true;
  for (size_t i = 1; i < readings.size() && ascending; ++i)
    ascending =
        readings[i].Time > readings[i - 1].Time ||
        (readings[i].Time == readings[i - 1].Time && readings[i].Channel > readings[i - 1].Channel);
  if (ascending) {
    out.Kept = readings;
    return out;
  }
  std::unordered_map<int64_t, uint16_t> first;
  for (const ArchiveReading& r : readings) {
    int64_t key = r.Time * 4 + r.Channel;
    auto [at, inserted] = first.emplace(key, r.Raw);
    if (inserted)
      out.Kept.push_back(r);
    else if (at->second != r.Raw)
      out.OwnConflicts.push_back(r);
  }
  return out;
}

std::string ChannelsText(const std::vector<ArchiveChannel>& channels, int16_t fahrenheit) {
  std::string out = "F";
  out += std::to_string(fahrenheit);
  for (const ArchiveChannel& c : channels) {
    char text[96];
    std::snprintf(text, sizeof text, ";%d:%u:%d:%d:%d:%d:%u:%u", c.Channel, c.Type, c.ScaleLow,
                  c.ScaleSpan, c.RawLow, c.RawHigh, static_cast<uint8_t>(c.Unit[0]),
                  static_cast<uint8_t>(c.Unit[1]));
    out += text;
  }
  return out;
}

bool ParseChannelsText(const std::string& text, std::vector<ArchiveChannel>* channels,
                       int16_t* fahrenheit) {
  channels->clear();
  int f = 0, used = 0;
  if (std::sscanf(text.c_str(), "F%d%n", &f, &used) != 1) return false;
  *fahrenheit = static_cast<int16_t>(f);
  for (size_t at = static_cast<size_t>(used); at < text.size();) {
    int c, type, slo, span, rlo, rhi, u0, u1, n = 0;
    if (std::sscanf(text.c_str() + at, ";%d:%d:%d:%d:%d:%d:%d:%d%n", &c, &type, &slo, &span, &rlo,
                    &rhi, &u0, &u1, &n) != 8 ||
        c < 0 || c > 3)
      return false;
    ArchiveChannel ch;
    ch.Channel = c;
    ch.Type = static_cast<uint8_t>(type);
    ch.ScaleLow = static_cast<int16_t>(slo);
    ch.ScaleSpan = static_cast<int16_t>(span);
    ch.RawLow = static_cast<int16_t>(rlo);
    ch.RawHigh = static_cast<int16_t>(rhi);
    ch.Unit[0] = static_cast<char>(u0);
    ch.Unit[1] = static_cast<char>(u1);
    channels->push_back(ch);
    at += static_cast<size_t>(n);
  }
  return true;
}

const char* const DownloadColumns =
    "d.id, l.name, d.first_t, d.last_t, d.records, d.readings, d.sha256, d.added, d.source, "
    "d.host, d.usr, d.version, d.utc_offset, d.interval_s, d.channels, d.prev_hash";

const char* const JournalColumns = "id, at, usr, host, action, logger, download, detail";

JournalEntry ReadJournalEntry(const SqlRow& row) {
  JournalEntry e;
  e.Id = row.Integer(0);
  e.When = row.Integer(1);
  e.User = row.Text(2);
  e.Host = row.Text(3);
  e.Action = row.Text(4);
  e.Logger = row.Text(5);
  e.Download = row.Integer(6);
  e.Detail = row.Text(7);
  return e;
}

DownloadRow ReadDownloadRow(const SqlRow& row) {
  DownloadRow d;
  DownloadSummary& s = d.Summary;
  s.Id = row.Integer(0);
  s.Logger = row.Text(1);
  s.First = row.Integer(2);
  s.Last = row.Integer(3);
  s.Records = static_cast<uint64_t>(row.Integer(4));
  s.Readings = static_cast<uint64_t>(row.Integer(5));
  s.Sha256 = row.Text(6);
  s.Added = row.Integer(7);
  s.Source = row.Text(8);
  s.Host = row.Text(9);
  s.User = row.Text(10);
  s.Version = row.Text(11);
  s.UtcOffset = static_cast<int32_t>(row.Integer(12));
  d.Interval = row.Integer(13);
  d.Channels = row.Text(14);
  d.PreviousHash = row.Text(15);
  return d;
}

std::string DownloadDigest(const DownloadRow& d) {
  const DownloadSummary& s = d.Summary;
  return ChainHash({std::to_string(s.Id), s.Logger, std::to_string(s.First), std::to_string(s.Last),
                    std::to_string(s.Records), std::to_string(s.Readings), s.Sha256,
                    std::to_string(s.Added), s.Source, s.Host, s.User, s.Version,
                    std::to_string(s.UtcOffset), std::to_string(d.Interval), d.Channels,
                    d.PreviousHash});
}

bool LoggerId(ArchiveBackend& db, const std::string& logger, int64_t* id, std::string* error) {
  *id = 0;
  return db.Run(
      "SELECT id FROM loggers WHERE name = $1", {SqlValue::Str(logger)},
      [&](const SqlRow& row) { *id = row.Integer(0); }, error);
}

}  // namespace vx
