// Reading a download's bytes for the archive; see download.h.
#include "archive/download.h"

#include "data/byte_stream.h"
#include "data/calendar.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "data/values.h"
#include "platform/clock.h"
#include "platform/time_zone.h"

namespace vx {
namespace {

// The start bytes a logger can send: year since 1900 within the program's
// dates, month 0..11, a day, a time of day.
bool StartIsDate(const uint8_t start[6]) {
  return start[0] >= 80 && start[0] <= 169 && start[1] <= 11 && start[2] >= 1 && start[2] <= 31 &&
         start[3] <= 23 && start[4] <= 59 && start[5] <= 59;
}

ReadingStatus StatusOf(const DataSet& data, uint16_t raw, int channel) {
  if (raw == MissingReading) return ReadingStatus::Missing;
  if (DecodeReading(data, static_cast<int16_t>(raw), channel) != OutOfRangeValue)
    return ReadingStatus::Valid;
  return static_cast<int16_t>(raw) < data.RawLow[channel] ? ReadingStatus::Under
                                                          : ReadingStatus::Over;
}

// True when nothing follows the first end marker: the reader stops there,
// so bytes after it would be data the archive never sees.
bool EndsAtMarker(std::string_view bytes, const DataSet& data) {
  size_t at = 0;
  for (int c = 0; c < 4; ++c) at += CarriesScaling(data.ChannelType[c]) ? 11 : 1;
  at += 15 + (data.LogOnRequest ? 2 : 0);
  for (; at + 1 < bytes.size(); at += 2) {
    uint16_t word = static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 |
                                          static_cast<uint8_t>(bytes[at + 1]));
    if (word == EndMarker) return at + 2 == bytes.size();
  }
  return false;
}

void TakeReadings(const DataSet& data, int64_t first, DecodedDownload& out) {
  const uint32_t width = data.RecordWidth();
  const int64_t gapScale = data.IntervalInSeconds ? 1 : 60;
  int slots[4], slot = 0;
  for (int c = 0; c < 4; ++c) slots[c] = data.ChannelType[c] != 0 ? slot++ : -1;
  int64_t t = first;
  StorePosition at = data.FirstRecord;
  out.Readings.reserve(size_t{data.RecordCount} * data.ChannelCount);
  for (uint32_t k = 0; k < data.RecordCount; ++k, at += width) {
    if (k > 0) t += data.LogOnRequest ? data.WordAt(at - 1) * gapScale : data.Interval;
    for (int c = 0; c < 4; ++c) {
      if (slots[c] < 0) continue;
      uint16_t raw = data.WordAt(at + slots[c]);
      out.Readings.push_back({static_cast<uint8_t>(c), t, raw, StatusOf(data, raw, c)});
    }
  }
  out.First = first;
  out.Last = t;
}

// The settings as the bytes hold them look like a logger's: the flags 0 or
// 1 and the start a date. A file that ends before them is judged by the
// part it has.
bool SettingsPlausible(std::string_view bytes) {
  size_t at = 0;
  for (int c = 0; c < 4; ++c) {
    if (at >= bytes.size()) return true;
    at += CarriesScaling(static_cast<uint8_t>(bytes[at])) ? 11 : 1;
  }
  auto byte = [&](size_t i) -> int {
    return at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : -1;
  };
  if (byte(2) > 1 || byte(3) > 1) return false;
  uint8_t start[6];
  for (int i = 0; i < 6; ++i) {
    if (byte(7 + i) < 0) return true;
    start[i] = static_cast<uint8_t>(byte(7 + i));
  }
  return StartIsDate(start);
}

}  // namespace

bool OffsetOfZone(const std::string& zone, int64_t localCount, int32_t* offset) {
  CivilTime c = CivilFromCount(localCount);
  std::optional<int32_t> found =
      UtcOffsetAt(zone, c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
  if (!found) return false;
  *offset = *found;
  return true;
}

DecodedDownload DecodeDownload(std::string_view bytes, const std::string& zone) {
  DecodedDownload out;
  SystemClock clock;
  DateSettings dates;
  DataSet data(clock, dates);
  if (data.ReserveStore(MaxStoreBytes).Failed()) {
    out.Said = Status::Failure("insufficient memory");
    return out;
  }
  MemorySource source(bytes);
  StoredSettings settings;
  Status status = ReadDataFile(source, data, &settings);
  if (!SettingsPlausible(bytes)) {
    out.Said = Status::Failure("not a data file: its settings are no logger's");
    return out;
  }
  if (status.Failed()) {
    bool inSettings = status.Message() && std::string(status.Message()) == "File error 1";
    out.Said =
        Status::Failure(inSettings ? "not a data file: it ends within its settings (File error 1)"
                                   : "a cut file: it ends before its end marker (File error 2)");
    return out;
  }
  if (status.Message()) {
    out.Said = Status::Failure("not a data file: it holds more readings than a logger keeps");
    return out;
  }
  if (data.ChannelCount == 0) {
    out.Said = Status::Failure("not a data file: no channel is logged");
    return out;
  }
  if (!EndsAtMarker(bytes, data)) {
    out.Said = Status::Failure("not a data file: bytes follow its end marker");
    return out;
  }
  // The program reads such a file all the same (its records at one time, or
  // going back); no logger writes one, and its times would mean nothing.
  if (!data.LogOnRequest && data.Interval <= 0 && data.RecordCount > 1) {
    out.Said = Status::Failure("not a data file: its interval is not a positive time");
    return out;
  }
  if (data.RecordCount == 0) {
    out.Said = Status::Failure("the file has no records");
    return out;
  }
  int64_t local = data.StartTime.Seconds();
  if (!OffsetOfZone(zone, local, &out.UtcOffset)) {
    out.Said = Status::Failure("unknown time zone '" + zone + "'");
    return out;
  }
  for (int c = 0; c < 4; ++c) {
    if (data.ChannelType[c] == 0) continue;
    ArchiveChannel ch;
    ch.Channel = c;
    ch.Type = data.ChannelType[c];
    ch.ScaleLow = data.ScaleLow[c];
    ch.ScaleSpan = data.ScaleSpan[c];
    ch.RawLow = data.RawLow[c];
    ch.RawHigh = data.RawHigh[c];
    for (int i = 0; i < 3; ++i) ch.Unit[i] = data.ChannelUnit[c][i];
    out.Channels.push_back(ch);
  }
  out.FahrenheitScale = data.FahrenheitScale;
  out.Interval = data.LogOnRequest ? 0 : data.Interval;
  out.Records = data.RecordCount;
  TakeReadings(data, local + CountEpoch - out.UtcOffset, out);
  return out;
}

}  // namespace vx
