// The readings as an XLSX workbook through libxlsxwriter: every record on
// the "Readings" sheet (record number, a real date-time cell, one number
// cell per logged channel with the program's decimals as its format), the
// summary on "Summary" with a native chart per channel, the excursion
// analysis on "Analysis". The charts are scatter charts with straight lines
// on a date-time value axis, so each reading stands at its own time and a
// gap in the records is a gap on the axis; the limits are two more series
// whose values are the Analysis sheet's limit cells, which also the
// conditional formats marking readings beyond them on "Readings" refer to:
// a limit changed there moves both. Two kinds of chart draw from a hidden
// "Points" sheet instead of the readings (documents/chart_points.h): one
// of readings on request, held until the next one as the analysis reads
// them, since no spreadsheet's scatter chart draws steps; and one of more
// records than the chart has pixel columns, as an envelope keeping every
// peak at its time, which spreadsheets draw in a fraction of the time
// (65535 points a series keep LibreOffice's conversion busy for seconds).
// Each sheet is one function in the list; Analysis is filled first, as
// the others refer to its cells.
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <utility>

#include "data/analysis.h"
#include "data/data_set.h"
#include "data/values.h"
#include "documents/chart_points.h"
#include "documents/documents.h"
#include "documents/facts.h"
#include "platform/disk.h"
#include "platform/version.h"

