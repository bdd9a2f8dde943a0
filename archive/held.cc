// The readings held in blocks: read back over a period, and a download's
// readings merged in as blocks of those not held before; see store.h.
#include <algorithm>

#include "archive/store.h"

namespace vx {
namespace {

std::string DownloadName(int64_t id) {
  return std::string("download ") + std::to_string(id);
}

// The block's readings from since to until, out of those it holds in time
// order from `from` on.
void KeepPeriod(std::vector<HeldReading>& out, size_t from, int64_t since, int64_t until) {
  auto time = [](const HeldReading& r, int64_t t) { return r.Time < t; };
  auto end =
      std::lower_bound(out.begin() + static_cast<ptrdiff_t>(from), out.end(), until + 1, time);
  // The tail goes first and the head after it; both searches start at `from`, so readings of
  // earlier blocks stay untouched.
  out.erase(end, out.end());
  auto begin = std::lower_bound(out.begin() + static_cast<ptrdiff_t>(from), out.end(), since, time);
  out.erase(out.begin() + static_cast<ptrdiff_t>(from), begin);
}

}  // namespace

// Picks the blocks that overlap the period, unpacks each onto the end of out and trims it there.
// For 100 to 200, a block spanning 50 to 120 is chosen and cut to its readings from 100 on. After
// a failure out may still hold part of the readings.
Status HeldReadings(ArchiveBackend& db, int64_t logger, int channel, int64_t since, int64_t until,
                    std::vector<HeldReading>* out) {
  out->clear();
  // The blocks first, so that the readings are unpacked into room made once.
  std::vector<std::pair<int64_t, PackedBlock>> blocks;
  uint64_t count = 0;
  Status s = db.Run(
      "SELECT download, first_t, last_t, readings, times, raws, statuses FROM blocks "
      "WHERE logger = $1 AND channel = $2 AND last_t >= $3 AND first_t <= $4 ORDER BY first_t",
      {SqlValue::Int(logger), SqlValue::Int(channel), SqlValue::Int(since), SqlValue::Int(until)},
      [&](const SqlRow& row) {
        PackedBlock b;
        b.First = row.Integer(1);
        b.Last = row.Integer(2);
        b.Count = static_cast<uint64_t>(row.Integer(3));
        b.Times = row.Blob(4);
        b.Raws = row.Blob(5);
        b.Statuses = row.Blob(6);
        // A count the raws do not bear out is refused when unpacked.
        count += std::min<uint64_t>(b.Count, b.Raws.size() / 2);
        blocks.emplace_back(row.Integer(0), std::move(b));
      });
  if (s.Failed()) return s;
  // An upper bound, since KeepPeriod may drop some of each block's readings.
  out->reserve(count);
  int64_t unreadable = 0;
  for (const auto& [download, block] : blocks) {
    size_t from = out->size();
    if (!UnpackBlock(block, download, out)) {
      unreadable = download;
      break;
    }
    KeepPeriod(*out, from, since, until);
  }
  if (unreadable)
    return Status::Failure(DownloadName(unreadable) + ": its stored readings of channel " +
                           std::to_string(channel + 1) + " are unreadable");
  // A later download may fill a gap between an earlier one's readings.
  auto earlier = [](const HeldReading& a, const HeldReading& b) { return a.Time < b.Time; };
  // Ordering blocks by first_t is not enough when they interleave: one with 0, 60, 240 and a later
  // one with 120, 180 come out as 0, 60, 240, 120, 180.
  if (!std::is_sorted(out->begin(), out->end(), earlier))
    std::stable_sort(out->begin(), out->end(), earlier);
  // Once sorted, equal times are neighbours, so one pass finds any reading held twice.
  for (size_t i = 1; i < out->size(); ++i)
    if ((*out)[i].Time == (*out)[i - 1].Time)
      return Status::Failure(
          DownloadName(std::max((*out)[i].Download, (*out)[i - 1].Download)) +
          ": a reading of channel " + std::to_string(channel + 1) + " is held twice (also in " +
          DownloadName(std::min((*out)[i].Download, (*out)[i - 1].Download)) + ")");
  return Status::Done();
}

// The block's bounds go into columns of their own, which lets HeldReadings choose blocks by period
// without unpacking them.
Status StoreBlock(ArchiveBackend& db, int64_t logger, int channel, int64_t download,
                  const PackedBlock& b) {
  return db.Run(
      "INSERT INTO blocks(logger, channel, download, first_t, last_t, readings, times, raws, "
      "statuses) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9)",
      {SqlValue::Int(logger), SqlValue::Int(channel), SqlValue::Int(download),
       SqlValue::Int(b.First), SqlValue::Int(b.Last), SqlValue::Int(static_cast<int64_t>(b.Count)),
       SqlValue::Data(b.Times), SqlValue::Data(b.Raws), SqlValue::Data(b.Statuses)},
      nullptr);
}

// Each channel's readings are walked in step with those already held over the same span, and
// sorted into new, already held and conflicting. No transaction is opened here: a failure returns
// with earlier rows already written, so undoing them is up to the caller. The counts are added to,
// not reset.
Status StoreReadings(ArchiveBackend& db, int64_t logger, int64_t download,
                     const std::vector<ArchiveReading>& readings, StoreCounts* counts) {
  std::vector<ArchiveReading> byChannel[4];
  for (const ArchiveReading& r : readings) byChannel[r.Channel & 3].push_back(r);
  auto earlier = [](const ArchiveReading& a, const ArchiveReading& b) { return a.Time < b.Time; };
  std::vector<HeldReading> held;
  for (int c = 0; c < 4; ++c) {
    std::vector<ArchiveReading>& these = byChannel[c];
    if (these.empty()) continue;
    if (!std::is_sorted(these.begin(), these.end(), earlier))
      std::stable_sort(these.begin(), these.end(), earlier);
    Status s = HeldReadings(db, logger, c, these.front().Time, these.back().Time, &held);
    if (s.Failed()) return s;
    std::vector<ArchiveReading> fresh;
    fresh.reserve(these.size());
    size_t h = 0;
    // h only moves forward, as both lists ascend. With 10, 20, 30 held and 20, 25 arriving, 20
    // meets its match at h = 1, while 25 moves h on to 30 and is fresh.
    for (const ArchiveReading& r : these) {
      while (h < held.size() && held[h].Time < r.Time) ++h;
      if (h == held.size() || held[h].Time != r.Time) {
        fresh.push_back(r);
        continue;
      }
      // Only the raw words are compared; an equal one is already held and is neither stored nor
      // counted.
      if (held[h].Raw == r.Raw) continue;
      // The held reading stays as it is; the differing one is recorded beside it with the download
      // that brought the held one.
      s = db.Run(
          "INSERT INTO conflicts(download, channel, t, raw, status, held) "
          "VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
          {SqlValue::Int(download), SqlValue::Int(c), SqlValue::Int(r.Time), SqlValue::Int(r.Raw),
           SqlValue::Int(static_cast<int>(r.Status)), SqlValue::Int(held[h].Download)},
          nullptr);
      if (s.Failed()) return s;
      ++counts->Conflicts;
      // Zero stands for no conflict so far; after that the lowest download number is kept.
      if (!counts->ConflictsWith || held[h].Download < counts->ConflictsWith)
        counts->ConflictsWith = held[h].Download;
    }
    counts->New += fresh.size();
    // An empty list must not be stored: PackBlock would give a block with Count 0, which
    // UnpackBlock refuses, and later reads over it would fail.
    if (!fresh.empty()) s = StoreBlock(db, logger, c, download, PackBlock(fresh));
    if (s.Failed()) return s;
  }
  return Status::Done();
}

}  // namespace vx
