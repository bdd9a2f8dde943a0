// What the archive's parts share beneath archive.h: the schema and its
// upgrades, the journal's append, the readings a download keeps after its
// own repeats are taken out, the readings held in blocks, and the channel
// settings as a download row holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/backend.h"
#include "archive/blocks.h"
#include "archive/download.h"

namespace vx {

// 1: a row per reading; 2: a block per download and channel.
constexpr int64_t SchemaVersion = 2;

// Creates the schema when the database has none and upgrades an older one
// step by step in one transaction; refuses a newer one.
Status EnsureSchema(ArchiveBackend& db);

// A journal entry of now, by this user on this host.
JournalEntry Entry(const std::string& action, const std::string& logger, int64_t download,
                   const std::string& detail);
// A journal row at the chain's head, inside a write transaction; digest is
// folded into its hash (a download's row, for an "added" entry).
Status AppendJournal(ArchiveBackend& db, const JournalEntry& entry, const std::string& digest);
// The hash of a journal row over the previous row's hash.
std::string JournalHash(const std::string& previous, const JournalEntry& entry,
                        const std::string& digest);
// The chain's head: the last journal row's hash ("" for none).
Status ChainHead(ArchiveBackend& db, std::string* head);

// The download's readings with the later of two for one channel and time
// taken out (a logger on request may log twice in one second); those with
// another raw word than the first are its own conflicts.
struct KeptReadings {
  std::vector<ArchiveReading> Kept, OwnConflicts;
};
KeptReadings KeepFirst(const std::vector<ArchiveReading>& readings);

std::string ChannelsText(const std::vector<ArchiveChannel>& channels, int16_t fahrenheit);
bool ParseChannelsText(const std::string& text, std::vector<ArchiveChannel>* channels,
                       int16_t* fahrenheit);

// The fields of a download row that its journal entry's hash covers.
struct DownloadRow {
  DownloadSummary Summary;
  int64_t Interval = 0;
  std::string Channels, PreviousHash;
};
std::string DownloadDigest(const DownloadRow& row);
// The columns DownloadRow reads, in order, and the row read from them.
extern const char* const DownloadColumns;
DownloadRow ReadDownloadRow(const SqlRow& row);
// The same of a journal row.
extern const char* const JournalColumns;
JournalEntry ReadJournalEntry(const SqlRow& row);

// The logger's id, 0 when it has none.
Status LoggerId(ArchiveBackend& db, const std::string& logger, int64_t* id);

// The logger's readings of a channel held from since to until (both
// included), in time order; fails naming the download when a block is
// unreadable or holds a time another holds too.
Status HeldReadings(ArchiveBackend& db, int64_t logger, int channel, int64_t since, int64_t until,
                    std::vector<HeldReading>* out);

struct StoreCounts {
  uint64_t New = 0, Conflicts = 0;
  int64_t ConflictsWith = 0;  // the lowest download holding a differing reading
};
// Inside a write transaction: the readings not held for the logger are
// stored as the download's blocks; those held with another raw word go to
// its conflicts.
Status StoreReadings(ArchiveBackend& db, int64_t logger, int64_t download,
                     const std::vector<ArchiveReading>& readings, StoreCounts* counts);
// One block of the download's readings of a channel.
Status StoreBlock(ArchiveBackend& db, int64_t logger, int channel, int64_t download,
                  const PackedBlock& block);

}  // namespace vx
