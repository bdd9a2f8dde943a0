// vantrex-tool info: the facts of the file summary of each data file, as
// text.
#include <cstdio>
#include <iostream>
#include <string>

#include "data/data_set.h"
#include "data/values.h"
#include "documents/documents.h"
#include "output/csv_export.h"
#include "output/stream.h"
#include "tools/analysis_options.h"
#include "tools/archive_source.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/outputs.h"
#include "tools/subcommands.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

// Turns each operand into one text, plain or a JSON object, and writes them all at the end.
// RunInfo reads the options, loads each source and settles its limits; for plain text Summary then
// gathers the facts once and hands them to helpers that append labelled lines to one string. The
// output is opened only after the last input was handled, so an earlier error leaves an existing
// file alone. A file that cannot be read marks the exit status while the later ones go on.
constexpr const char* Help =
    R"(usage: vantrex-tool info [--json] [-o OUT] [ANALYSIS OPTIONS] FILE.lbn|archive:LOGGER...

Prints what the program's file summary shows of each data file: its name,
its path, the SHA-256 of its bytes, the date and time of the first and last
reading, the number of records, the logging interval (or log on request),
and per logged channel the maximum, minimum and average with the unit and
the times of the extremes. Files are
separated by an empty line; text is UTF-8. With --json the same facts go
out as a JSON array with one object per file (fields in the manual page).
After each channel come its excursion analysis: the time-weighted average,
the mean kinetic temperature (temperature channels), the limits, the times
below, within, above and unknown, each excursion and the alarm.

  --json             a JSON array instead of text
  -o, --output OUT   write to OUT instead of standard output ("-"); OUT is
                     replaced only when every file was read, and never when
                     it is one of the data files or their limits files

)";

constexpr const char* HelpEnd =
    R"(
Exit status: 0 done, 1 a file could not be read (the others are still
shown on standard output; -o OUT is left as it was), 2 a usage error (also
a bad limits file or a limit on a channel that is not logged), 128 + N
stopped by signal N (SIGINT, SIGTERM, SIGHUP), OUT left as it was.
)";

std::string IsoTime(const DateTime& t) {
  return IsoDateTime(t, ' ');
}

// Pads the label to 14 columns so that the values line up: "File:" gets nine spaces after it. A
// label of 14 characters or more would run into its value, and one over 31 would be cut by the
// buffer.
void Line(std::string& out, const char* label, const std::string& value) {
  char head[32];
  std::snprintf(head, sizeof head, "%-14s", label);
  out += head + value + "\n";
}

std::string Seconds(int64_t s) {
  return DurationText(s) + " (" + std::to_string(s) + " s)";
}

std::string Count(int64_t n) {
  return std::to_string(n);
}

// The excursion analysis of one channel, after its figures.
std::string AnalysisLines(DataSet& data, const DataFacts& f, const ChannelFacts& c) {
  std::string out;
  const ChannelAnalysis& a = c.Analysis;
  std::string suffix = c.Unit.empty() ? "" : " " + c.Unit;
  // The suffix already holds the space before the unit, so a channel without a unit gets no
  // trailing space. Averages and the kinetic mean pass 1 as the last argument, a day's extremes 0.
  auto figure = [&](std::optional<double> v, int extra) {
    return FigureText(data, c, v, extra) + suffix;
  };
  auto beyond = [&](bool over, bool under) {
    return std::string(over ? " (over range)" : under ? " (under range)" : "");
  };
  Line(out, "  Readings:",
       Count(a.ReadingsMissing) + " missing, " + Count(a.ReadingsOverRange) + " over range, " +
           Count(a.ReadingsUnderRange) + " under range");
  if (a.TimeWeightedAverage)
    Line(out, "  TW average:",
         figure(a.TimeWeightedAverage, 1) +
             (a.Weights == Weighting::Equal ? " (readings weighed equally)" : ""));
  if (a.Mkt) Line(out, "  MKT:", figure(a.Mkt, 1));
  // Without a limit there is no below, within or above to count, so the times, excursions and
  // alarm are left out, not shown as zero.
  if (!a.Limits.Set()) {
    Line(out, "  Limits:", "none");
  } else {
    // Either limit may stand alone; the comma is written only when a low limit is already in the
    // text.
    std::string bounds;
    if (a.Limits.Low) bounds = "low " + LimitText(*a.Limits.Low) + suffix;
    if (a.Limits.High)
      bounds += (bounds.empty() ? "high " : ", high ") + LimitText(*a.Limits.High) + suffix;
    Line(out, "  Limits:", bounds);
    Line(out, "  Below:", Seconds(a.SecondsBelow));
    Line(out, "  Within:", Seconds(a.SecondsWithin));
    Line(out, "  Above:", Seconds(a.SecondsAbove));
    Line(out, "  Unknown:", Seconds(a.SecondsUnknown));
    Line(out, "  Excursions:", std::to_string(a.Excursions.size()));
    for (const Excursion& e : a.Excursions)
      Line(out, "  Excursion:",
           std::string(e.Above ? "above " : "below ") + StampAt(f, e.Start) + " to " +
               StampAt(f, e.End) + ", " + DurationText(e.Seconds()) + ", peak " +
               PeakText(data, c, e) + suffix + " at " + StampAt(f, e.PeakTime));
    // Both values are optional and both are read below. The excursion is an index from 0 and is
    // shown from 1, so index 0 prints as "in excursion 1", the first of the excursion lines above.
    if (a.AlarmTime && a.AlarmExcursion)
      Line(out, "  Alarm:",
           "yes, at " + StampAt(f, *a.AlarmTime) + " in excursion " +
               std::to_string(*a.AlarmExcursion + 1));
    else
      Line(out, "  Alarm:", "no");
  }
  for (const DayFigures& d : c.Days) {
    std::string text = IsoDate(d.DayStart);
    // The minimum answers for both extremes of the day. It can only be marked as under range and
    // the maximum only as over range, which is why each call passes a fixed false for the other
    // side.
    if (d.Minimum)
      text += ": minimum " + figure(d.Minimum, 0) + beyond(false, d.MinimumBeyondRange) +
              ", maximum " + figure(d.Maximum, 0) + beyond(d.MaximumBeyondRange, false);
    else
      text += ": no reading taken";
    if (d.Average) text += ", average " + figure(d.Average, 1);
    if (d.Mean) text += ", mean " + figure(d.Mean, 1);
    if (a.Limits.Set())
      text += ", below " + std::to_string(d.SecondsBelow) + " s, above " +
              std::to_string(d.SecondsAbove) + " s";
    Line(out, "  Day:", text);
  }
  return out;
}

