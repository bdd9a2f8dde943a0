// What the archive holds, read back: the loggers, a logger's downloads,
// its readings over a period as one series, and the journal.
#include <algorithm>
#include <limits>
#include <map>

#include "archive/archive.h"
#include "archive/store.h"
#include "data/data_set.h"

namespace vx {
namespace {

// Breaks between the times longer than twice the interval of the downloads
// on both sides of them; readings on request have no interval to miss.
uint64_t CountGaps(const std::vector<std::pair<int64_t, int64_t>>& timesAndIntervals) {
  uint64_t gaps = 0;
  for (size_t i = 1; i < timesAndIntervals.size(); ++i) {
    int64_t interval = std::max(timesAndIntervals[i - 1].second, timesAndIntervals[i].second);
    if (interval > 0 && timesAndIntervals[i].first - timesAndIntervals[i - 1].first > 2 * interval)
      ++gaps;
  }
  return gaps;
}

bool SameSettings(const ArchiveChannel& a, const ArchiveChannel& b) {
  return a.Type == b.Type && a.ScaleLow == b.ScaleLow && a.ScaleSpan == b.ScaleSpan &&
         a.RawLow == b.RawLow && a.RawHigh == b.RawHigh && a.Unit[0] == b.Unit[0] &&
         a.Unit[1] == b.Unit[1];
}

// The channel settings of the downloads, the latest for each channel; false
// with the reason when two downloads read a channel differently.
bool MergeChannels(const std::vector<DownloadRow>& rows, ArchiveSeries* out, std::string* error) {
  std::map<int, std::pair<ArchiveChannel, int64_t>> channels;
  for (const DownloadRow& row : rows) {
    std::vector<ArchiveChannel> these;
    int16_t fahrenheit = 0;
    if (!ParseChannelsText(row.Channels, &these, &fahrenheit)) {
      *error = std::string("download ") + std::to_string(row.Summary.Id) +
               ": its channel settings are unreadable";
      return false;
    }
    out->FahrenheitScale = fahrenheit;
    for (const ArchiveChannel& c : these) {
      auto held = channels.find(c.Channel);
      if (held != channels.end() && !SameSettings(held->second.first, c)) {
        *error = std::string("channel ") + std::to_string(c.Channel + 1) + " of " +
                 row.Summary.Logger + std::string(" is read differently in downloads ") +
                 std::to_string(held->second.second) + std::string(" and ") +
                 std::to_string(row.Summary.Id) +
                 ": take a period with --since and --until that holds one of them";
        return false;
      }
      channels[c.Channel] = {c, row.Summary.Id};
    }
  }
  for (auto& [channel, held] : channels) out->Channels.push_back(held.first);
  return true;
}

}  // namespace

bool Archive::Loggers(std::vector<LoggerSummary>* out, std::string* error) {
  out->clear();
  ArchiveBackend& db = *backend_;
  std::vector<std::pair<int64_t, LoggerSummary>> loggers;
  if (!db.Run(
          "SELECT l.id, l.name, COUNT(d.id) FROM loggers l JOIN downloads d "
          "ON d.logger = l.id GROUP BY l.id, l.name ORDER BY l.name",
          {},
          [&](const SqlRow& row) {
            LoggerSummary s;
            s.Logger = row.Text(1);
            s.Downloads = static_cast<uint64_t>(row.Integer(2));
            loggers.emplace_back(row.Integer(0), s);
          },
          error))
    return false;
  for (auto& entry : loggers) {
    // Named, not bound, so that the callbacks may use them.
    const int64_t id = entry.first;
    LoggerSummary& s = entry.second;
    std::map<int64_t, int64_t> intervals;
    std::vector<std::pair<int64_t, int64_t>> times;
    int lowest = -1;
    bool read =
        db.Run(
            "SELECT id, interval_s FROM downloads WHERE logger = $1", {SqlValue::Int(id)},
            [&](const SqlRow& row) { intervals[row.Integer(0)] = row.Integer(1); }, error) &&
        db.Run(
            "SELECT channel, COUNT(*), MIN(t), MAX(t) FROM readings WHERE logger = $1 "
            "GROUP BY channel ORDER BY channel",
            {SqlValue::Int(id)},
            [&](const SqlRow& row) {
              int c = static_cast<int>(row.Integer(0));
              if (lowest < 0) lowest = c;
              s.Channels.push_back(c + 1);
              s.Readings += static_cast<uint64_t>(row.Integer(1));
              s.First = s.Channels.size() == 1 ? row.Integer(2) : std::min(s.First, row.Integer(2));
              s.Last = std::max(s.Last, row.Integer(3));
            },
            error) &&
        db.Run(
            "SELECT t, download FROM readings WHERE logger = $1 AND channel = $2 ORDER BY t",
            {SqlValue::Int(id), SqlValue::Int(lowest)},
            [&](const SqlRow& row) {
              times.emplace_back(row.Integer(0), intervals[row.Integer(1)]);
            },
            error);
    if (!read) return false;
    s.Gaps = CountGaps(times);
    out->push_back(s);
  }
  return true;
}

bool Archive::Downloads(const std::string& logger, std::vector<DownloadSummary>* out,
                        std::string* error) {
  out->clear();
  return backend_->Run(
      std::string("SELECT ") + DownloadColumns +
          " FROM downloads d JOIN loggers l ON l.id = d.logger WHERE l.name = $1 "
          "ORDER BY d.id",
      {SqlValue::Str(logger)},
      [&](const SqlRow& row) { out->push_back(ReadDownloadRow(row).Summary); }, error);
}

bool Archive::Readings(const std::string& logger, const Period& period, ArchiveSeries* out,
                       std::string* error) {
  *out = ArchiveSeries{};
  out->Logger = logger;
  ArchiveBackend& db = *backend_;
  int64_t id = 0;
  if (!LoggerId(db, logger, &id, error)) return false;
  if (!id) {
    *error = "no logger " + logger + " in the archive";
    return false;
  }
  int64_t since = period.Since.value_or(std::numeric_limits<int64_t>::min() / 2);
  int64_t until = period.Until.value_or(std::numeric_limits<int64_t>::max() / 2);
  std::vector<DownloadRow> rows;
  if (!db.Run(
          std::string("SELECT ") + DownloadColumns +
              " FROM downloads d JOIN loggers l ON l.id = d.logger WHERE d.logger = $1 "
              "AND d.last_t >= $2 AND d.first_t <= $3 ORDER BY d.id",
          {SqlValue::Int(id), SqlValue::Int(since), SqlValue::Int(until)},
          [&](const SqlRow& row) { rows.push_back(ReadDownloadRow(row)); }, error))
    return false;
  if (rows.empty()) {
    *error = "no readings of " + logger + " in the archive in that period";
    return false;
  }
  if (!MergeChannels(rows, out, error)) return false;
  for (const DownloadRow& row : rows) out->Downloads.push_back(row.Summary);
  out->UtcOffset = rows.back().Summary.UtcOffset;

  // Each channel in time order by its key, then merged into records.
  std::vector<std::pair<int64_t, uint16_t>> byChannel[4];
  for (const ArchiveChannel& c : out->Channels) {
    auto& list = byChannel[c.Channel];
    if (!db.Run(
            "SELECT t, raw FROM readings WHERE logger = $1 AND channel = $2 AND t >= $3 "
            "AND t <= $4 ORDER BY t",
            {SqlValue::Int(id), SqlValue::Int(c.Channel), SqlValue::Int(since),
             SqlValue::Int(until)},
            [&](const SqlRow& row) {
              list.emplace_back(row.Integer(0), static_cast<uint16_t>(row.Integer(1)));
            },
            error))
      return false;
  }
  size_t at[4] = {};
  for (;;) {
    int64_t next = std::numeric_limits<int64_t>::max();
    for (int c = 0; c < 4; ++c)
      if (at[c] < byChannel[c].size()) next = std::min(next, byChannel[c][at[c]].first);
    if (next == std::numeric_limits<int64_t>::max()) break;
    out->Times.push_back(next);
    for (const ArchiveChannel& ch : out->Channels) {
      int c = ch.Channel;
      bool here = at[c] < byChannel[c].size() && byChannel[c][at[c]].first == next;
      out->Raw[c].push_back(here ? byChannel[c][at[c]++].second : MissingReading);
    }
  }
  return true;
}

bool Archive::Journal(std::vector<JournalEntry>* out, std::string* error) {
  out->clear();
  return backend_->Run(
      std::string("SELECT ") + JournalColumns + " FROM journal ORDER BY id", {},
      [&](const SqlRow& row) { out->push_back(ReadJournalEntry(row)); }, error);
}

}  // namespace vx