namespace vx {
namespace {

constexpr const char* ReadingsSheet = "Readings";
// A DateTime count of 0 (1 January 2025 00:00) as a spreadsheet serial date.
constexpr double SerialOfOrigin = 45658.0;

constexpr const char* AnalysisSheet = "Analysis";
constexpr const char* PointsSheet = "Points";
// The envelope's columns: a chart on Summary is about 900 pixels wide.
constexpr int EnvelopeColumns = 1000;

// Where a channel's limits stand on the Analysis sheet: the limit's own
// cell and the row of its chart line (from, to, value, value in D:G).
struct LimitCells {
  std::optional<lxw_row_t> LowRow, HighRow;
};

struct Book {
  DataSet& Data;
  const DataFacts& Facts;
  lxw_workbook* Workbook;
  lxw_format* Bold;
  lxw_format* Time;
  lxw_format* Decimals[4] = {};  // "0", "0.0", "0.00", "0.000"
  lxw_format* Date = nullptr;
  lxw_format* Duration = nullptr;                    // [h]:mm:ss
  lxw_format* Beyond = nullptr;                      // a reading beyond its channel's limits
  lxw_worksheet* Sheets[3] = {};                     // Readings, Summary, Analysis
  lxw_worksheet* Points = nullptr;                   // when the charts draw from it
  std::vector<std::vector<ChartPoint>> Curves = {};  // per channel, on Points
  std::vector<LimitCells> Limits = {};               // per entry of Facts.Channels
};

using Sheet = std::function<void(Book&)>;

// The cell's text has 16 digits, up to a microsecond below the second, and
// a spreadsheet that cuts the fraction off shows 14:30:00 as 14:29:59: a
// microsecond more keeps every time just past its second.
double SerialOf(int64_t count) {
  return (SerialOfOrigin * 86400.0 + static_cast<double>(count) + 1e-6) / 86400.0;
}

// In UTC when the times are to be stamped so, else the logger's clock.
double SerialAt(const DataFacts& f, int64_t seconds) {
  int64_t shift =
      f.Settings.Stamping.Mode == TimeStamping::Style::Utc ? f.Settings.Stamping.OffsetSeconds : 0;
  return SerialOf(f.StartSeconds + seconds - shift);
}

double SerialOfDay(int64_t dayStart) {
  return SerialOf(dayStart);
}

// "Time", "Time (UTC)" or "Time (UTC+01:00)": cells hold no zone, the
// heading says which.
std::string TimeTitle(const DataFacts& f) {
  const TimeStamping& t = f.Settings.Stamping;
  if (t.Mode == TimeStamping::Style::None) return "Time";
  if (t.Mode == TimeStamping::Style::Utc) return "Time (UTC)";
  std::string stamp = IsoTime(0, t);
  return "Time (UTC" + stamp.substr(19) + ")";
}

// "Analysis!$B$7" (1-based row), or a range of one row's columns.
std::string AnalysisCell(lxw_row_t row, char column = 'B') {
  return std::string(AnalysisSheet) + "!$" + column + "$" + std::to_string(row + 1);
}
std::string AnalysisRow(lxw_row_t row, char first, char last) {
  std::string n = std::to_string(row + 1);
  return std::string("=") + AnalysisSheet + "!$" + first + "$" + n + ":$" + last + "$" + n;
}

// Readings below or above the channel's limits stand out; empty cells
// (missing readings) never do.
void MarkBeyondLimits(Book& b, lxw_worksheet* ws) {
  const DataFacts& f = b.Facts;
  if (f.Records == 0) return;
  for (size_t i = 0; i < f.Channels.size(); ++i) {
    const LimitCells& l = b.Limits[i];
    if (!l.LowRow && !l.HighRow) continue;
    std::string cell = std::string(1, static_cast<char>('C' + i)) + "2";
    std::string test;
    if (l.LowRow) test = cell + "<" + AnalysisCell(*l.LowRow);
    if (l.HighRow) test += (test.empty() ? "" : ",") + cell + ">" + AnalysisCell(*l.HighRow);
    std::string formula = "=AND(ISNUMBER(" + cell + "),OR(" + test + "))";
    lxw_conditional_format rule = {};
    rule.type = LXW_CONDITIONAL_TYPE_FORMULA;
    rule.value_string = formula.data();
    rule.format = b.Beyond;
    lxw_col_t col = static_cast<lxw_col_t>(2 + i);
    worksheet_conditional_format_range(ws, 1, col, static_cast<lxw_row_t>(f.Records), col, &rule);
  }
}

lxw_format* DecimalsFormat(Book& b, int decimals) {
  return b.Decimals[std::clamp(decimals, 0, 3)];
}

std::string ColumnTitle(const ChannelFacts& c) {
  std::string t = "Channel " + std::to_string(c.Channel + 1);
  return c.Unit.empty() ? t : t + " (" + c.Unit + ")";
}

// Record k's reading of a channel: the value at the reading's resolution
// (the one the analysis and so the marks beyond the limits compare, 27.6
// rather than the decoding's 27.60000038146973), with the program's
// decimals as its format; none for a missing or out-of-range reading.
void ReadingCell(Book& b, lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const ChannelFacts& c,
                 uint32_t k) {
  double v = b.Facts.Readings.Values[c.Channel][k];
  if (std::isnan(v)) return;
  // A fixed-decimal channel has one format; a scaled one, whose decimals
  // follow the value, takes the program's decimals per reading.
  int decimals = IsScaledType(c.Type) ? DecimalsOf(b.Data, v, c.Channel) : c.Decimals;
  worksheet_write_number(ws, row, col, ComparedValue(b.Facts.Readings, c.Channel, v),
                         DecimalsFormat(b, decimals));
}

void ReadingsSheetOf(Book& b) {
  const DataFacts& f = b.Facts;
  lxw_worksheet* ws = b.Sheets[0];
  worksheet_set_column(ws, 0, 0, 8, nullptr);
  worksheet_set_column(ws, 1, 1, 22, nullptr);
  worksheet_write_string(ws, 0, 0, "Record", b.Bold);
  worksheet_write_string(ws, 0, 1, TimeTitle(f).c_str(), b.Bold);
  for (size_t i = 0; i < f.Channels.size(); ++i) {
    std::string title = ColumnTitle(f.Channels[i]);
    lxw_col_t col = static_cast<lxw_col_t>(2 + i);
    worksheet_set_column(ws, col, col, std::max<double>(12, static_cast<double>(title.size()) + 2),
                         nullptr);
    worksheet_write_string(ws, 0, col, title.c_str(), b.Bold);
  }
  worksheet_freeze_panes(ws, 1, 0);
  worksheet_repeat_rows(ws, 0, 0);  // the heading on every printed page
  // Every column on one page's width: printed, a record is one line of one
  // page, not its last channels on pages of their own (and half the pages).
  worksheet_fit_to_pages(ws, 1, 0);
  MarkBeyondLimits(b, ws);
  for (uint32_t k = 0; k < f.Records; ++k) {
    lxw_row_t row = static_cast<lxw_row_t>(k + 1);
    worksheet_write_number(ws, row, 0, k + 1, nullptr);
    worksheet_write_number(ws, row, 1, SerialAt(f, f.Readings.Seconds[k]), b.Time);
    for (size_t i = 0; i < f.Channels.size(); ++i)
      ReadingCell(b, ws, row, static_cast<lxw_col_t>(2 + i), f.Channels[i], k);
  }
}

// Each channel's chart points as a time and a value column (A and B for
// the first), a gap as an empty value.
void PointsSheetOf(Book& b) {
  lxw_worksheet* ws = b.Points;
  if (!ws) return;
  const DataFacts& f = b.Facts;
  size_t rows = 0;
  for (size_t i = 0; i < f.Channels.size(); ++i) {
    lxw_col_t col = static_cast<lxw_col_t>(2 * i);
    worksheet_set_column(ws, col, col, 22, nullptr);
    worksheet_write_string(ws, 0, col, TimeTitle(f).c_str(), b.Bold);
    worksheet_write_string(ws, 0, col + 1, ColumnTitle(f.Channels[i]).c_str(), b.Bold);
    rows = std::max(rows, b.Curves[i].size());
  }
  for (size_t r = 0; r < rows; ++r)
    for (size_t i = 0; i < f.Channels.size(); ++i) {
      if (r >= b.Curves[i].size()) continue;
      const ChartPoint& p = b.Curves[i][r];
      lxw_row_t row = static_cast<lxw_row_t>(r + 1);
      lxw_col_t col = static_cast<lxw_col_t>(2 * i);
      worksheet_write_number(ws, row, col, SerialAt(f, p.Seconds), b.Time);
      if (std::isnan(p.Value)) continue;
      worksheet_write_number(ws, row, col + 1, p.Value,
                             DecimalsFormat(b, DecimalsOf(b.Data, p.Value, f.Channels[i].Channel)));
    }
}

// A channel's curve for the Points sheet: steps on request, an envelope
// over many records; none when the chart can draw the readings sheet.
std::vector<ChartPoint> CurveOf(const DataFacts& f, const ChannelFacts& c) {
  const bool steps = f.LogOnRequest && f.Records > 1;
  const int columns = f.Records > 4 * EnvelopeColumns ? EnvelopeColumns : 0;
  if (!steps && columns == 0) return {};
  std::vector<double> values = f.Readings.Values[c.Channel];
  for (double& v : values) v = ComparedValue(f.Readings, c.Channel, v);
  return ChartPoints(f.Readings.Seconds, values, columns, steps);
}

// "=Sheet!$C$2:$C$601".
std::string ColumnRange(const char* sheet, lxw_col_t column, size_t rows) {
  char name[8] = {};
  lxw_col_to_name(name, column, LXW_TRUE);
  return std::string("=") + sheet + "!" + name + "$2:" + name + "$" + std::to_string(rows + 1);
}

// A scatter chart of one channel over every record of the readings sheet
// (or its points), with a line for each limit set.
lxw_chart* ChannelChart(Book& b, size_t i) {
  const DataFacts& f = b.Facts;
  const ChannelFacts& c = f.Channels[i];
  lxw_chart* chart = workbook_add_chart(b.Workbook, LXW_CHART_SCATTER_STRAIGHT);
  std::string values, times;
  if (b.Points) {
    lxw_col_t col = static_cast<lxw_col_t>(2 * i);
    times = ColumnRange(PointsSheet, col, b.Curves[i].size());
    values = ColumnRange(PointsSheet, col + 1, b.Curves[i].size());
    // Excel leaves out hidden cells unless told.
    chart_show_hidden_data(chart);
  } else {
    values = ColumnRange(ReadingsSheet, static_cast<lxw_col_t>(2 + i), f.Records);
    times = ColumnRange(ReadingsSheet, 1, f.Records);
  }
  lxw_chart_series* series = chart_add_series(chart, times.c_str(), values.c_str());
  std::string title = ColumnTitle(c);
  chart_series_set_name(series, title.c_str());
  lxw_chart_line curve = {};
  curve.color = 0x1F4E9E;
  curve.width = 1.0f;
  chart_series_set_line(series, &curve);
  chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
  const LimitCells& l = b.Limits[i];
  for (auto [row, name] : {std::pair{l.LowRow, "Low limit"}, std::pair{l.HighRow, "High limit"}}) {
    if (!row) continue;
    lxw_chart_series* line = chart_add_series(chart, AnalysisRow(*row, 'D', 'E').c_str(),
                                              AnalysisRow(*row, 'F', 'G').c_str());
    chart_series_set_name(line, name);
    lxw_chart_line red = {};
    red.color = 0xD02020;
    red.width = 1.0f;
    red.dash_type = LXW_CHART_LINE_DASH_DASH;
    chart_series_set_line(line, &red);
    chart_series_set_marker_type(line, LXW_CHART_MARKER_NONE);
  }
  chart_title_set_name(chart, title.c_str());
  chart_legend_set_position(
      chart, l.LowRow || l.HighRow ? LXW_CHART_LEGEND_BOTTOM : LXW_CHART_LEGEND_NONE);
  chart_axis_set_name(chart->y_axis, c.Unit.empty() ? "value" : c.Unit.c_str());
  chart_axis_set_num_format(chart->x_axis, "yyyy-mm-dd hh:mm");
  // The axis spans the records, not from the spreadsheet's day 0.
  double first = SerialAt(f, 0);
  double end = SerialAt(f, f.Readings.Seconds.empty() ? 0 : f.Readings.Seconds.back());
  chart_axis_set_min(chart->x_axis, first);
  chart_axis_set_max(chart->x_axis, end > first ? end : first + 1.0 / 24);
  // The time axis at the foot of the plot, below negative readings too.
  chart_axis_set_crossing_min(chart->y_axis);
  chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
  return chart;
}

void SummarySheetOf(Book& b) {
  const DataFacts& f = b.Facts;
  lxw_worksheet* ws = b.Sheets[1];
  // Wide enough for a date-time and for the hash in every spreadsheet.
  worksheet_set_column(ws, 0, 0, 20, nullptr);
  worksheet_set_column(ws, 1, 6, 23, nullptr);
  worksheet_set_landscape(ws);
  worksheet_fit_to_pages(ws, 1, 0);
  lxw_row_t row = 0;
  auto fact = [&](const char* label, const std::string& text) {
    worksheet_write_string(ws, row, 0, label, b.Bold);
    worksheet_write_string(ws, row++, 1, text.c_str(), nullptr);
  };
  fact("Logger File", f.Name);
  if (!f.Settings.Source.File.empty()) fact("Data file", f.Settings.Source.File);
  if (!f.Settings.Source.Sha256.empty()) fact("SHA-256", f.Settings.Source.Sha256);
  fact("Software", std::string("vantrex-tool ") + SoftwareVersion);
  fact("Times", ClockName(f.Settings.Stamping));
  fact("Logging period", f.Period);
  worksheet_write_string(ws, row, 0, "Readings start", b.Bold);
  worksheet_write_number(ws, row++, 1, SerialAt(f, 0), b.Time);
  worksheet_write_string(ws, row, 0, "Readings finish", b.Bold);
  worksheet_write_number(ws, row++, 1,
                         SerialAt(f, f.Readings.Seconds.empty() ? 0 : f.Readings.Seconds.back()),
                         b.Time);
  worksheet_write_string(ws, row, 0, "Readings stored", b.Bold);
  worksheet_write_number(ws, row++, 1, f.Records, nullptr);
  ++row;
  const char* heads[] = {"Channel", "Maximum",      "Maximum time",
                         "Minimum", "Minimum time", "Average"};
  for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(ws, row, c, heads[c], b.Bold);
  ++row;
  for (const ChannelFacts& c : f.Channels) {
    worksheet_write_string(ws, row, 0, ColumnTitle(c).c_str(), nullptr);
    if (!c.HasReadings) {
      worksheet_write_string(ws, row++, 1, "no valid reading", nullptr);
      continue;
    }
    // An out-of-range figure has no number: its cell holds the program's
    // text for it.
    auto figure = [&](lxw_col_t column, double value, const std::string& text, int decimals) {
      if (value != NoValue && value != OutOfRangeValue)  // below -999 too
        worksheet_write_number(ws, row, column, value, DecimalsFormat(b, decimals));
      else
        worksheet_write_string(ws, row, column, text.c_str(), nullptr);
    };
    figure(1, c.Maximum, c.MaximumText, DecimalsOf(b.Data, c.Maximum, c.Channel));
    worksheet_write_number(ws, row, 2, SerialAt(f, c.MaximumSeconds), b.Time);
    figure(3, c.Minimum, c.MinimumText, DecimalsOf(b.Data, c.Minimum, c.Channel));
    worksheet_write_number(ws, row, 4, SerialAt(f, c.MinimumSeconds), b.Time);
    figure(5, c.Average, c.AverageText, c.Decimals);
    ++row;
  }

  row += 2;
  for (size_t i = 0; i < f.Channels.size(); ++i) {
    lxw_chart_options place = {};
    place.x_scale = 2.0;
    place.y_scale = 1.2;
    worksheet_insert_chart_opt(ws, row, 0, ChannelChart(b, i), &place);
    row += 19;
  }
}

// A limit's row: its value in B, and the chart's line over the records in
// D:G (from, to, and the limit twice, as formulas on B).
lxw_row_t LimitRow(Book& b, lxw_worksheet* ws, lxw_row_t row, const char* label,
                   const ChannelFacts& c, std::optional<double> limit) {
  const DataFacts& f = b.Facts;
  worksheet_write_string(ws, row, 0, label, b.Bold);
  if (!limit) return row;
  lxw_format* decimals = DecimalsFormat(b, DecimalsOf(b.Data, *limit, c.Channel));
  worksheet_write_number(ws, row, 1, *limit, decimals);
  worksheet_write_number(ws, row, 3, SerialAt(f, 0), b.Time);
  worksheet_write_number(
      ws, row, 4, SerialAt(f, f.Readings.Seconds.empty() ? 0 : f.Readings.Seconds.back()), b.Time);
  std::string own = "=$B$" + std::to_string(row + 1);
  worksheet_write_formula_num(ws, row, 5, own.c_str(), decimals, *limit);
  worksheet_write_formula_num(ws, row, 6, own.c_str(), decimals, *limit);
  return row;
}

void AnalysisSheetOf(Book& b) {
  const DataFacts& f = b.Facts;
  lxw_worksheet* ws = b.Sheets[2];
  worksheet_set_column(ws, 0, 0, 26, nullptr);
  worksheet_set_column(ws, 1, 6, 22, nullptr);
  worksheet_set_landscape(ws);
  worksheet_fit_to_pages(ws, 1, 0);
  lxw_row_t row = 0;
  auto label = [&](const char* text) { worksheet_write_string(ws, row, 0, text, b.Bold); };
  auto figure = [&](lxw_col_t col, const ChannelFacts& c, std::optional<double> v, int extra) {
    if (!v) return;
    worksheet_write_number(ws, row, col, *v,
                           DecimalsFormat(b, DecimalsOf(b.Data, *v, c.Channel) + extra));
  };
  auto duration = [&](lxw_col_t col, int64_t s) {
    worksheet_write_number(ws, row, col, static_cast<double>(s) / 86400.0, b.Duration);
  };
  auto time = [&](const char* text, int64_t s) {
    label(text);
    duration(1, s);
    ++row;
  };
  worksheet_write_string(ws, row++, 0, ("Times: " + ClockName(f.Settings.Stamping)).c_str(),
                         nullptr);
  b.Limits.assign(f.Channels.size(), {});
  for (size_t i = 0; i < f.Channels.size(); ++i) {
    const ChannelFacts& c = f.Channels[i];
    const ChannelAnalysis& a = c.Analysis;
    ++row;
    worksheet_write_string(ws, row, 0, ColumnTitle(c).c_str(), b.Bold);
    if (a.Limits.Set()) {
      const char* heads[] = {"Chart line from", "to", "value", "value"};
      for (lxw_col_t k = 0; k < 4; ++k) worksheet_write_string(ws, row, 3 + k, heads[k], b.Bold);
    }
    ++row;
    if (a.Limits.Low) b.Limits[i].LowRow = row;
    LimitRow(b, ws, row++, "Low limit", c, a.Limits.Low);
    if (a.Limits.High) b.Limits[i].HighRow = row;
    LimitRow(b, ws, row++, "High limit", c, a.Limits.High);
    time("Time below", a.SecondsBelow);
    time("Time within", a.SecondsWithin);
    time("Time above", a.SecondsAbove);
    time("Time unknown", a.SecondsUnknown);
    label("Alarm");
    worksheet_write_string(ws, row++, 1, a.Alarm ? "yes" : "no", nullptr);
    if (a.AlarmTime && a.AlarmExcursion) {
      label("Alarm raised");
      worksheet_write_number(ws, row++, 1, SerialAt(f, *a.AlarmTime), b.Time);
      label("Alarm's excursion");
      worksheet_write_number(ws, row++, 1, static_cast<double>(*a.AlarmExcursion + 1), nullptr);
    }
    const std::pair<const char*, int64_t> counts[] = {
        {"Readings missing", a.ReadingsMissing},
        {"Readings over range", a.ReadingsOverRange},
        {"Readings under range", a.ReadingsUnderRange}};
    for (const auto& [text, n] : counts) {
      label(text);
      worksheet_write_number(ws, row++, 1, static_cast<double>(n), nullptr);
    }
    label("Time-weighted average");
    figure(1, c, a.TimeWeightedAverage, 1);
    ++row;
    if (c.Temperature) {
      label("Mean kinetic temperature");
      figure(1, c, a.Mkt, 1);
      ++row;
    }
    if (!a.Excursions.empty()) {
      const char* heads[] = {"Excursion", "Start", "End", "Duration", "Peak", "Peak time"};
      for (lxw_col_t k = 0; k < 6; ++k) worksheet_write_string(ws, row, k, heads[k], b.Bold);
      ++row;
      for (const Excursion& e : a.Excursions) {
        worksheet_write_string(ws, row, 0, e.Above ? "above" : "below", nullptr);
        worksheet_write_number(ws, row, 1, SerialAt(f, e.Start), b.Time);
        worksheet_write_number(ws, row, 2, SerialAt(f, e.End), b.Time);
        duration(3, e.Seconds());
        // A peak past the sensor's range has no number: "> 150.0".
        if (e.PeakBeyondRange)
          worksheet_write_string(ws, row, 4, PeakText(b.Data, c, e).c_str(), nullptr);
        else
          worksheet_write_number(ws, row, 4, PeakFigure(b.Data, c, e),
                                 DecimalsFormat(b, PeakDecimals(b.Data, c, e)));
        worksheet_write_number(ws, row++, 5, SerialAt(f, e.PeakTime), b.Time);
      }
    }
    if (!c.Days.empty()) {
      const char* heads[] = {"Day", "Minimum", "Maximum", "Average", "Time below", "Time above"};
      for (lxw_col_t k = 0; k < 6; ++k) worksheet_write_string(ws, row, k, heads[k], b.Bold);
      ++row;
      for (const DayFigures& d : c.Days) {
        worksheet_write_number(ws, row, 0, SerialOfDay(d.DayStart), b.Date);
        figure(1, c, d.Minimum, 0);
        figure(2, c, d.Maximum, 0);
        figure(3, c, d.Average, 1);
        duration(4, d.SecondsBelow);
        duration(5, d.SecondsAbove);
        ++row;
      }
    }
  }
}

// In the order they are filled: Analysis first, whose limit cells the
// others refer to. (Each sheet's rows go out in order; sheets may be
// filled in any.)
std::vector<Sheet> Sheets() {
  return {AnalysisSheetOf, ReadingsSheetOf, PointsSheetOf, SummarySheetOf};
}

std::filesystem::path ScratchDirectory() {
  std::random_device seed;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    std::filesystem::path p = base / ("vx-xlsx-" + std::to_string(seed()));
    if (std::filesystem::create_directory(p)) return p;
  }
}

bool CopyInto(const std::filesystem::path& from, DiskFile& out) {
  std::ifstream in(from, std::ios::binary);
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    std::streamsize n = in.gcount();
    if (n > 0 && !out.Write(buffer, static_cast<size_t>(n))) return false;
  }
  return in.eof();
}

}  // namespace

