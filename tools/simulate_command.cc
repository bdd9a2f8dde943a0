// vantrex-tool simulate: the command line of the logger simulator.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "link/protocol.h"
#include "platform/serial_peer.h"
#include "tools/logger_source.h"
#include "tools/options.h"
#include "tools/outputs.h"
#include "tools/simulator.h"
#include "tools/subcommands.h"

namespace vx {
namespace {

// Turns the command line into a list of logger files and link settings, then plays the logger over
// a device or a pseudo-terminal. Parse fills a Request, with small parsers for the compound
// values, and returns early for help or a usage error. BuildFiles then generates readings or loads
// data files and settles name, type and temperature letter. RunSimulate opens the line last, so a
// bad word or unreadable file ends the run before the link exists.
constexpr const char* Help =
    R"(usage: vantrex-tool simulate (--device PATH | --pty-link PATH) [OPTIONS]

Plays the Organiser's side of the logger link: sends logger files block by
block, waits for the program's answer to each, resends after a NAK, and
prints what it received.

Line:
  --device PATH          send on this serial device, set raw at --baud
  --pty-link PATH        make a pseudo-terminal and publish its slave as the
                         symbolic link PATH, for VANTREX_COM1=PATH
  --baud N               line speed (9600)
  --pace                 send the bytes at the line speed, 10 bits each (a
                         pseudo-terminal moves them at once otherwise)
  --wait-xon             start only when the program is listening (its
                         first XON); otherwise the logger starts at once

The file (readings are generated unless --from is given):
  --from FILE.lbn        send the readings of a data file; repeat the option
                         to send several files one after another
  --name NAME            the file's name on the Organiser (LOGGER, or the
                         data file's name)
  --type N               18 with a units block, 19 without, 20 a file that is
                         not binary (19; 18 with --scale or --fahrenheit)
  --channels T1,T2,T3,T4 channel type codes, 0 for a channel not logged (1)
  --scale C:LOW,SPAN,RAWLOW,RAWHIGH[,UNIT]
                         scaling and unit of channel C (1 to 4)
  --fahrenheit           the units block asks for degrees Fahrenheit
  --records N            generated records (240)
  --interval N           logging interval (1)
  --seconds              the interval counts seconds, not minutes
  --on-request           logged on request; gap words of --gap N (1)
  --start 'YYYY-MM-DD HH:MM:SS'
                         time of the first reading (1991-06-04 12:00:00)
  --repeat N             send the files N times over (for the r+ mode)

Faults, in the first file:
  --bad-checksum N       send block --bad-block K (1, the file name) with a
                         wrong checksum N times
  --noise N              N random bytes before every STX
  --silence-after K      after K acknowledged blocks send nothing more for
                         --silence S seconds (2)
  --hangup-after K       after K acknowledged blocks send half a block and
                         hang up

Answers:
  --timeout S            give up when a block has no answer for S seconds (10)
  --resend-after S       resend a block when an XON comes S seconds after it (1)

Prints a summary (result, the ACK, NAK and XON counts, the answers in order,
the time from the last byte of a block to its answer) on standard output,
also when Ctrl-C or SIGTERM stops it; the link goes with it.
Exit status: 0 done, 1 a data or device error (or stopped), 2 a usage error.
)";

// Reads one to four numbers separated by commas and sets the remaining channels to 0, so "1,2"
// gives 1, 2, 0, 0. An empty item between commas is refused. On false some channels may already be
// changed, which does no harm since Parse then ends in a usage error.
bool ParseChannels(const std::string& text, LoggerFile& f) {
  std::stringstream in(text);
  std::string item;
  int c = 0;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    // Base 0 lets the number choose its notation: 18 and 0x12 are the same type, and a leading 0
    // means octal.
    long type = std::strtol(item.c_str(), &end, 0);
    // The count is tested before the store, so a fifth item never reaches the array. *end is
    // nonzero when something follows the number, as in "3x".
    if (c >= 4 || item.empty() || *end || type < 0 || type > 255) return false;
    f.ChannelType[c++] = static_cast<uint8_t>(type);
  }
  for (; c < 4; ++c) f.ChannelType[c] = 0;
  return true;
}

