// The shared analysis options; see analysis_options.h.
#include "tools/analysis_options.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "data/byte_stream.h"
#include "data/channel_types.h"
#include "data/data_set.h"
#include "data/limits_file.h"
#include "data/statistics.h"
#include "platform/digest.h"
#include "platform/host_file.h"
#include "platform/time_zone.h"
#include "tools/command_support.h"
#include "tools/options.h"

namespace vx {

const char* const AnalysisHelp =
    R"(Excursion analysis (times in the channel's displayed unit, seconds):
  --limits N:LOW:HIGH
                     the limits of channel N; either bound may be empty
                     (1:2:8, 1::8, 2:30:), each within -1000000000 to
                     1000000000; repeat for several channels. Without it,
                     NAME.LIM beside the data file is read
  --delay S          an excursion of at least S seconds raises the alarm
  --cumulative S     a total of at least S seconds beyond one bound raises
                     the alarm (without a rule, any excursion does)
  --activation-energy KJ
                     of the mean kinetic temperature, kJ/mol (83.144)
  --daily            the figures of each calendar day
  --tz ZONE|none     the time zone of the logger's clock (an IANA name; the
                     local zone by default); none: times without an offset
  --utc              times in UTC; the daily figures are UTC days
  --fahrenheit       the logger measured in degrees Fahrenheit: temperatures,
                     limits and the MKT in degrees Fahrenheit
)";

bool ReadAnalysisOption(const std::string& name, OptionReader& in, AnalysisRequest& q) {
  int64_t n = 0;
  std::string text;
  if (name == "limits") {
    if (!in.Value(&text)) return true;
    LimitsResult r = ParseLimitsArgument(text, q.Limits);
    if (!r.Ok) in.Fail("--" + r.Message);
    q.LimitsGiven = true;
  } else if (name == "delay") {
    if (in.Integer(0, 1LL << 40, &n)) q.Rules.DelaySeconds = n;
  } else if (name == "cumulative") {
    if (in.Integer(0, 1LL << 40, &n)) q.Rules.CumulativeSeconds = n;
  } else if (name == "activation-energy") {
    double kj = 0;
    if (in.Real(1, 1000, &kj)) q.ActivationEnergy = kj;
  } else if (name == "daily") {
    if (in.Flag()) q.Daily = true;
  } else if (name == "tz") {
    if (!in.Value(&text)) return true;
    q.NoZone = text == "none";
    q.Zone = q.NoZone ? "" : text;
    if (!q.NoZone && text.empty()) in.Fail("--tz takes a time zone name or none");
  } else if (name == "utc") {
    if (in.Flag()) q.Utc = true;
  } else if (name == "fahrenheit") {
    if (in.Flag()) q.Fahrenheit = true;
  } else {
    return false;
  }
  if (q.Utc && q.NoZone) in.Fail("--utc needs the time zone; it cannot go with --tz none");
  return true;
}

namespace {

// The host path of the limits file, for messages: the data file's with the
// extension LIM in the case of its own.
std::string HostLimitsPath(const std::string& path) {
  std::filesystem::path p(path);
  std::string ext = p.extension().string();
  bool lower = ext.size() > 1 && ext[1] >= 'a' && ext[1] <= 'z';
  return p.replace_extension(lower ? ".lim" : ".LIM").string();
}

bool SameLetters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The limits file beside the data file, as the program finds it on its
// drive: the name HostLimitsPath gives, else one that differs from it only
// in case; empty when there is none.
std::string FindHostLimitsFile(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path wanted(HostLimitsPath(path));
  std::error_code ec;
  if (fs::exists(wanted, ec)) return wanted.string();
  fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  std::string name = wanted.filename().string();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (SameLetters(it->path().filename().string(), name)) return it->path().string();
  return "";
}

// Whether the file is a symbolic link whose target lies outside the
// folder the link is in.
bool LinksOutOfItsFolder(const std::string& hostPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(hostPath, ec))) return false;
  fs::path link(hostPath);
  fs::path folder = fs::canonical(link.has_parent_path() ? link.parent_path() : ".", ec);
  if (ec) return true;
  fs::path target = fs::canonical(link, ec);
  if (ec) return false;  // dangling: said as a file that cannot be read
  std::string inside = folder.string(), at = target.string();
  if (inside.back() != '/') inside += '/';
  return at.compare(0, inside.size(), inside) != 0;
}

