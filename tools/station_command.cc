// vantrex-tool station: the command line and the configuration file of the
// unattended station (tools/station.h runs it).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/serial.h"
#include "platform/time_zone.h"
#include "tools/analysis_options.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/station.h"
#include "tools/station_config.h"
#include "tools/station_mail.h"
#include "tools/station_names.h"
#include "tools/subcommands.h"

namespace vx {
namespace {

// Help is in two pieces because RunStation prints the shared analysis options between them. The
// defaults named here (9600 baud, 30 s, the name template) and the 60 s for the alarm command are
// plain text: change them together with StationOptions and AlarmCommandSeconds.
constexpr const char* Help =
    R"(usage: vantrex-tool station --port DEV [--dir DIR [--name TEMPLATE]]
                           [--archive URL] [OPTIONS] [ANALYSIS OPTIONS]

Waits for a logger on the serial device DEV, receives its file as receive
does, stores it, analyses it, raises the alarm, and waits for the next one,
until SIGTERM or SIGINT. A device that is not there, or goes, is looked for
every second and opened again. Each event is one line on standard error.

  --port DEV         the serial device (a USB adapter such as /dev/ttyUSB0)
  --baud N           line speed, 2 to 115200 (9600)
  --timeout S        a download that has begun is given up when no block
                     came for S seconds (30)
  --dir DIR          store each file in DIR, under a new name: never over
                     a file that is there
  --name TEMPLATE    the file's name from {logger}, {start:FORMAT},
                     {received:FORMAT} (strftime; %Y%m%d without a
                     format), {n} the lowest number giving a free name;
                     {{ and }} for braces. Without {n} a taken
                     name gets -2, -3, ... before its extension. By
                     default {logger}-{received:%Y%m%d-%H%M%S}.LBN
  --archive URL      add each download to the archive
  --on-alarm CMD     on an alarm, run CMD: its words split at blanks, no
                     shell; the download's info --json on its standard
                     input, VANTREX_LOGGER and VANTREX_ALARM_TIME in its
                     environment; killed after 60 s
  --mail-to ADDR     on an alarm, mail ADDR (repeat for several) the verdict
                     and the PDF report
  --smtp URL         the mail server, smtp://HOST:PORT or smtps://HOST:PORT
  --mail-from ADDR   the sender (vantrex-station@ and the host's name)
  --smtp-netrc FILE  the server's login, as a netrc file; a password is
                     never taken in the URL, and is sent only over TLS
  --smtp-ca FILE     the certificates the server's is checked against (the
                     system's by default)
  --json-log         one JSON object a line instead of key=value words
  --log FILE         append the lines to FILE (SIGHUP opens it again)
  --config FILE      options one a line, the leading "--" optional, the
                     value the rest of the line as it stands; '#' starts a
                     comment line. The command line's options come after
                     the file's. SIGHUP reads it again.

Limits: --limits, else the archive's for the logger, else LOGGER.LIM in DIR.
A command or mail that failed is tried again at the next download.

)";

constexpr const char* HelpEnd =
    R"(
Exit status: 0 stopped while waiting, 128+N stopped by signal N during a
download (nothing of it is stored), 1 the archive cannot be opened, 2 a
usage error.
)";

// Splits at runs of white space and knows no quotes: say "a b" gives the three words say, "a and
// b", so an argument holding a blank cannot be written. Text of blanks alone gives no words, which
// ReadOptions refuses.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// When the file cannot be read, the name stays empty and "localhost" stands in, so the default
// sender has something after its '@'.
std::string HostName() {
  std::ifstream in("/proc/sys/kernel/hostname");
  std::string name;
  std::getline(in, name);
  return name.empty() ? "localhost" : name;
}

// An address as it may go into a header and the SMTP envelope.
bool PlainAddress(const std::string& a) {
  // Only the form is checked, not whether the address exists. Control characters are refused
  // because a line break would begin a new header line, and ',' '<' '>' because they delimit
  // addresses there. The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as
  // below the blank, where char is signed.
  if (a.empty() || a.find('@') == std::string::npos) return false;
  for (char c : a)
    if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == ',' || c == 0x7F)
      return false;
  return true;
}

