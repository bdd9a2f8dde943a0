// vantrex-tool plot and report: the chart of a data file as SVG or PNG, and
// the report as a PDF document.
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "data/data_set.h"
#include "documents/documents.h"
#include "tools/analysis_options.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/outputs.h"
#include "tools/subcommands.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

constexpr const char* PlotHelp =
    R"(usage: vantrex-tool plot FILE.lbn --format svg|png -o OUT [OPTIONS]

Draws the readings of a data file as one chart: every logged channel (or
the ones named) as stacked bands on one time axis, each with its value
axis and unit, the file's name and span above. Each pixel column shows the
lowest and highest reading whose time falls in it, so no peak or dip is
lost; missing and out-of-range readings leave gaps.

  --format F         svg (text as text, one path per band) or png
  -o, --output OUT   the file to write, or "-" for standard output
  --channel N        only channel N (1-4); repeat for several
  --width W          width in pixels (960)
  --height H         height in pixels (182 per band plus 86)

Limits (--limits, or NAME.LIM beside the data file) are drawn as lines
across their channel's band; --tz and --utc stamp the span above, and
--utc puts the time axis in UTC. Readings logged on request are drawn as
steps, each held until the next, as the analysis counts them.

The output is replaced only when it is complete, and never when it is the
data file itself or its limits file.
Exit status: 0 done, 1 the file could not be read or written, 2 a usage
error (also a channel that is not logged), 128 + N stopped by signal N
(SIGINT, SIGTERM, SIGHUP), the output left as it was.
)";

constexpr const char* ReportHelp =
    R"(usage: vantrex-tool report FILE.lbn --format pdf -o OUT [OPTIONS]
       vantrex-tool report FILE.lbn... --format pdf -d DIR [OPTIONS]

Writes the report of each data file as a PDF document to file: a first
page with the data file, the logger, the file's SHA-256, the software and
its version, the logging period and per channel a verdict (the maximum,
minimum and average with their times, the time-weighted average, the mean
kinetic temperature, the limits, the time below, within, above and
unknown, the readings missing and beyond the range, the excursions and the
alarm with its moment and the excursion that raised it); a chart per
channel; the analysis of each channel (the excursion table and, with
--daily, the daily table); a block to sign; then the readings table in
three column blocks a page, readings beyond a limit in red (above) or blue
(below) with a sign beside them. Every page names the clock its times are
in (Times: logger clock, UTC+01:00 (Europe/Berlin), or Times: UTC with
--utc) and carries the heading's date with its zone (from the clock, or
from SOURCE_DATE_EPOCH); the outline points at each part. Fonts are
embedded.

  --format pdf       the document format (pdf, the default)
  -o, --output OUT   the file to write, or "-" for standard output
  -d, --directory DIR
                     write each report into DIR as its data file's name
                     with .pdf
  --table T          all (the default) or excursions: only the records of
                     excursions with one before and after each
  --no-table         leave the readings table out
  --no-signoff       leave the block to sign out
  --paper P          a4 (the default) or letter

An output file is replaced only when it is complete, and never when it is
one of the data files or their limits files.
Exit status: 0 done, 1 a file could not be read or written (the others are
still written), 2 a usage error, 128 + N stopped by signal N (SIGINT,
SIGTERM, SIGHUP), the output being written left as it was.
)";

// The usage error of outputs that would replace one of the inputs.
std::string Clash(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs,
                  const AnalysisRequest& analysis) {
  std::vector<std::string> limitsFiles = LimitsFilesRead(analysis, inputs);
  return OutputOverInput(outputs, {{"data file", inputs}, {"limits file", limitsFiles}});
}

// Writes one document through the writer and commits it; the empty text
// when done, else why not.
template <typename Writer>
std::string WriteDocument(DataSet& data, const std::string& target, RunOutputs& outputs,
                          Writer write) {
  if (data.RecordCount == 0) return "holds no records";
  std::string error;
  std::unique_ptr<DiskFile> file = outputs.Create(target, &error);
  if (!file) return target + ": " + error;
  bool ok = write(*file, &error);
  if (!ok) return error.empty() ? target + ": cannot be written" : target + ": " + error;
  if (!file->Commit()) return target + ": cannot be written";
  return "";
}

std::string PdfTarget(const std::string& dir, const std::string& input) {
  std::filesystem::path p(input);
  std::string ext = p.extension().string();
  bool upper = ext.size() > 1;
  for (size_t i = 1; i < ext.size(); ++i) upper = upper && ext[i] >= 'A' && ext[i] <= 'Z';
  return (std::filesystem::path(dir) / (p.stem().string() + (upper ? ".PDF" : ".pdf"))).string();
}

}  // namespace

