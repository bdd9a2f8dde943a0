// Opening the archive and adding to it; see archive.h.
#include "archive/archive.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "archive/backend.h"
#include "archive/chain.h"
#include "archive/download.h"
#include "archive/packing.h"
#include "archive/store.h"
#include "names/file_name.h"
#include "platform/digest.h"
#include "platform/host_identity.h"
#include "platform/version.h"

namespace vx {
namespace {

// Opens an archive on one of two database back ends and writes to it: downloads with their
// readings, limits, and a journal entry for what was done. Each write runs as a chain of steps in
// one transaction, where a step is tried only if the one before it succeeded, and the commit comes
// last. A failure anywhere rolls the whole back and hands the Status to the caller. The exception
// is a refused download, which is journaled in a separate transaction because nothing else of it
// is stored. Ids are numbered from 1 by hand, which leaves 0 free to mean "none".
bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

bool IsPostgresUrl(const std::string& url) {
  return StartsWith(url, "postgresql://") || StartsWith(url, "postgres://");
}

// Rolls back before reporting. The result is built afresh, so it carries only the outcome and the
// message, with no logger name or download id. It is also reached when BeginWrite itself failed,
// so Rollback must bear being called without an open transaction.
AddResult Failed(ArchiveBackend& db, const Status& why) {
  db.Rollback();
  AddResult r;
  r.What = AddResult::Outcome::Failed;
  r.Said = why;
  return r;
}

// The logger's id, made when it is new.
Status EnsureLogger(ArchiveBackend& db, const std::string& logger, int64_t* id) {
  Status s = LoggerId(db, logger, id);
  if (s.Failed() || *id) return s;
  // The new id is the highest plus one, so 4 gives 5, and COALESCE makes an empty table give 1.
  // Reading and inserting are two statements, so the caller must already have begun the write
  // transaction.
  s = db.Run("SELECT COALESCE(MAX(id), 0) + 1 FROM loggers", {},
             [&](const SqlRow& row) { *id = row.Integer(0); });
  if (s.Failed()) return s;
  return db.Run("INSERT INTO loggers(id, name) VALUES($1, $2)",
                {SqlValue::Int(*id), SqlValue::Str(logger)}, nullptr);
}

// The journal's note of a refused file, in a transaction of its own.
void JournalRefusal(ArchiveBackend& db, const DownloadOrigin& origin, const std::string& why) {
  // A failure to write this note is dropped: the caller reports why the file was refused, not that
  // the journal could not take it.
  if (db.BeginWrite().Failed()) return;
  std::string detail = why + (origin.Source.empty() ? "" : " (" + origin.Source + ")");
  if (AppendJournal(db, Entry("refused", origin.Logger, 0, detail), "").Ok() && db.Commit().Ok())
    return;
  db.Rollback();
}

// Gives "1 reading differs from download 17" or "2 readings differ from download 17". Only one
// download is named, even if the conflicts are with several.
std::string ConflictText(uint64_t count, int64_t with) {
  return std::to_string(count) + (count == 1 ? " reading differs" : " readings differ") +
         std::string(" from download ") + std::to_string(with);
}

// "1:2:8 3::30" as --limits takes them; "none" for no limits.
std::string LimitsDetail(const LimitSet& limits) {
  std::string out;
  auto number = [](std::optional<double> v) {
    if (!v) return std::string();
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 8.0 is written as "8". A
    // missing bound gives an empty text and its colon stays, which keeps low and high apart.
    std::snprintf(text, sizeof text, "%g", *v);
    return std::string(text);
  };
  // Appended piece by piece: GCC 12 warns falsely of a "literal" + string.
  for (int c = 0; c < 4; ++c) {
    if (!limits[c].Set()) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(c + 1);
    out += ':';
    out += number(limits[c].Low);
    out += ':';
    out += number(limits[c].High);
  }
  return out.empty() ? "none" : out;
}

}  // namespace

Result<std::unique_ptr<Archive>> Archive::Open(const std::string& url) {
  Result<std::unique_ptr<ArchiveBackend>> backend;
  if (IsPostgresUrl(url)) {
    backend = OpenPostgresBackend(url);
  } else {
    std::string path = StartsWith(url, "sqlite:") ? url.substr(7) : url;
    if (path.empty()) return {nullptr, Status::Failure("no archive path given")};
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // An error in making the directories is not reported here; opening the database decides
    // whether the path can be used.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    backend = OpenSqliteBackend(path);
  }
  if (backend.Error.Failed()) return {nullptr, backend.Error};
  // The schema is settled before an Archive exists, so no caller of Open gets one whose schema
  // could not be created or accepted.
  Status schema = EnsureSchema(*backend.Value);
  if (schema.Failed()) return {nullptr, schema};
  return {std::make_unique<Archive>(std::move(backend.Value))};
}

// A variable that is set but empty counts as unset. XDG_DATA_HOME is used only when it is an
// absolute path: /data gives /data/vantrex/archive.sqlite, while a relative value falls through to
// HOME. Without HOME the path starts at the current directory.
std::string Archive::DefaultUrl(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("VANTREX_ARCHIVE"); env && *env) return env;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && data[0] == '/')
    return std::string(data) + "/vantrex/archive.sqlite";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/vantrex/archive.sqlite";
}

