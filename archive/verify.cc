// The archive's proof checked: every download's bytes against their
// SHA-256, its readings re-derived from the bytes against those stored, and
// the chain of journal rows walked from the first to the head.
#include <set>

#include "archive/archive.h"
#include "archive/chain.h"
#include "archive/packing.h"
#include "archive/store.h"
#include "platform/digest.h"

namespace vx {
namespace {

// Checks the whole archive and stops at the first thing that does not hold, returning the reason
// with the number of downloads that had passed by then. Verify loads the journal and the download
// rows, then walks the entries in order, recomputing each hash from the one before. For an "added"
// entry it also takes the download's row into the hash and has CompareReadings decode the stored
// bytes and match them with the stored readings. Downloads are struck off as their entries are
// met, so what is left at the end was never journaled.
VerifyResult Broken(uint64_t downloads, const Status& why) {
  VerifyResult r;
  r.Downloads = downloads;
  r.Said = why;
  return r;
}
VerifyResult Broken(uint64_t downloads, const std::string& message) {
  return Broken(downloads, Status::Failure(message));
}

std::string DownloadName(int64_t id) {
  return std::string("download ") + std::to_string(id);
}

// Done when the stored readings hold what the bytes give and the
// download's own blocks hold nothing else, else why not.
Status CompareReadings(ArchiveBackend& db, const DownloadRow& row, int64_t logger) {
  const DownloadSummary& s = row.Summary;
  std::string packed, bytes;
  uint64_t storedAsOwn = 0;
  Status done = db.Run("SELECT bytes FROM downloads WHERE id = $1", {SqlValue::Int(s.Id)},
                       [&](const SqlRow& r) { packed = r.Blob(0); });
  // Summed over the download's blocks without regard to period or channel, so that readings stored
  // outside what the bytes cover still show up in the count further down.
  if (done.Ok())
    done = db.Run("SELECT COALESCE(SUM(readings), 0) FROM blocks WHERE download = $1",
                  {SqlValue::Int(s.Id)},
                  [&](const SqlRow& r) { storedAsOwn = static_cast<uint64_t>(r.Integer(0)); });
  if (done.Failed()) return done;
  auto differs = [&](const std::string& why) {
    return Status::Failure(DownloadName(s.Id) + ": " + why);
  };
  // Inflating comes first because the SHA-256 is of the inflated bytes, and decoding waits until
  // that hash has matched.
  if (!Inflated(packed, &bytes))
    return differs("its bytes differ from their SHA-256 (they no longer inflate)");
  if (Sha256Hex(bytes) != s.Sha256) return differs("its bytes differ from their SHA-256");
  // Decoding as UTC leaves the file's local clock times unshifted. With a stored offset of 3600, a
  // reading at 10:00:00 in the file is then looked up at 09:00:00.
  DecodedDownload decoded = DecodeDownload(bytes, "UTC");
  if (decoded.Said.Failed()) return differs(std::string("its bytes are ") + decoded.Said.Message());
  // The stored offset turns the file's local times into the stored UTC ones.
  int64_t shift = -static_cast<int64_t>(s.UtcOffset);
  std::set<std::pair<int64_t, uint16_t>> conflicts;
  done = db.Run("SELECT channel, t, raw FROM conflicts WHERE download = $1", {SqlValue::Int(s.Id)},
                [&](const SqlRow& r) {
                  // Time and channel share one number, as in KeepFirst, paired with the raw word
                  // because one second may have several differing words.
                  conflicts.emplace(r.Integer(1) * 4 + r.Integer(0),
                                    static_cast<uint16_t>(r.Integer(2)));
                });
  if (done.Failed()) return done;
  // Per channel the stored readings of the period in time order beside the
  // bytes' own, which a download gives in time order too; those stored as
  // the download's must be its own, with their status.
  uint64_t differ = 0, own = 0, foreign = 0;
  std::vector<HeldReading> held;
  for (const ArchiveChannel& c : decoded.Channels) {
    done = HeldReadings(db, logger, c.Channel, s.First, s.Last, &held);
    if (done.Failed()) return done;
    // The size is no valid index, so it marks that no reading of this download has been matched
    // yet in this channel.
    size_t at = 0, lastOwn = held.size();
    for (const ArchiveReading& r : decoded.Readings) {
      // Both lists ascend in time, so at only moves forward and one pass over each channel is
      // enough.
      if (r.Channel != c.Channel) continue;
      int64_t t = r.Time + shift;
      while (at < held.size() && held[at].Time < t) ++at;
      bool here = at < held.size() && held[at].Time == t;
      // A second reading in the same second is not stored: the first is.
      if (here && held[at].Download == s.Id && at != lastOwn) {
        lastOwn = at;
        ++own;
        if (held[at].Raw != r.Raw || held[at].Status != r.Status) ++foreign;
      }
      // The same word held under another download is enough, since a reading already held for the
      // logger is not stored again.
      if (here && held[at].Raw == r.Raw) continue;
      if (conflicts.count({t * 4 + r.Channel, r.Raw})) continue;
      ++differ;
    }
  }
  if (decoded.Readings.size() != s.Readings || decoded.First + shift != s.First ||
      decoded.Last + shift != s.Last)
    return differs("its period or count differs from its bytes");
  if (differ) return differs(std::to_string(differ) + " of its readings differ from those stored");
  // What the blocks hold beyond the matched readings has no counterpart in the bytes. With 10
  // stored, 8 matched and 1 of those differing, foreign is 1 + 2 = 3. The comparison keeps the
  // unsigned subtraction from wrapping.
  foreign += storedAsOwn > own ? storedAsOwn - own : 0;
  if (foreign)
    return differs(std::to_string(foreign) +
                   " of the readings stored as its own are not in its bytes");
  return Status::Done();
}

}  // namespace

VerifyResult Archive::Verify() {
  ArchiveBackend& db = *backend_;
  std::vector<JournalEntry> journal;
  std::vector<std::string> previous, hashes;
  Status read =
      db.Run(std::string("SELECT ") + JournalColumns + ", prev_hash, hash FROM journal ORDER BY id",
             {}, [&](const SqlRow& row) {
               journal.push_back(ReadJournalEntry(row));
               previous.push_back(row.Text(8));
               hashes.push_back(row.Text(9));
             });
  if (read.Failed()) return Broken(0, read);
  std::unordered_map<int64_t, std::pair<DownloadRow, int64_t>> downloads;
  // The inner join leaves out a download whose logger row is gone, and the walk then reports that
  // download as missing.
  read = db.Run(std::string("SELECT ") + DownloadColumns +
                    ", d.logger FROM downloads d JOIN loggers l ON l.id = d.logger",
                {}, [&](const SqlRow& row) {
                  DownloadRow d = ReadDownloadRow(row);
                  downloads[d.Summary.Id] = {d, row.Integer(16)};
                });
  if (read.Failed()) return Broken(0, read);

  std::string chain;
  uint64_t checked = 0;
  for (size_t i = 0; i < journal.size(); ++i) {
    const JournalEntry& e = journal[i];
    std::string entry = std::string("journal entry ") + std::to_string(e.Id);
    // The first entry must have an empty previous hash and id 1. If entry 3 is taken out, entry 4
    // stands in third place and fails on its id as well as on its previous hash.
    if (previous[i] != chain || e.Id != static_cast<int64_t>(i + 1))
      return Broken(checked,
                    entry + ": the chain breaks before it (an entry was removed or changed)");
    // Stays empty for other actions, so their hash covers the entry's own fields and the previous
    // hash.
    std::string digest;
    if (e.Action == "added") {
      auto found = downloads.find(e.Download);
      if (found == downloads.end())
        return Broken(checked,
                      DownloadName(e.Download) + ": missing, though " + entry + " added it");
      const DownloadRow& row = found->second.first;
      if (row.PreviousHash != chain)
        return Broken(checked, DownloadName(e.Download) + ": its chain hash differs");
      digest = DownloadDigest(row);
      // The row is proved before CompareReadings relies on its SHA-256, period and offset.
      if (JournalHash(chain, e, digest) != hashes[i])
        return Broken(checked,
                      DownloadName(e.Download) + ": its row differs from when it was added");
      Status same = CompareReadings(db, row, found->second.second);
      if (same.Failed()) return Broken(checked, same);
      ++checked;
      // A second "added" entry for the same download would find nothing here and be reported.
      downloads.erase(found);
    } else if (JournalHash(chain, e, digest) != hashes[i]) {
      return Broken(checked, entry + ": it was changed");
    }
    chain = hashes[i];
  }
  // Cutting entries off the end leaves a shorter chain that is still consistent, so the separately
  // stored head is what reveals it.
  std::string head;
  read = ChainHead(db, &head);
  if (read.Failed()) return Broken(checked, read);
  if (head != chain)
    return Broken(checked, std::string("journal entry ") + std::to_string(journal.size() + 1) +
                               ": the chain's head differs (its last entries were removed)");
  // One leftover is named, whichever the map yields first.
  if (!downloads.empty())
    return Broken(checked, DownloadName(downloads.begin()->first) + ": not in the journal");
  VerifyResult r;
  r.Downloads = checked;
  return r;
}

}  // namespace vx
