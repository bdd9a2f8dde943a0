// The archive: every download of every logger kept in one database, its
// readings merged per logger, channel and record time without duplicates,
// found again by logger and period, and proven unaltered by a hash chain
// over the downloads and the journal of what was done.
//
// One interface over two back ends with the same schema and behaviour:
// SQLite (a path or "sqlite:PATH"; WAL, a busy time-out, so several
// processes may add at once) and PostgreSQL ("postgresql://..." or
// "postgres://..."). The schema carries its version; it is created or
// upgraded on first use and an archive made by a newer version is refused.
//
// A download is the bytes of one lbn data file as it was received or read.
// Adding it stores, in one transaction, the bytes with their SHA-256, when,
// from where, the host, the user and the software version, and its readings
// by record time (UTC seconds): a reading already held for the same
// logger, channel and time is not stored again; one with another raw word
// is kept apart as a conflict.
//
// What fails says so in a Status whose message is the text the tool shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/limits.h"
#include "platform/status.h"

namespace vx {

class DataSet;

// Where a download came from, as the caller knows it.
struct DownloadOrigin {
  // The logger's name: the name the logger gave its file over the line, or
  // LoggerNameOfPath for an lbn file; --logger overrides both.
  std::string Logger;
  std::string Source;  // "file /path/fridge1.lbn", "line /dev/ttyS0", ...
  // The zone the logger's clock kept (an IANA name); empty: the local zone.
  // Its offset at the download's start turns record times into UTC.
  std::string Zone;
};

struct AddResult {
  enum class Outcome { Added, AlreadyStored, Refused, Failed };
  Outcome What = Outcome::Failed;
  int64_t Download = 0;  // the new download, or the one holding the same bytes
  std::string Logger;
  uint64_t Readings = 0;      // in the download
  uint64_t NewReadings = 0;   // not held before
  uint64_t Conflicts = 0;     // readings that differ from ones held
  int64_t ConflictsWith = 0;  // the first download whose readings differ
  // Refused: a failure, why the bytes are no data file ("not a data
  // file", ...); Failed: a failure, the database's message; AlreadyStored,
  // or Added with conflicts: a notice ("already in the archive, download
  // 17", "2 readings differ from download 17").
  Status Said = Status::Done();
};

struct LoggerSummary {
  std::string Logger;
  std::vector<int> Channels;    // 1..4, over every download
  int64_t First = 0, Last = 0;  // UTC seconds of the first and last reading
  uint64_t Readings = 0;        // per channel and time, each once
  uint64_t Downloads = 0;
  uint64_t Gaps = 0;  // breaks longer than twice the interval between readings
};

struct DownloadSummary {
  int64_t Id = 0;
  std::string Logger;
  int64_t First = 0, Last = 0;  // UTC seconds of its first and last record
  uint64_t Records = 0, Readings = 0;
  std::string Sha256;  // hex, of the bytes
  int64_t Added = 0;   // UTC seconds
  std::string Source, Host, User, Version;
  int32_t UtcOffset = 0;  // of the logger's clock, seconds east of UTC
};

struct JournalEntry {
  int64_t Id = 0;
  int64_t When = 0;  // UTC seconds
  std::string User, Host;
  std::string Action;  // "added", "refused", "conflicts", "limits"
  std::string Logger;
  int64_t Download = 0;  // 0: none
  std::string Detail;
};

struct VerifyResult {
  // Done when whole; else a failure naming the first row that differs
  // ("download 17: ..." or "journal entry 5: ...").
  Status Said = Status::Done();
  uint64_t Downloads = 0;
};

// The channel settings a series is decoded with (those of the latest
// download it draws on).
struct ArchiveChannel {
  int Channel = 0;  // 0..3
  uint8_t Type = 0;
  int16_t ScaleLow = 0, ScaleSpan = 0, RawLow = 0, RawHigh = 0;
  char Unit[3] = {};
};

// A logger's readings over every download as one series: one time per
// record (UTC seconds, ascending, as stored: a change of interval and the
// gaps stay as they are) and per logged channel the raw word of each
// record (MissingReading where a record lacks the channel).
struct ArchiveSeries {
  std::string Logger;
  std::vector<int64_t> Times;
  std::vector<uint16_t> Raw[4];  // empty for a channel not logged
  std::vector<ArchiveChannel> Channels;
  int16_t FahrenheitScale = 0;
  int32_t UtcOffset = 0;                   // of the latest download drawn on
  std::vector<DownloadSummary> Downloads;  // those the readings came from
};

struct Period {
  std::optional<int64_t> Since, Until;  // UTC seconds, both ends included
};

class ArchiveBackend;

class Archive {
 public:
  // A path or "sqlite:PATH", or "postgresql://...". Fails with the reason
  // (libsqlite3's or libpq's message, a newer schema's version, a back end
  // this build lacks) when it cannot be opened.
  static Result<std::unique_ptr<Archive>> Open(const std::string& url);
  // --archive's value when given, else VANTREX_ARCHIVE, else
  // $XDG_DATA_HOME/vantrex/archive.sqlite (~/.local/share/...).
  static std::string DefaultUrl(const std::string& given = "");

  explicit Archive(std::unique_ptr<ArchiveBackend> backend);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // One download in one transaction; nothing of it stays when it fails.
  AddResult Add(std::string_view bytes, const DownloadOrigin& origin);

  // Each fails with the database's message.
  Status Loggers(std::vector<LoggerSummary>* out);
  Status Downloads(const std::string& logger, std::vector<DownloadSummary>* out);
  Status Readings(const std::string& logger, const Period& period, ArchiveSeries* out);
  Status Journal(std::vector<JournalEntry>* out);
  VerifyResult Verify();

  // The logger's limits, stored and journaled; none set: an empty set.
  Status SetLimits(const std::string& logger, const LimitSet& limits);
  Status Limits(const std::string& logger, LimitSet* out);

 private:
  std::unique_ptr<ArchiveBackend> backend_;
};

// Seconds from 1970 of the program's count origin, 1 January 2025: a
// local count plus this minus the UTC offset is a UTC time.
constexpr int64_t CountEpoch = 1735689600;
// The zone's UTC offset (seconds east) at a local time count; false for a
// zone the system does not know. Empty: the local zone.
bool OffsetOfZone(const std::string& zone, int64_t localCount, int32_t* offset);

// The logger name of an lbn file: its DOS name without the extension, as
// the tool shows it (fridge1.lbn is FRIDGE1).
std::string LoggerNameOfPath(const std::string& path);

// The series as a data set (interval mode when every step is one interval,
// else on request), so that the summary, the analysis and the writers run
// on it as on a file; its times are the logger's local times. Fails when
// it holds more records than a data set takes.
Status FillDataSet(const ArchiveSeries& series, DataSet& data);
// The channel settings alone, for decoding and the value texts of a series
// too long for a data set.
void ApplyChannelSettings(const ArchiveSeries& series, DataSet& data);

}  // namespace vx
