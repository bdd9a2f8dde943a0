// The steps vantrex-tool's export, report and plot share, so that each
// refuses a place the same way in the same words: where each data file's
// output goes (-o OUT for one data file, or -d DIR with a name per data
// file), and the run over the data files: load, resolve the analysis,
// write, name a file that failed and go on with the others.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "tools/archive_source.h"

namespace vx {

class DataSet;
class OptionReader;
class RunOutputs;
struct AnalysisRequest;
struct AnalysisSettings;

struct BatchPlace {
  const char* Command;    // "export", "report", "plot"
  const char* Noun;       // what one data file gives: "export", "report"
  const char* Extension;  // of the names -d gives
  bool OneInput = false;  // plot: one data file, and no -d
  std::string Output, Directory;
  // The archive's sources (archive:LOGGER among the inputs), and whether a
  // series longer than a data set may come (the writer streams it).
  SourceRequest Sources;
  bool LongSeries = false;
};

// Each data file's target, or nothing with the first refusal in `in`; no
// target may be one of the data files or the limits files the analysis
// reads.
std::vector<std::string> BatchTargets(OptionReader& in, const std::vector<std::string>& inputs,
                                      const BatchPlace& place, const AnalysisRequest& analysis);

// False, with the refusal in `in`, when a target is one of the data files
// or a limits file the analysis reads beside them: an output replaces its
// target, so it would destroy that input.
bool TargetsClearOfInputs(OptionReader& in, const std::vector<std::string>& targets,
                          const std::vector<std::string>& inputs, const AnalysisRequest& analysis);

// DIR/stem.ext; the extension in upper case when the data file's is.
std::string TargetIn(const std::string& dir, const std::string& input, const char* extension);

// Writes one data file's output through the run's outputs; a failure says
// why not, the target named where it is the target's fault.
// A check before the analysis (may be empty) gives a status to end the
// whole command with, or -1 to go on.
using BatchWriter = std::function<Status(DataSet& data, const std::string& target,
                                         const AnalysisSettings& analysis, RunOutputs& outputs)>;
using BatchCheck = std::function<int(DataSet& data, const std::string& input)>;

// The tool's status: done, a file that failed (the others still written),
// or the status an analysis refusal or the check ended with. The run's
// outputs (RunOutputs) are made before the first data file is read.
int RunBatch(const BatchPlace& place, const std::vector<std::string>& inputs,
             const std::vector<std::string>& targets, const AnalysisRequest& analysis,
             const BatchWriter& write, const BatchCheck& check = {});
// The same with the whole source at hand (an archive source's series and
// downloads).
using SourceWriter = std::function<Status(LoadedSource& source, const std::string& target,
                                          const AnalysisSettings& analysis, RunOutputs& outputs)>;
int RunSourceBatch(const BatchPlace& place, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& targets, const AnalysisRequest& analysis,
                   const SourceWriter& write, const BatchCheck& check = {});

}  // namespace vx
