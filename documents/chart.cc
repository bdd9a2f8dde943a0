// Laying out and drawing the chart; see chart.h.
#include "documents/chart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vx {
namespace {

constexpr double MarginLeft = 64, MarginRight = 18, MarginTop = 40, MarginBottom = 40;
constexpr double BandGap = 12;
// Each band's title stands in a strip of its own above the plot area, where
// the curve never goes.
constexpr double TitleSize = 10, TitleStrip = 16, TitleLift = 4;
constexpr const char* Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A DateTime count (local seconds from 1 January 2025) as calendar fields.
struct Civil {
  int Year, Month, Day, Hour, Minute, Second;
};

Civil CivilOf(int64_t count) {
  using namespace std::chrono;
  const int64_t origin = sys_days(year{2025} / January / 1).time_since_epoch().count();
  int64_t days = origin + static_cast<int64_t>(std::floor(count / 86400.0));
  int64_t rest = count - (days - origin) * 86400;
  year_month_day ymd{sys_days(std::chrono::days(days))};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(rest / 3600),
          static_cast<int>(rest / 60 % 60),
          static_cast<int>(rest % 60)};
}

std::string DateLabel(const Civil& c) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d %s %04d", c.Day, Months[c.Month - 1], c.Year);
  return text;
}

std::string ClockLabel(const Civil& c, bool seconds) {
  char text[32];
  if (seconds)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", c.Hour, c.Minute, c.Second);
  else
    std::snprintf(text, sizeof text, "%02d:%02d", c.Hour, c.Minute);
  return text;
}

std::string Number(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(v) < 1e-12 ? 0.0 : v);
  return text;
}

std::vector<Tick> TimeTicks(const DataFacts& f, double left, double right, double span) {
  std::vector<Tick> ticks;
  // About 80 points a label: room for "28 Mar 2026" with a gap either side.
  int64_t step = TimeStepFor(span, std::max(2, static_cast<int>((right - left) / 80)));
  // In the clock the times are stated in (UTC moves them).
  int64_t start = f.StartSeconds + DayClockShift(f.Settings);
  // Ticks fall on whole steps of the wall clock (days from midnight).
  int64_t first = static_cast<int64_t>(std::ceil(start / static_cast<double>(step))) * step;
  int lastDay = -1;
  for (int64_t t = first; t <= start + span; t += step) {
    Civil c = CivilOf(t);
    Tick k;
    k.At = left + (right - left) * static_cast<double>(t - start) / span;
    if (step >= 86400) {
      k.Label = DateLabel(c);
    } else {
      k.Label = ClockLabel(c, step < 60);
      if (c.Day != lastDay) k.Below = DateLabel(c);
      lastDay = c.Day;
    }
    ticks.push_back(k);
  }
  return ticks;
}