// Complaints go into the reader, so ReadOptions reports them like any other usage error.
void CheckServer(const std::string& url, OptionReader& in) {
  bool tls = url.rfind("smtps://", 0) == 0;
  if (!tls && url.rfind("smtp://", 0) != 0) {
    in.Fail("--smtp takes smtp://HOST:PORT or smtps://HOST:PORT");
    return;
  }
  std::string rest = url.substr(tls ? 8 : 7);
  // The authority ends at the first '/', or at the end of the URL. A colon counts as a password's
  // only before the last '@': "u:p@mail:25" is refused, while in "mail:25" it merely starts the
  // port. The message does not repeat the URL, so the password is not printed again.
  std::string authority = rest.substr(0, rest.find('/'));
  size_t at = authority.rfind('@');
  if (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos)
    in.Fail(
        "--smtp: a password in the URL is for every user of this machine to read; give the "
        "login with --smtp-netrc FILE");
}

// The options of the words (the configuration file's, then the command
// line's); a failure with the usage error.
Status ReadOptions(const std::vector<std::string>& words, bool fromFile, StationOptions* o,
                   bool* help) {
  // Words are taken in order, so a later single-valued option replaces an earlier one, whereas
  // each --mail-to adds an addressee. Rules between options are left to Unsound, since a partner
  // may still follow.
  OptionReader in(words);
  std::string name, text;
  int64_t n = 0;
  while (in.Next(&name)) {
    if (name == "help") {
      *help = true;
      // Help ends the reading at once; the words after it are not looked at, and the caller must
      // test the flag before using the options.
      return Status::Done();
    } else if (ReadAnalysisOption(name, in, o->Analysis)) {
      continue;
    } else if (name == "port") {
      in.Value(&o->Port);
    } else if (name == "baud") {
      // The value goes through a 64-bit integer and is stored only when it is within the range, so
      // the narrowing cast loses nothing.
      if (in.Integer(MinBaudRate, MaxBaudRate, &n)) o->Baud = static_cast<int32_t>(n);
    } else if (name == "timeout") {
      in.Real(1, 86400, &o->Timeout);
    } else if (name == "dir") {
      in.Value(&o->Dir);
    } else if (name == "name") {
      in.Value(&o->Name);
    } else if (name == "archive") {
      in.Value(&o->Archive);
    } else if (name == "on-alarm") {
      if (in.Value(&text)) o->OnAlarm = SplitAtBlanks(text);
      // Asked only when no failure is noted yet, so a missing value keeps its own message.
      if (!in.Failed() && o->OnAlarm.empty()) in.Fail("--on-alarm needs a command");
    } else if (name == "mail-to") {
      if (in.Value(&text) && !PlainAddress(text))
        in.Fail("--mail-to: '" + text + "' is no address");
      o->Mail.To.push_back(text);
    } else if (name == "mail-from") {
      if (in.Value(&o->Mail.From) && !PlainAddress(o->Mail.From))
        in.Fail("--mail-from: '" + o->Mail.From + "' is no address");
    } else if (name == "smtp") {
      if (in.Value(&o->Mail.Server)) CheckServer(o->Mail.Server, in);
    } else if (name == "smtp-netrc") {
      in.Value(&o->Mail.Netrc);
    } else if (name == "smtp-ca") {
      in.Value(&o->Mail.CaFile);
    } else if (name == "json-log") {
      o->JsonLog = in.Flag();
    } else if (name == "log") {
      in.Value(&o->LogPath);
    } else if (name == "config" && !fromFile) {
      // ConfigOf has already found the path. The value is still read here so that it is not taken
      // for a stray word.
      in.Value(&text);
    } else {
      in.Fail("unknown option --" + name + (name == "config" ? " in the configuration file" : ""));
    }
  }
  if (!in.Failed() && !in.Operands().empty()) in.Fail("unexpected word '" + in.Operands()[0] + "'");
  if (in.Failed()) return Status::Failure(in.Error());
  return Status::Done();
}

