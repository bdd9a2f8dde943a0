// The archive as a data source; see archive_source.h.
#include "tools/archive_source.h"

#include <cstdio>
#include <cstring>

#include "data/calendar.h"
#include "data/data_set.h"
#include "data/values.h"
#include "output/csv_export.h"
#include "output/stream.h"
#include "tools/options.h"

namespace vx {

// Turns an input word into a loaded data set, whether the word is a file's path or names a logger
// in the archive. LoadSource parses the period, reads the readings and stored limits, then fills a
// data set from them; a series too long for that keeps its readings in Series while the data set
// holds the leading records. WithStoredLimits then feeds the stored limits into the analysis
// request, and WriteSeriesCsv streams the series record by record. Archive times here are UTC
// seconds, and CountEpoch is the shift between them and the logger's own count of seconds.
const char* const SourceHelp =
    R"(The archive as a source: archive:LOGGER in place of a data file gives the
logger's readings over every download held in the archive.
  --archive URL      the archive (a path, sqlite:PATH or postgresql://...);
                     else VANTREX_ARCHIVE, else
                     $XDG_DATA_HOME/vantrex/archive.sqlite
  --since TIME       readings from TIME on (2026-03-01 or 2026-03-01T08:00,
                     the logger's clock; Z or +01:00 for other zones)
  --until TIME       readings up to TIME (a date alone: to its end)
)";

// The values stay as text here because parsing them needs the time zone, which LoadSource takes
// from the analysis request. On false the reader is untouched, so the caller can try the name
// elsewhere.
bool ReadSourceOption(const std::string& name, OptionReader& in, SourceRequest& q) {
  if (name == "archive") {
    in.Value(&q.ArchiveUrl);
  } else if (name == "since") {
    in.Value(&q.Since);
  } else if (name == "until") {
    in.Value(&q.Until);
  } else {
    return false;
  }
  return true;
}

bool IsArchiveSource(const std::string& word) {
  return word.rfind("archive:", 0) == 0;
}

std::string SourceStem(const std::string& word) {
  return IsArchiveSource(word) ? LoggerNameOfPath(word.substr(8)) : word;
}

std::optional<int64_t> ParsePeriodTime(const std::string& text, const std::string& zone, bool end) {
  CivilTime c;
  int used = 0;
  // %n must report ten characters, so 2026-3-1 is refused although its three numbers parse.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &c.Year, &c.Month, &c.Day, &used) != 3 ||
      used != 10 || c.Month < 1 || c.Month > 12 || c.Day < 1 || c.Day > 31)
    return std::nullopt;
  std::string rest = text.substr(10);
  bool dateOnly = rest.empty();
  if (!dateOnly) {
    if (rest[0] != 'T' && rest[0] != ' ') return std::nullopt;
    int n = 0;
    if (std::sscanf(rest.c_str() + 1, "%2d:%2d%n", &c.Hour, &c.Minute, &n) != 2 || n != 5)
      return std::nullopt;
    // Six characters are the separator and HH:MM; what stays is seconds, a zone or nothing.
    // T08:00:00+02:00 leaves :00+02:00 here, then +02:00.
    rest = rest.substr(6);
    if (rest.size() >= 3 && rest[0] == ':') {
      if (std::sscanf(rest.c_str() + 1, "%2d%n", &c.Second, &n) != 1 || n != 2) return std::nullopt;
      rest = rest.substr(3);
    }
    if (c.Hour > 23 || c.Minute > 59 || c.Second > 59) return std::nullopt;
  } else if (end) {
    c.Hour = 23, c.Minute = 59, c.Second = 59;
  }
  int64_t local = CountFromCivil(c);
  int32_t offset = 0;
  // A written Z or offset wins over the zone, and other leftover text is refused before the zone
  // is looked up. 08:00 at +02:00 gives an offset of 7200, and subtracting it yields 06:00 UTC.
  if (rest == "Z") {
    offset = 0;
  } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
    int h = 0, m = 0, n = 0;
    if (std::sscanf(rest.c_str() + 1, "%2d:%2d%n", &h, &m, &n) != 2 || n != 5) return std::nullopt;
    offset = (rest[0] == '-' ? -1 : 1) * (h * 3600 + m * 60);
  } else if (!rest.empty() || !OffsetOfZone(zone, local, &offset)) {
    return std::nullopt;
  }
  return local + CountEpoch - offset;
}

namespace {

LoadedSource Refused(const Status& failure, int status = 1) {
  LoadedSource s;
  s.File.Error = failure;
  s.Status = status;
  return s;
}
LoadedSource Refused(const std::string& why, int status = 1) {
  return Refused(Status::Failure(why), status);
}

}  // namespace

