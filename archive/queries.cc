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
  // The times must ascend. Fewer than two of them give no gap.
  uint64_t gaps = 0;
  for (size_t i = 1; i < timesAndIntervals.size(); ++i) {
    int64_t interval = std::max(timesAndIntervals[i - 1].second, timesAndIntervals[i].second);
    // The longer interval of the two decides, so a change of interval between downloads is not
    // itself a gap: with 600 and 3600 a break must exceed 7200. With 600 on both sides, 1200 is no
    // gap and 1201 is one.
    if (interval > 0 && timesAndIntervals[i].first - timesAndIntervals[i - 1].first > 2 * interval)
      ++gaps;
  }
  return gaps;
}

// The channel number is left out, since the caller has already looked the held settings up by it.
bool SameSettings(const ArchiveChannel& a, const ArchiveChannel& b) {
  return a.Type == b.Type && a.ScaleLow == b.ScaleLow && a.ScaleSpan == b.ScaleSpan &&
         a.RawLow == b.RawLow && a.RawHigh == b.RawHigh && a.Unit[0] == b.Unit[0] &&
         a.Unit[1] == b.Unit[1];
}

// The channel settings of the downloads, the latest for each channel; fails
// when two downloads read a channel differently.
Status MergeChannels(const std::vector<DownloadRow>& rows, ArchiveSeries* out) {
  // Keyed by channel, so that the channels come out in ascending order. The second half of each
  // pair is the download the settings came from, which the refusal names.
  std::map<int, std::pair<ArchiveChannel, int64_t>> channels;
  for (const DownloadRow& row : rows) {
    std::vector<ArchiveChannel> these;
    int16_t fahrenheit = 0;
    if (!ParseChannelsText(row.Channels, &these, &fahrenheit))
      return Status::Failure(std::string("download ") + std::to_string(row.Summary.Id) +
                             ": its channel settings are unreadable");
    // Not compared between downloads: the last row's value stays, which is the highest id as
    // Readings orders them.
    out->FahrenheitScale = fahrenheit;
    for (const ArchiveChannel& c : these) {
      auto held = channels.find(c.Channel);
      if (held != channels.end() && !SameSettings(held->second.first, c))
        return Status::Failure(std::string("channel ") + std::to_string(c.Channel + 1) + " of " +
                               row.Summary.Logger +
                               std::string(" is read differently in downloads ") +
                               std::to_string(held->second.second) + std::string(" and ") +
                               std::to_string(row.Summary.Id) +
                               ": take a period with --since and --until that holds one of them");
      // The settings are equal to those held by now, so this mainly moves the id on to the latest
      // download.
      channels[c.Channel] = {c, row.Summary.Id};
    }
  }
  for (auto& [channel, held] : channels) out->Channels.push_back(held.first);
  return Status::Done();
}

// The channels' readings merged into records: one per time any channel
// holds, MissingReading where a channel has none.
Status MergedRecords(ArchiveBackend& db, int64_t id, int64_t since, int64_t until,
                     ArchiveSeries* out) {
  // Readings may have filled the times and some channels before it met a channel that differs.
  out->Times.clear();
  for (auto& raw : out->Raw) raw.clear();
  // Indexed by channel number, so a channel must lie in 0 to 3. One without settings stays empty
  // and takes no part.
  std::vector<HeldReading> byChannel[4];
  for (const ArchiveChannel& c : out->Channels) {
    Status s = HeldReadings(db, id, c.Channel, since, until, &byChannel[c.Channel]);
    if (s.Failed()) return s;
  }
  size_t at[4] = {};
  // A merge of sorted lists with one cursor for each channel. If channel 0 holds times 10 and 20
  // and channel 1 holds 20 and 30, the records are 10, 20 and 30, with channel 1 missing at 10 and
  // channel 0 missing at 30.
  for (;;) {
    int64_t next = std::numeric_limits<int64_t>::max();
    for (int c = 0; c < 4; ++c)
      if (at[c] < byChannel[c].size()) next = std::min(next, byChannel[c][at[c]].Time);
    if (next == std::numeric_limits<int64_t>::max()) break;
    out->Times.push_back(next);
    for (const ArchiveChannel& ch : out->Channels) {
      int c = ch.Channel;
      bool here = at[c] < byChannel[c].size() && byChannel[c][at[c]].Time == next;
      // Only cursors standing at this time move on. At least one does, so the loop ends, and each
      // channel gets one value for each time.
      out->Raw[c].push_back(here ? byChannel[c][at[c]++].Raw : MissingReading);
    }
  }
  return Status::Done();
}

constexpr int64_t Earliest = std::numeric_limits<int64_t>::min() / 2;
constexpr int64_t Latest = std::numeric_limits<int64_t>::max() / 2;

}  // namespace

