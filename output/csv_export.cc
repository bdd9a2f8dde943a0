// CSV of the readings; see csv_export.h.
#include "output/csv_export.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/calendar.h"
#include "data/data_set.h"
#include "data/values.h"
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
  std::string text = Trimmed(FormatValue(data, value >= -999.0 ? value : 0.0, channel));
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

char* TwoDigits(char* out, int n) {
  out[0] = static_cast<char>('0' + n / 10);
  out[1] = static_cast<char>('0' + n % 10);
  return out + 2;
}

// IsoDateTime's 19 bytes into out, written by hand as it runs for every
// record; false (nothing written) for a field beyond its digits.
bool IsoDateTimeText(char* out, const DateTime& t, char between) {
  int year = t.Year() + 1900;
  int fields[5] = {t.Month() + 1, t.Day(), t.Hour(), t.Minute(), t.Second()};
  if (year < 0 || year > 9999) return false;
  for (int n : fields)
    if (n < 0 || n > 99) return false;
  char* p = TwoDigits(TwoDigits(out, year / 100), year % 100);
  const char marks[5] = {'-', '-', between, ':', ':'};
  for (int i = 0; i < 5; ++i) {
    *p++ = marks[i];
    p = TwoDigits(p, fields[i]);
  }
  return true;
}

// The value field of WriteCsv, as CsvField(CsvValue(...)) gives it, without
// a string for the common case: the program's text trimmed, its point made
// the decimal mark.
void WriteValueField(OutputStream& out, const DataSet& data, double value, int channel,
                     bool ownDecimals, const CsvOptions& options) {
  if (value == NoValue || value == OutOfRangeValue) return;
  if (value >= -999.0 && !ownDecimals) {
    const char* text = FormatValue(data, value, channel);
    while (*text == ' ') ++text;
    char field[64];
    size_t length = 0;
    for (; text[length] && length < sizeof field; ++length)
      field[length] = text[length] == '.' ? options.Decimal : text[length];
    bool whole = !text[length];
    while (length > 0 && field[length - 1] == ' ') --length;
    bool quoted = false;
    for (size_t i = 0; i < length; ++i) {
      char c = field[i];
      quoted |= c == options.Separator || c == '"' || c == '\r' || c == '\n';
    }
    if (whole && !quoted) {
      out.WriteBytes(field, length);
      return;
    }
  }
  out.WriteText(
      CsvField(CsvValue(data, value, channel, options.Decimal), options.Separator).c_str());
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
  const char sep[2] = {options.Separator, 0};
  // Record numbers and times hold only these (and never a quote), so with
  // another separator they go out as they are, with one of these quoted.
  const bool quoteStamps = std::strchr("0123456789-+:TZ ", options.Separator) != nullptr;
  if (options.ByteOrderMark) out.WriteText("\xEF\xBB\xBF");
  out.WriteText(CsvField("Record", options.Separator).c_str());
  out.WriteText(sep);
  out.WriteText(CsvField(CsvTimeHeading(options), options.Separator).c_str());
  bool ownDecimals[4] = {};
  for (int c = 0; c < 4; ++c) {
    const uint8_t type = data.ChannelType[c];
    ownDecimals[c] =
        ReadingDecimals(type, data.FahrenheitScale != 0, 0.0) != ShownDecimals(type, 0.0);
    if (data.ChannelType[c] == 0) continue;
    std::string unit = Cp437ToUtf8(data.ChannelUnit[c]);
    std::string name = "Channel " + std::to_string(c + 1);
    if (!unit.empty()) name += " (" + unit + ")";
    out.WriteText(sep);
    out.WriteText(CsvField(name, options.Separator).c_str());
  }
  out.WriteText("\r\n");
  if (data.RecordCount == 0) return;

  // One offset serves every record (the logger's clock keeps no daylight
  // saving); the fast path writes it after the clock digits.
  const std::string stamp = IsoTime(0, options.Stamping);
  const std::string offset =
      options.SpreadsheetTime ? "" : stamp.substr(std::min<size_t>(stamp.size(), 19));
  const char between = options.SpreadsheetTime ? ' ' : 'T';
  data.Rewind();
  do {
    if (quoteStamps) out.WriteChar('"');
    out.WriteInteger(data.RecordNumber());
    if (quoteStamps) out.WriteChar('"');
    out.WriteChar(options.Separator);
    if (quoteStamps) out.WriteChar('"');
    // The clock digits straight into the stream; only UTC moves them.
    char time[20];
    if (options.Stamping.Mode != TimeStamping::Style::Utc &&
        IsoDateTimeText(time, data.CursorTime, between)) {
      out.WriteBytes(time, 19);
      out.WriteText(offset.c_str());
    } else if (options.SpreadsheetTime) {
      out.WriteText(SpreadsheetTime(data.CursorTime.Seconds(), options.Stamping).c_str());
    } else {
      out.WriteText(IsoTime(data.CursorTime.Seconds(), options.Stamping).c_str());
    }
    if (quoteStamps) out.WriteChar('"');
    for (int c = 0; c < 4; ++c) {
      if (data.ChannelType[c] == 0) continue;
      out.WriteChar(options.Separator);
      // A separator that is also the decimal mark is refused by the caller;
      // quoting keeps a value whole all the same.
      WriteValueField(out, data, data.ChannelValue(c), c, ownDecimals[c], options);
    }
    out.WriteBytes("\r\n", 2);
  } while (data.StepForward(1) && !out.Failed());
}

}  // namespace vx
