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

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

bool IsPostgresUrl(const std::string& url) {
  return StartsWith(url, "postgresql://") || StartsWith(url, "postgres://");
}

JournalEntry Entry(const std::string& action, const std::string& logger, int64_t download,
                   const std::string& detail) {
  JournalEntry e;
  e.When = static_cast<int64_t>(std::time(nullptr));
  e.User = UserName();
  e.Host = MachineName();
  e.Action = action;
  e.Logger = logger;
  e.Download = download;
  e.Detail = detail;
  return e;
}

AddResult Failed(ArchiveBackend& db, const std::string& why) {
  db.Rollback();
  AddResult r;
  r.What = AddResult::Outcome::Failed;
  r.Message = why;
  return r;
}

// The logger's id, made when it is new.
bool EnsureLogger(ArchiveBackend& db, const std::string& logger, int64_t* id, std::string* error) {
  if (!LoggerId(db, logger, id, error)) return false;
  if (*id) return true;
  return db.Run(
             "SELECT COALESCE(MAX(id), 0) + 1 FROM loggers", {},
             [&](const SqlRow& row) { *id = row.Integer(0); }, error) &&
         db.Run("INSERT INTO loggers(id, name) VALUES($1, $2)",
                {SqlValue::Int(*id), SqlValue::Str(logger)}, nullptr, error);
}

// The journal's note of a refused file, in a transaction of its own.
void JournalRefusal(ArchiveBackend& db, const DownloadOrigin& origin, const std::string& why) {
  std::string ignored;
  if (!db.BeginWrite(&ignored)) return;
  std::string detail = why + (origin.Source.empty() ? "" : " (" + origin.Source + ")");
  if (AppendJournal(db, Entry("refused", origin.Logger, 0, detail), "", &ignored) &&
      db.Commit(&ignored))
    return;
  db.Rollback();
}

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

std::unique_ptr<Archive> Archive::Open(const std::string& url, std::string* error) {
  std::unique_ptr<ArchiveBackend> backend;
  if (IsPostgresUrl(url)) {
    backend = OpenPostgresBackend(url, error);
  } else {
    std::string path = StartsWith(url, "sqlite:") ? url.substr(7) : url;
    if (path.empty()) {
      *error = "no archive path given";
      return nullptr;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    backend = OpenSqliteBackend(path, error);
  }
  if (!backend || !EnsureSchema(*backend, error)) return nullptr;
  return std::make_unique<Archive>(std::move(backend));
}

std::string Archive::DefaultUrl(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("VANTREX_ARCHIVE"); env && *env) return env;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && data[0] == '/')
    return std::string(data) + "/vantrex/archive.sqlite";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/vantrex/archive.sqlite";
}

Archive::Archive(std::unique_ptr<ArchiveBackend> backend) : backend_(std::move(backend)) {}
Archive::~Archive() = default;

AddResult Archive::Add(std::string_view bytes, const DownloadOrigin& origin) {
  ArchiveBackend& db = *backend_;
  AddResult result;
  result.Logger = origin.Logger;
  DecodedDownload decoded = DecodeDownload(bytes, origin.Zone);
  if (origin.Logger.empty()) decoded.Refusal = "no logger name";
  if (!decoded.Refusal.empty()) {
    JournalRefusal(db, origin, decoded.Refusal);
    result.What = AddResult::Outcome::Refused;
    result.Message = decoded.Refusal;
    return result;
  }
  std::string sha = Sha256Hex(bytes), error;
  if (!db.BeginWrite(&error)) return Failed(db, error);
  int64_t held = 0;
  if (!db.Run(
          "SELECT id FROM downloads WHERE sha256 = $1", {SqlValue::Str(sha)},
          [&](const SqlRow& row) { held = row.Integer(0); }, &error))
    return Failed(db, error);
  if (held) {
    db.Rollback();
    result.What = AddResult::Outcome::AlreadyStored;
    result.Download = held;
    result.Message = std::string("already in the archive, download ") + std::to_string(held);
    return result;
  }

  KeptReadings kept = KeepFirst(decoded.Readings);
  DownloadRow row;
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
  if (!EnsureLogger(db, origin.Logger, &logger, &error) ||
      !ChainHead(db, &row.PreviousHash, &error) ||
      !db.Run(
          "SELECT COALESCE(MAX(id), 0) + 1 FROM downloads", {},
          [&](const SqlRow& r) { s.Id = r.Integer(0); }, &error))
    return Failed(db, error);
  bool stored = db.Run(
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
      nullptr, &error);
  StoreCounts counts;
  stored = stored && db.StoreReadings(logger, s.Id, kept.Kept, &counts, &error);
  for (const ArchiveReading& r : kept.OwnConflicts) {
    if (!stored) break;
    stored = db.Run(
        "INSERT INTO conflicts(download, channel, t, raw, status, held) "
        "VALUES($1, $2, $3, $4, $5, $1) ON CONFLICT DO NOTHING",
        {SqlValue::Int(s.Id), SqlValue::Int(r.Channel), SqlValue::Int(r.Time), SqlValue::Int(r.Raw),
         SqlValue::Int(static_cast<int>(r.Status))},
        nullptr, &error);
    ++counts.Conflicts;
    if (!counts.ConflictsWith) counts.ConflictsWith = s.Id;
  }
  std::string detail = std::to_string(s.Readings) + std::string(" readings, ") +
                       std::to_string(counts.New) + " new (" + origin.Source + ")";
  stored = stored && AppendJournal(db, Entry("added", origin.Logger, s.Id, detail),
                                   DownloadDigest(row), &error);
  if (stored && counts.Conflicts)
    stored = AppendJournal(db,
                           Entry("conflicts", origin.Logger, s.Id,
                                 ConflictText(counts.Conflicts, counts.ConflictsWith)),
                           "", &error);
  if (!stored || !db.Commit(&error)) return Failed(db, error);
  result.What = AddResult::Outcome::Added;
  result.Download = s.Id;
  result.Readings = s.Readings;
  result.NewReadings = counts.New;
  result.Conflicts = counts.Conflicts;
  result.ConflictsWith = counts.ConflictsWith;
  if (counts.Conflicts) result.Message = ConflictText(counts.Conflicts, counts.ConflictsWith);
  return result;
}

bool Archive::SetLimits(const std::string& logger, const LimitSet& limits, std::string* error) {
  ArchiveBackend& db = *backend_;
  int64_t id = 0;
  std::string text = FormatLimitsFile(limits);
  bool done = db.BeginWrite(error) && EnsureLogger(db, logger, &id, error) &&
              db.Run("UPDATE loggers SET limits = $1 WHERE id = $2",
                     {SqlValue::Str(text), SqlValue::Int(id)}, nullptr, error) &&
              AppendJournal(db, Entry("limits", logger, 0, LimitsDetail(limits)), "", error) &&
              db.Commit(error);
  if (!done) db.Rollback();
  return done;
}

bool Archive::Limits(const std::string& logger, LimitSet* out, std::string* error) {
  *out = LimitSet{};
  std::string text;
  if (!backend_->Run(
          "SELECT limits FROM loggers WHERE name = $1", {SqlValue::Str(logger)},
          [&](const SqlRow& row) { text = row.Text(0); }, error))
    return false;
  LimitsResult parsed = ParseLimitsFile(text, *out);
  if (!parsed.Ok && error) *error = "the archive's limits of " + logger + ": " + parsed.Message;
  return parsed.Ok;
}

std::string LoggerNameOfPath(const std::string& path) {
  return DosNameOf(path).Name();
}

}  // namespace vx
