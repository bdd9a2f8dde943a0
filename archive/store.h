// What the archive's parts share beneath archive.h: the schema's version,
// the journal's append, the readings a download keeps after its own
// repeats are taken out, and the channel settings as a download row holds
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/backend.h"
#include "archive/download.h"

namespace vx {

constexpr int64_t SchemaVersion = 1;

// Creates the schema when the database has none; refuses a newer one.
bool EnsureSchema(ArchiveBackend& db, std::string* error);

// A journal row at the chain's head, inside a write transaction; digest is
// folded into its hash (a download's row, for an "added" entry).
bool AppendJournal(ArchiveBackend& db, const JournalEntry& entry, const std::string& digest,
                   std::string* error);
// The hash of a journal row over the previous row's hash.
std::string JournalHash(const std::string& previous, const JournalEntry& entry,
                        const std::string& digest);
// The chain's head: the last journal row's hash ("" for none).
bool ChainHead(ArchiveBackend& db, std::string* head, std::string* error);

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
bool LoggerId(ArchiveBackend& db, const std::string& logger, int64_t* id, std::string* error);

}  // namespace vx
