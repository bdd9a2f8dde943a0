// vantrex-tool export: data files as the program's text report, its
// worksheet, or CSV, one file or a batch into a directory.
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "data/data_set.h"
#include "output/csv_export.h"
#include "output/export_formats.h"
#include "output/stream.h"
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

// Turns data files and archive sources into text, worksheet, CSV or workbook exports.
// RunExportWith parses the options into a Request, checks them against each other and gives the
// batch runner a callback that writes one source. The callback sends a series too long for a data
// set to ExportSeries and everything else to ExportOne. The function that writes workbooks is
// passed in by the caller; without one, a format that this program cannot write itself ends in
// ToolStatus::Documents before an output is created.
constexpr const char* Help =
    R"(usage: vantrex-tool export --format {keys} FILE.lbn -o OUT
       vantrex-tool export --format {keys} FILE.lbn... -d DIR
       vantrex-tool export --format {text} FILE.lbn

Writes data files as the program's exports: txt is the printed report with
the bytes of the program's text export (its heading dated from the clock, or
from SOURCE_DATE_EPOCH), wks the program's Lotus 1-2-3 worksheet, thinned to
at most 8000 rows; csv every record as RFC 4180 CSV in UTF-8 with a header
row (Record, Time in ISO 8601 with the zone's offset, one column per logged channel),
missing and out-of-range readings left empty; xlsx a workbook with every
record (a date-time cell and a number cell per channel with the program's
decimals), the summary on a second sheet with a chart per channel on a
date-time axis.

  --format F         {list}
  -o, --output OUT   the file to write, or "-" for standard output (one
                     data file only); {texts} go to standard output
                     without -o and -d
  -d, --directory DIR
                     write each export into DIR under its data file's name
                     with the format's extension
  --sep C            csv field separator (","; "tab" or \t for a tab); not a
                     digit, ".", "+", "-", "e", "E", ":", "T", "Z" or a space
  --decimal C        csv decimal mark ("."), e.g. --sep ';' --decimal ','; not
                     a digit, a sign, "e", "E" or a space
  --time T           csv times: iso (2026-03-28T12:00:00+01:00, the default)
                     or spreadsheet (2026-03-28 12:00:00, the clock named in
                     the column's heading), which spreadsheets import as
                     date-times
  --bom              csv: a UTF-8 byte-order mark first, for spreadsheets
                     that read text without one as 8-bit

Each csv value has the decimals of its reading: the program's, and the
tenths of a humidity reading, which the program shows without them.

The csv and xlsx times follow --tz and --utc (csv: 2026-03-28T12:00:00+01:00
by default); the xlsx gains a sheet "Analysis" with the excursion analysis
of the limits (--limits, or NAME.LIM beside the data file), whose readings
beyond them are marked on the readings sheet. txt and wks stay as the
program writes them.

An output file is replaced only when it is complete; a file that fails
leaves any earlier file of its name as it was. An output that is one of the
data files or their limits files (the same file by any name or link) is
refused.
Exit status: 0 done, 1 a file could not be read or written (the others are
still exported), 2 a usage error, 128 + N stopped by signal N (SIGINT,
SIGTERM, SIGHUP), the output being written left as it was.
)";

struct Request {
  // Null until --format names a known key. Both a missing and an unknown key end in a usage error
  // before the batch starts, so the writing functions use it without a test.
  const ExportFormat* Kind = nullptr;
  std::string Output, Directory;
  // Shared by all files of a batch, so the writing functions copy what they need before they set
  // the stamping of one file.
  ExportSettings Settings;
  AnalysisRequest Analysis;
  SourceRequest Sources;
};

// On a fault *c keeps its earlier value, so the default stays in place. Both spellings of a tab
// are reduced to one character before the length test, so "tab" passes while ";;" is refused. The
// length is counted in bytes, which also refuses a character that takes several bytes in UTF-8.
bool OneCharacter(OptionReader& in, const char* option, char* c) {
  std::string text;
  if (!in.Value(&text)) return false;
  if (text == "\\t" || text == "tab") text.assign(1, '\t');
  if (text.size() != 1 || text[0] == '"' || text[0] == '\r' || text[0] == '\n') {
    in.Fail(std::string("--") + option + " takes one character other than a quote or a line end");
    return false;
  }
  *c = text[0];
  return true;
}

// Writes one export.
Status ExportOne(DataSet& data, const Request& q, const std::string& target,
                 const AnalysisSettings& analysis, WorkbookWriter workbook, RunOutputs& outputs) {
  if (data.RecordCount == 0) return Status::Failure("holds no records");
  OpenedFile file = outputs.Create(target);
  if (!file.Value) return OutputFailure(target, file.Error.Message());
  // A format without a Write function in the table goes to the workbook function. That one writes
  // to the file directly, so the commit is made here and not by a stream.
  if (!q.Kind->Write) {
    if (Status written = workbook(data, *file.Value, analysis); written.Failed())
      return OutputFailure(target, written.Message());
    if (!file.Value->Commit()) return OutputFailure(target);
    return Status::Done();
  }
  // Copied because q serves every file of the batch, while the stamping comes from the analysis of
  // this one.
  ExportSettings settings = q.Settings;
  settings.Csv.Stamping = analysis.Stamping;
  // The stream takes the file over, so from here on the output is completed through Close and no
  // longer through file.Value.
  FileStream stream(std::move(file.Value));
  Status status = q.Kind->Write(data, stream, settings, nullptr);
  // Close is called only after a write that succeeded, so a failed export is not completed.
  if (status.Failed() || !stream.Close()) return OutputFailure(target);
  return Status::Done();
}

// A series too long for a data set, as CSV straight from the archive.
Status ExportSeries(LoadedSource& source, const Request& q, const std::string& target,
                    const AnalysisSettings& analysis, RunOutputs& outputs) {
  OpenedFile file = outputs.Create(target);
  if (!file.Value) return OutputFailure(target, file.Error.Message());
  CsvOptions options = q.Settings.Csv;
  options.Stamping = analysis.Stamping;
  FileStream stream(std::move(file.Value));
  // The rows come from the series, since the data set cannot hold them all. Whether the output was
  // completed is learned from Close.
  WriteSeriesCsv(source.Series, source.File.Data(), stream, options);
  if (!stream.Close()) return OutputFailure(target);
  return Status::Done();
}

// The keys as a sentence lists them, "txt, wks, csv or xlsx", for use in the messages about
// --format.
std::string FormatKeys() {
  return ExportFormatKeys(", ", " or ");
}

// The help with the table's keys where it names them.
std::string HelpText() {
  std::string text = Help;
  // The closing brace is part of each word, so {text} does not match inside {texts} and the order
  // of the pairs does not matter. The argument true keeps only the text formats, which makes
  // {text} become txt|csv.
  for (auto [word, keys] : {std::pair{"{keys}", ExportFormatKeys("|", "|")},
                            std::pair{"{list}", ExportFormatKeys(", ", " or ")},
                            std::pair{"{text}", ExportFormatKeys("|", "|", true)},
                            std::pair{"{texts}", ExportFormatKeys(", ", " and ", true)}}) {
    std::string_view name = word;
    // Replaces one occurrence a round until none is left, as {keys} stands in the help twice. It
    // ends because the inserted keys do not contain the word being sought.
    for (size_t at; (at = text.find(name)) != std::string::npos;)
      text.replace(at, name.size(), keys);
  }
  return text;
}

}  // namespace

