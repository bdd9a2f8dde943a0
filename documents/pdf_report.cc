// The report as a PDF through cairo's PDF surface (fonts embedded), made to
// be filed: the identity of the data (file, logger, SHA-256, software) and
// a verdict per channel on page one, a chart per channel, the analysis
// tables, a sign-off block, then the readings table in three column blocks
// a page. Every time on every page is in the one clock the page heading
// names; the outline points at each part. Each part is a section of the
// page flow; a new part is one more function in the list.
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
#include "documents/report_table.h"
#include "output/csv_export.h"
#include "platform/disk.h"
#include "platform/time_zone.h"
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
constexpr double Body = 9, Row = 12;

// A time `seconds` after the start as the report writes it (time and long
// date), in the stated clock.
std::string When(const ReportContext& r, int64_t seconds) {
  return WhenAt(r.Data, seconds + DayClockShift(r.Facts.Settings));
}

std::string UnitOf(const ChannelFacts& c) {
  return c.Unit.empty() ? "" : " " + c.Unit;
}

std::string Software() {
  return std::string("vantrex-tool ") + SoftwareVersion;
}

void IdentitySection(PageFlow& flow, const ReportContext& r) {
  const DataFacts& f = r.Facts;
  const SourceIdentity& s = f.Settings.Source;
  double x = flow.Left();
  std::vector<std::pair<std::string, std::string>> lines = {
      {"Data file", s.File.empty() ? f.Name : s.File},
      {"Logger", f.Name},
      {"SHA-256", s.Sha256.empty() ? "not known" : s.Sha256},
      {"Software", Software()},
      {"Times", ClockName(f.Settings.Stamping)},
  };
  double y = flow.Place(Row * static_cast<double>(lines.size()) + 4);
  flow.Bookmark("Summary", y);
  for (size_t i = 0; i < lines.size(); ++i) {
    double line = y + Body + Row * static_cast<double>(i);
    flow.Text(x, line, lines[i].first, Body, false, true);
    flow.Text(x + 70, line, lines[i].second, Body, i == 2);
  }
}