Archive::Archive(std::unique_ptr<ArchiveBackend> backend) : backend_(std::move(backend)) {}
// Defined here because the header only declares ArchiveBackend, and unique_ptr needs the complete
// type to delete it.
Archive::~Archive() = default;

AddResult Archive::Add(std::string_view bytes, const DownloadOrigin& origin) {
  ArchiveBackend& db = *backend_;
  AddResult result;
  result.Logger = origin.Logger;
  DecodedDownload decoded = DecodeDownload(bytes, origin.Zone);
  // A missing logger name replaces any message from decoding, so it is the reason that is
  // journaled and returned.
  if (origin.Logger.empty()) decoded.Said = Status::Failure("no logger name");
  if (decoded.Said.Failed()) {
    JournalRefusal(db, origin, decoded.Said.Message());
    result.What = AddResult::Outcome::Refused;
    result.Said = decoded.Said;
    return result;
  }
  std::string sha = Sha256Hex(bytes);
  // The look-up for the same bytes happens inside the write transaction that later inserts them,
  // so the check and the insert belong together.
  Status begun = db.BeginWrite();
  int64_t held = 0;
  if (begun.Ok())
    begun = db.Run("SELECT id FROM downloads WHERE sha256 = $1", {SqlValue::Str(sha)},
                   [&](const SqlRow& row) { held = row.Integer(0); });
  if (begun.Failed()) return Failed(db, begun);
  // The match is on the hash of the bytes alone. The same file added under another logger name is
  // therefore also reported as already stored, with the id of the download that holds it.
  if (held) {
    db.Rollback();
    result.What = AddResult::Outcome::AlreadyStored;
    result.Download = held;
    result.Said =
        Status::Notice(std::string("already in the archive, download ") + std::to_string(held));
    return result;
  }

  KeptReadings kept = KeepFirst(decoded.Readings);
  DownloadRow row;
  // s refers into row, so the id filled in further down is also in the row that DownloadDigest
  // gets.
  DownloadSummary& s = row.Summary;
  s.Logger = origin.Logger;
  s.First = decoded.First;
  s.Last = decoded.Last;
  s.Records = decoded.Records;
  s.Readings = decoded.Readings.size();
  s.Sha256 = sha;
  s.Added = static_cast<int64_t>(std::time(nullptr));
  s.Source = origin.Source;
  s.Host = MachineName();
  s.User = UserName();
  s.Version = SoftwareVersion;
  s.UtcOffset = decoded.UtcOffset;
  row.Interval = decoded.Interval;
  row.Channels = ChannelsText(decoded.Channels, decoded.FahrenheitScale);
  int64_t logger = 0;
  Status done = EnsureLogger(db, origin.Logger, &logger);
  // The previous hash must be in the row before the insert, which stores it, and before
  // DownloadDigest is given the row.
  if (done.Ok()) done = ChainHead(db, &row.PreviousHash);
  if (done.Ok())
    done = db.Run("SELECT COALESCE(MAX(id), 0) + 1 FROM downloads", {},
                  [&](const SqlRow& r) { s.Id = r.Integer(0); });
  if (done.Failed()) return Failed(db, done);
  done = db.Run(
      "INSERT INTO downloads(id, logger, sha256, bytes, added, source, host, usr, version, "
      "utc_offset, first_t, last_t, records, readings, interval_s, channels, prev_hash) "
      "VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17)",
      {SqlValue::Int(s.Id), SqlValue::Int(logger), SqlValue::Str(sha),
       SqlValue::Data(Deflated(bytes)), SqlValue::Int(s.Added), SqlValue::Str(s.Source),
       SqlValue::Str(s.Host), SqlValue::Str(s.User), SqlValue::Str(s.Version),
       SqlValue::Int(s.UtcOffset), SqlValue::Int(s.First), SqlValue::Int(s.Last),
       SqlValue::Int(static_cast<int64_t>(s.Records)),
       SqlValue::Int(static_cast<int64_t>(s.Readings)), SqlValue::Int(row.Interval),
       SqlValue::Str(row.Channels), SqlValue::Str(row.PreviousHash)},
      nullptr);
  StoreCounts counts;
  if (done.Ok()) done = StoreReadings(db, logger, s.Id, kept.Kept, &counts);
  // Readings that clash within the download itself are kept as conflicts whose held download is
  // this same one, hence $1 twice. ConflictsWith names this download only if StoreReadings found
  // no conflict with another.
  for (const ArchiveReading& r : kept.OwnConflicts) {
    if (done.Failed()) break;
    done = db.Run(
        "INSERT INTO conflicts(download, channel, t, raw, status, held) "
        "VALUES($1, $2, $3, $4, $5, $1) ON CONFLICT DO NOTHING",
        {SqlValue::Int(s.Id), SqlValue::Int(r.Channel), SqlValue::Int(r.Time), SqlValue::Int(r.Raw),
         SqlValue::Int(static_cast<int>(r.Status))},
        nullptr);
    ++counts.Conflicts;
    if (!counts.ConflictsWith) counts.ConflictsWith = s.Id;
  }
  std::string detail = std::to_string(s.Readings) + std::string(" readings, ") +
                       std::to_string(counts.New) + " new (" + origin.Source + ")";
  if (done.Ok())
    done = AppendJournal(db, Entry("added", origin.Logger, s.Id, detail), DownloadDigest(row));
  if (done.Ok() && counts.Conflicts)
    done = AppendJournal(db,
                         Entry("conflicts", origin.Logger, s.Id,
                               ConflictText(counts.Conflicts, counts.ConflictsWith)),
                         "");
  if (done.Ok()) done = db.Commit();
  if (done.Failed()) return Failed(db, done);
  result.What = AddResult::Outcome::Added;
  result.Download = s.Id;
  result.Readings = s.Readings;
  result.NewReadings = counts.New;
  result.Conflicts = counts.Conflicts;
  result.ConflictsWith = counts.ConflictsWith;
  if (counts.Conflicts)
    result.Said = Status::Notice(ConflictText(counts.Conflicts, counts.ConflictsWith));
  return result;
}

