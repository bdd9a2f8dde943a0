// The readings as an XLSX workbook through libxlsxwriter: every record on
// the "Readings" sheet (record number, a real date-time cell, one number
// cell per logged channel with the program's decimals as its format), the
// summary on "Summary" with a native line chart per channel, the excursion
// analysis on "Analysis" (readings beyond the limits marked on "Readings" by
// conditional formats). Each sheet is
// one function in the list, so a sheet is added beside the others.
#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "data/data_set.h"
#include "data/values.h"
#include "documents/documents.h"
#include "documents/facts.h"
#include "platform/disk.h"
#include "platform/version.h"

namespace vx {
namespace {

constexpr const char* ReadingsSheet = "Readings";
// A DateTime count of 0 (1 January 2025 00:00) as a spreadsheet serial date.
constexpr double SerialOfOrigin = 45658.0;

struct Book {
  DataSet& Data;
  const DataFacts& Facts;
  lxw_workbook* Workbook;
  lxw_format* Bold;
  lxw_format* Time;
  lxw_format* Decimals[4];  // "0", "0.0", "0.00", "0.000"
  lxw_format* Date = nullptr;
  lxw_format* Beyond = nullptr;  // a reading beyond its channel's limits
};

using Sheet = std::function<void(Book&)>;

// In UTC when the times are to be stamped so, else the logger's clock.
double SerialAt(const DataFacts& f, int64_t seconds) {
  int64_t shift =
      f.Settings.Stamping.Mode == TimeStamping::Style::Utc ? f.Settings.Stamping.OffsetSeconds : 0;
  return SerialOfOrigin + static_cast<double>(f.StartSeconds + seconds - shift) / 86400.0;
}

double SerialOfDay(int64_t dayStart) {
  return SerialOfOrigin + static_cast<double>(dayStart) / 86400.0;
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

std::string NumberText(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// Readings below or above the channel's limits stand out; empty cells
// (missing readings) never do.
void MarkBeyondLimits(Book& b, lxw_worksheet* ws) {
  const DataFacts& f = b.Facts;
  if (f.Records == 0) return;
  for (size_t i = 0; i < f.Channels.size(); ++i) {
    const ChannelLimits& l = f.Channels[i].Analysis.Limits;
    if (!l.Set()) continue;
    std::string cell = std::string(1, static_cast<char>('C' + i)) + "2";
    std::string test;
    if (l.Low) test = cell + "<" + NumberText(*l.Low);
    if (l.High) test += (test.empty() ? "" : ",") + cell + ">" + NumberText(*l.High);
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

void ReadingsSheetOf(Book& b) {
  const DataFacts& f = b.Facts;
  lxw_worksheet* ws = workbook_add_worksheet(b.Workbook, ReadingsSheet);
  worksheet_set_column(ws, 0, 0, 8, nullptr);
  worksheet_set_column(ws, 1, 1, 20, nullptr);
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
  MarkBeyondLimits(b, ws);
  // A fixed-decimal channel has one format; a scaled one, whose decimals
  // follow the value, takes the program's decimals per reading.
  for (uint32_t k = 0; k < f.Records; ++k) {
    lxw_row_t row = static_cast<lxw_row_t>(k + 1);
    worksheet_write_number(ws, row, 0, k + 1, nullptr);
    worksheet_write_number(ws, row, 1, SerialAt(f, f.Readings.Seconds[k]), b.Time);
    for (size_t i = 0; i < f.Channels.size(); ++i) {
      const ChannelFacts& c = f.Channels[i];
      double v = f.Readings.Values[c.Channel][k];
      if (std::isnan(v)) continue;  // missing or out of range: an empty cell
      int decimals = IsScaledType(c.Type) ? DecimalsOf(b.Data, v, c.Channel) : c.Decimals;
      worksheet_write_number(ws, row, static_cast<lxw_col_t>(2 + i), v,
                             DecimalsFormat(b, decimals));
    }
  }
}

void SummarySheetOf(Book& b) {
  const DataFacts& f = b.Facts;
  lxw_worksheet* ws = workbook_add_worksheet(b.Workbook, "Summary");
  worksheet_set_column(ws, 0, 0, 18, nullptr);
  worksheet_set_column(ws, 1, 6, 20, nullptr);
  lxw_row_t row = 0;
  auto fact = [&](const char* label, const std::string& text) {
    worksheet_write_string(ws, row, 0, label, b.Bold);
    worksheet_write_string(ws, row++, 1, text.c_str(), nullptr);
  };
  fact("Logger File", f.Name);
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

  // A native line chart per channel over every record of the readings sheet.
  row += 2;
  std::string last = std::to_string(f.Records + 1);
  for (size_t i = 0; i < f.Channels.size(); ++i) {
    const ChannelFacts& c = f.Channels[i];
    lxw_chart* chart = workbook_add_chart(b.Workbook, LXW_CHART_LINE);
    char column = static_cast<char>('C' + i);
    std::string values =
        std::string("=") + ReadingsSheet + "!$" + column + "$2:$" + column + "$" + last;
    std::string times = std::string("=") + ReadingsSheet + "!$B$2:$B$" + last;
    lxw_chart_series* series = chart_add_series(chart, times.c_str(), values.c_str());
    std::string title = ColumnTitle(c);
    chart_series_set_name(series, title.c_str());
    chart_title_set_name(chart, title.c_str());
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    chart_axis_set_name(chart->y_axis, c.Unit.empty() ? "value" : c.Unit.c_str());
    chart_axis_set_num_format(chart->x_axis, "yyyy-mm-dd hh:mm");
    chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
    lxw_chart_options place = {};
    place.x_scale = 2.0;
    place.y_scale = 1.2;
    worksheet_insert_chart_opt(ws, row, 0, chart, &place);
    row += 19;
  }
}

void AnalysisSheetOf(Book& b) {
  const DataFacts& f = b.Facts;
  lxw_worksheet* ws = workbook_add_worksheet(b.Workbook, "Analysis");
  worksheet_set_column(ws, 0, 0, 26, nullptr);
  worksheet_set_column(ws, 1, 6, 20, nullptr);
  lxw_row_t row = 0;
  auto label = [&](const char* text) { worksheet_write_string(ws, row, 0, text, b.Bold); };
  auto figure = [&](lxw_col_t col, const ChannelFacts& c, std::optional<double> v, int extra) {
    if (!v) return;
    worksheet_write_number(ws, row, col, *v,
                           DecimalsFormat(b, DecimalsOf(b.Data, *v, c.Channel) + extra));
  };
  auto seconds = [&](const char* text, int64_t s) {
    label(text);
    worksheet_write_number(ws, row++, 1, static_cast<double>(s), nullptr);
  };
  worksheet_write_string(ws, row++, 0, ("Times: " + TimeTitle(f)).c_str(), nullptr);
  for (const ChannelFacts& c : f.Channels) {
    const ChannelAnalysis& a = c.Analysis;
    ++row;
    worksheet_write_string(ws, row++, 0, ColumnTitle(c).c_str(), b.Bold);
    label("Low limit");
    figure(1, c, a.Limits.Low, 0);
    ++row;
    label("High limit");
    figure(1, c, a.Limits.High, 0);
    ++row;
    seconds("Seconds below", a.SecondsBelow);
    seconds("Seconds within", a.SecondsWithin);
    seconds("Seconds above", a.SecondsAbove);
    seconds("Seconds unknown", a.SecondsUnknown);
    label("Alarm");
    worksheet_write_string(ws, row++, 1, a.Alarm ? "yes" : "no", nullptr);
    label("Time-weighted average");
    figure(1, c, a.TimeWeightedAverage, 1);
    ++row;
    if (c.Temperature) {
      label("Mean kinetic temperature");
      figure(1, c, a.Mkt, 1);
      ++row;
    }
    if (!a.Excursions.empty()) {
      const char* heads[] = {"Excursion", "Start", "End", "Seconds", "Peak", "Peak time"};
      for (lxw_col_t k = 0; k < 6; ++k) worksheet_write_string(ws, row, k, heads[k], b.Bold);
      ++row;
      for (const Excursion& e : a.Excursions) {
        worksheet_write_string(ws, row, 0, e.Above ? "above" : "below", nullptr);
        worksheet_write_number(ws, row, 1, SerialAt(f, e.Start), b.Time);
        worksheet_write_number(ws, row, 2, SerialAt(f, e.End), b.Time);
        worksheet_write_number(ws, row, 3, static_cast<double>(e.Seconds()), nullptr);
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
      const char* heads[] = {"Day",     "Minimum",       "Maximum",
                             "Average", "Seconds below", "Seconds above"};
      for (lxw_col_t k = 0; k < 6; ++k) worksheet_write_string(ws, row, k, heads[k], b.Bold);
      ++row;
      for (const DayFigures& d : c.Days) {
        worksheet_write_number(ws, row, 0, SerialOfDay(d.DayStart), b.Date);
        figure(1, c, d.Minimum, 0);
        figure(2, c, d.Maximum, 0);
        figure(3, c, d.Average, 1);
        worksheet_write_number(ws, row, 4, static_cast<double>(d.SecondsBelow), nullptr);
        worksheet_write_number(ws, row++, 5, static_cast<double>(d.SecondsAbove), nullptr);
      }
    }
  }
}

std::vector<Sheet> Sheets() {
  return {ReadingsSheetOf, SummarySheetOf, AnalysisSheetOf};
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

bool WriteWorkbook(DataSet& data, DiskFile& out, std::string* error,
                   const AnalysisSettings& settings) {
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
    Book b{data, facts, wb, workbook_add_format(wb), workbook_add_format(wb), {}};
    format_set_bold(b.Bold);
    format_set_num_format(b.Time, "yyyy-mm-dd hh:mm:ss");
    b.Date = workbook_add_format(wb);
    format_set_num_format(b.Date, "yyyy-mm-dd");
    b.Beyond = workbook_add_format(wb);
    format_set_bg_color(b.Beyond, 0xFFC7CE);
    format_set_font_color(b.Beyond, 0x9C0006);
    const char* decimals[4] = {"0", "0.0", "0.00", "0.000"};
    for (int i = 0; i < 4; ++i) {
      b.Decimals[i] = workbook_add_format(wb);
      format_set_num_format(b.Decimals[i], decimals[i]);
    }
    for (const Sheet& s : Sheets()) s(b);
    lxw_error status = workbook_close(wb);
    if (status != LXW_NO_ERROR) {
      *error = lxw_strerror(status);
      ok = false;
    }
  } else {
    *error = "the workbook cannot be started";
  }
  if (ok && !CopyInto(file, out)) {
    *error = "cannot be written";
    ok = false;
  }
  std::filesystem::remove_all(dir, ec);
  return ok;
}

}  // namespace vx
