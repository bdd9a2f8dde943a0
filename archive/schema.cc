// The archive's schema: created whole on first use, an older one upgraded
// step by step (one step from each version to the next) in one write
// transaction that the journal records, a newer one refused.
#include <map>
#include <set>

#include "archive/store.h"
#include "platform/version.h"

namespace vx {
namespace {

// The same tables on both back ends; {BLOB} and {LEAN} are the spellings
// that differ. A reading is held once per logger, channel and time, in the
// block of the download that brought it first (archive/blocks.h). A
// download's bytes are held deflated.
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
CREATE TABLE IF NOT EXISTS conflicts (
  download BIGINT NOT NULL, channel INTEGER NOT NULL, t BIGINT NOT NULL,
  raw INTEGER NOT NULL, status INTEGER NOT NULL, held BIGINT NOT NULL,
  PRIMARY KEY (download, channel, t, raw));
CREATE TABLE IF NOT EXISTS journal (
  id BIGINT PRIMARY KEY, at BIGINT NOT NULL, usr TEXT NOT NULL, host TEXT NOT NULL,
  action TEXT NOT NULL, logger TEXT NOT NULL, download BIGINT NOT NULL,
  detail TEXT NOT NULL, prev_hash TEXT NOT NULL, hash TEXT NOT NULL);
)";

// Since version 2.
constexpr const char* BlocksTable = R"(
CREATE TABLE IF NOT EXISTS blocks (
  logger BIGINT NOT NULL, channel INTEGER NOT NULL,
  download BIGINT NOT NULL REFERENCES downloads(id), first_t BIGINT NOT NULL,
  last_t BIGINT NOT NULL, readings BIGINT NOT NULL, times {BLOB} NOT NULL,
  raws {BLOB} NOT NULL, statuses {BLOB} NOT NULL,
  PRIMARY KEY (logger, channel, download)){LEAN};
)";

std::string Spelled(std::string s, ArchiveBackend::Kind kind) {
  bool lite = kind == ArchiveBackend::Kind::Sqlite;
  auto put = [&](const std::string& token, const std::string& text) {
    for (size_t at; (at = s.find(token)) != std::string::npos;) s.replace(at, token.size(), text);
  };
  put("{BLOB}", lite ? "BLOB" : "BYTEA");
  put("{LEAN}", lite ? " WITHOUT ROWID" : "");
  return s;
}

// Version 1 held a row per reading in `readings`, keyed by logger, channel
// and time: each logger's channel is read in time order and its readings
// go into the block of the download that held them.
Status BlocksFromRows(ArchiveBackend& db) {
  std::vector<std::pair<int64_t, int>> channels;
  std::set<int64_t> downloads;
  Status s = db.Script(Spelled(BlocksTable, db.Which()));
  if (s.Ok())
    s = db.Run("SELECT id FROM downloads", {},
               [&](const SqlRow& row) { downloads.insert(row.Integer(0)); });
  if (s.Ok())
    s = db.Run("SELECT DISTINCT logger, channel FROM readings ORDER BY logger, channel", {},
               [&](const SqlRow& row) {
                 channels.emplace_back(row.Integer(0), static_cast<int>(row.Integer(1)));
               });
  for (const auto& entry : channels) {
    if (s.Failed()) return s;
    // Named, not bound, so that the callback may use them.
    const int64_t logger = entry.first;
    const int channel = entry.second;
    std::map<int64_t, std::vector<ArchiveReading>> byDownload;
    s = db.Run(
        "SELECT download, t, raw, status FROM readings WHERE logger = $1 AND channel = $2 "
        "ORDER BY t",
        {SqlValue::Int(logger), SqlValue::Int(channel)}, [&](const SqlRow& row) {
          byDownload[row.Integer(0)].push_back({static_cast<uint8_t>(channel), row.Integer(1),
                                                static_cast<uint16_t>(row.Integer(2)),
                                                static_cast<ReadingStatus>(row.Integer(3) & 3)});
        });
    for (const auto& [download, readings] : byDownload) {
      if (s.Failed()) break;
      if (!downloads.count(download))
        return Status::Failure("the archive's readings name download " + std::to_string(download) +
                               ", which it does not hold: it is left at schema 1");
      s = StoreBlock(db, logger, channel, download, PackBlock(readings));
    }
  }
  return s.Ok() ? db.Script("DROP TABLE readings") : s;
}