// Without a workbook function, a format that needs the documents program comes back as
// ToolStatus::Documents instead of being written.
int RunExport(const std::vector<std::string>& words) {
  return RunExportWith(words, nullptr);
}

int RunExportWith(const std::vector<std::string>& words, WorkbookWriter workbook) {
  std::vector<std::string> args = ExpandShortOptions(
      words, {{'o', "output"}, {'d', "directory"}},
      {"output", "directory", "format", "sep", "decimal", "time", "limits", "delay", "cumulative",
       "activation-energy", "tz", "archive", "since", "until"});
  OptionReader in(args);
  Request q;
  std::string name, text;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << HelpText() << AnalysisHelp << SourceHelp;
      return ToolStatus::Done;
    } else if (ReadAnalysisOption(name, in, q.Analysis) || ReadSourceOption(name, in, q.Sources)) {
      continue;
    } else if (name == "format") {
      if (!in.Value(&text)) continue;
      q.Kind = FindExportFormat(text);
      if (!q.Kind) in.Fail("--format takes " + FormatKeys() + ", not '" + text + "'");
    } else if (name == "output") {
      in.Value(&q.Output);
    } else if (name == "directory") {
      in.Value(&q.Directory);
    } else if (name == "sep") {
      OneCharacter(in, "sep", &q.Settings.Csv.Separator);
    } else if (name == "decimal") {
      OneCharacter(in, "decimal", &q.Settings.Csv.Decimal);
    } else if (name == "time") {
      if (!in.Value(&text)) continue;
      // Either word sets the field, so a later --time iso takes back an earlier --time
      // spreadsheet.
      if (text == "spreadsheet" || text == "iso")
        q.Settings.Csv.SpreadsheetTime = text == "spreadsheet";
      else
        in.Fail("--time takes iso or spreadsheet, not '" + text + "'");
    } else if (name == "bom") {
      if (in.Flag()) q.Settings.Csv.ByteOrderMark = true;
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  const std::vector<std::string>& inputs = in.Operands();
  if (!in.Failed() && !q.Kind) in.Fail("give --format " + FormatKeys());
  if (!in.Failed() && inputs.empty()) in.Fail("name at least one data file");
  if (!in.Failed() && !q.Output.empty() && !q.Directory.empty())
    in.Fail("give either -o OUT or -d DIR, not both");
  // Text goes to standard output when no place is given; binary bytes
  // would only garble a terminal.
  if (!in.Failed() && q.Output.empty() && q.Directory.empty()) {
    // One text export may go to standard output, but several would run together there without a
    // boundary. Kind is not null in the last branch either, since a missing format has been
    // recorded as a fault above and skips this block.
    if (q.Kind && q.Kind->Text && inputs.size() == 1)
      q.Output = "-";
    else if (q.Kind && q.Kind->Text)
      in.Fail("give -d DIR for the exports of several data files");
    else
      in.Fail(std::string("--format ") + q.Kind->Key +
              " is binary: give -o OUT (\"-o -\" for standard output) or -d DIR");
  }
  const CsvOptions& csv = q.Settings.Csv;
  if (!in.Failed() && (csv.SpreadsheetTime || csv.ByteOrderMark) &&
      !(q.Kind && std::string(q.Kind->Key) == "csv"))
    in.Fail("--time and --bom go with --format csv");
  // Compares the values in force, defaults included: --decimal ',' alone clashes with the default
  // separator and needs, for instance, --sep ';' beside it.
  if (!in.Failed() && q.Settings.Csv.Separator == q.Settings.Csv.Decimal)
    in.Fail("the separator and the decimal mark must differ");
  // --sep . alone is already refused above, because the point is the default decimal mark.
  // Together with --decimal ',' it passes that test and is refused here.
  if (!in.Failed() && CsvSeparatorIsAmbiguous(q.Settings.Csv.Separator))
    in.Fail(std::string("--sep '") + q.Settings.Csv.Separator +
            "' would make numbers or times ambiguous; a digit, '.', '+', '-', 'e', 'E', ':', "
            "'T', 'Z' or a space cannot separate fields");
  if (!in.Failed() && CsvDecimalIsAmbiguous(q.Settings.Csv.Decimal))
    in.Fail(std::string("--decimal '") + q.Settings.Csv.Decimal +
            "' would make numbers ambiguous; a digit, a sign, 'e', 'E' or a space cannot be "
            "the decimal mark");
  // Faults found so far have not returned yet, so Kind may still be null here and the extension
  // then stays empty.
  BatchPlace place{
      "export", "export", q.Kind ? q.Kind->Extension : "", false, q.Output, q.Directory, {}, false};
  place.Sources = q.Sources;
  // Only csv can be written straight from the archive, so only csv allows a series too long for a
  // data set. The std::string makes this a comparison of text and not of pointers.
  place.LongSeries = q.Kind && q.Kind->Key == std::string("csv");
  std::vector<std::string> targets = BatchTargets(in, inputs, place, q.Analysis);
  // The program's own formats hold one logger file as the program wrote
  // it; an archive's series is not one.
  for (const std::string& input : inputs)
    if (!in.Failed() && q.Kind && IsArchiveSource(input) && (q.Kind->Places & InProgram))
      in.Fail(std::string("--format ") + q.Kind->Key +
              " is the program's own format of a data file; " + input +
              " is an archive source: use --format csv or xlsx");
  // Has to stay ahead of the code below, which uses q.Kind without testing it.
  if (in.Failed()) return UsageError("export", in);
  // Decided after the usage checks, so a faulty command is refused here and is not handed on. No
  // file has been written yet, so the documents program can run the command from its beginning.
  if (!(q.Kind->Places & InTool) && !workbook) return ToolStatus::Documents;
  return RunSourceBatch(place, inputs, targets, q.Analysis,
                        [&](LoadedSource& source, const std::string& target,
                            const AnalysisSettings& analysis, RunOutputs& outputs) {
                          // ExportOne needs all the records in the data set, which a long source
                          // does not have.
                          if (source.Long)
                            return ExportSeries(source, q, target, analysis, outputs);
                          return ExportOne(source.File.Data(), q, target, analysis, workbook,
                                           outputs);
                        });
}

}  // namespace vx
