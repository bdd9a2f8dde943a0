// vantrex-tool plot and report: the chart of a data file as SVG or PNG, and
// the report as a PDF document.
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "data/data_set.h"
#include "documents/documents.h"
#include "tools/analysis_options.h"
#include "tools/archive_source.h"
#include "tools/batch_command.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/outputs.h"
#include "tools/subcommands.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

// Reads the words of plot and report into options, decides which sources go to which output, and
// draws each document into an output file that is committed only after the drawing succeeded.
// Several sources for one output, or --overlay, are all loaded and settled before a single
// document is written from them together. Otherwise the batch runner works through the inputs and
// calls back a lambda for each, with its data, target and settled analysis. Both routes end in
// WriteDocument, and option faults are gathered in the OptionReader so that a usage error is
// returned before an output is created.
constexpr const char* PlotHelp =
    R"(usage: vantrex-tool plot FILE.lbn --format svg|png -o OUT [OPTIONS]
       vantrex-tool plot SOURCE... [--overlay] --format svg|png -o OUT [OPTIONS]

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
  --overlay          with several sources (data files and archive:LOGGER):
                     the channels of one unit from every source in one band,
                     each in its own colour and line style, named in the
                     band's legend; without it a band per source's channel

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
       vantrex-tool report SOURCE... [--overlay] --format pdf -o OUT [OPTIONS]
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
  --overlay          with -o: one report of the sources (data files and
                     archive:LOGGER), their channels of one unit overlaid on
                     one chart; several sources with -o make one report
                     without it too, each source with its own charts
  --paper P          a4 (the default) or letter

An output file is replaced only when it is complete, and never when it is
one of the data files or their limits files.
Exit status: 0 done, 1 a file could not be read or written (the others are
still written), 2 a usage error, 128 + N stopped by signal N (SIGINT,
SIGTERM, SIGHUP), the output being written left as it was.
)";

// Writes one document through the writer and commits it.
template <typename Writer>
Status WriteDocument(DataSet& data, const std::string& target, RunOutputs& outputs, Writer write) {
  // Tested before Create, so a data set without records never begins an output.
  if (data.RecordCount == 0) return Status::Failure("holds no records");
  OpenedFile file = outputs.Create(target);
  if (!file.Value) return OutputFailure(target, file.Error.Message());
  // Returning here skips Commit, which is what keeps an earlier file at the target in place when
  // the drawing breaks off halfway.
  if (Status written = write(*file.Value); written.Failed())
    return OutputFailure(target, written.Message());
  // Commit has a failure of its own, so a document that was drawn without fault can still be
  // reported as failed here.
  if (!file.Value->Commit()) return OutputFailure(target);
  return Status::Done();
}

// A source of several, loaded, with its analysis settled and the name its
// legend or summary gives it.
struct SettledSource {
  // The plot and report sources hold pointers to the data set that File.Data() returns, so this
  // object must stay alive and in place until the document is written.
  LoadedSource Source;
  AnalysisSettings Settings;
  std::string Name;
};

// Every source loaded and its analysis settled before anything is written:
// 0, or the exit status once the fault is said. The data sets keep the
// clock, which must outlive them.
int SettleSources(const char* command, const std::vector<std::string>& inputs,
                  const AnalysisRequest& analysis, const SourceRequest& request, Clock& clock,
                  std::vector<SettledSource>* settled) {
  // Room for every input is made at once, so that adding a source does not move the ones already
  // loaded.
  settled->reserve(inputs.size());
  for (const std::string& input : inputs) {
    // The source goes into the vector first and is completed through s, so the analysis is settled
    // against the data set in its final place.
    settled->push_back({LoadSource(input, clock, request, analysis), {}, {}});
    SettledSource& s = settled->back();
    LoadedSource& source = s.Source;
    if (source.File.Error.Failed()) {
      Complain(command, input + ": " + source.File.Error.Message());
      // A failed load may bring its own exit status. Zero there means it brought none, and
      // returning it would tell the caller that all went well, so Failed takes its place.
      return source.Status ? source.Status : ToolStatus::Failed;
    }
    int refused = 0;
    // WithStoredLimits makes a request for this source alone; the shared one is const and goes
    // unchanged to the next source. When the analysis is refused, the message has already been
    // printed and refused holds the exit status, so nothing more is said.
    std::optional<AnalysisSettings> settings = AnalysisOrComplain(
        command, WithStoredLimits(analysis, source), source.File.Data(), input, &refused);
    if (!settings) return refused;
    s.Settings = *settings;
    // "archive:" is 8 characters long, so archive:COLD2 is named COLD2, while a data file goes by
    // its file name without the folder.
    s.Name = IsArchiveSource(input) ? input.substr(8) : source.File.Data().DataFileName.Name();
  }
  return 0;
}

// Gives the single-document routes their exit status. Batch runs do not use it: they hand the
// Status back to the runner, which goes on to the next file.
int WrittenOrComplain(const char* command, const Status& written) {
  if (written.Ok()) return ToolStatus::Done;
  Complain(command, written.Message());
  return ToolStatus::Failed;
}