// The whole set's own rules, once every word is read.
std::string Unsound(const StationOptions& o, bool nameGiven) {
  // Gives the first broken rule as the usage error, or an empty string when the set is sound. It
  // looks at the system as well (the folder, the time zone), so the same words may pass at the
  // start and fail at a later reload.
  if (o.Port.empty()) return "give the serial device with --port DEV";
  if (o.Dir.empty() && o.Archive.empty())
    return "give --dir DIR or --archive URL to store the files in";
  if (nameGiven && o.Dir.empty()) return "--name needs --dir";
  // The template is parsed here only to report a mistake before the station starts waiting; the
  // parsed form is dropped.
  if (Result<std::optional<NameTemplate>> t = NameTemplate::Parse(o.Name); !t.Value)
    return "--name: " + std::string(t.Error.Message());
  std::error_code ec;
  if (!o.Dir.empty() && !std::filesystem::is_directory(o.Dir, ec))
    return "--dir " + o.Dir + ": not a folder";
  if (!o.Mail.To.empty() && !MailBuilt()) return "--mail-to: built without mail support";
  // The alarm command's input and the JSON lines are the documents' JSON.
  if (!o.OnAlarm.empty() && !DocumentSupport)
    return std::string("--on-alarm: ") + NoDocumentSupport;
  if (o.JsonLog && !DocumentSupport) return std::string("--json-log: ") + NoDocumentSupport;
  if (!o.Mail.To.empty() && o.Mail.Server.empty()) return "--mail-to needs --smtp URL";
  if (o.Mail.To.empty() && !o.Mail.Server.empty()) return "--smtp needs --mail-to ADDR";
  // The date is a mere probe: an offset for any moment shows that the system knows the zone.
  if (!o.Analysis.Zone.empty() && !UtcOffsetAt(o.Analysis.Zone, 2000, 1, 1, 0, 0, 0))
    return "--tz " + o.Analysis.Zone + ": not a time zone the system knows";
  return "";
}

struct Command {
  std::vector<std::string> Words;  // the command line's
  std::string Config;              // the configuration file, or empty

  // The options of the file and the command line, or the usage error.
  Status Options(StationOptions* o, bool* help) const {
    // Runs at the start and again for each reload, so it builds the whole set anew from the file
    // as it is now and the unchanged command line.
    std::vector<std::string> words;
    if (!Config.empty()) {
      std::ifstream in(Config, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      // The file stream is tested, not the text: copying an empty file sets the fail bit of the
      // text stream, yet an empty configuration is allowed.
      if (!in) return Status::Failure(Config + ": cannot be read");
      ConfigWords file = ParseStationConfig(text.str());
      if (file.Error.Failed()) return Status::Failure(Config + ": " + file.Error.Message());
      words = file.Value;
      // A trial reading of the file's words alone, its result thrown away. It puts the file's path
      // before the error and refuses a "config" line, which the joined reading below would accept.
      StationOptions fromFile;
      if (Status read = ReadOptions(words, true, &fromFile, help); read.Failed())
        return Status::Failure(Config + ": " + read.Message());
    }
    // The file's words go first so that the command line's win. Addressees from both are kept.
    words.insert(words.end(), Words.begin(), Words.end());
    *o = StationOptions();
    if (Status read = ReadOptions(words, false, o, help); read.Failed()) return read;
    if (*help) return Status::Done();
    bool nameGiven = false;
    // The template has a default, so its value cannot tell whether --name was given; the words
    // can. Those from the file have the "--name=" form.
    for (const std::string& w : words) nameGiven |= w == "--name" || w.rfind("--name=", 0) == 0;
    if (o->Mail.From.empty()) o->Mail.From = "vantrex-station@" + HostName();
    std::string unsound = Unsound(*o, nameGiven);
    return unsound.empty() ? Status::Done() : Status::Failure(std::move(unsound));
  }
};

// Finds the path before the real reading, because the file's words must precede the command
// line's. The last --config wins, and "--" ends the search.
std::string ConfigOf(const std::vector<std::string>& words) {
  std::string config;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--") break;
    if (words[i] == "--config" && i + 1 < words.size())
      config = words[++i];
    else if (words[i].rfind("--config=", 0) == 0)
      config = words[i].substr(9);
  }
  return config;
}

}  // namespace

int RunStation(const std::vector<std::string>& words) {
  // Must outlive the loop, since the reload function below holds a reference to it.
  Command command{words, ConfigOf(words)};
  StationOptions options;
  bool help = false;
  if (Status read = command.Options(&options, &help); read.Failed()) {
    Complain("station", read.Message());
    std::cerr << "Try 'vantrex-tool station --help'.\n";
    return ToolStatus::Usage;
  }
  if (help) {
    std::cout << Help << AnalysisHelp << HelpEnd;
    return ToolStatus::Done;
  }
  // Options resets its target before it reads into it, so after a failure the target may be half
  // filled and must not be used.
  StationReload reload = [&command](StationOptions* o) {
    bool ignored = false;
    return command.Options(o, &ignored);
  };
  return RunStationLoop(options, reload);
}

}  // namespace vx