int RunPlot(const std::vector<std::string>& words) {
  std::vector<std::string> args =
      ExpandShortOptions(words, {{'o', "output"}},
                         {"output", "format", "channel", "width", "height", "limits", "delay",
                          "cumulative", "activation-energy", "tz"});
  OptionReader in(args);
  PlotOptions plot;
  AnalysisRequest analysis;
  bool formatGiven = false;
  std::string name, text, output;
  int64_t n = 0;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << PlotHelp << "\n" << AnalysisHelp;
      return ToolStatus::Done;
    } else if (ReadAnalysisOption(name, in, analysis)) {
      continue;
    } else if (name == "format") {
      if (!in.Value(&text)) continue;
      formatGiven = true;
      if (text == "svg")
        plot.Format = PlotFormat::Svg;
      else if (text == "png")
        plot.Format = PlotFormat::Png;
      else
        in.Fail("--format takes svg or png, not '" + text + "'");
    } else if (name == "output") {
      in.Value(&output);
    } else if (name == "channel") {
      if (in.Integer(1, 4, &n)) plot.Channels.push_back(static_cast<int>(n));
    } else if (name == "width") {
      if (in.Integer(200, 10000, &n)) plot.Width = static_cast<int>(n);
    } else if (name == "height") {
      if (in.Integer(150, 10000, &n)) plot.Height = static_cast<int>(n);
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  const std::vector<std::string>& inputs = in.Operands();
  if (!in.Failed() && !formatGiven) in.Fail("give --format svg or png");
  if (!in.Failed() && inputs.size() != 1) in.Fail("name one data file");
  if (!in.Failed() && output.empty()) in.Fail("give -o OUT");
  if (!in.Failed()) {
    std::string clash = Clash({output}, inputs, analysis);
    if (!clash.empty()) in.Fail(clash);
  }
  if (in.Failed()) return UsageError("plot", in);

  RunOutputs outputs("plot");
  ToolClock clock;
  LoadedFile loaded = LoadHostDataFile(inputs[0], clock);
  std::string error = loaded.Error;
  if (error.empty()) {
    DataSet& data = loaded.Data();
    for (int c : plot.Channels)
      if (data.ChannelType[c - 1] == 0) {
        Complain("plot", inputs[0] + ": channel " + std::to_string(c) + " is not logged");
        return ToolStatus::Usage;
      }
    int refused = 0;
    std::optional<AnalysisSettings> settings =
        AnalysisOrComplain("plot", analysis, data, inputs[0], &refused);
    if (!settings) return refused;
    error = WriteDocument(data, output, outputs, [&](DiskFile& f, std::string* why) {
      return WritePlot(data, plot, f, why, *settings);
    });
  }
  if (error.empty()) return ToolStatus::Done;
  Complain("plot", inputs[0] + ": " + error);
  return ToolStatus::Failed;
}

int RunReport(const std::vector<std::string>& words) {
  std::vector<std::string> args =
      ExpandShortOptions(words, {{'o', "output"}, {'d', "directory"}},
                         {"output", "directory", "format", "paper", "table", "limits", "delay",
                          "cumulative", "activation-energy", "tz"});
  OptionReader in(args);
  ReportOptions report;
  AnalysisRequest analysis;
  std::string name, text, output, directory;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << ReportHelp << "\n" << AnalysisHelp;
      return ToolStatus::Done;
    } else if (ReadAnalysisOption(name, in, analysis)) {
      continue;
    } else if (name == "format") {
      if (in.Value(&text) && text != "pdf") in.Fail("--format takes pdf, not '" + text + "'");
    } else if (name == "output") {
      in.Value(&output);
    } else if (name == "directory") {
      in.Value(&directory);
    } else if (name == "no-table") {
      if (in.Flag()) report.Table = ReportTable::None;
    } else if (name == "table") {
      if (!in.Value(&text)) continue;
      if (text == "all")
        report.Table = ReportTable::All;
      else if (text == "excursions")
        report.Table = ReportTable::Excursions;
      else
        in.Fail("--table takes all or excursions, not '" + text + "'");
    } else if (name == "no-signoff") {
      if (in.Flag()) report.SignOff = false;
    } else if (name == "paper") {
      if (!in.Value(&text)) continue;
      if (text == "a4" || text == "A4")
        report.Size = Paper::A4;
      else if (text == "letter")
        report.Size = Paper::Letter;
      else
        in.Fail("--paper takes a4 or letter, not '" + text + "'");
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  const std::vector<std::string>& inputs = in.Operands();
  if (!in.Failed() && inputs.empty()) in.Fail("name at least one data file");
  if (!in.Failed() && output.empty() == directory.empty()) in.Fail("give either -o OUT or -d DIR");
  if (!in.Failed() && !output.empty() && inputs.size() > 1)
    in.Fail("-o takes the report of one data file; use -d DIR for several");
  std::error_code ec;
  if (!in.Failed() && !directory.empty() && !std::filesystem::is_directory(directory, ec))
    in.Fail("-d " + directory + ": not a directory");
  std::vector<std::string> targets;
  std::map<std::string, std::string> seen;
  for (const std::string& input : inputs) {
    targets.push_back(output.empty() ? PdfTarget(directory, input) : output);
    auto [at, fresh] = seen.emplace(targets.back(), input);
    if (!fresh && !in.Failed())
      in.Fail(input + " and " + at->second + " would both be written to " + targets.back());
  }
  if (!in.Failed()) {
    std::string clash = Clash(targets, inputs, analysis);
    if (!clash.empty()) in.Fail(clash);
  }
  if (in.Failed()) return UsageError("report", in);

  RunOutputs outputs("report");
  ToolClock clock;
  int status = ToolStatus::Done;
  for (size_t i = 0; i < inputs.size(); ++i) {
    LoadedFile loaded = LoadHostDataFile(inputs[i], clock);
    std::string error = loaded.Error;
    if (error.empty()) {
      DataSet& data = loaded.Data();
      int refused = 0;
      std::optional<AnalysisSettings> settings =
          AnalysisOrComplain("report", analysis, data, inputs[i], &refused);
      if (!settings) return refused;
      error = WriteDocument(data, targets[i], outputs, [&](DiskFile& f, std::string* why) {
        return WritePdfReport(data, report, f, why, *settings);
      });
    }
    if (!error.empty()) {
      Complain("report", inputs[i] + ": " + error);
      status = ToolStatus::Failed;
    }
  }
  return status;
}

}  // namespace vx
