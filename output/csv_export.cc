// CSV of the readings; see csv_export.h.
#include "output/csv_export.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/calendar.h"
#include "data/data_set.h"
#include "data/decimal_digits.h"
#include "data/values.h"
#include "output/reading_texts.h"
#include "output/stream.h"
#include "platform/cp437.h"

namespace vx {
namespace {

std::string Trimmed(const char* text) {
  while (*text == ' ') ++text;
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string CsvField(const std::string& text, char separator) {
  if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string CsvTimeHeading(const CsvOptions& options) {
  if (!options.SpreadsheetTime) return "Time";
  const TimeStamping& t = options.Stamping;
  if (t.Mode == TimeStamping::Style::None) return "Time (logger clock)";
  std::string name = OffsetName(t);
  if (t.Mode == TimeStamping::Style::Offset && !t.Zone.empty()) name += " " + t.Zone;
  return "Time (" + name + ")";
}

std::string CsvValue(const DataSet& data, double value, int channel, char decimal) {
  if (value == NoValue || value == OutOfRangeValue) return "";
  char shown[ValueTextSize];
  FormatValueInto(data, value >= -999.0 ? value : 0.0, channel, shown);
  std::string text = Trimmed(shown);
  // The decimals of the reading: the program's, or finer where its decoding
  // is (the tenths of humidity, which the program shows without them).
  const uint8_t type = data.ChannelType[channel];
  int decimals = ReadingDecimals(type, data.FahrenheitScale != 0, value);
  if (value < -999.0 || decimals != ShownDecimals(type, value)) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    text = buffer;
  }
  if (decimal != '.')
    for (char& c : text)
      if (c == '.') c = decimal;
  return text;
}

namespace {

// IsoDateTime's first 11 bytes ("YYYY-MM-DD" and the mark between) into
// out; false (nothing written) for a field beyond its digits.
bool IsoDateText(char* out, const DateTime& t, char between) {
  int year = t.Year() + 1900, month = t.Month() + 1, day = t.Day();
  if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99) return false;
  char* p = PutTwoDigits(PutTwoDigits(out, static_cast<unsigned>(year / 100)),
                         static_cast<unsigned>(year % 100));
  *p++ = '-';
  p = PutTwoDigits(p, static_cast<unsigned>(month));
  *p++ = '-';
  p = PutTwoDigits(p, static_cast<unsigned>(day));
  *p = between;
  return true;
}

// Its last 8, "HH:MM:SS", the same way.
bool IsoClockText(char* out, const DateTime& t) {
  int fields[3] = {t.Hour(), t.Minute(), t.Second()};
  for (int n : fields)
    if (n < 0 || n > 99) return false;
  char* p = PutTwoDigits(out, static_cast<unsigned>(fields[0]));
  for (int i = 1; i < 3; ++i) {
    *p++ = ':';
    p = PutTwoDigits(p, static_cast<unsigned>(fields[i]));
  }
  return true;
}

// IsoDateTime's 19 bytes into out; false (nothing written) for a field
// beyond its digits.
bool IsoDateTimeText(char* out, const DateTime& t, char between) {
  char clock[8];
  if (!IsoClockText(clock, t) || !IsoDateText(out, t, between)) return false;
  std::memcpy(out + 11, clock, 8);
  return true;
}

// IsoDateTimeText of the records one after another: the date made again
// only when the day changes (a date text changes once a day).
class RecordClock {
 public:
  explicit RecordClock(char between) : between_(between) {}
  bool Put(char* out, const DateTime& t) {
    if (t.Day() != day_ || t.Month() != month_ || t.Year() != year_) {
      day_ = t.Day();
      month_ = t.Month();
      year_ = t.Year();
      dated_ = IsoDateText(date_, t, between_);
    }
    if (!dated_ || !IsoClockText(out + 11, t)) return false;
    std::memcpy(out, date_, 11);
    return true;
  }

 private:
  char between_;
  int day_ = -1, month_ = -1, year_ = -1;
  bool dated_ = false;
  char date_[11] = {};
};

// The same for times given as counts (IsoTime's), as an archive's series
// holds them: the civil date worked out again only when the day changes.
// UTC moves the count as IsoTime does.
class CountClock {
 public:
  CountClock(const TimeStamping& stamping, char between)
      : utcShift_(stamping.Mode == TimeStamping::Style::Utc ? stamping.OffsetSeconds : 0),
        between_(between) {}
  bool Put(char* out, int64_t count) {
    count -= utcShift_;
    int64_t day = count >= 0 ? count / 86400 : -((-count + 86399) / 86400);
    if (day != day_ || !known_) {
      known_ = true;
      day_ = day;
      CivilTime c = CivilFromCount(day * 86400);
      dated_ = c.Year >= 0 && c.Year <= 9999;
      if (dated_) {
        char* p = PutTwoDigits(PutTwoDigits(date_, static_cast<unsigned>(c.Year / 100)),
                               static_cast<unsigned>(c.Year % 100));
        *p++ = '-';
        p = PutTwoDigits(p, static_cast<unsigned>(c.Month));
        *p++ = '-';
        p = PutTwoDigits(p, static_cast<unsigned>(c.Day));
        *p = between_;
      }
    }
    if (!dated_) return false;
    auto second = static_cast<unsigned>(count - day * 86400);
    std::memcpy(out, date_, 11);
    char* p = PutTwoDigits(out + 11, second / 3600);
    *p++ = ':';
    p = PutTwoDigits(p, second / 60 % 60);
    *p++ = ':';
    PutTwoDigits(p, second % 60);
    return true;
  }

 private:
  int32_t utcShift_;
  char between_;
  int64_t day_ = 0;
  bool known_ = false, dated_ = false;
  char date_[11] = {};
};

// One record's line, gathered and handed to the stream at once: the
// stream's checks for every piece cost more than the pieces. Made in the
// stream's buffer where the longest line fits there, else in the line's
// own. Room for the longest line: a record number, a time with its offset
// and four values quoted with every byte doubled.
class CsvLine {
 public:
  explicit CsvLine(OutputStream& out) : out_(out) { Begin(); }
  char* End() { return bytes_ + used_; }
  // What a field may take of the line, leaving room for the line's end.
  size_t Left() const { return Room - used_ - 8; }
  void Grow(size_t size) { used_ += size; }
  void Put(const char* text, size_t size) {
    std::memcpy(bytes_ + used_, text, size);
    used_ += size;
  }
  void Put(const std::string& text) { Put(text.data(), std::min(text.size(), Left())); }
  void Put(char c) { bytes_[used_++] = c; }
  void Finish() {
    if (bytes_ == own_)
      out_.WriteBytes(own_, used_);
    else
      out_.Advance(used_);
    Begin();
  }

 private:
  static constexpr size_t Room = 1024;
  void Begin() {
    char* in = out_.InPlace(Room);
    bytes_ = in ? in : own_;
    used_ = 0;
  }

  OutputStream& out_;
  char* bytes_;
  size_t used_ = 0;
  char own_[Room];
};

// The value field of WriteCsv, as CsvField(CsvValue(...)) gives it, into
// field (room bytes; a longer field is cut), without a string for the
// common case: the program's text trimmed, its point made the decimal
// mark. Plain: the point is the mark and no byte of a value's text needs
// quoting, so the text goes as it is. Returns the field's size.
size_t PutValueField(char* field, size_t room, const DataSet& data, double value, int channel,
                     bool ownDecimals, const CsvOptions& options, bool plain) {
  if (value == NoValue || value == OutOfRangeValue) return 0;
  if (value >= -999.0) {
    // The program's text, or the finer reading's (CsvValue's choice).
    char text[ValueTextSize];
    uint8_t type = data.ChannelType[channel];
    size_t size = ownDecimals ? FormatDecimalsInto(
                                    value, ReadingDecimals(type, data.FahrenheitScale, value), text)
                              : FormatValueInto(data, value, channel, text);
    size_t from = 0;
    while (from < size && text[from] == ' ') ++from;
    while (size > from && text[size - 1] == ' ') --size;
    size = std::min(size - from, room);
    if (plain) {
      std::memcpy(field, text + from, size);
      return size;
    }
    bool quoted = false;
    for (size_t i = 0; i < size; ++i) {
      char c = text[from + i] == '.' ? options.Decimal : text[from + i];
      quoted |= c == options.Separator || c == '"' || c == '\r' || c == '\n';
      field[i] = c;
    }
    if (!quoted) return size;
  }
  std::string text = CsvField(CsvValue(data, value, channel, options.Decimal), options.Separator);
  size_t size = std::min(text.size(), room);
  std::memcpy(field, text.data(), size);
  return size;
}

// The record's values, each field made once for its word: words holds the
// raw words of the logged channels in channel order, `available` of them;
// a channel past those (a record cut by the store's end) is missing.
void PutValueFields(CsvLine& line, const DataSet& data, ReadingTexts (&texts)[4],
                    const bool (&ownDecimals)[4], const CsvOptions& options, bool plain,
                    const uint16_t* words, int available) {
  int slot = 0;
  for (int c = 0; c < 4; ++c) {
    if (data.ChannelType[c] == 0) continue;
    line.Put(options.Separator);
    // A separator that is also the decimal mark is refused by the caller;
    // quoting keeps a value whole all the same.
    size_t room = line.Left();
    auto field = [&](double value, char* out) {
      return PutValueField(out, room, data, value, c, ownDecimals[c], options, plain);
    };
    if (slot >= available) {
      line.Grow(field(NoValue, line.End()));
      continue;
    }
    auto raw = static_cast<int16_t>(words[slot++]);
    if (room < ReadingTexts::Room) {
      line.Grow(field(DecodeReading(data, raw, c), line.End()));
      continue;
    }
    line.Grow(texts[c].Put(static_cast<uint16_t>(raw), line.End(),
                           [&](char* out) { return field(DecodeReading(data, raw, c), out); }));
  }
}

void WriteHeader(const DataSet& data, OutputStream& out, const CsvOptions& options) {
  const char sep[2] = {options.Separator, 0};
  if (options.ByteOrderMark) out.WriteText("\xEF\xBB\xBF");
  out.WriteText(CsvField("Record", options.Separator).c_str());
  out.WriteText(sep);
  out.WriteText(CsvField(CsvTimeHeading(options), options.Separator).c_str());
  for (int c = 0; c < 4; ++c) {
    if (data.ChannelType[c] == 0) continue;
    std::string unit = Cp437ToUtf8(data.ChannelUnit[c]);
    std::string name = "Channel " + std::to_string(c + 1);
    if (!unit.empty()) name += " (" + unit + ")";
    out.WriteText(sep);
    out.WriteText(CsvField(name, options.Separator).c_str());
  }
  out.WriteText("\r\n");
}

// What WriteCsv and WriteCsvRecords share after the header: each record's
// line from its number, its time and its raw words. Made once the header is
// written, as its line is made in the stream's buffer.
class CsvRows {
 public:
  CsvRows(const DataSet& data, OutputStream& out, const CsvOptions& options);
  void Begin(uint32_t record);
  // The time from the data set's clock fields, or from a count.
  void Time(const DateTime& t);
  void Time(int64_t count);
  void End(const uint16_t* words, int available);

 private:
  void Quote() {
    if (quoteStamps_) line_.Put('"');
  }

  const DataSet& data_;
  const CsvOptions& options_;
  // Record numbers and times hold only these (and never a quote), so with
  // another separator they go out as they are, with one of these quoted.
  bool quoteStamps_;
  bool plain_;
  bool ownDecimals_[4] = {};
  // One offset serves every record (the logger's clock keeps no daylight
  // saving); the fast paths write it after the clock digits.
  std::string offset_;
  ReadingTexts texts_[4];
  RecordClock clock_;
  CountClock counts_;
  CsvLine line_;
};

CsvRows::CsvRows(const DataSet& data, OutputStream& out, const CsvOptions& options)
    : data_(data),
      options_(options),
      quoteStamps_(std::strchr("0123456789-+:TZ ", options.Separator) != nullptr),
      plain_(options.Decimal == '.' && !std::strchr("0123456789-.\"\r\n", options.Separator)),
      clock_(options.SpreadsheetTime ? ' ' : 'T'),
      counts_(options.Stamping, options.SpreadsheetTime ? ' ' : 'T'),
      line_(out) {
  for (int c = 0; c < 4; ++c) {
    const uint8_t type = data.ChannelType[c];
    ownDecimals_[c] =
        ReadingDecimals(type, data.FahrenheitScale != 0, 0.0) != ShownDecimals(type, 0.0);
  }
  const std::string stamp = IsoTime(0, options.Stamping);
  if (!options.SpreadsheetTime) offset_ = stamp.substr(std::min<size_t>(stamp.size(), 19));
}

void CsvRows::Begin(uint32_t record) {
  Quote();
  char number[10];
  char* digits = PutDigitsBefore(number + sizeof number, record);
  line_.Put(digits, static_cast<size_t>(number + sizeof number - digits));
  Quote();
  line_.Put(options_.Separator);
}

void CsvRows::Time(const DateTime& t) {
  Quote();
  // The clock digits straight into the line; only UTC moves them.
  if (options_.Stamping.Mode != TimeStamping::Style::Utc && clock_.Put(line_.End(), t)) {
    line_.Grow(19);
    line_.Put(offset_);
  } else if (options_.SpreadsheetTime) {
    line_.Put(SpreadsheetTime(t.Seconds(), options_.Stamping));
  } else {
    line_.Put(IsoTime(t.Seconds(), options_.Stamping));
  }
  Quote();
}

void CsvRows::Time(int64_t count) {
  Quote();
  if (counts_.Put(line_.End(), count)) {
    line_.Grow(19);
    line_.Put(offset_);
  } else if (options_.SpreadsheetTime) {
    line_.Put(SpreadsheetTime(count, options_.Stamping));
  } else {
    line_.Put(IsoTime(count, options_.Stamping));
  }
  Quote();
}

void CsvRows::End(const uint16_t* words, int available) {
  PutValueFields(line_, data_, texts_, ownDecimals_, options_, plain_, words, available);
  line_.Put("\r\n", 2);
  line_.Finish();
}

}  // namespace

std::string IsoDateTime(const DateTime& t, char between) {
  char text[20];
  if (IsoDateTimeText(text, t, between)) return std::string(text, 19);
  std::string iso = IsoTime(t.Seconds(), TimeStamping{});
  iso[10] = between;
  return iso;
}

bool CsvSeparatorIsAmbiguous(char c) {
  return c != 0 && std::strchr("0123456789.+-eE:TZ ", c) != nullptr;
}

bool CsvDecimalIsAmbiguous(char c) {
  return c != 0 && std::strchr("0123456789+-eE ", c) != nullptr;
}

void WriteCsv(DataSet& data, OutputStream& out, const CsvOptions& options) {
  WriteHeader(data, out, options);
  if (data.RecordCount == 0) return;
  CsvRows rows(data, out, options);
  data.Rewind();
  int logged = 0;
  for (uint8_t type : data.ChannelType) logged += type != 0;
  // RecordNumber, counted: each step moves the cursor by one record.
  uint32_t record = 1;
  do {
    rows.Begin(record++);
    rows.Time(data.CursorTime);
    uint16_t words[4];
    int available = 0;
    for (StorePosition at = data.Cursor; available < logged && at < data.StoreLimit; ++at)
      words[available++] = data.WordAt(at);
    rows.End(words, available);
  } while (data.StepForward(1) && !out.Failed());
}

void WriteCsvRecords(const DataSet& data, OutputStream& out, const CsvOptions& options,
                     const std::function<bool(CsvRecord& record)>& next) {
  WriteHeader(data, out, options);
  CsvRows rows(data, out, options);
  CsvRecord r;
  for (uint32_t record = 1; !out.Failed() && next(r); ++record) {
    rows.Begin(record);
    rows.Time(r.Count);
    rows.End(r.Words, r.Available);
  }
}

}  // namespace vx
