// vantrex-tool archive: every download kept in one archive, found again by
// logger, proven unaltered: add, list, downloads, verify, log and limits.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

#if VANTREX_DOCUMENTS
#include <nlohmann/json.hpp>
#endif

#include "archive/archive.h"
#include "data/byte_stream.h"
#include "data/calendar.h"
#include "data/limits.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/subcommands.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

constexpr const char* Help =
    R"(usage: vantrex-tool archive add FILE.lbn... [--logger NAME] [--tz ZONE]
       vantrex-tool archive list [--json]
       vantrex-tool archive downloads LOGGER
       vantrex-tool archive verify
       vantrex-tool archive log
       vantrex-tool archive limits LOGGER [N:LOW:HIGH...]
  (each takes --archive URL)

Keeps every download in one archive: a path or sqlite:PATH (SQLite), or
postgresql://... (PostgreSQL); else VANTREX_ARCHIVE, else
$XDG_DATA_HOME/vantrex/archive.sqlite.

  add        stores each data file in one transaction: its bytes and their
             SHA-256, when, from where, by whom, and its readings by logger,
             channel and time (UTC, by the zone of the logger's clock: --tz,
             else the local zone). The logger is the file's name as the
             tool shows it (fridge1.lbn is FRIDGE1) unless --logger names
             it. A reading already held is not stored again; one with
             another value is kept apart as a conflict and reported. The
             same bytes again are reported and left.
  list       the loggers: channels, first and last reading, readings,
             downloads and gaps (breaks longer than twice the logging
             interval; --json: as a JSON array)
  downloads  a logger's downloads: period, records, SHA-256, when and where
  verify     recomputes every download's hash from its bytes, re-derives
             its readings and walks the chain of the journal
  log        the journal: what was done, when and by whom
  limits     sets the logger's limits (none: clears them), which info,
             export, plot and report use for archive:LOGGER when no
             --limits is given; without limits prints those set

Exit status: 0 done, 1 a file was refused, the archive failed or verify
found a difference, 2 a usage error.
)";