// The inner join leaves out a logger without downloads. The list is read first, and the further
// queries for each logger run after it.
Status Archive::Loggers(std::vector<LoggerSummary>* out) {
  out->clear();
  ArchiveBackend& db = *backend_;
  std::vector<std::pair<int64_t, LoggerSummary>> loggers;
  Status s = db.Run(
      "SELECT l.id, l.name, COUNT(d.id) FROM loggers l JOIN downloads d "
      "ON d.logger = l.id GROUP BY l.id, l.name ORDER BY l.name",
      {}, [&](const SqlRow& row) {
        LoggerSummary summary;
        summary.Logger = row.Text(1);
        summary.Downloads = static_cast<uint64_t>(row.Integer(2));
        loggers.emplace_back(row.Integer(0), summary);
      });
  for (auto& entry : loggers) {
    if (s.Failed()) return s;
    // Named, not bound, so that the callbacks may use them.
    const int64_t id = entry.first;
    LoggerSummary& l = entry.second;
    std::map<int64_t, int64_t> intervals;
    // Stays -1 when the logger has no blocks, and its gaps are then counted over nothing, giving
    // 0.
    int lowest = -1;
    s = db.Run("SELECT id, interval_s FROM downloads WHERE logger = $1", {SqlValue::Int(id)},
               [&](const SqlRow& row) { intervals[row.Integer(0)] = row.Integer(1); });
    if (s.Ok())
      s = db.Run(
          "SELECT channel, SUM(readings), MIN(first_t), MAX(last_t) FROM blocks "
          "WHERE logger = $1 GROUP BY channel ORDER BY channel",
          {SqlValue::Int(id)}, [&](const SqlRow& row) {
            int c = static_cast<int>(row.Integer(0));
            if (lowest < 0) lowest = c;
            l.Channels.push_back(c + 1);
            l.Readings += static_cast<uint64_t>(row.Integer(1));
            // The first row sets First outright, because a minimum against its initial value could
            // keep that value instead of a real time.
            l.First = l.Channels.size() == 1 ? row.Integer(2) : std::min(l.First, row.Integer(2));
            l.Last = std::max(l.Last, row.Integer(3));
          });
    std::vector<HeldReading> held;
    // Gaps are counted on the lowest channel alone, so a break in another channel does not show
    // here.
    if (s.Ok() && lowest >= 0) s = HeldReadings(db, id, lowest, Earliest, Latest, &held);
    if (s.Failed()) return s;
    std::vector<std::pair<int64_t, int64_t>> times;
    times.reserve(held.size());
    // A download that is not in the map gets interval 0, which CountGaps takes as no interval.
    for (const HeldReading& r : held) times.emplace_back(r.Time, intervals[r.Download]);
    l.Gaps = CountGaps(times);
    out->push_back(l);
  }
  return s;
}

// An unknown name gives an empty list and no failure, unlike Readings.
Status Archive::Downloads(const std::string& logger, std::vector<DownloadSummary>* out) {
  out->clear();
  return backend_->Run(std::string("SELECT ") + DownloadColumns +
                           " FROM downloads d JOIN loggers l ON l.id = d.logger WHERE l.name = $1 "
                           "ORDER BY d.id",
                       {SqlValue::Str(logger)},
                       [&](const SqlRow& row) { out->push_back(ReadDownloadRow(row).Summary); });
}

Status Archive::Readings(const std::string& logger, const Period& period, ArchiveSeries* out) {
  *out = ArchiveSeries{};
  out->Logger = logger;
  ArchiveBackend& db = *backend_;
  int64_t id = 0;
  Status s = LoggerId(db, logger, &id);
  if (s.Failed()) return s;
  // Id 0 stands for a logger that was not found.
  if (!id) return Status::Failure("no logger " + logger + " in the archive");
  int64_t since = period.Since.value_or(Earliest);
  int64_t until = period.Until.value_or(Latest);
  std::vector<DownloadRow> rows;
  // Picks each download that overlaps the period, both ends included: one from 100 to 200 is taken
  // for a period of 200 to 300.
  s = db.Run(std::string("SELECT ") + DownloadColumns +
                 " FROM downloads d JOIN loggers l ON l.id = d.logger WHERE d.logger = $1 "
                 "AND d.last_t >= $2 AND d.first_t <= $3 ORDER BY d.id",
             {SqlValue::Int(id), SqlValue::Int(since), SqlValue::Int(until)},
             [&](const SqlRow& row) { rows.push_back(ReadDownloadRow(row)); });
  if (s.Failed()) return s;
  if (rows.empty())
    return Status::Failure("no readings of " + logger + " in the archive in that period");
  s = MergeChannels(rows, out);
  if (s.Failed()) return s;
  for (const DownloadRow& row : rows) out->Downloads.push_back(row.Summary);
  // The rows are not empty here, and the last has the highest id.
  out->UtcOffset = rows.back().Summary.UtcOffset;

  // Most often every channel holds the same times: the records are those,
  // and one buffer serves each channel in turn.
  std::vector<HeldReading> held;
  bool same = true;
  for (const ArchiveChannel& c : out->Channels) {
    s = HeldReadings(db, id, c.Channel, since, until, &held);
    if (s.Failed()) return s;
    // The first channel sets the times and the others are held against them. The sizes are
    // compared first, so that the element comparison cannot run past the end of Times.
    if (out->Times.empty() && &c == &out->Channels.front()) {
      out->Times.reserve(held.size());
      for (const HeldReading& r : held) out->Times.push_back(r.Time);
    } else if (held.size() != out->Times.size() ||
               !std::equal(held.begin(), held.end(), out->Times.begin(),
                           [](const HeldReading& r, int64_t t) { return r.Time == t; })) {
      same = false;
      break;
    }
    // Raw runs parallel to Times: the value at an index belongs to the time at that index.
    std::vector<uint16_t>& raw = out->Raw[c.Channel];
    raw.reserve(held.size());
    for (const HeldReading& r : held) raw.push_back(r.Raw);
  }
  if (same) return Status::Done();
  // Starts over from the database, since the loop stopped with only some channels filled.
  return MergedRecords(db, id, since, until, out);
}

// JournalColumns must name the columns in the order ReadJournalEntry takes them.
Status Archive::Journal(std::vector<JournalEntry>* out) {
  out->clear();
  return backend_->Run(std::string("SELECT ") + JournalColumns + " FROM journal ORDER BY id", {},
                       [&](const SqlRow& row) { out->push_back(ReadJournalEntry(row)); });
}

}  // namespace vx
