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

VerifyResult Broken(uint64_t downloads, const std::string& message) {
  VerifyResult r;
  r.Downloads = downloads;
  r.Message = message;
  return r;
}

std::string DownloadName(int64_t id) {
  return std::string("download ") + std::to_string(id);
}

// Empty when the stored readings hold what the bytes give, else why not.
std::string CompareReadings(ArchiveBackend& db, const DownloadRow& row, int64_t logger,
                            std::string* error) {
  const DownloadSummary& s = row.Summary;
  std::string packed, bytes;
  if (!db.Run(
          "SELECT bytes FROM downloads WHERE id = $1", {SqlValue::Int(s.Id)},
          [&](const SqlRow& r) { packed = r.Blob(0); }, error))
    return *error;
  if (!Inflated(packed, &bytes))
    return DownloadName(s.Id) + ": its bytes differ from their SHA-256 (they no longer inflate)";
  if (Sha256Hex(bytes) != s.Sha256)
    return DownloadName(s.Id) + ": its bytes differ from their SHA-256";
  DecodedDownload decoded = DecodeDownload(bytes, "UTC");
  if (!decoded.Refusal.empty()) return DownloadName(s.Id) + ": its bytes are " + decoded.Refusal;
  // The stored offset turns the file's local times into the stored UTC ones.
  int64_t shift = -static_cast<int64_t>(s.UtcOffset);
  std::set<std::pair<int64_t, uint16_t>> conflicts;
  if (!db.Run(
          "SELECT channel, t, raw FROM conflicts WHERE download = $1", {SqlValue::Int(s.Id)},
          [&](const SqlRow& r) {
            conflicts.emplace(r.Integer(1) * 4 + r.Integer(0), static_cast<uint16_t>(r.Integer(2)));
          },
          error))
    return *error;
  // Per channel the stored readings of the period in time order beside the
  // bytes' own, which a download gives in time order too.
  uint64_t differ = 0;
  for (const ArchiveChannel& c : decoded.Channels) {
    std::vector<std::pair<int64_t, uint16_t>> held;
    held.reserve(decoded.Records);
    if (!db.Run(
            "SELECT t, raw FROM readings WHERE logger = $1 AND channel = $2 AND t >= $3 AND "
            "t <= $4 ORDER BY t",
            {SqlValue::Int(logger), SqlValue::Int(c.Channel), SqlValue::Int(s.First),
             SqlValue::Int(s.Last)},
            [&](const SqlRow& r) {
              held.emplace_back(r.Integer(0), static_cast<uint16_t>(r.Integer(1)));
            },
            error))
      return *error;
    size_t at = 0;
    for (const ArchiveReading& r : decoded.Readings) {
      if (r.Channel != c.Channel) continue;
      int64_t t = r.Time + shift;
      while (at < held.size() && held[at].first < t) ++at;
      if (at < held.size() && held[at].first == t && held[at].second == r.Raw) continue;
      if (conflicts.count({t * 4 + r.Channel, r.Raw})) continue;
      ++differ;
    }
  }
  if (decoded.Readings.size() != s.Readings || decoded.First + shift != s.First ||
      decoded.Last + shift != s.Last)
    return DownloadName(s.Id) + ": its period or count differs from its bytes";
  if (differ)
    return DownloadName(s.Id) + std::string(": ") + std::to_string(differ) +
           " of its readings differ from those stored";
  return "";
}

}  // namespace

VerifyResult Archive::Verify() {
  ArchiveBackend& db = *backend_;
  std::string error;
  std::vector<JournalEntry> journal;
  std::vector<std::string> previous, hashes;
  if (!db.Run(
          std::string("SELECT ") + JournalColumns + ", prev_hash, hash FROM journal ORDER BY id",
          {},
          [&](const SqlRow& row) {
            journal.push_back(ReadJournalEntry(row));
            previous.push_back(row.Text(8));
            hashes.push_back(row.Text(9));
          },
          &error))
    return Broken(0, error);
  std::unordered_map<int64_t, std::pair<DownloadRow, int64_t>> downloads;
  if (!db.Run(
          std::string("SELECT ") + DownloadColumns +
              ", d.logger FROM downloads d JOIN loggers l ON l.id = d.logger",
          {},
          [&](const SqlRow& row) {
            DownloadRow d = ReadDownloadRow(row);
            downloads[d.Summary.Id] = {d, row.Integer(16)};
          },
          &error))
    return Broken(0, error);

  std::string chain;
  uint64_t checked = 0;
  for (size_t i = 0; i < journal.size(); ++i) {
    const JournalEntry& e = journal[i];
    std::string entry = std::string("journal entry ") + std::to_string(e.Id);
    if (previous[i] != chain || e.Id != static_cast<int64_t>(i + 1))
      return Broken(checked,
                    entry + ": the chain breaks before it (an entry was removed or changed)");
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
      if (JournalHash(chain, e, digest) != hashes[i])
        return Broken(checked,
                      DownloadName(e.Download) + ": its row differs from when it was added");
      std::string differs = CompareReadings(db, row, found->second.second, &error);
      if (!differs.empty()) return Broken(checked, differs);
      ++checked;
      downloads.erase(found);
    } else if (JournalHash(chain, e, digest) != hashes[i]) {
      return Broken(checked, entry + ": it was changed");
    }
    chain = hashes[i];
  }
  std::string head;
  if (!ChainHead(db, &head, &error)) return Broken(checked, error);
  if (head != chain)
    return Broken(checked, std::string("journal entry ") + std::to_string(journal.size() + 1) +
                               ": the chain's head differs (its last entries were removed)");
  if (!downloads.empty())
    return Broken(checked, DownloadName(downloads.begin()->first) + ": not in the journal");
  VerifyResult r;
  r.Whole = true;
  r.Downloads = checked;
  return r;
}

}  // namespace vx
