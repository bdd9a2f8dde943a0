// The archive as a data source; see archive_source.h.
#include "tools/archive_source.h"

#include <cstdio>

#include "archive/download.h"
#include "data/calendar.h"
#include "data/data_set.h"
#include "data/values.h"
#include "output/csv_export.h"
#include "output/stream.h"
#include "tools/options.h"

namespace vx {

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

std::optional<int64_t> ParsePeriodTime(const std::string& text, const std::string& zone, bool end) {
  CivilTime c;
  int used = 0;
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

LoadedSource Refused(const std::string& why, int status = 1) {
  LoadedSource s;
  s.File.Error = why;
  s.Status = status;
  return s;
}

}  // namespace

LoadedSource LoadSource(const std::string& word, Clock& clock, const SourceRequest& q,
                        const AnalysisRequest& analysis, bool longOk) {
  if (!IsArchiveSource(word)) {
    LoadedSource s;
    s.File = LoadHostDataFile(word, clock);
    s.Status = s.File.Error.empty() ? 0 : 1;
    return s;
  }
  std::string logger = word.substr(8);
  if (logger.empty()) return Refused("archive: takes a logger's name (archive:FRIDGE1)", 2);
  Period period;
  if (!q.Since.empty() && !(period.Since = ParsePeriodTime(q.Since, analysis.Zone, false)))
    return Refused("--since " + q.Since + ": not a date or a date and time", 2);
  if (!q.Until.empty() && !(period.Until = ParsePeriodTime(q.Until, analysis.Zone, true)))
    return Refused("--until " + q.Until + ": not a date or a date and time", 2);
  std::string error;
  std::unique_ptr<Archive> archive = Archive::Open(Archive::DefaultUrl(q.ArchiveUrl), &error);
  if (!archive) return Refused(error);
  LoadedSource s;
  s.Archived = true;
  if (!archive->Readings(logger, period, &s.Series, &error) ||
      !archive->Limits(logger, &s.StoredLimits, &error))
    return Refused(error);
  s.File.Loaded = std::make_unique<ToolData>(clock);
  if (FillDataSet(s.Series, s.File.Data(), &error)) return s;
  if (!longOk || s.Series.Times.size() <= MaxRecords / 2) return Refused(error);
  ArchiveSeries head = s.Series;
  head.Times.resize(MaxRecords / 2);
  for (auto& raw : head.Raw)
    if (!raw.empty()) raw.resize(MaxRecords / 2);
  if (!FillDataSet(head, s.File.Data(), &error)) return Refused(error);
  s.Long = true;
  return s;
}

AnalysisRequest WithStoredLimits(const AnalysisRequest& request, const LoadedSource& source) {
  AnalysisRequest q = request;
  // No limits file stands beside an archive source; its stored limits
  // take that file's place.
  if (source.Archived && !q.LimitsGiven) {
    q.Limits = source.StoredLimits;
    q.LimitsGiven = true;
  }
  return q;
}

void WriteSeriesCsv(const ArchiveSeries& series, DataSet& data, OutputStream& out,
                    const CsvOptions& options) {
  const char sep[2] = {options.Separator, 0};
  out.WriteText("Record");
  out.WriteText(sep);
  out.WriteText("Time");
  for (const ArchiveChannel& c : series.Channels) {
    std::string unit = Cp437ToUtf8(data.ChannelUnit[c.Channel]);
    std::string name = "Channel " + std::to_string(c.Channel + 1);
    if (!unit.empty()) name += " (" + unit + ")";
    out.WriteText(sep);
    out.WriteText(CsvField(name, options.Separator).c_str());
  }
  out.WriteText("\r\n");
  for (size_t k = 0; k < series.Times.size() && !out.Failed(); ++k) {
    out.WriteInteger(static_cast<int32_t>(k + 1));
    out.WriteChar(options.Separator);
    int64_t count = series.Times[k] - CountEpoch + series.UtcOffset;
    out.WriteText(IsoTime(count, options.Stamping).c_str());
    for (const ArchiveChannel& c : series.Channels) {
      out.WriteChar(options.Separator);
      double value = DecodeReading(data, static_cast<int16_t>(series.Raw[c.Channel][k]), c.Channel);
      std::string text = CsvValue(data, value, c.Channel, options.Decimal);
      if (!text.empty()) out.WriteText(CsvField(text, options.Separator).c_str());
    }
    out.WriteBytes("\r\n", 2);
  }
}

}  // namespace vx