void SummarySection(PageFlow& flow, const ReportContext& r) {
  const DataFacts& f = r.Facts;
  double x = flow.Left();
  double y = flow.Place(LineHeight * 4 + 4);
  int64_t last = f.Readings.Seconds.empty() ? 0 : f.Readings.Seconds.back();
  flow.Text(x, y + 10, f.Period, 10);
  flow.Text(x, y + 10 + LineHeight, "Logged readings start    " + When(r, 0), 10);
  flow.Text(x, y + 10 + LineHeight * 2, "Logged readings finish   " + When(r, last), 10);
  flow.Text(x, y + 10 + LineHeight * 3, std::to_string(f.Records) + " readings stored", 10);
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

// The lines of a channel's verdict beside its figures: averages, limits.
std::vector<std::string> VerdictFigures(const ReportContext& r, const ChannelFacts& c) {
  const ChannelAnalysis& a = c.Analysis;
  std::string unit = UnitOf(c);
  std::vector<std::string> lines;
  if (a.TimeWeightedAverage)
    lines.push_back(
        (a.Weights == Weighting::Equal ? "Average, readings alike  " : "Time-weighted average  ") +
        FigureText(r.Data, c, a.TimeWeightedAverage, 1) + unit);
  if (a.Mkt) {
    char energy[32];
    std::snprintf(energy, sizeof energy, "%g", r.Facts.Settings.ActivationEnergy);
    lines.push_back("Mean kinetic temperature  " + FigureText(r.Data, c, a.Mkt, 1) + unit + " (" +
                    energy + " kJ/mol)");
  }
  lines.push_back("Limits  " + BoundsText(c, unit));
  return lines;
}

// The readings without a value, counted by kind.
std::string CountsLine(const ReportContext& r, const ChannelFacts& c) {
  const ChannelAnalysis& a = c.Analysis;
  return "Readings: " + std::to_string(r.Facts.Records) + " taken, " +
         std::to_string(a.ReadingsMissing) + " missing, " + std::to_string(a.ReadingsOverRange) +
         " over range, " + std::to_string(a.ReadingsUnderRange) + " under range";
}

// The alarm's lines: the excursions counted and the rule, and the moment
// the alarm was raised with the excursion that raised it.
std::vector<std::string> AlarmLines(const ReportContext& r, const ChannelFacts& c) {
  const ChannelAnalysis& a = c.Analysis;
  const DataFacts& f = r.Facts;
  std::string count = std::to_string(a.Excursions.size()) +
                      (a.Excursions.size() == 1 ? " excursion" : " excursions");
  std::vector<std::string> lines = {count + "; the alarm is raised by " +
                                    RulesText(f.Settings.Rules)};
  if (a.AlarmTime && a.AlarmExcursion && *a.AlarmExcursion < a.Excursions.size()) {
    const Excursion& e = a.Excursions[*a.AlarmExcursion];
    lines.push_back("Alarm raised at " + StampAt(f, *a.AlarmTime) + " in excursion " +
                    std::to_string(*a.AlarmExcursion + 1) + ":");
    lines.push_back(std::string("    ") + (e.Above ? "above" : "below") + " from " +
                    StampAt(f, e.Start) + " to " + StampAt(f, e.End) + ", " +
                    DurationText(e.Seconds()) + ", peak " + PeakText(r.Data, c, e) + UnitOf(c));
  }
  return lines;
}

// The highest or lowest reading, "> 150.0" for one beyond the range.
std::string ExtremeText(const ReportContext& r, const ChannelFacts& c, const Extreme& e,
                        bool highest) {
  if (!e.Value) return "none";
  std::string text = FigureText(r.Data, c, e.Value) + UnitOf(c);
  return e.BeyondRange ? (highest ? "> " : "< ") + text : text;
}

// Per channel before the charts: the program's figures, the averages, the
// limits, the times on each side as a small table, the excursions and the
// alarm. The block is never split over pages.
void VerdictOf(PageFlow& flow, const ReportContext& r, const ChannelFacts& c) {
  const ChannelAnalysis& a = c.Analysis;
  std::string unit = UnitOf(c);
  std::vector<std::string> right = VerdictFigures(r, c);
  std::vector<std::string> alarm = a.Limits.Set() ? AlarmLines(r, c) : std::vector<std::string>{};
  alarm.insert(alarm.begin(), CountsLine(r, c));
  double rows = 1 + std::max<double>(3, static_cast<double>(right.size())) +
                (a.Limits.Set() ? 2.3 : 0) + static_cast<double>(alarm.size());
  double x = flow.Left(), y = flow.Place(Row * rows + 8);
  flow.Text(x, y + 10, "CHANNEL " + std::to_string(c.Channel + 1) + unit, 10, false, true);
  if (a.Limits.Set()) {
    if (a.Alarm) flow.Colour(0.75, 0.05, 0.05);
    flow.Text(flow.Right(), y + 10, a.Alarm ? "Alarm: YES" : "Alarm: NO", 10, false, true,
              Canvas::Align::Right);
    flow.Colour(0, 0, 0);
  }
  // The program's own average keeps its name beside the analysis's.
  const char* labels[3] = {"Maximum", "Minimum", "Average"};
  const std::string values[3] = {ExtremeText(r, c, a.Maximum, true),
                                 ExtremeText(r, c, a.Minimum, false),
                                 c.HasReadings ? c.AverageText + unit : "none"};
  // The short stamp of the alarm lines: a long weekday and month would run
  // into the figures beside.
  const std::string whens[3] = {a.Maximum.Value ? StampAt(r.Facts, a.Maximum.Time) : "",
                                a.Minimum.Value ? StampAt(r.Facts, a.Minimum.Time) : "", ""};
  for (int i = 0; i < 3; ++i) {
    double line = y + 10 + Row * (i + 1);
    flow.Text(x + 12, line, labels[i], Body);
    flow.Text(x + 116, line, values[i], Body, false, false, Canvas::Align::Right);
    flow.Text(x + 124, line, whens[i], Body);
  }
  for (size_t i = 0; i < right.size(); ++i)
    flow.Text(x + 278, y + 10 + Row * static_cast<double>(i + 1), right[i], Body);
  double at = y + 10 + Row * (1 + std::max<double>(3, static_cast<double>(right.size())));
  if (a.Limits.Set()) {
    // Durations reach days: four columns of their own rather than one line.
    const char* heads[4] = {"Time below", "within", "above", "unknown"};
    const int64_t times[4] = {a.SecondsBelow, a.SecondsWithin, a.SecondsAbove, a.SecondsUnknown};
    for (int i = 0; i < 4; ++i) {
      flow.Text(x + 12 + 124 * i, at + 3, heads[i], Body - 1, false, true);
      flow.Text(x + 12 + 124 * i, at + 3 + Row, DurationText(times[i]), Body);
    }
    at += Row * 2.3;
  }
  for (const std::string& line : alarm) {
    flow.Text(x + 12, at + 3, line, Body);
    at += Row;
  }
}

void VerdictSection(PageFlow& flow, const ReportContext& r) {
  for (const ChannelFacts& c : r.Facts.Channels) VerdictOf(flow, r, c);
}

void ChartsSection(PageFlow& flow, const ReportContext& r) {
  constexpr double Height = 230;
  for (size_t i = 0; i < r.Facts.Channels.size(); ++i) {
    double y = flow.Place(Height + 10);
    if (i == 0) flow.Bookmark("Charts", y);
    if (!flow.Drawing()) continue;
    ChartLayout chart =
        LayOutChart(r.Facts, {static_cast<int>(i)}, flow.Right() - flow.Left(), Height);
    CairoCanvas canvas(flow.Context(), flow.Left(), y);
    DrawChart(chart, canvas);
  }
}

constexpr double TableSize = 7.5;

// A table of rows of cells at the given x positions (right-aligned where
// the position is negative), heading first, over as many pages as needed.
void TableRows(PageFlow& flow, const std::vector<double>& columns,
               const std::vector<std::vector<std::string>>& rows, double size = TableSize) {
  constexpr double RowHeight = 10;
  for (size_t r = 0; r < rows.size(); ++r) {
    double y = flow.Place(RowHeight);
    for (size_t i = 0; i < columns.size() && i < rows[r].size(); ++i) {
      bool right = columns[i] < 0;
      flow.Text(flow.Left() + std::abs(columns[i]), y + size, rows[r][i], size, true, r == 0,
                right ? Canvas::Align::Right : Canvas::Align::Left);
    }
  }
}

// Per channel: the limits and the rule, the excursion table and the daily
// table (the verdict on page one has the figures).
void AnalysisSection(PageFlow& flow, const ReportContext& r) {
  const DataFacts& f = r.Facts;
  double x = flow.Left();
  for (const ChannelFacts& c : f.Channels) {
    const ChannelAnalysis& a = c.Analysis;
    std::string unit = UnitOf(c);
    // The heading never stands alone at the foot of a page.
    if (flow.Room() < LineHeight * 5) flow.NewPage();
    double y = flow.Place(LineHeight * 2);
    std::string title = "ANALYSIS OF CHANNEL " + std::to_string(c.Channel + 1) + unit;
    flow.Bookmark("Analysis of channel " + std::to_string(c.Channel + 1), y);
    flow.Text(x, y + LineHeight + 4, title, 10, false, true);
    std::vector<std::string> lines = {"Limits: " + BoundsText(c, unit)};
    if (a.Limits.Set())
      lines.push_back(std::to_string(a.Excursions.size()) +
                      " excursions; alarm: " + (a.Alarm ? "YES" : "NO") + " (raised by " +
                      RulesText(f.Settings.Rules) + ")");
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
      const TableFit fit = FitTable(rows, {false, true, true, true, true, true, true}, TableSize,
                                    flow.Right() - flow.Left());
      TableRows(flow, fit.Anchors, rows, fit.Size);
    }
    flow.Place(LineHeight / 2);
  }
}

