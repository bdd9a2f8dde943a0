// The archive as a data source; see archive_source.h.
#include "tools/archive_source.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>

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

void TwoDigits(char* p, int n) {
  p[0] = static_cast<char>('0' + n / 10 % 10);
  p[1] = static_cast<char>('0' + n % 10);
}

// IsoTime's text made by hand, as it runs for every record: the date's
// digits made once a day, the clock's each time, the stamping's suffix
// after them.
class IsoTimeText {
 public:
  IsoTimeText(const TimeStamping& stamping, const std::string& suffix) : stamping_(stamping) {
    text_.assign(19, ' ');
    text_ += suffix;
  }

  std::string_view Of(int64_t count) {
    if (stamping_.Mode == TimeStamping::Style::Utc) count -= stamping_.OffsetSeconds;
    int64_t day = count >= 0 ? count / 86400 : -((-count + 86399) / 86400);
    if (day != day_ || !dated_) {
      CivilTime c = CivilFromCount(day * 86400);
      dated_ = c.Year >= 0 && c.Year <= 9999;
      day_ = day;
      char* p = text_.data();
      TwoDigits(p, c.Year / 100);
      TwoDigits(p + 2, c.Year % 100);
      p[4] = '-';
      TwoDigits(p + 5, c.Month);
      p[7] = '-';
      TwoDigits(p + 8, c.Day);
      p[10] = 'T';
      p[13] = p[16] = ':';
    }
    if (!dated_) {
      other_ = IsoTime(count, TimeStamping{}) + text_.substr(19);
      return other_;
    }
    int second = static_cast<int>(count - day * 86400);
    char* p = text_.data();
    TwoDigits(p + 11, second / 3600);
    TwoDigits(p + 14, second / 60 % 60);
    TwoDigits(p + 17, second % 60);
    return text_;
  }

 private:
  TimeStamping stamping_;
  std::string text_, other_;
  int64_t day_ = 0;
  bool dated_ = false;
};

// Lines gathered into one buffer and handed to the stream as it fills.
class LineBuffer {
 public:
  explicit LineBuffer(OutputStream& out) : out_(out) {}
  ~LineBuffer() { Flush(); }
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  void Put(std::string_view text) {
    if (used_ + text.size() > sizeof buffer_) Flush();
    if (text.size() > sizeof buffer_) {
      out_.WriteBytes(text.data(), text.size());
      return;
    }
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
  }
  void Put(char c) { Put(std::string_view(&c, 1)); }
  void PutNumber(uint64_t n) {
    char digits[20];
    size_t at = sizeof digits;
    do {
      digits[--at] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n);
    Put(std::string_view(digits + at, sizeof digits - at));
  }
  void Flush() {
    if (used_) out_.WriteBytes(buffer_, used_);
    used_ = 0;
  }

 private:
  OutputStream& out_;
  char buffer_[65536];
  size_t used_ = 0;
};

// The fields of a channel's raw words, each made when first met: a
// field's text follows from the channel and the raw word alone, and a
// logger's words repeat.
class FieldTexts {
 public:
  FieldTexts(DataSet& data, const CsvOptions& options) : data_(data), options_(options) {}

  const std::string& Of(int channel, uint16_t raw) {
    std::vector<int32_t>& index = index_[channel];
    if (index.empty()) index.assign(65536, -1);
    int32_t& at = index[raw];
    if (at < 0) {
      double value = DecodeReading(data_, static_cast<int16_t>(raw), channel);
      std::string text = CsvValue(data_, value, channel, options_.Decimal);
      at = static_cast<int32_t>(texts_.size());
      texts_.push_back(text.empty() ? "" : CsvField(text, options_.Separator));
    }
    return texts_[static_cast<size_t>(at)];
  }

 private:
  DataSet& data_;
  const CsvOptions& options_;
  std::vector<int32_t> index_[4];
  std::deque<std::string> texts_;  // stays where it is as it grows
};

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
  FieldTexts fields(data, options);
  // One offset serves every record, as in a file's CSV.
  IsoTimeText time(options.Stamping, IsoTime(0, options.Stamping).substr(19));
  LineBuffer line(out);
  for (size_t k = 0; k < series.Times.size() && !out.Failed(); ++k) {
    line.PutNumber(k + 1);
    line.Put(options.Separator);
    line.Put(time.Of(series.Times[k] - CountEpoch + series.UtcOffset));
    for (const ArchiveChannel& c : series.Channels) {
      line.Put(options.Separator);
      line.Put(fields.Of(c.Channel, series.Raw[c.Channel][k]));
    }
    line.Put("\r\n");
  }
}

}  // namespace vx