bool ParseScale(const std::string& text, LoggerFile& f) {
  int c;
  int values[4];
  // %2c writes no terminator; the zeroed third byte ends the string.
  char unit[3] = {};
  // The count tells how far the text matched: 5 without a unit, 6 with one. "2:0,100,0,1000,mV"
  // gives 6, and channel 2 gets low 0, span 100, raw range 0 to 1000 and unit mV.
  int n = std::sscanf(text.c_str(), "%d:%d,%d,%d,%d,%2c", &c, &values[0], &values[1], &values[2],
                      &values[3], unit);
  if (n < 5 || c < 1 || c > 4) return false;
  // The fields are 16 bits wide; without this test the casts below would quietly change larger
  // numbers.
  for (int v : values)
    if (v < -32768 || v > 32767) return false;
  // Channels are numbered from 1 on the command line and from 0 in the arrays.
  --c;
  f.ScaleLow[c] = static_cast<int16_t>(values[0]);
  f.ScaleSpan[c] = static_cast<int16_t>(values[1]);
  f.RawLow[c] = static_cast<int16_t>(values[2]);
  f.RawHigh[c] = static_cast<int16_t>(values[3]);
  // Without a unit in the text the channel keeps the one it had.
  if (n == 6) f.Unit[c] = unit;
  return true;
}

bool ParseStart(const std::string& text, LoggerFile& f) {
  int y, mo, d, h, mi, s;
  char sep;
  char rest;
  // Seven conversions are the whole date and time. The last %c is there to fail: if it matches,
  // something follows the seconds, the count is 8 and the text is refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d:%d%c", &y, &mo, &d, &sep, &h, &mi, &s, &rest) !=
          7 ||
      (sep != ' ' && sep != 'T'))
    return false;
  // The year is stored as an offset from 1900 in a signed byte, and 2027 gives 127, the largest
  // that fits.
  if (y < 1900 || y > 2027 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
      mi > 59 || s < 0 || s > 59)
    return false;
  // Month and day count from zero: 1991-06-04 12:00:00 becomes 91, 5, 3, 12, 0, 0.
  int8_t fields[6] = {static_cast<int8_t>(y - 1900), static_cast<int8_t>(mo - 1),
                      static_cast<int8_t>(d - 1),    static_cast<int8_t>(h),
                      static_cast<int8_t>(mi),       static_cast<int8_t>(s)};
  std::copy(fields, fields + 6, f.Start);
  return true;
}

// Takes the last part of the path, drops its last extension and puts it in capitals:
// "/tmp/run1.lbn" gives RUN1 and "a.b.lbn" gives A.B.
std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = name.find_last_of('.');
  // A dot in first place is part of the name, so ".lbn" becomes .LBN and not an empty name.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  // toupper is undefined for negative values, which plain char can hold for bytes above 127, hence
  // the cast through unsigned char.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// What the command line asked for. Generated and How matter only while From is empty; the other
// fields apply to loaded files too, apart from Scaled and GapGiven.
struct Request {
  std::string Device, PtyLink;
  std::vector<std::string> From;
  LoggerFile Generated;
  Generation How;
  // -1 means no --type was given, which leaves the choice to BuildFiles; 0 is a type that can be
  // asked for.
  int64_t Type = -1;
  bool Fahrenheit = false, Scaled = false;
  std::string Name;
  bool GapGiven = false;
  int64_t Repeat = 1;
  SimulateOptions Options;
};

