// The archive as a data source; see archive_source.h.
#include "tools/archive_source.h"

#include <cstdio>
#include <unordered_map>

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

std::string SourceStem(const std::string& word) {
  return IsArchiveSource(word) ? LoggerNameOfPath(word.substr(8)) : word;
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
  s.File.Error = Status::Failure(why);
  s.Status = status;
  return s;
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
  if ((!q.Since.empty() || !q.Until.empty()) && !OffsetOfZone(analysis.Zone, 0, &offset))
    return Refused("--tz " + analysis.Zone + ": not a time zone the system knows", 2);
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
  s.File.Value = std::make_unique<ToolData>(clock);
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

std::string DownloadLine(const DownloadSummary& d) {
  auto utc = [](int64_t t) {
    return IsoTime(t - CountEpoch, TimeStamping{TimeStamping::Style::Utc, 0, ""});
  };
  return std::string("download ") + std::to_string(d.Id) + "  " + utc(d.First) + " to " +
         utc(d.Last) + "  " + std::to_string(d.Records) + " records from " + d.Source;
}

namespace {

// IsoTime's text written by hand, as it runs for every record: the clock
// digits, then the stamping's suffix.
void WriteIsoTime(OutputStream& out, int64_t count, const TimeStamping& stamping,
                  const std::string& suffix) {
  if (stamping.Mode == TimeStamping::Style::Utc) count -= stamping.OffsetSeconds;
  CivilTime c = CivilFromCount(count);
  if (c.Year < 0 || c.Year > 9999) {
    out.WriteText(IsoTime(count, TimeStamping{}).c_str());
    out.WriteText(suffix.c_str());
    return;
  }
  char text[20];
  auto two = [](char* p, int n) {
    p[0] = static_cast<char>('0' + n / 10 % 10);
    p[1] = static_cast<char>('0' + n % 10);
  };
  two(text, c.Year / 100);
  two(text + 2, c.Year % 100);
  text[4] = '-';
  two(text + 5, c.Month);
  text[7] = '-';
  two(text + 8, c.Day);
  text[10] = 'T';
  two(text + 11, c.Hour);
  text[13] = ':';
  two(text + 14, c.Minute);
  text[16] = ':';
  two(text + 17, c.Second);
  out.WriteBytes(text, 19);
  out.WriteBytes(suffix.data(), suffix.size());
}

}  // namespace

void WriteSeriesCsv(const ArchiveSeries& series, DataSet& data, OutputStream& out,
                    const CsvOptions& options) {
  const char sep[2] = {options.Separator, 0};
  out.WriteText("Record");
  out.WriteText(sep);
  out.WriteText("Time");
  for (const ArchiveChannel& c : series.Channels) {
    std::string unit = Cp437ToUtf8(data.ChannelUnit[c.Channel]);
    std::string name = std::string("Channel ") + std::to_string(c.Channel + 1);
    if (!unit.empty()) name += " (" + unit + ")";
    out.WriteText(sep);
    out.WriteText(CsvField(name, options.Separator).c_str());
  }
  out.WriteText("\r\n");
  // A field's text follows from the channel and the raw word alone, and a
  // logger's words repeat: each is made once.
  std::unordered_map<uint32_t, std::string> fields;
  auto field = [&](int channel, uint16_t raw) -> const std::string& {
    auto [at, fresh] = fields.try_emplace(uint32_t{raw} | static_cast<uint32_t>(channel) << 16);
    if (fresh) {
      double value = DecodeReading(data, static_cast<int16_t>(raw), channel);
      std::string text = CsvValue(data, value, channel, options.Decimal);
      at->second = text.empty() ? "" : CsvField(text, options.Separator);
    }
    return at->second;
  };
  // One offset serves every record, as in a file's CSV.
  const std::string suffix = IsoTime(0, options.Stamping).substr(19);
  for (size_t k = 0; k < series.Times.size() && !out.Failed(); ++k) {
    out.WriteInteger(static_cast<int32_t>(k + 1));
    out.WriteChar(options.Separator);
    int64_t count = series.Times[k] - CountEpoch + series.UtcOffset;
    WriteIsoTime(out, count, options.Stamping, suffix);
    for (const ArchiveChannel& c : series.Channels) {
      out.WriteChar(options.Separator);
      const std::string& text = field(c.Channel, series.Raw[c.Channel][k]);
      if (!text.empty()) out.WriteBytes(text.data(), text.size());
    }
    out.WriteBytes("\r\n", 2);
  }
}

}  // namespace vx