// Lines to sign on and a box for comments, kept together on one page.
void SignOffSection(PageFlow& flow, const ReportContext&) {
  constexpr double Comments = 90;
  double x = flow.Left(), w = flow.Right() - flow.Left();
  double y = flow.Place(LineHeight * 2 + 34 * 2 + LineHeight + Comments + 10);
  flow.Bookmark("Sign-off", y);
  flow.Text(x, y + LineHeight + 4, "SIGN-OFF", 10, false, true);
  double line = y + LineHeight * 2 + 24;
  for (const char* role : {"Reviewed by", "Approved by"}) {
    flow.Text(x, line, role, Body);
    flow.Line(x + 62, line + 2, x + 230, line + 2);
    flow.Text(x + 240, line, "Date", Body);
    flow.Line(x + 266, line + 2, x + 350, line + 2);
    flow.Text(x + 360, line, "Signature", Body);
    flow.Line(x + 406, line + 2, x + w, line + 2);
    line += 34;
  }
  flow.Text(x, line, "Comments", Body);
  flow.Box(x, line + 5, w, Comments);
}

// Where the readings of an archive source came from, so that a reader can
// check each download against the archive.
void DownloadsSection(PageFlow& flow, const ReportContext& r) {
  const auto& downloads = r.Options.Downloads;
  if (downloads.empty()) return;
  double x = flow.Left();
  double y = flow.Place(LineHeight * 4);
  flow.Text(x, y + 10, "DOWNLOADS FROM THE ARCHIVE", 10, false, true);
  flow.Text(x, y + 10 + LineHeight, "Each download's bytes as received, with their SHA-256", 9);
  for (const auto& [what, hash] : downloads) {
    y = flow.Place(LineHeight * 2.2);
    flow.Text(x + 16, y + 10, what, 8, true);
    flow.Text(x + 16, y + 10 + LineHeight * 0.9, "sha256 " + hash, 8, true);
  }
}