// Returns the exit status when the command ends here (help, usage error).
int Parse(const std::vector<std::string>& args, Request& q) {
  OptionReader in(args);
  std::string name, text;
  // Scratch values shared by the options. They are copied to their narrower fields after a
  // successful read, so the ranges given there are what keep the casts exact.
  int64_t n = 0;
  double d = 0;
  LoggerFile& f = q.Generated;
  SimulateOptions& o = q.Options;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << Help;
      return ToolStatus::Done;
    } else if (name == "device") {
      in.Value(&q.Device);
    } else if (name == "pty-link") {
      in.Value(&q.PtyLink);
    } else if (name == "baud") {
      if (in.Integer(2, 4000000, &n)) o.Baud = static_cast<uint32_t>(n);
    } else if (name == "pace") {
      o.Pace = in.Flag();
    } else if (name == "wait-xon") {
      o.WaitForXon = in.Flag();
    } else if (name == "from") {
      if (in.Value(&text)) q.From.push_back(text);
    } else if (name == "name") {
      in.Value(&q.Name);
    } else if (name == "type") {
      in.Integer(0, 255, &q.Type);
    } else if (name == "channels") {
      if (in.Value(&text) && !ParseChannels(text, f))
        in.Fail("--channels takes up to four type codes, 0 to 255, separated by commas");
    } else if (name == "scale") {
      if (in.Value(&text) && !ParseScale(text, f))
        in.Fail("--scale takes C:LOW,SPAN,RAWLOW,RAWHIGH[,UNIT] with C from 1 to 4");
      q.Scaled = true;
    } else if (name == "fahrenheit") {
      q.Fahrenheit = in.Flag();
    } else if (name == "records") {
      if (in.Integer(0, 1000000, &n)) q.How.Records = static_cast<uint32_t>(n);
    } else if (name == "interval") {
      if (in.Integer(-32768, 32767, &n)) f.Interval = static_cast<int16_t>(n);
    } else if (name == "seconds") {
      f.IntervalInSeconds = in.Flag();
    } else if (name == "on-request") {
      f.LogOnRequest = in.Flag();
    } else if (name == "gap") {
      if (in.Integer(0, 65535, &n)) q.How.Gap = static_cast<uint16_t>(n);
      // Remembered apart from the value, because a gap that was not asked for may be taken from
      // the interval in BuildFiles.
      q.GapGiven = true;
    } else if (name == "start") {
      if (in.Value(&text) && !ParseStart(text, f))
        in.Fail("--start takes 'YYYY-MM-DD HH:MM:SS' from 1900 to 2027");
    } else if (name == "repeat") {
      in.Integer(1, 100000, &q.Repeat);
    } else if (name == "bad-checksum") {
      if (in.Integer(0, 1000000, &n)) o.BadChecksums = static_cast<int>(n);
    } else if (name == "bad-block") {
      if (in.Integer(1, 1000000, &n)) o.BadBlock = static_cast<int>(n);
    } else if (name == "noise") {
      if (in.Integer(0, 10000, &n)) o.Noise = static_cast<int>(n);
    } else if (name == "silence-after") {
      if (in.Integer(0, 1000000, &n)) o.SilenceAfter = static_cast<int>(n);
    } else if (name == "silence") {
      in.Real(0, 86400, &o.SilenceSeconds);
    } else if (name == "hangup-after") {
      if (in.Integer(0, 1000000, &n)) o.HangUpAfter = static_cast<int>(n);
    } else if (name == "timeout") {
      in.Real(0.01, 86400, &o.AnswerTimeout);
    } else if (name == "resend-after") {
      if (in.Real(0.01, 86400, &d)) o.ResendAfter = d;
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  if (!in.Failed() && !in.Operands().empty()) in.Fail("unexpected word '" + in.Operands()[0] + "'");
  // Equal means both are missing or both are given, and either is an error; exactly one must be
  // non-empty.
  if (!in.Failed() && q.Device.empty() == q.PtyLink.empty())
    in.Fail("give either --device or --pty-link");
  // Without --type there is no conflict, since BuildFiles then picks the type with a units block.
  if (!in.Failed() && q.Fahrenheit && q.Type >= 0 && q.Type != TypeWithUnits)
    in.Fail("--fahrenheit needs a units block (--type 18)");
  // The link is renamed over its path, which must not be a file it sends.
  if (!in.Failed() && !q.PtyLink.empty()) {
    Status clash = OutputOverInput({q.PtyLink}, {{"data file", q.From}});
    if (clash.Failed()) in.Fail(clash.Message());
  }
  if (in.Failed()) {
    std::cerr << "vantrex-tool simulate: " << in.Error() << "\n"
              << "Try 'vantrex-tool simulate --help'.\n";
    return ToolStatus::Usage;
  }
  // No exit status is negative here, so RunSimulate takes -1 as leave to go on.
  return -1;
}