// The logger's local time `seconds` after the start, "YYYY-MM-DD HH:MM:SS".
std::string LocalAt(const DataFacts& f, int64_t seconds) {
  // The date takes ten characters, so position 10 is the separator between date and time; a space
  // there gives the same look as the "Data starts" line.
  std::string text = IsoTime(f.StartSeconds + seconds, TimeStamping{});
  text[10] = ' ';
  return text;
}

// An extreme of the readings: below -999 as the value it is, beyond the
// sensor's range as the range's end after "> " or "< ".
std::string ExtremeText(DataSet& data, const ChannelFacts& c, const Extreme& e, bool highest) {
  std::string text = FigureText(data, c, e.Value) + (c.Unit.empty() ? "" : " " + c.Unit);
  if (e.BeyondRange) text = (highest ? "> " : "< ") + text;
  return text;
}

std::string Summary(DataSet& data, const std::string& path, const AnalysisSettings& settings) {
  std::string out;
  // The facts include the analysis of each channel under these settings, so the lines below only
  // format and compute nothing anew. Times in them are seconds after the start, which LocalAt
  // turns into dates.
  DataFacts f = GatherFacts(data, settings);
  auto line = [&out](const char* label, const std::string& value) { Line(out, label, value); };
  line("File:", data.DataFileName.Name());
  line("Path:", PrintableText(path));
  // An empty digest means there is none to show, so the line is left out.
  if (!settings.Source.Sha256.empty()) line("SHA-256:", settings.Source.Sha256);
  line("Data starts:", IsoTime(data.StartTime));
  line("Data ends:", LocalAt(f, f.EndSeconds));
  line("Records:", std::to_string(data.RecordCount));
  if (data.LogOnRequest)
    line("Interval:", "log on request");
  else
    line("Interval:", std::to_string(data.Interval / 60) + " mins " +
                          std::to_string(data.Interval % 60) + " secs");
  for (const ChannelFacts& c : f.Channels) {
    // Channels count from 0 inside and from 1 in the text. A channel without a unit is named by
    // its type number. The label is a temporary string that lives until the call returns, so its
    // c_str() stays valid for it.
    line(("Channel " + std::to_string(c.Channel + 1) + ":").c_str(),
         c.Unit.empty() ? "type " + std::to_string(c.Type) : c.Unit);
    const ChannelAnalysis& a = c.Analysis;
    // Readings all beyond one end of the range have that end as one
    // extreme and no other.
    if (!a.Maximum.Value && !a.Minimum.Value) line("  Readings:", "none valid");
    if (a.Maximum.Value)
      line("  Maximum:",
           ExtremeText(data, c, a.Maximum, true) + " at " + LocalAt(f, a.Maximum.Time));
    if (a.Minimum.Value)
      line("  Minimum:",
           ExtremeText(data, c, a.Minimum, false) + " at " + LocalAt(f, a.Minimum.Time));
    // Asks for an extreme as well, so that a channel just shown as "none valid" gets no average.
    if (c.HasReadings && (a.Maximum.Value || a.Minimum.Value))
      line("  Average:", FigureText(data, c, c.Average) + (c.Unit.empty() ? "" : " " + c.Unit));
    out += AnalysisLines(data, f, c);
  }
  return out;
}

