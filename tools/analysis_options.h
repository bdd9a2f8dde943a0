// The excursion analysis options that info, report, export and plot share:
// --limits N:LOW:HIGH (repeatable), --delay S, --cumulative S,
// --activation-energy KJ, --daily, --tz ZONE|none, --utc and --fahrenheit;
// and the
// settings they give for one loaded data file, with its limits file
// (NAME.LIM beside it) read when no --limits is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "documents/facts.h"

namespace vx {

class DataSet;
class OptionReader;

struct AnalysisRequest {
  LimitSet Limits{};
  bool LimitsGiven = false;
  AlarmRules Rules;
  double ActivationEnergy = DefaultActivationEnergy;
  bool Daily = false;
  std::string Zone;  // empty: the local zone (TZ)
  bool NoZone = false, Utc = false;
  // The file's temperatures are in degrees Fahrenheit: an lbn file has no
  // room to say so, as the logger does.
  bool Fahrenheit = false;
  // The data file's SHA-256 in the settings' source, which the documents
  // show; hashing it is the first use of libcrypto, whose set-up costs
  // more than the exports that do not show it.
  bool SourceDigest = true;
};

// True when `name` is an analysis option; it is read into the request and
// a bad value is the reader's usage error.
bool ReadAnalysisOption(const std::string& name, OptionReader& in, AnalysisRequest& request);
// The help lines of the options.
extern const char* const AnalysisHelp;

struct ResolvedAnalysis {
  AnalysisSettings Settings;
  int Status = 0;       // 0, or the exit status (usage: 2) with Message saying why
  std::string Message;  // the reason for a non-zero status
  std::string Warning;  // a limits file that could not be read: go on without limits
};

// The settings for the data set loaded from the host file `path` (with
// --fahrenheit the data set is made a Fahrenheit one, its temperature
// units and figures in degrees Fahrenheit); its
// limits file is the one beside it named as it is with the extension LIM,
// in any case.
ResolvedAnalysis ResolveAnalysis(const AnalysisRequest& request, DataSet& data,
                                 const std::string& path);

// The limits files the request reads for the data files (the one beside
// each that has one; none with --limits), which an output must not replace.
std::vector<std::string> LimitsFilesRead(const AnalysisRequest& request,
                                         const std::vector<std::string>& dataFiles);

// ResolveAnalysis with its warning and its refusal said on standard error
// as `command`'s: the settings, or none when the command is to end with the
// exit status left in *status.
std::optional<AnalysisSettings> AnalysisOrComplain(const char* command,
                                                   const AnalysisRequest& request, DataSet& data,
                                                   const std::string& path, int* status);

}  // namespace vx