// top to bottom: the band's title strip and plot area.
ChartBand BandOf(const DataFacts& f, const ChannelFacts& ch, double top, double bottom, double left,
                 double right, double span) {
  ChartBand b;
  b.Title = "Channel " + std::to_string(ch.Channel + 1);
  if (!ch.Unit.empty()) b.Title += " (" + ch.Unit + ")";
  b.Left = left, b.Right = right, b.Top = top + TitleStrip, b.Bottom = bottom;
  b.TitleBaseline = b.Top - TitleLift;
  const std::vector<double>& values = f.Readings.Values[ch.Channel];
  // The scale fits the valid readings themselves: the summary's maximum may
  // be an out-of-range reading, which has no value to draw.
  double least = std::numeric_limits<double>::infinity(), most = -least;
  for (double v : values)
    if (!std::isnan(v)) least = std::min(least, v), most = std::max(most, v);
  b.HasReadings = ch.HasReadings && least <= most;
  // The scale takes in the limits near the readings, so that their lines
  // are in sight. One far beyond them (more than twice their range away)
  // would squeeze the curve flat: it is marked at the band's edge instead.
  const ChannelLimits& limits = ch.Analysis.Limits;
  double low = b.HasReadings ? least : limits.Low.value_or(limits.High.value_or(0));
  double high = b.HasReadings ? most : limits.High.value_or(limits.Low.value_or(1));
  double reach = 2 * std::max(most - least, 1.0);
  std::vector<double> near, far;
  for (const std::optional<double>& bound : {limits.Low, limits.High})
    if (bound)
      (!b.HasReadings || (*bound >= least - reach && *bound <= most + reach) ? near : far)
          .push_back(*bound);
  for (double bound : near) low = std::min(low, bound), high = std::max(high, bound);
  ValueScale s = ScaleFor(low, high, 6);
  b.Low = s.Low, b.High = s.High;
  auto y = [&](double v) { return b.Bottom - (v - s.Low) / (s.High - s.Low) * (b.Bottom - b.Top); };
  for (double v = std::ceil(s.Low / s.Step - 1e-9) * s.Step; v <= s.High + s.Step * 1e-9;
       v += s.Step)
    b.ValueTicks.push_back({y(v), Number(v, s.Decimals), ""});
  for (double bound : near) b.LimitLines.push_back(y(bound));
  for (double bound : far)
    b.FarLimits.push_back({bound > s.High ? b.Top : b.Bottom,
                           (bound > s.High ? "\u25B2 " : "\u25BC ") + Number(bound, s.Decimals),
                           ""});
  if (!b.HasReadings) return b;

  int columns = std::max(1, static_cast<int>(std::lround(right - left)));
  std::vector<ColumnRange> ranges = ReduceColumns(
      f.Readings.Seconds, values, 0, static_cast<uint32_t>(values.size() - 1), 0.0, span, columns);
  std::vector<Point> run;
  // Readings on request are held until the next one, as the analysis reads
  // them: the curve is drawn as steps, level until the next reading's column.
  const bool steps = f.LogOnRequest;
  double held = 0;
  for (int i = 0; i < columns; ++i) {
    const ColumnRange& r = ranges[static_cast<size_t>(i)];
    if (r.FirstRecord < 0) continue;  // no record here: the line bridges it
    if (!r.Valid) {
      if (!run.empty()) b.Curve.push_back(std::move(run));
      run.clear();
      continue;
    }
    double x = left + i + 0.5;
    if (steps && !run.empty()) run.push_back({x, y(held)});
    run.push_back({x, y(r.High)});
    if (r.Low != r.High) run.push_back({x, y(r.Low)});
    if (!steps) continue;
    double last = values[static_cast<size_t>(r.LastRecord)];
    if (std::isnan(last)) {  // the column ends unknown: nothing is held
      b.Curve.push_back(std::move(run));
      run.clear();
      continue;
    }
    held = last;
    if (run.back().Y != y(held)) run.push_back({x, y(held)});
  }
  if (!run.empty()) b.Curve.push_back(std::move(run));
  return b;
}

}  // namespace

Placed KeptInside(double at, const std::string& label, double size, double width) {
  // Wider than any text of digits and letters in the documents' font, so an
  // edge label never reaches the canvas's edge.
  constexpr double Advance = 0.65, Edge = 2;
  double half = static_cast<double>(label.size()) * size * Advance / 2;
  if (at - half < Edge) return {Edge, Canvas::Align::Left};
  if (at + half > width - Edge) return {width - Edge, Canvas::Align::Right};
  return {at, Canvas::Align::Centre};
}

ValueScale ScaleFor(double low, double high, int ticks) {
  // Limits are bounded (data/limits.h), but no bound may make the scale,
  // and so every coordinate on it, infinite or NaN.
  if (!std::isfinite(high - low)) low = 0, high = 1;
  if (!(high > low)) {
    double pad = std::max(1.0, std::abs(low) * 0.05);
    low -= pad, high += pad;
  }
  double pad = (high - low) * 0.05;
  ValueScale s;
  s.Low = low - pad;
  s.High = high + pad;
  double raw = (s.High - s.Low) / std::max(1, ticks);
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * magnitude >= raw) {
      step = m * magnitude;
      break;
    }
  s.Step = step;
  s.Decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  if (std::abs(step * std::pow(10.0, s.Decimals) - std::round(step * std::pow(10.0, s.Decimals))) >
      1e-9)
    ++s.Decimals;  // 2.5 x 10^n
  return s;
}