// The step from each version to the next.
struct UpgradeStep {
  int64_t From;
  Status (*Run)(ArchiveBackend& db);
};
constexpr UpgradeStep Upgrades[] = {{1, BlocksFromRows}};
static_assert(Upgrades[std::size(Upgrades) - 1].From + 1 == SchemaVersion,
              "a new schema version needs its upgrade step");

// The schema version recorded, 0 for none (no meta table yet).
Status RecordedVersion(ArchiveBackend& db, int64_t* version, std::string* made) {
  *version = 0;
  Status read = db.Run("SELECT key, value FROM meta", {}, [&](const SqlRow& row) {
    if (row.Text(0) == "schema") *version = std::stoll(row.Text(1));
    if (row.Text(0) == "made_by") *made = row.Text(1);
  });
  // No meta table: an empty database. Anything else is the database's error.
  if (read.Failed() && std::string(read.Message()).find("meta") != std::string::npos)
    return Status::Done();
  return read;
}

Status NewerRefused(int64_t version, const std::string& made) {
  if (version <= SchemaVersion) return Status::Done();
  return Status::Failure("the archive was made by a newer version (vantrex " + made + ", schema " +
                         std::to_string(version) + "): it needs a vantrex that knows schema " +
                         std::to_string(version) + std::string("; this one knows schema ") +
                         std::to_string(SchemaVersion));
}

Status Created(ArchiveBackend& db) {
  Status s = db.Script(Spelled(Schema, db.Which()));
  if (s.Ok()) s = db.Script(Spelled(BlocksTable, db.Which()));
  if (s.Ok())
    s = db.Run(
        "INSERT INTO meta(key, value) VALUES('schema', $1), ('made_by', $2), "
        "('chain_head', '') ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        {SqlValue::Str(std::to_string(SchemaVersion)), SqlValue::Str(SoftwareVersion)}, nullptr);
  return s;
}

Status Upgraded(ArchiveBackend& db, int64_t version) {
  Status s = Status::Done();
  for (const UpgradeStep& step : Upgrades)
    if (s.Ok() && step.From >= version) s = step.Run(db);
  if (s.Ok())
    s = db.Run("UPDATE meta SET value = $1 WHERE key = $2",
               {SqlValue::Str(std::to_string(SchemaVersion)), SqlValue::Str("schema")}, nullptr);
  if (s.Ok())
    s = db.Run("UPDATE meta SET value = $1 WHERE key = $2",
               {SqlValue::Str(SoftwareVersion), SqlValue::Str("made_by")}, nullptr);
  if (s.Ok())
    s = AppendJournal(db,
                      Entry("upgraded", "", 0,
                            "schema " + std::to_string(version) + std::string(" to ") +
                                std::to_string(SchemaVersion)),
                      "");
  return s;
}

}  // namespace

Status EnsureSchema(ArchiveBackend& db) {
  int64_t version = 0;
  std::string made;
  Status s = RecordedVersion(db, &version, &made);
  if (s.Ok()) s = NewerRefused(version, made);
  if (s.Failed() || version == SchemaVersion) return s;
  // Created or upgraded under the write lock, so two first users do not
  // both do it.
  s = db.BeginWrite();
  if (s.Ok())
    s = db.Script("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  if (s.Ok()) s = RecordedVersion(db, &version, &made);
  if (s.Ok()) s = NewerRefused(version, made);
  if (s.Ok() && version == 0) s = Created(db);
  if (s.Ok() && version > 0 && version < SchemaVersion) s = Upgraded(db, version);
  if (s.Ok()) s = db.Commit();
  if (s.Failed()) db.Rollback();
  return s;
}

}  // namespace vx