std::vector<Section> SectionsFor(const ReportOptions& options) {
  std::vector<Section> sections = {IdentitySection, SummarySection,  VerdictSection,
                                   ChartsSection,   AnalysisSection, DownloadsSection};
  if (options.SignOff) sections.push_back(SignOffSection);
  if (options.Table != ReportTable::None)
    sections.push_back([](PageFlow& flow, const ReportContext& r) {
      ReadingsTable(flow, r.Data, r.Facts, r.Options.Table == ReportTable::Excursions);
    });
  return sections;
}

int RunSections(cairo_t* cr, double w, double h, const ReportContext& r, const PageHeading& head,
                int total) {
  PageFlow flow(cr, w, h, head, total);
  for (const Section& s : SectionsFor(r.Options)) s(flow, r);
  return flow.Finish();
}

cairo_status_t ToDisk(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<DiskFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                              : CAIRO_STATUS_WRITE_ERROR;
}

// The heading's date (from the data set's clock, so SOURCE_DATE_EPOCH fixes
// it) with the zone's offset then, in the heading and as ISO 8601.
struct Dated {
  std::string Heading, Iso;
};

Dated Now(DataSet& data, const DataFacts& f) {
  DateTime now(data.Time(), data.Dates());
  std::optional<int32_t> offset = UtcOffsetAt("", now.Year() + 1900, now.Month() + 1, now.Day(),
                                              now.Hour(), now.Minute(), now.Second());
  TimeStamping zone{TimeStamping::Style::Offset, offset.value_or(0), ""};
  std::string iso = IsoDateTime(now, 'T') + IsoTime(0, zone).substr(19);
  if (f.Settings.Stamping.Mode != TimeStamping::Style::Utc)
    return {f.Heading + " " + OffsetName(zone), iso};
  // Pages in UTC date their heading in UTC too.
  DateTime utc = now.PlusSeconds(-zone.OffsetSeconds);
  return {std::string(utc.MonthDayYear()) + " " + utc.TimeText(false) + " UTC", iso};
}

}  // namespace

