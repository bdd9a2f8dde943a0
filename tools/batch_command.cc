// The shared steps of the batch commands; see batch_command.h.
#include "tools/batch_command.h"

#include <filesystem>
#include <map>
#include <optional>

#include "tools/analysis_options.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/outputs.h"
#include "tools/subcommands.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

// Carries a list of data files through load, analysis and writing, with one output each.
// BatchTargets comes first: it checks the place options, derives a target per input and refuses
// clashes; its list must be passed on in the same order, because RunSourceBatch pairs targets and
// inputs by index. RunBatch is the same run for writers that need just the data set. Refusals
// before the run go into the option reader, where the first one stops the checks; load and write
// failures during it go to standard error.
void CheckPlace(OptionReader& in, const std::vector<std::string>& inputs, const BatchPlace& p) {
  if (in.Failed()) return;
  if (p.OneInput && inputs.size() != 1) return in.Fail("name one data file");
  if (inputs.empty()) return in.Fail("name at least one data file");
  if (!p.Output.empty() && !p.Directory.empty())
    return in.Fail("give either -o OUT or -d DIR, not both");
  if (p.Output.empty() && p.Directory.empty())
    return in.Fail(p.OneInput ? "give -o OUT" : "give either -o OUT or -d DIR");
  if (!p.Output.empty() && inputs.size() > 1)
    return in.Fail(std::string("-o takes the ") + p.Noun +
                   " of one data file; use -d DIR for several");
  std::error_code ec;
  if (!p.Directory.empty() && !std::filesystem::is_directory(p.Directory, ec))
    return in.Fail("-d " + p.Directory + ": not a directory");
}

}  // namespace

std::string TargetIn(const std::string& dir, const std::string& input, const char* extension) {
  std::filesystem::path p(input);
  std::string ext = p.extension().string();
  // Upper case needs at least one character after the dot and nothing but A to Z there: with csv,
  // T.LBN gives T.CSV, while T.Lbn, T.LB1 and T give T.csv.
  bool upper = ext.size() > 1;
  for (size_t i = 1; i < ext.size(); ++i) upper = upper && ext[i] >= 'A' && ext[i] <= 'Z';
  std::string wanted = extension;
  if (upper)
    for (char& c : wanted)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return (std::filesystem::path(dir) / (p.stem().string() + "." + wanted)).string();
}

std::vector<std::string> BatchTargets(OptionReader& in, const std::vector<std::string>& inputs,
                                      const BatchPlace& place, const AnalysisRequest& analysis) {
  CheckPlace(in, inputs, place);
  if (in.Failed()) return {};
  // Two data files of one name would overwrite each other's output.
  std::vector<std::string> targets;
  // Maps each target to the input that claimed it first, so the refusal can name both. With -d out
  // and csv, a/T.LBN and b/T.LBN both give out/T.CSV.
  std::map<std::string, std::string> seen;
  for (const std::string& input : inputs) {
    targets.push_back(place.Output.empty()
                          ? TargetIn(place.Directory, SourceStem(input), place.Extension)
                          : place.Output);
    auto [at, fresh] = seen.emplace(targets.back(), input);
    if (!fresh) {
      in.Fail(input + " and " + at->second + " would both be written to " + targets.back());
      return {};
    }
  }
  if (!TargetsClearOfInputs(in, targets, inputs, analysis)) return {};
  return targets;
}

bool TargetsClearOfInputs(OptionReader& in, const std::vector<std::string>& targets,
                          const std::vector<std::string>& inputs, const AnalysisRequest& analysis) {
  std::vector<std::string> limitsFiles = LimitsFilesRead(analysis, inputs);
  Status clash = OutputOverInput(targets, {{"data file", inputs}, {"limits file", limitsFiles}});
  if (clash.Failed()) in.Fail(clash.Message());
  return clash.Ok();
}

int RunBatch(const BatchPlace& place, const std::vector<std::string>& inputs,
             const std::vector<std::string>& targets, const AnalysisRequest& analysis,
             const BatchWriter& write, const BatchCheck& check) {
  // The lambda narrows the source to its data set. It captures write by reference, which holds
  // because RunSourceBatch makes its calls before it returns.
  return RunSourceBatch(
      place, inputs, targets, analysis,
      [&](LoadedSource& source, const std::string& target, const AnalysisSettings& settings,
          RunOutputs& outputs) { return write(source.File.Data(), target, settings, outputs); },
      check);
}

int RunSourceBatch(const BatchPlace& place, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& targets, const AnalysisRequest& analysis,
                   const SourceWriter& write, const BatchCheck& check) {
  RunOutputs outputs(place.Command);
  ToolClock clock;
  int status = ToolStatus::Done;
  for (size_t i = 0; i < inputs.size(); ++i) {
    LoadedSource loaded = LoadSource(inputs[i], clock, place.Sources, analysis, place.LongSeries);
    const Status& load = loaded.File.Error;
    // An empty error means success from here on, so a failure that brings no message needs a
    // fallback text or it would be taken for success.
    std::string error = load.Failed() ? (load.Message() ? load.Message() : "cannot be read") : "";
    // A usage error comes from the shared options or a malformed source word, so it ends the run
    // instead of moving on to the next input.
    if (loaded.Status == ToolStatus::Usage) {
      Complain(place.Command, inputs[i] + ": " + error);
      return loaded.Status;
    }
    if (error.empty()) {
      DataSet& data = loaded.File.Data();
      if (check) {
        int end = check(data, inputs[i]);
        if (end >= 0) return end;
      }
      int refused = 0;
      // Stored limits differ per logger, so the analysis is resolved anew for each input. A
      // refusal ends the whole run with its own status, even if an earlier input had failed.
      std::optional<AnalysisSettings> settings = AnalysisOrComplain(
          place.Command, WithStoredLimits(analysis, loaded), data, inputs[i], &refused);
      if (!settings) return refused;
      Status written = write(loaded, targets[i], *settings, outputs);
      if (written.Failed()) error = written.Message() ? written.Message() : "cannot be written";
    }
    if (!error.empty()) {
      Complain(place.Command, inputs[i] + ": " + error);
      // The failure is remembered while the loop goes on; a later success does not reset it.
      status = ToolStatus::Failed;
    }
  }
  return status;
}

}  // namespace vx
