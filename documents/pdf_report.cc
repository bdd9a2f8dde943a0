// The report as a PDF through cairo's PDF surface (fonts embedded): the
// summary, a chart per channel, then the readings table as the printed
// report has it. Each part is a section of the page flow; a new part is one
// more function in the list.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "data/data_set.h"
#include "data/date_time.h"
#include "data/values.h"
#include "documents/cairo_canvas.h"
#include "documents/chart.h"
#include "documents/documents.h"
#include "documents/facts.h"
#include "documents/page_flow.h"
#include "output/csv_export.h"
#include "platform/disk.h"
#include "platform/version.h"

namespace vx {
namespace {

struct ReportContext {
  DataSet& Data;
  const DataFacts& Facts;
  const ReportOptions& Options;
};

using Section = std::function<void(PageFlow&, const ReportContext&)>;

constexpr double LineHeight = 14;

void SummarySection(PageFlow& flow, const ReportContext& r) {
  const DataFacts& f = r.Facts;
  double x = flow.Left();
  double y = flow.Place(LineHeight * 5);
  flow.Text(x, y + 10, f.Period, 10);
  flow.Text(x, y + 10 + LineHeight, "Logged readings start    " + f.StartWhen, 10);
  flow.Text(x, y + 10 + LineHeight * 2, "Logged readings finish   " + f.EndWhen, 10);
  flow.Text(x, y + 10 + LineHeight * 3, std::to_string(f.Records) + " readings stored", 10);
  for (const ChannelFacts& c : f.Channels) {
    y = flow.Place(LineHeight * 4.6);
    std::string unit = c.Unit.empty() ? "" : " " + c.Unit;
    flow.Text(x, y + 10, "CHANNEL " + std::to_string(c.Channel + 1) + unit, 10, false, true);
    // Every reading as the value it is (below -999 too), one beyond the
    // sensor's range as the range's end after "> " or "< ".
    const ChannelAnalysis& a = c.Analysis;
    // Without one, the program's own text ("****").
    auto extreme = [&](const Extreme& e, const char* sign, const std::string& text) {
      return e.Value ? (e.BeyondRange ? sign : "") + FigureText(r.Data, c, e.Value) + unit : text;
    };
    auto when = [&](const Extreme& e) { return e.Value ? WhenAt(r.Data, e.Time) : ""; };
    const char* labels[3] = {"Maximum", "Minimum", "Average"};
    const std::string values[3] = {
        extreme(a.Maximum, "> ", c.MaximumText), extreme(a.Minimum, "< ", c.MinimumText),
        c.HasReadings ? FigureText(r.Data, c, c.Average) + unit : c.AverageText};
    const std::string whens[3] = {when(a.Maximum), when(a.Minimum), ""};
    for (int i = 0; i < 3; ++i) {
      double line = y + 10 + LineHeight * (i + 1);
      flow.Text(x + 16, line, labels[i], 10);
      flow.Text(x + 150, line, values[i], 10, false, false, Canvas::Align::Right);
      flow.Text(x + 170, line, whens[i], 10);
    }
  }
}

void ChartsSection(PageFlow& flow, const ReportContext& r) {
  constexpr double Height = 230;
  for (size_t i = 0; i < r.Facts.Channels.size(); ++i) {
    double y = flow.Place(Height + 10);
    if (!flow.Drawing()) continue;
    ChartLayout chart =
        LayOutChart(r.Facts, {static_cast<int>(i)}, flow.Right() - flow.Left(), Height);
    CairoCanvas canvas(flow.Context(), flow.Left(), y);
    DrawChart(chart, canvas);
  }
}

std::string BoundsText(const ChannelFacts& c, const std::string& unit) {
  const ChannelLimits& l = c.Analysis.Limits;
  if (!l.Set()) return "none";
  std::string out;
  if (l.Low) out = "low " + LimitText(*l.Low) + unit;
  if (l.High) out += (out.empty() ? "high " : ", high ") + LimitText(*l.High) + unit;
  return out;
}

std::string RulesText(const AlarmRules& rules) {
  std::string out;
  if (rules.DelaySeconds) out = "an excursion of " + DurationText(*rules.DelaySeconds) + " or more";
  if (rules.CumulativeSeconds)
    out += (out.empty() ? "" : ", or ") + DurationText(*rules.CumulativeSeconds) +
           " or more beyond a bound in all";
  return out.empty() ? "any excursion" : out;
}

constexpr double TableSize = 7.5;

// A table of rows of cells at the given x positions (right-aligned where
// the position is negative), heading first, over as many pages as needed.
void TableRows(PageFlow& flow, const std::vector<double>& columns,
               const std::vector<std::vector<std::string>>& rows, double size = TableSize) {
  constexpr double Row = 10;
  for (size_t r = 0; r < rows.size(); ++r) {
    double y = flow.Place(Row);
    for (size_t i = 0; i < columns.size() && i < rows[r].size(); ++i) {
      bool right = columns[i] < 0;
      flow.Text(flow.Left() + std::abs(columns[i]), y + size, rows[r][i], size, true, r == 0,
                right ? Canvas::Align::Right : Canvas::Align::Left);
    }
  }
}

// Per channel: the limits, the times on each side, the alarm, the averages,
// the excursion table and the daily table.
void AnalysisSection(PageFlow& flow, const ReportContext& r) {
  const DataFacts& f = r.Facts;
  double x = flow.Left();
  for (const ChannelFacts& c : f.Channels) {
    const ChannelAnalysis& a = c.Analysis;
    std::string unit = c.Unit.empty() ? "" : " " + c.Unit;
    // The heading never stands alone at the foot of a page.
    if (flow.Room() < LineHeight * 5) flow.NewPage();
    double y = flow.Place(LineHeight * 2);
    flow.Text(x, y + LineHeight + 4, "ANALYSIS OF CHANNEL " + std::to_string(c.Channel + 1) + unit,
              10, false, true);
    std::vector<std::string> lines = {"Limits: " + BoundsText(c, unit)};
    lines.push_back("Readings: " + std::to_string(a.ReadingsMissing) + " missing, " +
                    std::to_string(a.ReadingsOverRange) + " over the sensor's range, " +
                    std::to_string(a.ReadingsUnderRange) + " under it");
    if (a.Limits.Set()) {
      // Two lines: days-long durations would run past the margin on one.
      lines.push_back("Time below " + DurationText(a.SecondsBelow) + ", within " +
                      DurationText(a.SecondsWithin) + ",");
      lines.push_back("above " + DurationText(a.SecondsAbove) + ", unknown " +
                      DurationText(a.SecondsUnknown));
      lines.push_back(std::to_string(a.Excursions.size()) +
                      " excursions; alarm: " + (a.Alarm ? "YES" : "no") + " (raised by " +
                      RulesText(f.Settings.Rules) + ")");
      if (a.AlarmTime && a.AlarmExcursion)
        lines.push_back("Alarm raised at " + StampAt(f, *a.AlarmTime) + ", in excursion " +
                        std::to_string(*a.AlarmExcursion + 1) + " of the table below");
    }
    if (a.TimeWeightedAverage)
      lines.push_back(
          "Time-weighted average: " + FigureText(r.Data, c, a.TimeWeightedAverage, 1) + unit +
          (a.Weights == Weighting::Equal ? " (durations sum to 0: readings weighed equally)" : ""));
    if (a.Mkt) {
      char energy[32];
      std::snprintf(energy, sizeof energy, "%g", f.Settings.ActivationEnergy);
      lines.push_back("Mean kinetic temperature: " + FigureText(r.Data, c, a.Mkt, 1) + unit +
                      " (activation energy " + energy + " kJ/mol)");
    }
    for (const std::string& line : lines) {
      y = flow.Place(LineHeight);
      flow.Text(x + 16, y + 10, line, 10);
    }
    if (!a.Excursions.empty()) {
      flow.Place(LineHeight / 2);
      std::vector<std::vector<std::string>> rows = {
          {"Side", "Start", "End", "Duration", "Peak", "Peak time"}};
      for (const Excursion& e : a.Excursions)
        rows.push_back({e.Above ? "above" : "below", StampAt(f, e.Start), StampAt(f, e.End),
                        DurationText(e.Seconds()), PeakText(r.Data, c, e) + unit,
                        StampAt(f, e.PeakTime)});
      const TableFit fit = FitTable(rows, {false, false, false, true, true, false}, TableSize,
                                    flow.Right() - flow.Left());
      TableRows(flow, fit.Anchors, rows, fit.Size);
    }
    if (!c.Days.empty()) {
      flow.Place(LineHeight / 2);
      std::vector<std::vector<std::string>> rows = {
          {"Date", "Minimum", "Maximum", "Average", "Mean", "Below", "Above"}};
      for (const DayFigures& d : c.Days)
        rows.push_back({IsoDate(d.DayStart),
                        (d.MinimumBeyondRange ? "< " : "") + FigureText(r.Data, c, d.Minimum),
                        (d.MaximumBeyondRange ? "> " : "") + FigureText(r.Data, c, d.Maximum),
                        FigureText(r.Data, c, d.Average, 1), FigureText(r.Data, c, d.Mean, 1),
                        DurationText(d.SecondsBelow), DurationText(d.SecondsAbove)});
      TableRows(flow, {0, -110, -175, -240, -305, -405, -505}, rows);
    }
    flow.Place(LineHeight / 2);
  }
}

// The table's lines as the printed report has them.
std::string TableHeading(const DataSet& data) {
  std::string out = "DATE      TIME        READING";
  for (int c = 0; c < 4; ++c)
    if (data.ChannelType[c] != 0) out += "   CHAN." + std::to_string(c + 1);
  return out;
}

// The record's date (when it changed) and time from its 64-bit count, in
// the printed report's "04 Jun 91 21:30:00", so a file past 2068 goes on.
std::string RecordLine(DataSet& data, const Series& readings, uint32_t k, int64_t count,
                       int64_t* shownDay) {
  std::string line;
  const CivilTime t = CivilFromCount(count);
  const int64_t day = DayStartOf(count);
  char text[48];
  if (day == *shownDay) {
    line = "         ";
  } else {
    std::snprintf(text, sizeof text, "%02d %s %02d", t.Day, MonthAbbreviations[t.Month - 1],
                  t.Year % 100);
    line = text;
    *shownDay = day;
  }
  std::snprintf(text, sizeof text, " %02d:%02d:%02d", t.Hour, t.Minute, t.Second);
  line += text;
  std::string number = std::to_string(k + 1);
  line += "  " + std::string(7 - std::min<size_t>(7, number.size()), ' ') + number + "   ";
  for (int c = 0; c < 4; ++c) {
    if (data.ChannelType[c] == 0) continue;
    double v = readings.Values[c][k];
    if (std::isnan(v)) v = NoValue;
    line += "   ";
    line += FormatValue(data, v, c);
    line += ' ';
  }
  return line;
}

void TableSection(PageFlow& flow, const ReportContext& r) {
  constexpr double Row = 10.5, Size = 8.5;
  DataSet& data = r.Data;
  const std::string heading = TableHeading(data);
  double x = flow.Left();
  flow.NewPage();  // the table is long: it starts a page of its own
  // 1 January 1980 counts as already shown, as on the printed report.
  int64_t shownDay = EarliestSeconds;
  bool headed = false;
  for (uint32_t k = 0; k < r.Facts.Records; ++k) {
    if (!headed || flow.Room() < Row) {
      double y = flow.Place(Row * 2);
      flow.Text(x, y + Size, heading, Size, true, true);
      headed = true;
    }
    double y = flow.Place(Row);
    if (!flow.Drawing()) continue;
    const int64_t count = r.Facts.StartSeconds + r.Facts.Readings.Seconds[k];
    flow.Text(x, y + Size, RecordLine(data, r.Facts.Readings, k, count, &shownDay), Size, true);
  }
  double y = flow.Place(Row * 2);
  flow.Text(x, y + Row + Size,
            "End of data         " + std::string(7 - std::to_string(r.Facts.Records).size(), ' ') +
                std::to_string(r.Facts.Records),
            Size, true);
}

std::vector<Section> SectionsFor(const ReportOptions& options) {
  std::vector<Section> sections = {SummarySection, ChartsSection, AnalysisSection};
  if (options.Table) sections.push_back(TableSection);
  return sections;
}

int RunSections(cairo_t* cr, double w, double h, const ReportContext& r, int total) {
  PageFlow flow(cr, w, h, "Logger File: " + r.Facts.Name, r.Facts.Heading, total);
  for (const Section& s : SectionsFor(r.Options)) s(flow, r);
  return flow.Finish();
}

cairo_status_t ToDisk(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<DiskFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                              : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool WritePdfReport(DataSet& data, const ReportOptions& options, DiskFile& out, std::string* error,
                    const AnalysisSettings& settings) {
  DataFacts facts = GatherFacts(data, settings);
  ReportContext r{data, facts, options};
  double w = options.Size == Paper::A4 ? 595.276 : 612.0;
  double h = options.Size == Paper::A4 ? 841.890 : 792.0;
  int total = RunSections(nullptr, w, h, r, 0);

  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(ToDisk, &out, w, h);
  DateTime now(data.Time(), data.Dates());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                 ("Logger File " + facts.Name).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                 (std::string("vantrex-tool ") + SoftwareVersion).c_str());
  // The document's dates are the heading's, so SOURCE_DATE_EPOCH fixes them.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                 IsoDateTime(now, 'T').c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE,
                                 IsoDateTime(now, 'T').c_str());
  cairo_t* cr = cairo_create(surface);
  RunSections(cr, w, h, r, total);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) *error = cairo_status_to_string(status);
  return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace vx