// Several sources on one chart.
int PlotSources(const std::vector<std::string>& inputs, const PlotOptions& plot,
                const AnalysisRequest& analysis, const SourceRequest& request,
                const std::string& output, RunOutputs& outputs) {
  // Declared before settled on purpose: locals are destroyed in reverse order, so the clock
  // outlives the data sets that keep it.
  ToolClock clock;
  std::vector<SettledSource> settled;
  // A nonzero status means the fault has been printed. No output has been created yet, so one bad
  // source among several leaves the target untouched.
  if (int status = SettleSources("plot", inputs, analysis, request, clock, &settled)) return status;
  std::vector<PlotSource> sources;
  // Each entry borrows its data set from settled, which therefore must not be changed or emptied
  // before WriteSourcesPlot returns.
  for (SettledSource& s : settled) sources.push_back({&s.Source.File.Data(), s.Settings, s.Name});
  return WrittenOrComplain(
      "plot", WriteDocument(*sources[0].Data, output, outputs,
                            [&](DiskFile& f) { return WriteSourcesPlot(sources, plot, f); }));
}

// Several sources in one report, each with the downloads it drew on.
int ReportSources(const std::vector<std::string>& inputs, const ReportOptions& report,
                  const AnalysisRequest& analysis, const SourceRequest& request,
                  const std::string& output, RunOutputs& outputs) {
  ToolClock clock;
  std::vector<SettledSource> settled;
  if (int status = SettleSources("report", inputs, analysis, request, clock, &settled))
    return status;
  std::vector<ReportSource> sources;
  for (SettledSource& s : settled) {
    // The last member starts empty and is filled below, before r is moved into the list.
    ReportSource r{&s.Source.File.Data(), s.Settings, s.Name, {}};
    // Each download becomes a pair of its descriptive line and its SHA-256, in the order the
    // series holds them. A source without downloads leaves the list empty.
    for (const DownloadSummary& d : s.Source.Series.Downloads)
      r.Downloads.emplace_back(DownloadLine(d), d.Sha256);
    sources.push_back(std::move(r));
  }
  return WrittenOrComplain(
      "report", WriteDocument(*sources[0].Data, output, outputs,
                              [&](DiskFile& f) { return WriteSourcesReport(sources, report, f); }));
}

}  // namespace

// Takes one of two routes after parsing: several sources or --overlay go to PlotSources for one
// chart, and anything else goes through RunBatch. Each option is offered to the shared analysis
// and source readers first, so a name they accept never reaches the branches for plot.
int RunPlot(const std::vector<std::string>& words) {
  // The last list names the long options that are followed by a value, including those of the
  // shared readers. --overlay is read as a flag and so is not in it. A new option with a value has
  // to be added here as well as to the loop.
  std::vector<std::string> args =
      ExpandShortOptions(words, {{'o', "output"}},
                         {"output", "format", "channel", "width", "height", "limits", "delay",
                          "cumulative", "activation-energy", "tz", "archive", "since", "until"});
  OptionReader in(args);
  PlotOptions plot;
  AnalysisRequest analysis;
  SourceRequest sources;
  // Records that --format was named with a value, because plot.Format alone cannot tell a chosen
  // format from its initial one.
  bool formatGiven = false;
  std::string name, text, output;
  int64_t n = 0;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << PlotHelp << "\n" << AnalysisHelp << SourceHelp;
      return ToolStatus::Done;
    } else if (ReadAnalysisOption(name, in, analysis) || ReadSourceOption(name, in, sources)) {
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
      // Channels keep their numbers from 1 to 4, so code that indexes an array with them has to
      // subtract 1. The bounds given to Integer also make the narrowing from int64_t exact, here
      // and for the width and height.
      if (in.Integer(1, 4, &n)) plot.Channels.push_back(static_cast<int>(n));
    } else if (name == "width") {
      if (in.Integer(200, 10000, &n)) plot.Width = static_cast<int>(n);
    } else if (name == "height") {
      if (in.Integer(150, 10000, &n)) plot.Height = static_cast<int>(n);
    } else if (name == "overlay") {
      plot.Overlay = in.Flag();
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  const std::vector<std::string>& inputs = in.Operands();
  // This check and the ones after it are skipped once a fault is recorded, so the first fault is
  // not followed by others that merely result from it.
  if (!in.Failed() && !formatGiven) in.Fail("give --format svg or png");
  // With several sources a bare channel number would not say whose channel is meant.
  if (!in.Failed() && inputs.size() > 1 && !plot.Channels.empty())
    in.Fail("--channel goes with one source only");
  // --overlay leads here even with a single source. This route does not call BatchTargets, so it
  // has to make its own checks that an output is named and that it is not one of the inputs.
  if (inputs.size() > 1 || plot.Overlay) {
    if (!in.Failed() && output.empty()) in.Fail("give -o OUT");
    if (!in.Failed()) TargetsClearOfInputs(in, {output}, inputs, analysis);
    if (in.Failed()) return UsageError("plot", in);
    RunOutputs outputs("plot");
    return PlotSources(inputs, plot, analysis, sources, output, outputs);
  }
  // Filled by position, so the order of the values matters. plot has no -d option, which is why
  // the extension and the directory, both set by report, are empty.
  BatchPlace place{"plot", "chart", "", true, output, "", {}, false};
  place.Sources = sources;
  // Targets that are refused are recorded in the same reader, so the one test below catches faults
  // of the options and of the targets alike.
  std::vector<std::string> targets = BatchTargets(in, inputs, place, analysis);
  if (in.Failed()) return UsageError("plot", in);
  // RunBatch calls this with the loaded data, since only then is it known which channels were
  // logged. -1 lets the file go on and cannot be mistaken for an exit status. For --channel 3 the
  // test reads ChannelType[2], and a 0 there ends in a usage error. Without --channel the loop has
  // nothing to test and the result is -1.
  auto logged = [&plot](DataSet& data, const std::string& input) {
    for (int c : plot.Channels)
      if (data.ChannelType[c - 1] == 0) {
        Complain("plot", input + ": channel " + std::to_string(c) + " is not logged");
        // The int{} gives this return the same type as the -1 below, as a lambda without a stated
        // return type requires.
        return int{ToolStatus::Usage};
      }
    return -1;
  };
  return RunBatch(
      place, inputs, targets, analysis,
      [&](DataSet& data, const std::string& target, const AnalysisSettings& settings,
          RunOutputs& outputs) {
        // The plot options are shared by the whole batch, while settings belongs to this data
        // file.
        return WriteDocument(data, target, outputs,
                             [&](DiskFile& f) { return WritePlot(data, plot, f, settings); });
      },
      logged);
}