LoadedSource LoadSource(const std::string& word, Clock& clock, const SourceRequest& q,
                        const AnalysisRequest& analysis, bool longOk) {
  if (!IsArchiveSource(word)) {
    LoadedSource s;
    s.File = LoadHostDataFile(word, clock);
    s.Status = s.File.Error.Ok() ? 0 : 1;
    return s;
  }
  std::string logger = word.substr(8);
  if (logger.empty()) return Refused("archive: takes a logger's name (archive:FRIDGE1)", 2);
  Period period;
  int32_t offset = 0;
  // The zone is tried first so that an unknown one is blamed on --tz, not on a well-formed
  // --since. Without a period it goes unchecked here.
  if ((!q.Since.empty() || !q.Until.empty()) && !OffsetOfZone(analysis.Zone, 0, &offset))
    return Refused("--tz " + analysis.Zone + ": not a time zone the system knows", 2);
  if (!q.Since.empty() && !(period.Since = ParsePeriodTime(q.Since, analysis.Zone, false)))
    return Refused("--since " + q.Since + ": not a date or a date and time", 2);
  if (!q.Until.empty() && !(period.Until = ParsePeriodTime(q.Until, analysis.Zone, true)))
    return Refused("--until " + q.Until + ": not a date or a date and time", 2);
  Result<std::unique_ptr<Archive>> archive = Archive::Open(Archive::DefaultUrl(q.ArchiveUrl));
  if (archive.Error.Failed()) return Refused(archive.Error);
  LoadedSource s;
  s.Archived = true;
  Status read = archive.Value->Readings(logger, period, &s.Series);
  if (read.Ok()) read = archive.Value->Limits(logger, &s.StoredLimits);
  if (read.Failed()) return Refused(read);
  s.File.Value = std::make_unique<ToolData>(clock);
  Status filled = FillDataSet(s.Series, s.File.Data());
  if (filled.Ok()) return s;
  // A retry needs a caller that streams and more than MaxRecords / 2 records to cut from; that
  // bound also keeps the iterators below within Times.
  if (!longOk || s.Series.Times.size() <= MaxRecords / 2) return Refused(filled);
  // The settings from the first records alone, without a copy of the rest.
  ArchiveSeries head;
  head.Logger = s.Series.Logger;
  head.Channels = s.Series.Channels;
  head.FahrenheitScale = s.Series.FahrenheitScale;
  head.UtcOffset = s.Series.UtcOffset;
  head.Times.assign(s.Series.Times.begin(), s.Series.Times.begin() + MaxRecords / 2);
  for (int c = 0; c < 4; ++c)
    if (!s.Series.Raw[c].empty())
      head.Raw[c].assign(s.Series.Raw[c].begin(), s.Series.Raw[c].begin() + MaxRecords / 2);
  filled = FillDataSet(head, s.File.Data());
  if (filled.Failed()) return Refused(filled);
  s.Long = true;
  return s;
}

AnalysisRequest WithStoredLimits(const AnalysisRequest& request, const LoadedSource& source) {
  // Working on a copy keeps the caller's request unchanged, so one input's stored limits cannot
  // carry over to the next input of a batch.
  AnalysisRequest q = request;
  // No limits file stands beside an archive source; its stored limits
  // take that file's place.
  if (source.Archived && !q.LimitsGiven) {
    q.Limits = source.StoredLimits;
    q.LimitsGiven = true;
  }
  return q;
}

std::string DownloadLine(const DownloadSummary& d) {
  auto utc = [](int64_t t) {
    return IsoTime(t - CountEpoch, TimeStamping{TimeStamping::Style::Utc, 0, ""});
  };
  return std::string("download ") + std::to_string(d.Id) + "  " + utc(d.First) + " to " +
         utc(d.Last) + "  " + std::to_string(d.Records) + " records from " + d.Source;
}

void WriteSeriesCsv(const ArchiveSeries& series, DataSet& data, OutputStream& out,
                    const CsvOptions& options) {
  size_t k = 0;
  WriteCsvRecords(data, out, options, [&](CsvRecord& r) {
    if (k == series.Times.size()) return false;
    // UTC seconds become the logger's clock count: the epoch comes off and the logger's offset
    // goes on.
    r.Count = series.Times[k] - CountEpoch + series.UtcOffset;
    r.Available = 0;
    // Words are packed: with channel types 1, 0 and 4 the readings land in Words[0] and Words[1].
    // A logged channel with no raw series still takes a slot, or later channels would shift a
    // column.
    for (int c = 0; c < 4; ++c)
      if (data.ChannelType[c] != 0)
        r.Words[r.Available++] = series.Raw[c].empty() ? MissingReading : series.Raw[c][k];
    ++k;
    return true;
  });
}

}  // namespace vx