int64_t TimeStepFor(double span, int ticks) {
  static const int64_t Steps[] = {1,     2,     5,      10,     15,      30,      60,     120,
                                  300,   600,   900,    1800,   3600,    7200,    10800,  21600,
                                  43200, 86400, 172800, 604800, 1209600, 2592000, 7776000};
  for (int64_t s : Steps)
    if (span / static_cast<double>(s) <= ticks) return s;
  return static_cast<int64_t>(std::ceil(span / ticks / 86400.0)) * 86400;
}

ChartLayout LayOutChart(const DataFacts& f, const std::vector<int>& channels, double width,
                        double height) {
  ChartLayout c;
  c.Width = width, c.Height = height;
  c.Title = f.Name;
  c.Subtitle = f.Start + " to " + f.End + ", " + std::to_string(f.Records) + " records";
  if (f.Settings.Stamping.Mode != TimeStamping::Style::None)
    c.Subtitle = StampAt(f, 0) + " to " +
                 StampAt(f, f.Readings.Seconds.empty() ? 0 : f.Readings.Seconds.back()) + ", " +
                 std::to_string(f.Records) + " records";
  std::vector<int> shown = channels;
  if (shown.empty())
    for (size_t i = 0; i < f.Channels.size(); ++i) shown.push_back(static_cast<int>(i));
  double span = f.Readings.Seconds.empty() ? 0.0 : static_cast<double>(f.Readings.Seconds.back());
  if (span <= 0) span = 1;
  double left = MarginLeft, right = width - MarginRight;
  double top = MarginTop, bottom = height - MarginBottom;
  double n = static_cast<double>(std::max<size_t>(1, shown.size()));
  double each = (bottom - top - BandGap * (n - 1)) / n;
  for (size_t i = 0; i < shown.size(); ++i) {
    double bandTop = top + static_cast<double>(i) * (each + BandGap);
    c.Bands.push_back(BandOf(f, f.Channels[static_cast<size_t>(shown[i])], bandTop, bandTop + each,
                             left, right, span));
  }
  c.TimeTicks = TimeTicks(f, left, right, span);
  return c;
}

void DrawChart(const ChartLayout& c, Canvas& k) {
  using Ink = Canvas::Ink;
  using Align = Canvas::Align;
  k.Text(MarginLeft, 20, c.Title, 13, Align::Left, Ink::Text);
  k.Text(MarginLeft, 36, c.Subtitle, 10, Align::Left, Ink::Faint);
  for (const ChartBand& b : c.Bands) {
    for (const Tick& t : b.ValueTicks) {
      k.Line({b.Left, t.At}, {b.Right, t.At}, Ink::Grid);
      k.Text(b.Left - 5, t.At + 3.5, t.Label, 9, Align::Right, Ink::Text);
    }
    for (const Tick& t : c.TimeTicks) k.Line({t.At, b.Top}, {t.At, b.Bottom}, Ink::Grid);
    k.Rectangle(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top, Ink::Frame);
    k.Text(b.Left, b.TitleBaseline, b.HasReadings ? b.Title : b.Title + ": no valid reading",
           TitleSize, Align::Left, Ink::Text);
    k.Curve(b.Curve);
    for (double at : b.LimitLines) k.Line({b.Left, at}, {b.Right, at}, Ink::Limit);
    for (const Tick& t : b.FarLimits) {
      k.Line({b.Left, t.At}, {b.Right, t.At}, Ink::Limit);
      k.Text(b.Right - 4, t.At + (t.At == b.Top ? 11 : -4), t.Label, 9, Align::Right, Ink::Limit);
    }
  }
  double bottom = c.Bands.empty() ? c.Height - MarginBottom : c.Bands.back().Bottom;
  for (const Tick& t : c.TimeTicks) {
    k.Line({t.At, bottom}, {t.At, bottom + 4}, Ink::Frame);
    Placed label = KeptInside(t.At, t.Label, 9, c.Width);
    k.Text(label.X, bottom + 15, t.Label, 9, label.How, Ink::Text);
    if (t.Below.empty()) continue;
    Placed below = KeptInside(t.At, t.Below, 9, c.Width);
    k.Text(below.X, bottom + 27, t.Below, 9, below.How, Ink::Faint);
  }
}

}  // namespace vx
