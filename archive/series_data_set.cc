// An archive series as a data set, so that every part that reads a data
// set (the summary, the analysis, the writers) reads the archive as it
// reads a file.
#include <algorithm>

#include "archive/archive.h"
#include "archive/download.h"
#include "data/calendar.h"
#include "data/data_set.h"
#include "data/statistics.h"

namespace vx {
namespace {

// A gap word in seconds cannot be the end marker nor pass 16 bits.
constexpr int64_t LongestGap = 65535;
// Zero passes, so two records of the same second need no split. A negative gap fails and halving
// never lifts it to zero, so Steps would not end on times that run backwards; they must come in
// ascending order.
bool GapFits(int64_t gap) {
  return gap >= 0 && gap <= LongestGap && gap != EndMarker;
}

// The steps between records as gap words: a step too long for one word is
// split, the records between holding missing readings.
std::vector<std::pair<int64_t, bool>> Steps(const std::vector<int64_t>& times) {
  std::vector<std::pair<int64_t, bool>> out;  // (gap, filler)
  for (size_t i = 1; i < times.size(); ++i) {
    int64_t gap = times[i] - times[i - 1];
    while (!GapFits(gap)) {
      // A gap past 65535 gives up 65535 seconds per filler, and one equal to EndMarker is halved
      // instead. If no part equals EndMarker, 100000 s becomes a filler after 65535 s and the real
      // record 34465 s later, so the gaps still add up to the true step.
      int64_t part = gap > LongestGap ? LongestGap : gap / 2;
      out.emplace_back(part, true);
      gap -= part;
    }
    out.emplace_back(gap, false);
  }
  return out;
}

bool OneInterval(const std::vector<int64_t>& times, int64_t* interval) {
  // No step can be measured here, so a minute stands in and the series counts as regular.
  if (times.size() < 2) {
    *interval = 60;
    return true;
  }
  *interval = times[1] - times[0];
  for (size_t i = 2; i < times.size(); ++i)
    if (times[i] - times[i - 1] != *interval) return false;
  // Whole minutes may reach 32767 minutes, while other steps must stay below 32767 seconds. So
  // 36000 s passes as 600 minutes, but 40000 s is no multiple of 60 and makes the series
  // irregular.
  return *interval > 0 && *interval <= 0x7FFF * 60 && (*interval < 0x7FFF || *interval % 60 == 0);
}

std::string TooMany(const ArchiveSeries& s, size_t records) {
  return "archive:" + s.Logger + std::string(" holds ") + std::to_string(records) +
         std::string(" records in that period; a data set takes at most ") +
         std::to_string(MaxRecords) + ": take a shorter one with --since and --until";
}

}  // namespace

void ApplyChannelSettings(const ArchiveSeries& s, DataSet& data) {
  // Channels that the series lacks must read as type 0, whatever the data set held before.
  for (int c = 0; c < 4; ++c) data.ChannelType[c] = 0;
  for (const ArchiveChannel& c : s.Channels) {
    data.ChannelType[c.Channel] = c.Type;
    data.ScaleLow[c.Channel] = c.ScaleLow;
    data.ScaleSpan[c.Channel] = c.ScaleSpan;
    data.RawLow[c.Channel] = c.RawLow;
    data.RawHigh[c.Channel] = c.RawHigh;
    for (int i = 0; i < 3; ++i) data.ChannelUnit[c.Channel][i] = c.Unit[i];
  }
  data.ChannelCount = static_cast<uint16_t>(s.Channels.size());
  data.FahrenheitScale = s.FahrenheitScale;
  data.DataFileName.ParsePath(("C:\\" + LoggerNameOfPath(s.Logger)).c_str());
}

Status FillDataSet(const ArchiveSeries& s, DataSet& data) {
  ApplyChannelSettings(s, data);
  int64_t interval = 0;
  bool regular = OneInterval(s.Times, &interval);
  std::vector<std::pair<int64_t, bool>> steps;
  if (!regular) steps = Steps(s.Times);
  // The steps number one less than the records they join, hence the 1. Fillers count towards
  // MaxRecords as well.
  size_t records = regular ? s.Times.size() : steps.size() + 1;
  if (s.Times.empty()) return Status::Failure("no readings of " + s.Logger + " in that period");
  if (records > MaxRecords) return Status::Failure(TooMany(s, records));
  data.LogOnRequest = regular ? 0 : 1;
  data.IntervalInSeconds = regular ? (interval % 60 != 0) : 1;
  uint32_t words = static_cast<uint32_t>(records * data.RecordWidth() + 2);
  if (data.ReserveStore(words * 2).Failed()) return Status::Failure("insufficient memory");
  data.Rewind();
  size_t k = 0;
  auto record = [&](size_t at, bool filler) {
    for (const ArchiveChannel& c : s.Channels)
      data.AppendReading(filler ? MissingReading : s.Raw[c.Channel][at]);
  };
  record(k++, false);
  // For a regular series steps is empty and the loop below writes the rest. Here a gap word
  // precedes each record after the first, and k advances on real records alone, because a filler
  // has no reading in s.Raw.
  for (const auto& [gap, filler] : steps) {
    data.AppendReading(static_cast<uint16_t>(gap));
    record(filler ? 0 : k++, filler);
  }
  for (; regular && k < s.Times.size(); ++k) record(k, false);
  data.AppendReading(EndMarker);
  // The stored times are UTC, and the offset turns the first one into the logger's local time.
  CivilTime start = CivilFromCount(s.Times.front() - CountEpoch + s.UtcOffset);
  DateTime first(data.Time(), data.Dates());
  first.SetFields(static_cast<int16_t>(start.Year - 1900), static_cast<int16_t>(start.Month),
                  static_cast<int16_t>(start.Day), static_cast<int16_t>(start.Hour),
                  static_cast<int16_t>(start.Minute), static_cast<int16_t>(start.Second));
  data.CompleteFill(first, static_cast<int32_t>(regular ? interval : 60));
  data.Unsaved = 0;
  ComputeStatistics(data, 32767, -32768);
  return Status::Done();
}

}  // namespace vx