Status WriteWorkbook(DataSet& data, DiskFile& out, const AnalysisSettings& settings) {
  std::string why;
  DataFacts facts = GatherFacts(data, settings);
  std::error_code ec;
  std::filesystem::path dir = ScratchDirectory();
  std::filesystem::path file = dir / "book.xlsx";
  std::string tmp = dir.string();
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmp.data();
  lxw_workbook* wb = workbook_new_opt(file.string().c_str(), &options);
  bool ok = wb != nullptr;
  std::string title = "Logger File " + facts.Name;
  std::string made = std::string("vantrex-tool ") + SoftwareVersion;
  lxw_doc_properties properties = {};
  properties.title = title.data();
  properties.comments = made.data();
  if (ok) {
    // The identity is a courtesy: a workbook without it is still whole.
    workbook_set_properties(wb, &properties);
    Book b{.Data = data,
           .Facts = facts,
           .Workbook = wb,
           .Bold = workbook_add_format(wb),
           .Time = workbook_add_format(wb)};
    format_set_bold(b.Bold);
    format_set_num_format(b.Time, "yyyy-mm-dd hh:mm:ss");
    b.Date = workbook_add_format(wb);
    format_set_num_format(b.Date, "yyyy-mm-dd");
    b.Duration = workbook_add_format(wb);
    format_set_num_format(b.Duration, "[h]:mm:ss");
    b.Beyond = workbook_add_format(wb);
    format_set_bg_color(b.Beyond, 0xFFC7CE);
    format_set_font_color(b.Beyond, 0x9C0006);
    const char* decimals[4] = {"0", "0.0", "0.00", "0.000"};
    for (int i = 0; i < 4; ++i) {
      b.Decimals[i] = workbook_add_format(wb);
      format_set_num_format(b.Decimals[i], decimals[i]);
    }
    const char* names[3] = {ReadingsSheet, "Summary", AnalysisSheet};
    for (int i = 0; i < 3; ++i) b.Sheets[i] = workbook_add_worksheet(wb, names[i]);
    for (const ChannelFacts& c : facts.Channels) b.Curves.push_back(CurveOf(facts, c));
    if (!b.Curves.empty() && !b.Curves[0].empty()) {
      b.Points = workbook_add_worksheet(wb, PointsSheet);
      worksheet_hide(b.Points);
    }
    for (const Sheet& s : Sheets()) s(b);
    lxw_error status = workbook_close(wb);
    if (status != LXW_NO_ERROR) {
      why = lxw_strerror(status);
      ok = false;
    }
  } else {
    why = "the workbook cannot be started";
  }
  if (ok && !CopyInto(file, out)) {
    why = "cannot be written";
    ok = false;
  }
  std::filesystem::remove_all(dir, ec);
  return ok ? Status::Done() : Status::Failure(std::move(why));
}

}  // namespace vx