// The limits file as the program reads it on its drive: a regular file,
// never opened in a way that can wait (a FIFO, a device), and through a
// symbolic link only to a file in the data file's folder, as the program
// follows links only inside its drive.
Status ReadHostLimitsFile(const std::string& hostPath, LimitSet& limits) {
  if (hostPath.empty()) return Status::Done();
  if (LinksOutOfItsFolder(hostPath))
    return Status::Notice("a link to outside the data file's folder, not read");
  OpenedFile file = OpenHostRegularFile(hostPath);
  if (!file.Value) {
    std::string message = "cannot be read (";
    message.append(file.Error.Message()).append(")");
    return Status::Notice(std::move(message));
  }
  FileSource source(*file.Value);
  return ReadLimitsFrom(source, limits);
}

void ResolveLimits(const AnalysisRequest& q, DataSet& data, const std::string& path,
                   ResolvedAnalysis& r) {
  LimitSet& limits = r.Settings.Limits;
  if (q.LimitsGiven) {
    limits = q.Limits;
  } else {
    Status file = ReadHostLimitsFile(FindHostLimitsFile(path), limits);
    std::string where = HostLimitsPath(path);
    where.append(": ").append(file.Message() ? file.Message() : "");
    if (file.Failed()) {
      r.Status = 2;
      r.Message = where;
      return;
    }
    if (file.Message()) {
      r.Warning = where + "; going on without limits";
      limits = {};
    }
  }
  for (int c = 0; c < 4; ++c)
    if (limits[c].Set() && data.ChannelType[c] == 0) {
      r.Status = 2;
      // With several data files, the message says which one lacks it.
      r.Message = (q.LimitsGiven ? path + ": --limits" : HostLimitsPath(path)) + ": channel " +
                  std::to_string(c + 1) + " is not logged";
      return;
    }
}

// The readings decoded in degrees Fahrenheit, as a Fahrenheit logger's
// are when they are received, and the temperature units said so.
void MakeFahrenheit(DataSet& data) {
  if (data.FahrenheitScale) return;
  data.FahrenheitScale = 1;
  for (int c = 0; c < 4; ++c)
    if (IsTemperatureType(data.ChannelType[c]) && data.ChannelUnit[c][1] == 'C')
      data.ChannelUnit[c][1] = 'F';
  ComputeStatistics(data, 32767, -32768);
}

}  // namespace

std::vector<std::string> LimitsFilesRead(const AnalysisRequest& request,
                                         const std::vector<std::string>& dataFiles) {
  std::vector<std::string> files;
  if (request.LimitsGiven) return files;
  for (const std::string& path : dataFiles)
    if (std::string found = FindHostLimitsFile(path); !found.empty()) files.push_back(found);
  return files;
}

ResolvedAnalysis ResolveAnalysis(const AnalysisRequest& q, DataSet& data, const std::string& path) {
  if (q.Fahrenheit) MakeFahrenheit(data);
  ResolvedAnalysis r;
  r.Settings.Rules = q.Rules;
  r.Settings.ActivationEnergy = q.ActivationEnergy;
  r.Settings.Daily = q.Daily;
  r.Settings.Source = {PrintableText(std::filesystem::path(path).filename().string()),
                       Sha256OfFile(path)};
  ResolveLimits(q, data, path, r);
  if (r.Status != 0) return r;
  TimeStamping& stamp = r.Settings.Stamping;
  if (q.NoZone) {
    stamp.Mode = TimeStamping::Style::None;
    return r;
  }
  // A logger's clock keeps one offset: the zone's at the data's start.
  const DateTime& t = data.StartTime;
  std::optional<int32_t> offset = UtcOffsetAt(q.Zone, t.Year() + 1900, t.Month() + 1, t.Day(),
                                              t.Hour(), t.Minute(), t.Second());
  if (!offset) {
    r.Status = 2;
    r.Message = "--tz " + q.Zone + ": not a time zone the system knows";
    return r;
  }
  stamp.Mode = q.Utc ? TimeStamping::Style::Utc : TimeStamping::Style::Offset;
  stamp.OffsetSeconds = *offset;
  stamp.Zone = ZoneNameOf(q.Zone);
  return r;
}

std::optional<AnalysisSettings> AnalysisOrComplain(const char* command,
                                                   const AnalysisRequest& request, DataSet& data,
                                                   const std::string& path, int* status) {
  ResolvedAnalysis r = ResolveAnalysis(request, data, path);
  if (!r.Warning.empty()) Complain(command, r.Warning);
  if (r.Status != 0) {
    Complain(command, r.Message);
    *status = r.Status;
    return std::nullopt;
  }
  return r.Settings;
}

}  // namespace vx
