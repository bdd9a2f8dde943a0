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
#include "platform/host_file.h"
#include "tools/command_support.h"
#include "tools/options.h"
#include "tools/subcommands.h"
#include "tools/tool_session.h"

namespace vx {
namespace {

constexpr const char* Help =
    R"(usage: vantrex-tool info [--json] [-o OUT] FILE.lbn...

Prints what the program's file summary shows of each data file: its name,
the date and time of the first and last reading, the number of records, the
logging interval (or log on request), and per logged channel the maximum,
minimum and average with the unit and the times of the extremes. Files are
separated by an empty line; text is UTF-8. With --json the same facts go
out as a JSON array with one object per file (fields in the manual page).

  --json             a JSON array instead of text
  -o, --output OUT   write to OUT instead of standard output ("-")

Exit status: 0 done, 1 a file could not be read (the others are still
shown), 2 a usage error.
)";

std::string IsoTime(const DateTime& t) {
  return IsoDateTime(t, ' ');
}

std::string Trim(const char* text) {
  std::string s = text;
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string Summary(DataSet& data, const std::string& path) {
  std::string out;
  auto line = [&out](const char* label, const std::string& value) {
    char head[32];
    std::snprintf(head, sizeof head, "%-14s", label);
    out += head + value + "\n";
  };
  line("File:", data.DataFileName.Name());
  line("Path:", PrintableText(path));
  line("Data starts:", IsoTime(data.StartTime));
  line("Data ends:", IsoTime(data.EndTime));
  line("Records:", std::to_string(data.RecordCount));
  if (data.LogOnRequest)
    line("Interval:", "log on request");
  else
    line("Interval:", std::to_string(data.Interval / 60) + " mins " +
                          std::to_string(data.Interval % 60) + " secs");
  for (int c = 0; c < 4; ++c) {
    if (data.ChannelType[c] == 0) continue;
    std::string unit = Cp437ToUtf8(data.ChannelUnit[c]);
    std::string suffix = unit.empty() ? "" : " " + unit;
    line(("Channel " + std::to_string(c + 1) + ":").c_str(),
         unit.empty() ? "type " + std::to_string(data.ChannelType[c]) : unit);
    if (data.ChannelMaximum[c] == NoValue) {
      line("  Readings:", "none valid");
      continue;
    }
    auto value = [&](double v) { return Trim(FormatValue(data, v, c)) + suffix; };
    line("  Maximum:", value(data.ChannelMaximum[c]) + " at " + IsoTime(data.MaximumTime[c]));
    line("  Minimum:", value(data.ChannelMinimum[c]) + " at " + IsoTime(data.MinimumTime[c]));
    line("  Average:", value(data.ChannelAverage[c]));
  }
  return out;
}

}  // namespace

int RunInfo(const std::vector<std::string>& words) {
  std::vector<std::string> args = ExpandShortOptions(words, {{'o', "output"}}, {"output"});
  OptionReader in(args);
  std::string name, output = "-";
  bool json = false;
  while (in.Next(&name)) {
    if (name == "help") {
      std::cout << Help;
      return ToolStatus::Done;
    } else if (name == "json") {
      json = in.Flag();
    } else if (name == "output") {
      in.Value(&output);
    } else {
      in.Fail("unknown option --" + name);
    }
  }
  if (!in.Failed() && in.Operands().empty()) in.Fail("name at least one data file");
  if (in.Failed()) return UsageError("info", in);

  std::string error;
  std::unique_ptr<DiskFile> file = CreateHostFile(output, &error);
  if (!file) {
    Complain("info", output + ": " + error);
    return ToolStatus::Failed;
  }
  FileStream out(std::move(file));
  ToolClock clock;
  int status = ToolStatus::Done;
  bool first = true;
  std::vector<std::string> objects;
  for (const std::string& path : in.Operands()) {
    LoadedFile loaded = LoadHostDataFile(path, clock);
    if (!loaded.Error.empty()) {
      Complain("info", path + ": " + loaded.Error);
      status = ToolStatus::Failed;
      continue;
    }
    if (json) {
      objects.push_back(InfoJson(loaded.Data(), PrintableText(path)));
      continue;
    }
    if (!first) out.WriteText("\n");
    first = false;
    out.WriteText(Summary(loaded.Data(), path).c_str());
  }
  if (json) out.WriteText(InfoJsonArray(objects).c_str());
  if (!out.Close()) {
    Complain("info", output + ": cannot be written");
    return ToolStatus::Failed;
  }
  return status;
}

}  // namespace vx