// Several sources with -o, or --overlay with -o, become one report through ReportSources.
// Everything else goes through RunSourceBatch, which makes a report for each input.
int RunReport(const std::vector<std::string>& words) {
  std::vector<std::string> args =
      ExpandShortOptions(words, {{'o', "output"}, {'d', "directory"}},
                         {"output", "directory", "format", "paper", "table", "limits", "delay",
                          "cumulative", "activation-energy", "tz", "archive", "since", "until"});
  OptionReader in(args);
  ReportOptions report;
  AnalysisRequest analysis;
  SourceRequest sources;
  std::string name, text, output, directory;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << ReportHelp << "\n" << AnalysisHelp << SourceHelp;
      return ToolStatus::Done;
    } else if (ReadAnalysisOption(name, in, analysis) || ReadSourceOption(name, in, sources)) {
      continue;
    } else if (name == "format") {
      // Nothing is stored, because pdf is the only value accepted and also what happens without
      // the option.
      if (in.Value(&text) && text != "pdf") in.Fail("--format takes pdf, not '" + text + "'");
    } else if (name == "output") {
      in.Value(&output);
    } else if (name == "directory") {
      in.Value(&directory);
    } else if (name == "overlay") {
      report.Overlay = in.Flag();
    } else if (name == "no-table") {
      // --no-table and --table set the same field, so the later one on the command line wins:
      // --no-table --table all prints the whole table.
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
  // Comes before the test for -o together with -d, so --overlay with a directory gets this message
  // even if -o is given too.
  if (!in.Failed() && report.Overlay && !directory.empty())
    in.Fail("--overlay makes one report of the sources: give -o OUT");
  // The output has to be named for this route. a.lbn b.lbn -o both.pdf makes one document here,
  // while a.lbn b.lbn -d out passes on to the batch below and makes two.
  if (!output.empty() && (inputs.size() > 1 || report.Overlay)) {
    if (!in.Failed() && !directory.empty()) in.Fail("give either -o OUT or -d DIR, not both");
    if (!in.Failed()) TargetsClearOfInputs(in, {output}, inputs, analysis);
    if (in.Failed()) return UsageError("report", in);
    RunOutputs outputs("report");
    return ReportSources(inputs, report, analysis, sources, output, outputs);
  }
  BatchPlace place{"report", "report", "pdf", false, output, directory, {}, false};
  place.Sources = sources;
  std::vector<std::string> targets = BatchTargets(in, inputs, place, analysis);
  if (in.Failed()) return UsageError("report", in);
  // RunSourceBatch is used where plot uses RunBatch because its callback receives the whole
  // LoadedSource, and the report needs the downloads in it besides the data set.
  return RunSourceBatch(place, inputs, targets, analysis,
                        [&](LoadedSource& source, const std::string& target,
                            const AnalysisSettings& settings, RunOutputs& outputs) {
                          // A copy for each source, since the loop below appends to it. Appending
                          // to report itself would carry the downloads of one source into the
                          // reports of those after it.
                          ReportOptions options = report;
                          for (const DownloadSummary& d : source.Series.Downloads)
                            options.Downloads.emplace_back(DownloadLine(d), d.Sha256);
                          DataSet& data = source.File.Data();
                          return WriteDocument(data, target, outputs, [&](DiskFile& f) {
                            return WritePdfReport(data, options, f, settings);
                          });
                        });
}

}  // namespace vx
