// Documents of a loaded data set for people and programs: the chart as SVG
// or PNG, the report as a PDF, the readings as an XLSX workbook, and the
// summary as JSON. Each writer reads the data set (leaving its cursor
// alone) and writes the bytes to a file it is given; the caller commits the
// file. False (with the reason) when the document could not be made or
// written.
#pragma once

#include <string>
#include <vector>

#include "documents/facts.h"

namespace vx {

class DataSet;
class DiskFile;

enum class PlotFormat { Svg, Png };

struct PlotOptions {
  PlotFormat Format = PlotFormat::Svg;
  std::vector<int> Channels;  // channel numbers 1..4; empty for every logged one
  int Width = 960;
  int Height = 0;  // 0: 160 per band plus the margins
};

enum class Paper { A4, Letter };

// The readings table at the end: every record, only the records of
// excursions with one on either side, or none.
enum class ReportTable { All, Excursions, None };

struct ReportOptions {
  Paper Size = Paper::A4;
  ReportTable Table = ReportTable::All;
  bool SignOff = true;  // the block to sign after the analysis
};

// The analysis settings give the limits drawn and analysed, the rules and
// how times are stamped (see facts.h).
bool WritePlot(DataSet& data, const PlotOptions& options, DiskFile& out, std::string* error,
               const AnalysisSettings& settings = {});
bool WritePdfReport(DataSet& data, const ReportOptions& options, DiskFile& out, std::string* error,
                    const AnalysisSettings& settings = {});
bool WriteWorkbook(DataSet& data, DiskFile& out, std::string* error,
                   const AnalysisSettings& settings = {});

// The JSON object of one data file (see the manual page for its fields).
std::string InfoJson(DataSet& data, const std::string& path, const AnalysisSettings& settings = {});
// Objects as the JSON array of `info --json`, pretty-printed.
std::string InfoJsonArray(const std::vector<std::string>& objects);

}  // namespace vx