Status Archive::SetLimits(const std::string& logger, const LimitSet& limits) {
  ArchiveBackend& db = *backend_;
  int64_t id = 0;
  std::string text = FormatLimitsFile(limits);
  Status s = db.BeginWrite();
  // A logger not yet known is created, so limits can be set before its first download.
  if (s.Ok()) s = EnsureLogger(db, logger, &id);
  if (s.Ok())
    s = db.Run("UPDATE loggers SET limits = $1 WHERE id = $2",
               {SqlValue::Str(text), SqlValue::Int(id)}, nullptr);
  if (s.Ok()) s = AppendJournal(db, Entry("limits", logger, 0, LimitsDetail(limits)), "");
  if (s.Ok()) s = db.Commit();
  if (s.Failed()) db.Rollback();
  return s;
}

Status Archive::Limits(const std::string& logger, LimitSet* out) {
  *out = LimitSet{};
  std::string text;
  // An unknown logger yields no row, so the text stays empty and is parsed as such instead of
  // being reported as an error.
  Status s = backend_->Run("SELECT limits FROM loggers WHERE name = $1", {SqlValue::Str(logger)},
                           [&](const SqlRow& row) { text = row.Text(0); });
  if (s.Failed()) return s;
  LimitsResult parsed = ParseLimitsFile(text, *out);
  if (!parsed.Ok)
    return Status::Failure("the archive's limits of " + logger + ": " + parsed.Message);
  return Status::Done();
}

// The directory plays no part, so files of the same name in different directories count as one
// logger.
std::string LoggerNameOfPath(const std::string& path) {
  return DosNameOf(path).Name();
}

}  // namespace vx