// The files to send, or false after saying why.
bool BuildFiles(Request& q) {
  std::vector<LoggerFile> files;
  if (q.From.empty()) {
    LoggerFile f = q.Generated;
    // For a log on request the interval serves as the gap unless --gap was given: --interval 5
    // --on-request gives 5. The cast wraps negative intervals, so -1 becomes 65535.
    if (!q.GapGiven && f.LogOnRequest) q.How.Gap = static_cast<uint16_t>(f.Interval);
    GenerateReadings(f, q.How);
    f.Type = q.Scaled || q.Fahrenheit ? TypeWithUnits : TypeWithoutUnits;
    if (!q.Name.empty()) f.Name = q.Name;
    files.push_back(std::move(f));
  }
  for (const std::string& path : q.From) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string here, so the stream itself is asked
    // below to tell that from an empty file.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoggerFile f;
    // With --name, all loaded files go out under that one name.
    f.Name = q.Name.empty() ? NameOf(path) : q.Name;
    Status read = in.bad() || !in.is_open() ? Status::Failure("cannot be read")
                                            : LoggerFileFromLbn(bytes, &f);
    if (read.Failed()) {
      std::cerr << "vantrex-tool simulate: " << path << ": " << read.Message() << "\n";
      return false;
    }
    // The temperature letter travels with the units block, so a loaded file of another type is
    // changed to carry one.
    if (q.Fahrenheit) f.Type = TypeWithUnits;
    files.push_back(std::move(f));
  }
  for (LoggerFile& f : files) {
    // An explicit --type is applied last and overrides the type chosen for generated and loaded
    // files alike.
    if (q.Type >= 0) f.Type = static_cast<uint8_t>(q.Type);
    // The text becomes this single letter, replacing whatever a loaded file brought.
    f.FreeText.assign(1, q.Fahrenheit ? 'F' : 'C');
  }
  // The list is repeated as a whole: files A and B with --repeat 2 are sent as A, B, A, B.
  for (int64_t i = 0; i < q.Repeat; ++i)
    q.Options.Files.insert(q.Options.Files.end(), files.begin(), files.end());
  return true;
}

}  // namespace

int RunSimulate(const std::vector<std::string>& args) {
  Request q;
  if (int status = Parse(args, q); status >= 0) return status;
  if (!BuildFiles(q)) return ToolStatus::Failed;

  // Parse has made sure that exactly one of the two is set, so an empty device means the
  // pseudo-terminal. The speed is passed to a real device only.
  OpenedPeer opened = q.Device.empty() ? PeerLine::CreatePty(q.PtyLink)
                                       : PeerLine::OpenDevice(q.Device, q.Options.Baud);
  if (!opened.Value) {
    std::cerr << "vantrex-tool simulate: " << opened.Error.Message() << "\n";
    return ToolStatus::Failed;
  }
  std::unique_ptr<PeerLine> line = std::move(opened.Value);
  // Done before the simulation starts, so that a stop ends Simulate with a result and the summary
  // below is still printed.
  line->StopOnSignals();
  std::cerr << "vantrex-tool simulate: logger on " << line->Name() << "\n";
  SimulateResult result = Simulate(*line, q.Options);
  // The summary is printed for failed runs too. It alone goes to standard output; messages go to
  // standard error, so a script can read the summary by itself.
  std::cout << SummaryText(result, q.Options.Baud) << std::flush;
  if (result.Status) std::cerr << "vantrex-tool simulate: " << result.Error << "\n";
  // Any nonzero result becomes the one status Failed.
  return result.Status ? ToolStatus::Failed : ToolStatus::Done;
}

}  // namespace vx
