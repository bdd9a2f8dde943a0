// The printed report; see report.h.
#include "output/report.h"

#include <cstring>

#include "data/data_set.h"
#include "data/date_time.h"
#include "data/decimal_digits.h"
#include "data/values.h"
#include "output/reading_texts.h"
#include "output/stream.h"

namespace vx {
namespace {

// Most lines begin with the separator rather than end with it.
constexpr const char* Separator = "\n\r";
constexpr char FormFeed = 0x0C;

bool Logged(const DataSet& data, int channel) {
  return data.ChannelType[channel] != 0;
}

// Straight into the stream, without a text of the data set's ring.
void WriteValue(OutputStream& stream, const DataSet& data, double value, int channel) {
  char text[ValueTextSize];
  stream.WriteBytes(text, FormatValueInto(data, value, channel, text));
}

// "%7u": RecordNumber is unsigned 16-bit, so numbers above 32767 print as
// themselves. Written by hand, as it runs once or twice for every record;
// into out, 8 bytes of room, returning the end.
char* PutRecordNumber(char* out, uint16_t record) {
  std::memcpy(out, "        ", 8);  // the padding in one store
  PutDigitsBefore(out + 7, record);
  return out + 7;
}

void WriteRecordNumber(OutputStream& stream, uint16_t record) {
  char text[8];
  stream.WriteBytes(text, static_cast<size_t>(PutRecordNumber(text, record) - text));
}

template <size_t Size>
char* Put(char* out, const char (&text)[Size]) {
  std::memcpy(out, text, Size - 1);
  return out + Size - 1;
}

// The longest record line: date, time and number, then four values.
constexpr size_t RecordLineRoom = 32 + 4 * (3 + ValueTextSize + 1);
static_assert(ValueTextSize >= ReadingTexts::Room);

// "HH:MM:SS", as TimeText(true) has it, straight into the line: a text
// made in the value's own buffer and read back at once stalls the reading.
char* PutClock(char* p, const DateTime& time) {
  p = PutTwoDigits(p, static_cast<unsigned>(time.Hour()) % 100);
  *p++ = ':';
  p = PutTwoDigits(p, static_cast<unsigned>(time.Minute()) % 100);
  *p++ = ':';
  return PutTwoDigits(p, static_cast<unsigned>(time.Second()) % 100);
}

// The values of the record at the view's cursor, each text made once for
// its word (the words are the record's, one per logged channel in channel
// order, as ChannelValue reads them).
char* PutValues(char* p, const DataSet& view, ReadingTexts (&texts)[4]) {
  StorePosition at = view.Cursor;
  for (int c = 0; c < 4; ++c) {
    if (!Logged(view, c)) continue;
    p = Put(p, "   ");
    if (at < view.StoreLimit) {
      auto raw = static_cast<int16_t>(view.WordAt(at++));
      p += texts[c].Put(static_cast<uint16_t>(raw), p, [&](char* out) {
        return FormatValueInto(view, DecodeReading(view, raw, c), c, out);
      });
    } else {
      p += FormatValueInto(view, NoValue, c, p);
    }
    *p++ = ' ';
  }
  return p;
}

// One line of the readings table, made whole and written at once: the
// stream's checks for every piece cost more than the pieces. The record is
// the view's RecordNumber, counted by the caller rather than divided out.
char* PutRecordLine(char* out, DataSet& view, uint16_t record, ReadingTexts (&texts)[4],
                    bool showDate) {
  char* p = Put(out, "\n\r");
  DateTime& time = view.CursorTime;
  // Both "DD Mon YY" and the blank are 9 bytes.
  std::memcpy(p, showDate ? time.CompactDate(1) : "         ", 9);
  p += 9;
  *p++ = ' ';
  p = Put(PutClock(p, time), "  ");
  p = Put(PutRecordNumber(p, record), "   ");
  return PutValues(p, view, texts);
}

void WriteTimeAndDate(OutputStream& stream, const DateTime& given) {
  DateTime time(given);  // the texts are made in a value's own buffers
  stream.WriteText(time.TimeText(true));
  stream.WriteChar(' ');
  stream.WriteText(time.LongDate());
  stream.WriteChar(' ');
}

void WriteLoggingPeriod(const DataSet& data, OutputStream& stream) {
  if (data.LogOnRequest) {
    stream.WriteText("Log period : on request");
    return;
  }
  stream.WriteText("Logging every            ");
  stream.WriteInteger(data.Interval / 60);
  stream.WriteText("mins ");
  stream.WriteInteger(data.Interval % 60);
  stream.WriteText("secs ");
}

void WriteExtreme(const DataSet& data, OutputStream& stream, const char* label, double value,
                  const DateTime& time, int channel) {
  stream.WriteText(Separator);
  stream.WriteText(label);
  WriteValue(stream, data, value, channel);
  stream.WriteText("    ");
  if (value > NoValue) WriteTimeAndDate(stream, time);
}

void WriteChannelSummaries(const DataSet& data, OutputStream& stream) {
  for (int c = 0; c < 4; ++c) {
    if (!Logged(data, c)) continue;
    stream.WriteText("CHANNEL ");
    stream.WriteInteger(c + 1);
    WriteExtreme(data, stream, "   Maximum      ", data.ChannelMaximum[c], data.MaximumTime[c], c);
    WriteExtreme(data, stream, "   Minimum      ", data.ChannelMinimum[c], data.MinimumTime[c], c);
    stream.WriteText(Separator);
    stream.WriteText("   Average      ");
    WriteValue(stream, data, data.ChannelAverage[c], c);
    stream.WriteText("    ");
    stream.WriteText(Separator);
  }
}

}  // namespace

void WriteTimeStampLine(OutputStream& stream, const char* label, const DateTime& time) {
  stream.WriteText(Separator);
  stream.WriteText(label);
  WriteTimeAndDate(stream, time);
}

void WriteReportHeader(const DataSet& data, OutputStream& stream) {
  DateTime now(data.Time(), data.Dates());
  stream.WriteText(Separator);
  stream.WriteChar('\t');
  stream.WriteText(now.MonthDayYear());
  stream.WriteChar(' ');
  stream.WriteText(now.TimeText(false));
  stream.WriteText(Separator);
  stream.WriteText(Separator);
  stream.WriteText("Logger File:");
  stream.WriteChar('\t');
  stream.WriteText(data.DataFileName.Name());
  stream.WriteText(Separator);
  stream.WriteText(Separator);
  stream.WriteText(Separator);
}

bool WriteReadingsTable(const DataSet& data, OutputStream& stream, const PrintControl* print) {
  std::unique_ptr<DataSet> view = data.MakeView();

  // The date column shows a date only when it changes; 1 January 1980 counts
  // as already shown.
  DateTime shown(data.Time(), data.Dates(), "1/1/80", 0, 0, 0);
  int shownDay = shown.Day(), shownMonth = shown.Month(), shownYear = shown.Year();

  stream.WriteText(Separator);
  stream.WriteText(Separator);
  stream.WriteText("DATE      TIME        READING");
  for (int c = 0; c < 4; ++c) {
    if (!Logged(data, c)) continue;
    stream.WriteText("   CHAN.");
    stream.WriteInteger(c + 1);
  }
  stream.WriteText(Separator);

  ReadingTexts texts[4];
  // Each step moves the cursor by one record's width.
  uint16_t record = 1;
  bool more = view->RecordCount != 0;
  while (more) {
    DateTime& time = view->CursorTime;
    bool showDate =
        time.Day() != shownDay || time.Month() != shownMonth || time.Year() != shownYear;
    if (showDate) {
      shownDay = time.Day();
      shownMonth = time.Month();
      shownYear = time.Year();
    }
    // Made in the stream's buffer where the longest line fits there.
    if (char* line = stream.InPlace(RecordLineRoom)) {
      char* end = PutRecordLine(line, *view, record, texts, showDate);
      stream.Advance(static_cast<size_t>(end - line));
    } else {
      char own[RecordLineRoom];
      char* end = PutRecordLine(own, *view, record, texts, showDate);
      stream.WriteBytes(own, static_cast<size_t>(end - own));
    }
    if (print) {
      // Esc at "Disk/Printer error" ends the print without another byte.
      if (print->Cancelled && print->Cancelled()) return false;
      if (print->StopRequested && print->StopRequested()) {
        stream.WriteChar(FormFeed);
        return false;
      }
    }
    more = view->StepForward(1) != 0;
    ++record;
  }

  stream.WriteText(Separator);
  stream.WriteText("End of data         ");
  WriteRecordNumber(stream, view->RecordNumber());
  if (print)
    stream.WriteChar(FormFeed);
  else
    stream.WriteText(Separator);
  return true;
}

bool WriteReport(const DataSet& data, OutputStream& stream, const PrintControl* print) {
  WriteReportHeader(data, stream);
  WriteLoggingPeriod(data, stream);
  WriteTimeStampLine(stream, "Logged readings start    ", data.StartTime);
  WriteTimeStampLine(stream, "Logged readings finish   ", data.EndTime);
  stream.WriteText(Separator);
  WriteChannelSummaries(data, stream);
  stream.WriteText(Separator);
  stream.WriteText(Separator);
  stream.WriteInteger(data.RecordCount);
  stream.WriteText(" readings stored");
  stream.WriteText(Separator);
  return WriteReadingsTable(data, stream, print);
}

}  // namespace vx
