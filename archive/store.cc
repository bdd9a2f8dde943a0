// The journal and the shared row forms; see store.h.
#include "archive/store.h"

#include <cstdio>
#include <ctime>
#include <unordered_map>

#include "archive/chain.h"
#include "platform/host_identity.h"

namespace vx {

// Turns the archive's records into rows, text and hashes, and back. AppendJournal links each entry
// to the one before: it reads the head, takes the next id, hashes both with the entry's fields and
// the digest, inserts the row and moves the head. DownloadDigest condenses a download row so that
// an entry's hash can cover it. Verify recomputes these hashes from the stored rows, so the order
// and text form of the hashed fields must stay as they are, or existing archives would no longer
// match.
std::string JournalHash(const std::string& previous, const JournalEntry& e,
                        const std::string& digest) {
  return ChainHash({previous, std::to_string(e.Id), std::to_string(e.When), e.User, e.Host,
                    e.Action, e.Logger, std::to_string(e.Download), e.Detail, digest});
}

JournalEntry Entry(const std::string& action, const std::string& logger, int64_t download,
                   const std::string& detail) {
  // The Id is left for AppendJournal, which knows the next one only under the write lock.
  JournalEntry e;
  e.When = static_cast<int64_t>(std::time(nullptr));
  e.User = UserName();
  e.Host = MachineName();
  e.Action = action;
  e.Logger = logger;
  e.Download = download;
  e.Detail = detail;
  return e;
}

Status ChainHead(ArchiveBackend& db, std::string* head) {
  // The callback does not run when there is no row, so an old value would otherwise survive.
  head->clear();
  return db.Run("SELECT value FROM meta WHERE key = 'chain_head'", {},
                [&](const SqlRow& row) { *head = row.Text(0); });
}

// Head and id are read and then written back, so two writers outside a transaction could both
// extend the same head. The ids must run 1, 2, 3 without a hole, because Verify compares each with
// its position.
Status AppendJournal(ArchiveBackend& db, const JournalEntry& given, const std::string& digest) {
  JournalEntry e = given;
  std::string head;
  Status s = ChainHead(db, &head);
  if (s.Ok())
    s = db.Run("SELECT COALESCE(MAX(id), 0) + 1 FROM journal", {},
               [&](const SqlRow& row) { e.Id = row.Integer(0); });
  if (s.Failed()) return s;
  std::string hash = JournalHash(head, e, digest);
  s = db.Run(
      "INSERT INTO journal(id, at, usr, host, action, logger, download, detail, "
      "prev_hash, hash) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
      {SqlValue::Int(e.Id), SqlValue::Int(e.When), SqlValue::Str(e.User), SqlValue::Str(e.Host),
       SqlValue::Str(e.Action), SqlValue::Str(e.Logger), SqlValue::Int(e.Download),
       SqlValue::Str(e.Detail), SqlValue::Str(head), SqlValue::Str(hash)},
      nullptr);
  if (s.Failed()) return s;
  // The chain_head row has to exist already: an UPDATE that matches nothing still succeeds, and
  // the head would stay behind.
  return db.Run("UPDATE meta SET value = $1 WHERE key = 'chain_head'", {SqlValue::Str(hash)},
                nullptr);
}

KeptReadings KeepFirst(const std::vector<ArchiveReading>& readings) {
  KeptReadings out;
  // Readings strictly ascending by time and then channel cannot repeat a pair, so the usual
  // download is copied without building the map.
  bool ascending = true;
  for (size_t i = 1; i < readings.size() && ascending; ++i)
    ascending =
        readings[i].Time > readings[i - 1].Time ||
        (readings[i].Time == readings[i - 1].Time && readings[i].Channel > readings[i - 1].Channel);
  if (ascending) {
    out.Kept = readings;
    return out;
  }
  std::unordered_map<int64_t, uint16_t> first;
  for (const ArchiveReading& r : readings) {
    // With channels 0 to 3 the key is unique for each pair: time 100 gives 400 to 403 and time 101
    // starts at 404.
    int64_t key = r.Time * 4 + r.Channel;
    auto [at, inserted] = first.emplace(key, r.Raw);
    if (inserted)
      out.Kept.push_back(r);
    else if (at->second != r.Raw)
      out.OwnConflicts.push_back(r);
  }
  return out;
}

// Channel 1 of type 2, scale -300 and 1200, raw 0 to 1000, unit bytes 67 and 0, gives
// "F0;1:2:-300:1200:0:1000:67:0" when fahrenheit is 0. The unit goes out as unsigned numbers, so a
// byte above 127 does not turn negative. ParseChannelsText reads the same order.
std::string ChannelsText(const std::vector<ArchiveChannel>& channels, int16_t fahrenheit) {
  std::string out = "F";
  out += std::to_string(fahrenheit);
  for (const ArchiveChannel& c : channels) {
    char text[96];
    std::snprintf(text, sizeof text, ";%d:%u:%d:%d:%d:%d:%u:%u", c.Channel, c.Type, c.ScaleLow,
                  c.ScaleSpan, c.RawLow, c.RawHigh, static_cast<uint8_t>(c.Unit[0]),
                  static_cast<uint8_t>(c.Unit[1]));
    out += text;
  }
  return out;
}

// On false the outputs may already be partly filled, so they count only after true. "F0" alone is
// valid and gives no channels.
bool ParseChannelsText(const std::string& text, std::vector<ArchiveChannel>* channels,
                       int16_t* fahrenheit) {
  channels->clear();
  int f = 0, used = 0;
  if (std::sscanf(text.c_str(), "F%d%n", &f, &used) != 1) return false;
  *fahrenheit = static_cast<int16_t>(f);
  for (size_t at = static_cast<size_t>(used); at < text.size();) {
    int c, type, slo, span, rlo, rhi, u0, u1, n = 0;
    // %n stores the characters consumed without adding to the result, so a whole group still
    // returns 8 and n leads to the next one. The channel range matters because the number later
    // serves as an array index.
    if (std::sscanf(text.c_str() + at, ";%d:%d:%d:%d:%d:%d:%d:%d%n", &c, &type, &slo, &span, &rlo,
                    &rhi, &u0, &u1, &n) != 8 ||
        c < 0 || c > 3)
      return false;
    ArchiveChannel ch;
    ch.Channel = c;
    ch.Type = static_cast<uint8_t>(type);
    ch.ScaleLow = static_cast<int16_t>(slo);
    ch.ScaleSpan = static_cast<int16_t>(span);
    ch.RawLow = static_cast<int16_t>(rlo);
    ch.RawHigh = static_cast<int16_t>(rhi);
    ch.Unit[0] = static_cast<char>(u0);
    ch.Unit[1] = static_cast<char>(u1);
    channels->push_back(ch);
    at += static_cast<size_t>(n);
  }
  return true;
}

// The aliases require a query over downloads d joined with loggers l. These are columns 0 to 15,
// so Verify reads the column it appends as 16; a column added here shifts that number too.
const char* const DownloadColumns =
    "d.id, l.name, d.first_t, d.last_t, d.records, d.readings, d.sha256, d.added, d.source, "
    "d.host, d.usr, d.version, d.utc_offset, d.interval_s, d.channels, d.prev_hash";

// Columns 0 to 7; Verify appends the two hashes and reads them as 8 and 9.
const char* const JournalColumns = "id, at, usr, host, action, logger, download, detail";

JournalEntry ReadJournalEntry(const SqlRow& row) {
  JournalEntry e;
  e.Id = row.Integer(0);
  e.When = row.Integer(1);
  e.User = row.Text(2);
  e.Host = row.Text(3);
  e.Action = row.Text(4);
  e.Logger = row.Text(5);
  e.Download = row.Integer(6);
  e.Detail = row.Text(7);
  return e;
}

DownloadRow ReadDownloadRow(const SqlRow& row) {
  DownloadRow d;
  DownloadSummary& s = d.Summary;
  s.Id = row.Integer(0);
  s.Logger = row.Text(1);
  s.First = row.Integer(2);
  s.Last = row.Integer(3);
  s.Records = static_cast<uint64_t>(row.Integer(4));
  s.Readings = static_cast<uint64_t>(row.Integer(5));
  s.Sha256 = row.Text(6);
  s.Added = row.Integer(7);
  s.Source = row.Text(8);
  s.Host = row.Text(9);
  s.User = row.Text(10);
  s.Version = row.Text(11);
  s.UtcOffset = static_cast<int32_t>(row.Integer(12));
  d.Interval = row.Integer(13);
  d.Channels = row.Text(14);
  d.PreviousHash = row.Text(15);
  return d;
}

// The file's bytes enter through their SHA-256, and the channel settings as the stored text, not
// parsed and written anew.
std::string DownloadDigest(const DownloadRow& d) {
  const DownloadSummary& s = d.Summary;
  return ChainHash({std::to_string(s.Id), s.Logger, std::to_string(s.First), std::to_string(s.Last),
                    std::to_string(s.Records), std::to_string(s.Readings), s.Sha256,
                    std::to_string(s.Added), s.Source, s.Host, s.User, s.Version,
                    std::to_string(s.UtcOffset), std::to_string(d.Interval), d.Channels,
                    d.PreviousHash});
}

Status LoggerId(ArchiveBackend& db, const std::string& logger, int64_t* id) {
  *id = 0;
  return db.Run("SELECT id FROM loggers WHERE name = $1", {SqlValue::Str(logger)},
                [&](const SqlRow& row) { *id = row.Integer(0); });
}

}  // namespace vx