namespace {

// Whether the analysis raised the alarm on any channel, as one line.
std::string Verdict(const DataFacts& f) {
  std::string alarms;
  bool limits = false;
  for (const ChannelFacts& c : f.Channels) {
    limits = limits || c.Analysis.Limits.Set();
    if (!c.Analysis.Alarm) continue;
    if (!alarms.empty()) alarms += ", ";
    alarms += std::to_string(c.Channel + 1);
  }
  if (!limits) return "Verdict: no limits set";
  return alarms.empty() ? "Verdict: within limits, no alarm"
                        : "Verdict: ALARM on channel " + alarms;
}

void SourceHeading(PageFlow& flow, const std::string& name, const DataFacts& f) {
  if (flow.Room() < LineHeight * 8) flow.NewPage();
  double y = flow.Place(LineHeight * 2.4);
  flow.Text(flow.Left(), y + 12, name, 12, false, true);
  flow.Text(flow.Left(), y + 12 + LineHeight, Verdict(f), 10, false, true);
}

struct SourcesContext {
  std::vector<ReportContext> Contexts;
  const std::vector<ReportSource>& Sources;
  const ReportOptions& Options;
  PageHeading Head;
};

void OverlaySection(PageFlow& flow, const SourcesContext& s) {
  std::vector<ChartSource> chart;
  for (size_t i = 0; i < s.Contexts.size(); ++i)
    chart.push_back({&s.Contexts[i].Facts, s.Sources[i].Name});
  double height = 60 + 200 * static_cast<double>(SourceBands(chart, true));
  height = std::min(height, 700.0);
  double y = flow.Place(height + 10);
  if (!flow.Drawing()) return;
  ChartLayout layout = LayOutSources(chart, true, flow.Right() - flow.Left(), height);
  CairoCanvas canvas(flow.Context(), flow.Left(), y);
  DrawChart(layout, canvas);
}

int RunSourceSections(cairo_t* cr, double w, double h, const SourcesContext& s, int total) {
  PageFlow flow(cr, w, h, s.Head, total);
  for (size_t i = 0; i < s.Contexts.size(); ++i) {
    SourceHeading(flow, s.Sources[i].Name, s.Contexts[i].Facts);
    SummarySection(flow, s.Contexts[i]);
  }
  if (s.Options.Overlay) {
    flow.NewPage();
    OverlaySection(flow, s);
  }
  for (size_t i = 0; i < s.Contexts.size(); ++i) {
    flow.NewPage();
    SourceHeading(flow, s.Sources[i].Name, s.Contexts[i].Facts);
    if (!s.Options.Overlay) ChartsSection(flow, s.Contexts[i]);
    AnalysisSection(flow, s.Contexts[i]);
    DownloadsSection(flow, s.Contexts[i]);
  }
  return flow.Finish();
}

// The document through its two passes: the first counts the pages.
template <typename Run>
Status WritePdf(DiskFile& out, const ReportOptions& options, const Dated& now,
                const std::string& title, Run run) {
  double w = options.Size == Paper::A4 ? 595.276 : 612.0;
  double h = options.Size == Paper::A4 ? 841.890 : 792.0;
  int total = run(nullptr, w, h, 0);
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(ToDisk, &out, w, h);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, Software().c_str());
  // With the offset, so a reader in another zone shows the right moment.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, now.Iso.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, now.Iso.c_str());
  cairo_t* cr = cairo_create(surface);
  run(cr, w, h, total);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return Status::Failure(cairo_status_to_string(status));
  return Status::Done();
}

}  // namespace

Status WriteSourcesReport(const std::vector<ReportSource>& sources, const ReportOptions& options,
                          DiskFile& out) {
  if (sources.empty()) return Status::Failure(std::string());
  std::vector<DataFacts> facts;
  std::vector<ReportOptions> each;
  facts.reserve(sources.size());
  each.reserve(sources.size());
  SourcesContext s{{}, sources, options, {}};
  std::string title = "Logger Files:";
  for (const ReportSource& source : sources) {
    facts.push_back(GatherFacts(*source.Data, source.Settings));
    each.push_back(options);
    each.back().Downloads = source.Downloads;
    s.Contexts.push_back({*source.Data, facts.back(), each.back()});
    title += s.Contexts.size() == 1 ? " " : ", ";
    title += source.Name;
  }
  Dated now = Now(*sources[0].Data, facts[0]);
  s.Head = {title, now.Heading, "Times: " + ClockName(sources[0].Settings.Stamping), Software()};
  return WritePdf(out, options, now, title, [&](cairo_t* cr, double w, double h, int total) {
    return RunSourceSections(cr, w, h, s, total);
  });
}

Status WritePdfReport(DataSet& data, const ReportOptions& options, DiskFile& out,
                      const AnalysisSettings& settings) {
  DataFacts facts = GatherFacts(data, settings);
  ReportContext r{data, facts, options};
  Dated now = Now(data, facts);
  const std::string& file = settings.Source.File.empty() ? facts.Name : settings.Source.File;
  PageHeading head{"Logger File: " + facts.Name, now.Heading,
                   "Times: " + ClockName(settings.Stamping), file + "  \u00b7  " + Software()};
  return WritePdf(out, options, now, "Logger File " + facts.Name,
                  [&](cairo_t* cr, double w, double h, int total) {
                    return RunSections(cr, w, h, r, head, total);
                  });
}

}  // namespace vx