// The JSON summary, in a build with the documents.
std::string JsonOf(DataSet& data, const std::string& path, const AnalysisSettings& settings) {
#if VANTREX_DOCUMENTS
  return InfoJson(data, path, settings);
#else
  (void)data, (void)path, (void)settings;
  // RunInfo refuses --json without document support before any file is read, so this empty text
  // only lets it call JsonOf without an #if of its own.
  return "";
#endif
}

std::string JsonArrayOf(const std::vector<std::string>& objects) {
#if VANTREX_DOCUMENTS
  return InfoJsonArray(objects);
#else
  (void)objects;
  return "";
#endif
}

}  // namespace

int RunInfo(const std::vector<std::string>& words) {
  // OptionReader knows no short option but -h and would take "-o" and the name after it for two
  // data files, so -o becomes --output first.
  std::vector<std::string> args =
      ExpandShortOptions(words, {{'o', "output"}},
                         {"output", "limits", "delay", "cumulative", "activation-energy", "tz",
                          "archive", "since", "until"});
  OptionReader in(args);
  std::string name, output = "-";
  bool json = false;
  AnalysisRequest analysis;
  SourceRequest sources;
  while (in.Next(&name)) {
    if (name == "help") {
      // Help is answered at once, even after a wrong option, because failures are looked at only
      // when the loop is over.
      std::cout << Help << AnalysisHelp << SourceHelp << HelpEnd;
      return ToolStatus::Done;
    } else if (ReadAnalysisOption(name, in, analysis) || ReadSourceOption(name, in, sources)) {
      continue;
    } else if (name == "json") {
      json = in.Flag();
    } else if (name == "output") {
      in.Value(&output);
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  const std::vector<std::string>& inputs = in.Operands();
  if (!in.Failed() && inputs.empty()) in.Fail("name at least one data file");
  if (!in.Failed()) {
    // Limits files count as inputs too: writing OUT over one would destroy what the analysis is
    // based on. This is settled before any output is opened.
    std::vector<std::string> limitsFiles = LimitsFilesRead(analysis, inputs);
    Status clash = OutputOverInput({output}, {{"data file", inputs}, {"limits file", limitsFiles}});
    if (clash.Failed()) in.Fail(clash.Message());
  }
  if (in.Failed()) return UsageError("info", in);
  if (json && !DocumentSupport) {
    Complain("info", std::string("--json: ") + NoDocumentSupport);
    return ToolStatus::Usage;
  }

  // Every file is read before anything is written, so that a usage error
  // in a limits file leaves no partial output.
  RunOutputs outputs("info");
  ToolClock clock;
  int status = ToolStatus::Done;
  std::vector<std::string> texts;
  for (const std::string& path : inputs) {
    LoadedSource loaded = LoadSource(path, clock, sources, analysis);
    if (loaded.File.Error.Failed()) {
      Complain("info", path + ": " + loaded.File.Error.Message());
      // A usage error ends the run with nothing written, whereas a file that cannot be read only
      // marks the status, and the next one is tried.
      if (loaded.Status == ToolStatus::Usage) return loaded.Status;
      status = ToolStatus::Failed;
      continue;
    }
    DataSet& data = loaded.File.Data();
    // Receives the exit status when no settings come back; the texts gathered so far are then
    // dropped.
    int refused = 0;
    std::optional<AnalysisSettings> settings =
        AnalysisOrComplain("info", WithStoredLimits(analysis, loaded), data, path, &refused);
    if (!settings) return refused;
    // The JSON side is given the path already made printable; Summary takes it as it is and does
    // that itself.
    texts.push_back(json ? JsonOf(data, PrintableText(path), *settings)
                         : Summary(data, path, *settings));
  }

  // Standard output shows the files that were read; a file of its own is
  // replaced only by the summary of them all.
  if (status != ToolStatus::Done && output != "-") {
    Complain("info", output + ": left as it was");
    return status;
  }
  OpenedFile file = outputs.Create(output);
  if (!file.Value) {
    Complain("info", output + ": " + file.Error.Message());
    return ToolStatus::Failed;
  }
  FileStream out(std::move(file.Value));
  // With --json the condition is false from the start and the array is written below instead. The
  // empty line goes before each text but the first, so two files have one between them and none at
  // the end.
  for (size_t i = 0; i < texts.size() && !json; ++i) {
    if (i > 0) out.WriteText("\n");
    out.WriteText(texts[i].c_str());
  }
  if (json) out.WriteText(JsonArrayOf(texts).c_str());
  // The results of the writes above are not looked at; whether the output is complete is decided
  // by Close alone.
  if (!out.Close()) {
    Complain("info", output + ": cannot be written");
    return ToolStatus::Failed;
  }
  // Can still be Failed here: on standard output the files that were read are shown, and the exit
  // status tells that another was not.
  return status;
}

}  // namespace vx