// Formats seconds since 1970 as UTC whatever the local zone: 0 gives 1970-01-01T00:00:00Z and
// 86400 gives 1970-01-02T00:00:00Z.
std::string Utc(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The tool's complaint of a failure: its message.
void ComplainOf(const Status& failure) {
  Complain("archive", failure.Message() ? failure.Message() : "");
}

// Says the failure itself, so the actions only test the pointer for null and return Failed without
// a second message.
std::unique_ptr<Archive> OpenOrComplain(const std::string& url) {
  Result<std::unique_ptr<Archive>> archive = Archive::Open(Archive::DefaultUrl(url));
  if (archive.Error.Failed()) ComplainOf(archive.Error);
  return std::move(archive.Value);
}

// Files are taken one by one: a refused file sets the status to Failed and the loop goes on, and
// no later success sets it back. With three files of which the second cannot be read, the first
// and third are still offered to the archive and the exit status is 1.
int Add(const std::vector<std::string>& files, const std::string& url, const std::string& logger,
        const std::string& zone) {
  std::unique_ptr<Archive> archive = OpenOrComplain(url);
  if (!archive) return ToolStatus::Failed;
  int status = ToolStatus::Done;
  for (const std::string& path : files) {
    std::unique_ptr<ByteSource> source = OpenHostSource(path).Value;
    std::string bytes;
    char buffer[65536];
    long n = 0;
    while (source && (n = source->Read(buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    // The loop ends on 0 at the end of the data and on a negative count for an error. After an
    // error the bytes read so far are dropped, so a file cut short never reaches the archive.
    if (!source || n < 0) {
      Complain("archive", PrintableText(path) + ": cannot be read");
      status = ToolStatus::Failed;
      continue;
    }
    DownloadOrigin origin;
    // An empty name stands for no --logger; each file then gets the name its own path gives, while
    // a given name holds for every file of the call.
    origin.Logger = logger.empty() ? LoggerNameOfPath(path) : logger;
    std::error_code ec;
    // The error_code form does not throw; on failure the path is recorded as typed. Otherwise the
    // recorded path no longer depends on the working directory, and lexically_normal folds dots by
    // text alone, without following links: /data/./a/../x.lbn becomes /data/x.lbn.
    std::filesystem::path where = std::filesystem::absolute(path, ec);
    origin.Source = "file " + (ec ? path : where.lexically_normal().string());
    origin.Zone = zone;
    AddResult r = archive->Add(bytes, origin);
    std::string name = PrintableText(path);
    if (r.Said.Failed()) {
      Complain("archive", name + ": " + r.Said.Message());
      status = ToolStatus::Failed;
      continue;
    }
    // Said can carry a message without having failed, so the two outputs are independent: a file
    // may get the count line, the message below, or both. Neither changes the exit status.
    if (r.What == AddResult::Outcome::Added)
      std::cout << name << ": download " << r.Download << " of " << PrintableText(r.Logger) << ", "
                << r.Readings << " readings, " << r.NewReadings << " new\n";
    // Already held, or conflicts.
    if (r.Said.Message()) std::cout << name << ": " << r.Said.Message() << "\n";
  }
  return status;
}

int List(const std::string& url, bool json) {
  // Refused before the archive is opened. Without this test, a build lacking the JSON block below
  // would fall through and print the plain listing for --json.
  if (json && !DocumentSupport) {
    Complain("archive", std::string("--json: ") + NoDocumentSupport);
    return ToolStatus::Usage;
  }
  std::unique_ptr<Archive> archive = OpenOrComplain(url);
  std::vector<LoggerSummary> loggers;
  if (!archive) return ToolStatus::Failed;
  if (Status read = archive->Loggers(&loggers); read.Failed()) {
    ComplainOf(read);
    return ToolStatus::Failed;
  }
  if (json) {
#if VANTREX_DOCUMENTS
    nlohmann::json out = nlohmann::json::array();
    for (const LoggerSummary& l : loggers)
      out.push_back({{"logger", l.Logger},
                     {"channels", l.Channels},
                     {"first", Utc(l.First)},
                     {"last", Utc(l.Last)},
                     {"readings", l.Readings},
                     {"downloads", l.Downloads},
                     {"gaps", l.Gaps}});
    // dump throws on text that is not valid UTF-8, which a logger's name might hold; the replace
    // handler puts a replacement character there instead.
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return ToolStatus::Done;
#endif
  }
  for (const LoggerSummary& l : loggers) {
    // The comma goes before each number but the first, so channels 1, 2 and 4 read "1,2,4".
    std::string channels;
    for (int c : l.Channels) {
      if (!channels.empty()) channels += ',';
      channels += std::to_string(c);
    }
    std::cout << PrintableText(l.Logger) << "  channels " << channels << "  " << Utc(l.First)
              << " to " << Utc(l.Last) << "  " << l.Readings << " readings  " << l.Downloads
              << (l.Downloads == 1 ? " download  " : " downloads  ") << l.Gaps
              << (l.Gaps == 1 ? " gap\n" : " gaps\n");
  }
  return ToolStatus::Done;
}

int Downloads(const std::string& url, const std::string& logger) {
  std::unique_ptr<Archive> archive = OpenOrComplain(url);
  std::vector<DownloadSummary> downloads;
  if (!archive) return ToolStatus::Failed;
  if (Status read = archive->Downloads(logger, &downloads); read.Failed()) {
    ComplainOf(read);
    return ToolStatus::Failed;
  }
  // The query succeeds with an empty list for a name it does not hold, so emptiness is what tells
  // of an unknown logger, and it ends with status 1 rather than an empty listing.
  if (downloads.empty()) {
    Complain("archive", "no logger " + PrintableText(logger) + " in the archive");
    return ToolStatus::Failed;
  }
  for (const DownloadSummary& d : downloads)
    std::cout << "download " << d.Id << "  " << Utc(d.First) << " to " << Utc(d.Last) << "  "
              << d.Records << " records  sha256 " << d.Sha256 << "  added " << Utc(d.Added)
              << " by " << PrintableText(d.User) << "@" << PrintableText(d.Host) << " from "
              << PrintableText(d.Source) << " (vantrex " << d.Version << ")\n";
  return ToolStatus::Done;
}

int Verify(const std::string& url) {
  std::unique_ptr<Archive> archive = OpenOrComplain(url);
  if (!archive) return ToolStatus::Failed;
  VerifyResult r = archive->Verify();
  // A difference found and a failure to read both arrive through Said and end with status 1; the
  // line with "chain whole" is printed only when neither occurred.
  if (r.Said.Failed()) {
    ComplainOf(r.Said);
    return ToolStatus::Failed;
  }
  std::cout << r.Downloads << (r.Downloads == 1 ? " download" : " downloads") << ", chain whole\n";
  return ToolStatus::Done;
}

int Log(const std::string& url) {
  std::unique_ptr<Archive> archive = OpenOrComplain(url);
  std::vector<JournalEntry> journal;
  if (!archive) return ToolStatus::Failed;
  if (Status read = archive->Journal(&journal); read.Failed()) {
    ComplainOf(read);
    return ToolStatus::Failed;
  }
  for (const JournalEntry& e : journal) {
    // Works on a copy in which line breaks become semicolons, so that each journal entry stays on
    // one line: two lines "1:2:8" and "2:30:" print as "1:2:8;2:30:".
    std::string detail = e.Detail;
    for (char& c : detail)
      if (c == '\n') c = ';';
    // A download number of 0 means the entry concerns no download, and that column is left out.
    std::cout << e.Id << "  " << Utc(e.When) << "  " << PrintableText(e.User) << "@"
              << PrintableText(e.Host) << "  " << e.Action << "  " << PrintableText(e.Logger)
              << (e.Download ? std::string("  download ") + std::to_string(e.Download) : "") << "  "
              << PrintableText(detail) << "\n";
  }
  return ToolStatus::Done;
}

// The words still include the action and the logger, so the limits start at index 2. RunArchive
// has made sure that words[1] exists.
int Limits(const std::string& url, const std::vector<std::string>& words, OptionReader& in) {
  LimitSet limits{};
  for (size_t i = 2; i < words.size(); ++i) {
    LimitsResult r = ParseLimitsArgument(words[i], limits);
    if (!r.Ok) in.Fail(r.Message);
  }
  // The words are all parsed before the archive is opened, so one bad limit among several leaves
  // the stored limits as they were.
  if (in.Failed()) return UsageError("archive", in);
  std::unique_ptr<Archive> archive = OpenOrComplain(url);
  if (!archive) return ToolStatus::Failed;
  // The word count chooses between writing and reading: "limits FRIDGE1 1:2:8" has three words and
  // stores, "limits FRIDGE1" has two and fills the set from the archive. Either way the set
  // printed below is the one now in force.
  Status done =
      words.size() > 2 ? archive->SetLimits(words[1], limits) : archive->Limits(words[1], &limits);
  if (done.Failed()) {
    ComplainOf(done);
    return ToolStatus::Failed;
  }
  std::cout << FormatLimitsFile(limits);
  return ToolStatus::Done;
}

}  // namespace

// Reads the options, then checks the operands against the action, and only then runs it, so a
// usage error found here ends the command before an archive is opened.
int RunArchive(const std::vector<std::string>& words) {
  OptionReader in(words);
  std::string name, url, logger, zone;
  bool json = false;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << Help;
      return ToolStatus::Done;
    } else if (name == "archive") {
      in.Value(&url);
    } else if (name == "logger") {
      in.Value(&logger);
      // An empty name must be refused here, because Add takes an empty logger as the option not
      // being given and would quietly use the file's name.
      if (logger.empty()) in.Fail("--logger takes a name");
    } else if (name == "tz") {
      in.Value(&zone);
    } else if (name == "json") {
      json = in.Flag();
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  const std::vector<std::string>& w = in.Operands();
  std::string action = w.empty() ? "" : w[0];
  // The action itself is not counted. The inner test keeps the unsigned subtraction from wrapping
  // when there are no words at all.
  size_t operands = w.size() - (w.empty() ? 0 : 1);
  // Each branch asks first whether reading the options already failed, so at most one complaint is
  // added here. The counts also guard the indexing: "downloads FRIDGE1 X" gives operands 2, so
  // w[2] exists and X is the word named.
  if (!in.Failed() && action.empty())
    in.Fail("name what to do: add, list, downloads, verify, log or limits");
  else if (!in.Failed() && action == "add" && operands == 0)
    in.Fail("name at least one data file to add");
  else if (!in.Failed() && (action == "downloads" || action == "limits") && operands == 0)
    in.Fail("name the logger");
  else if (!in.Failed() && action == "downloads" && operands > 1)
    in.Fail("unexpected word '" + w[2] + "'");
  else if (!in.Failed() && (action == "list" || action == "verify" || action == "log") && operands)
    in.Fail("unexpected word '" + w[1] + "'");
  else if (!in.Failed() && action != "add" && action != "list" && action != "downloads" &&
           action != "verify" && action != "log" && action != "limits")
    in.Fail("unknown action '" + action + "'");
  // Kept apart from the chain because it concerns an option rather than the operands; it is
  // reached for a well-formed action too, such as "list --logger NAME".
  if (!in.Failed() && !logger.empty() && action != "add") in.Fail("--logger goes with add only");
  if (in.Failed()) return UsageError("archive", in);

  if (action == "add")
    return Add(std::vector<std::string>(w.begin() + 1, w.end()), url, logger, zone);
  if (action == "list") return List(url, json);
  if (action == "downloads") return Downloads(url, w[1]);
  if (action == "verify") return Verify(url);
  if (action == "log") return Log(url);
  // Unknown actions were refused above, so only limits is left. It takes the reader along because
  // its limit words are parsed there and may still be a usage error.
  return Limits(url, w, in);
}

}  // namespace vx
