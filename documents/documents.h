// Documents of a loaded data set for people and programs: the chart as SVG
// or PNG, the report as a PDF, the readings as an XLSX workbook, and the
// summary as JSON. Each writer reads the data set (leaving its cursor
// alone) and writes the bytes to a file it is given; the caller commits the
// file. A failure, with the reason, when the document could not be made or
// written.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "documents/facts.h"
#include "platform/status.h"

namespace vx {

class DataSet;
class DiskFile;

enum class PlotFormat { Svg, Png };

struct PlotOptions {
  PlotFormat Format = PlotFormat::Svg;
  std::vector<int> Channels;  // channel numbers 1..4; empty for every logged one
  int Width = 960;
  int Height = 0;  // 0: 160 per band plus the margins
  // Several sources: the channels of one unit from every source in one band
  // (a colour and a line style each, named in a legend), else a band per
  // source's channel.
  bool Overlay = false;
};

// One of several sources of a chart: its data set, the analysis settings
// it is drawn with (limits, stamping) and the name its curves carry.
struct PlotSource {
  DataSet* Data = nullptr;
  AnalysisSettings Settings;
  std::string Name;
};

enum class Paper { A4, Letter };

// The readings table at the end: every record, only the records of
// excursions with one on either side, or none.
enum class ReportTable { All, Excursions, None };

struct ReportOptions {
  Paper Size = Paper::A4;
  ReportTable Table = ReportTable::All;
  bool SignOff = true;  // the block to sign after the analysis
  // The downloads an archive source drew on, a pair of lines each (what and
  // when; the SHA-256 of its bytes), listed before the table; none for a
  // data file.
  std::vector<std::pair<std::string, std::string>> Downloads;
  // Several sources: their channels of one unit overlaid on one chart.
  bool Overlay = false;
};

// One of several sources of a report, as PlotSource, with the downloads
// an archive source drew on (see ReportOptions::Downloads).
struct ReportSource {
  DataSet* Data = nullptr;
  AnalysisSettings Settings;
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Downloads;
};

// The analysis settings give the limits drawn and analysed, the rules and
// how times are stamped (see facts.h).
Status WritePlot(DataSet& data, const PlotOptions& options, DiskFile& out,
                 const AnalysisSettings& settings = {});
// The sources on one time axis (options.Channels is not used).
Status WriteSourcesPlot(const std::vector<PlotSource>& sources, const PlotOptions& options,
                        DiskFile& out);
Status WritePdfReport(DataSet& data, const ReportOptions& options, DiskFile& out,
                      const AnalysisSettings& settings = {});
// Several sources in one report: page one gives each source's summary and
// verdict, then the charts (overlaid with options.Overlay, else each
// source's own), then each source's analysis and downloads; no readings
// table.
Status WriteSourcesReport(const std::vector<ReportSource>& sources, const ReportOptions& options,
                          DiskFile& out);
Status WriteWorkbook(DataSet& data, DiskFile& out, const AnalysisSettings& settings = {});

// The JSON object of one data file (see the manual page for its fields).
std::string InfoJson(DataSet& data, const std::string& path, const AnalysisSettings& settings = {});
// Objects as the JSON array of `info --json`, pretty-printed.
std::string InfoJsonArray(const std::vector<std::string>& objects);

}  // namespace vx
