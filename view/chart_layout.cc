// The chart's state and its layout; see chart_layout.h.
#include "view/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numeric>

#include "data/column_ranges.h"

namespace vx {
namespace {

// Keeps the cursor among the records shown and the records in the series.
void Follow(ChartView& view) {
  view.Shown = std::clamp<uint32_t>(view.Shown, 1, view.Records);
  view.First = std::min(view.First, view.Records - view.Shown);
  if (view.Cursor < view.First) view.First = view.Cursor;
  if (view.Cursor > view.Last()) view.First = view.Cursor - view.Shown + 1;
}

// The first of 1, 2 and 5 times a power of ten that is at least `at_least`.
double RoundStep(double at_least) {
  if (!(at_least > 0.0)) return 1.0;
  double power = std::pow(10.0, std::floor(std::log10(at_least)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= at_least * (1.0 - 1e-9)) return m * power;
  return 10.0 * power;
}

std::vector<int> ChannelsShown(const Series& series, int channel) {
  std::vector<int> out;
  for (int c = 0; c < 4; ++c)
    if (!series.Values[c].empty() && (channel == AllChannels || channel == c)) out.push_back(c);
  return out;
}

// A limit joins the axis while the axis stays within this many times the
// readings' own span, so that the curve keeps a third of its band.
constexpr double NearLimitSpans = 3.0;
constexpr size_t MostTicks = 64;

int DecimalsOf(double resolution) {
  return std::clamp(static_cast<int>(std::lround(-std::log10(resolution))), 0, 6);
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// One count of decimals for all the band's ticks: the resolution's, or fewer
// where a label would not fit left of the axis.
void LabelTicks(std::vector<ValueTick>& ticks, double resolution) {
  for (int decimals = DecimalsOf(resolution); decimals >= 0; --decimals) {
    bool fits = true;
    for (ValueTick& t : ticks) {
      t.Text = Fixed(t.Value, decimals);
      fits = fits && t.Text.size() <= size_t{AxisLabelColumns};
    }
    if (fits) return;
  }
  for (ValueTick& t : ticks) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2g", t.Value);
    t.Text = text;
  }
}

// The reading a column's extent is joined to: the previous column's last,
// when that column holds the record just before this column's first and
// both readings are valid; a missing reading or an empty column between
// leaves the curve broken there.
std::optional<double> JoinedReading(const std::vector<ColumnRange>& columns, size_t x,
                                    const std::vector<double>& values) {
  if (x == 0 || !columns[x].Valid || !columns[x - 1].Valid) return std::nullopt;
  const int32_t before = columns[x - 1].LastRecord, first = columns[x].FirstRecord;
  if (before < 0 || first != before + 1) return std::nullopt;
  if (std::isnan(values[before]) || std::isnan(values[first])) return std::nullopt;
  return values[before];
}

// The axis fitted to the readings shown (and to the limits near them), their
// dots and round ticks.
void FitBand(ChartBand& band, const std::vector<ColumnRange>& columns,
             const std::vector<double>& values, const PlotGeometry& plot, double resolution,
             const ChannelLimits& limits) {
  double low = 0.0, high = 0.0;
  for (const ColumnRange& c : columns) {
    if (!c.Valid) continue;
    if (!band.Valid) {
      low = c.Low, high = c.High;
      band.Valid = true;
    }
    low = std::min(low, c.Low);
    high = std::max(high, c.High);
  }
  band.Dots.assign(columns.size(), DotRange{});
  if (!band.Valid) return;
  resolution = resolution > 0.0 ? resolution : 1.0;
  if (high - low < resolution) {
    double middle = (high + low) / 2;
    low = middle - resolution;
    high = middle + resolution;
  }
  // Limits near the readings join the axis; the others are edge arrows, on
  // a text row of their own that the readings leave free.
  const double span = high - low;
  bool edgeAbove = false, edgeBelow = false;
  for (int b = 0; b < 2; ++b) {
    const std::optional<double>& bound = b ? limits.High : limits.Low;
    if (!bound) continue;
    const double l = std::min(low, *bound), h = std::max(high, *bound);
    if (std::isfinite(*bound) && h - l <= NearLimitSpans * span) {
      low = l, high = h;
      continue;
    }
    const bool above = *bound > high;
    band.Edges.push_back(EdgeLimit{b == 1, above, *bound});
    (above ? edgeAbove : edgeBelow) = true;
  }
  // One dot row of margin at either end, or a text row and one dot row at
  // an end with an arrow.
  const int dots = band.DotRows;
  const int padTop = edgeAbove ? plot.DotsDown + 1 : 1,
            padBottom = edgeBelow ? plot.DotsDown + 1 : 1;
  const int inner = dots - 1 - padTop - padBottom;
  const double unit = inner > 0 ? (high - low) / inner : 0.0;
  band.AxisTop = high + padTop * unit;
  band.AxisBottom = low - padBottom * unit;
  for (size_t x = 0; x < columns.size(); ++x) {
    const ColumnRange& c = columns[x];
    if (!c.Valid) continue;
    double top = c.High, bottom = c.Low;
    if (std::optional<double> joined = JoinedReading(columns, x, values))
      top = std::max(top, *joined), bottom = std::min(bottom, *joined);
    band.Dots[x] =
        DotRange{true, band.DotRow(top), band.DotRow(bottom), limits.High && c.High > *limits.High,
                 limits.Low && c.Low < *limits.Low};
  }
  for (int b = 0; b < 2; ++b) {
    const std::optional<double>& bound = b ? limits.High : limits.Low;
    if (bound && *bound >= low && *bound <= high)
      (b ? band.HighRow : band.LowRow) = band.DotRow(*bound);
  }

  const int wanted = std::max(2, band.Rows / 3);
  double step = std::max(RoundStep((high - low) / wanted), resolution);
  // At least two ticks where the resolution allows: the next finer round
  // step while one would be alone on the axis.
  auto ticks = [&band](double s) {
    return std::floor(band.AxisTop / s) - std::ceil(band.AxisBottom / s) + 1;
  };
  while (ticks(step) < 2) {
    const double finer = RoundStep(step / 2.6);
    if (finer < resolution * (1 - 1e-9) || !(finer < step)) break;
    step = finer;
  }
  int lastRow = -1;
  for (double k = std::ceil(band.AxisBottom / step);
       k * step <= band.AxisTop && band.Ticks.size() < MostTicks; ++k) {
    double value = k * step;
    if (std::fabs(value) < step * 1e-6) value = 0.0;  // no "-0.0"
    int row = band.DotRow(value) / plot.DotsDown;
    if (row == lastRow) continue;
    band.Ticks.push_back(ValueTick{row, value, ""});
    lastRow = row;
  }
  // Top to bottom.
  std::reverse(band.Ticks.begin(), band.Ticks.end());
  LabelTicks(band.Ticks, resolution);
}

// Record steps for the labels of a file spread by record number.
void LabelRecords(ChartLayout& out, const PlotGeometry& plot) {
  const int64_t first = static_cast<int64_t>(out.T0), last = static_cast<int64_t>(out.T1);
  const int width = static_cast<int>(std::to_string(last + 1).size());
  const double cellsPerRecord =
      last > first ? static_cast<double>(plot.Columns) / static_cast<double>(last - first) : 0;
  // The first of 1, 2 and 5 times a power of ten whose labels keep apart.
  const int64_t step =
      cellsPerRecord > 0
          ? std::max<int64_t>(1, std::llround(RoundStep((width + 2) / cellsPerRecord)))
          : 1;
  int nextFree = 0;
  for (int64_t number = (first + 1 + step - 1) / step * step; number - 1 <= last; number += step) {
    int dot = ColumnOfTime(static_cast<double>(number - 1), out.T0, out.T1, plot.DotColumns());
    int column = dot / plot.DotsAcross;
    if (dot < 0 || column < nextFree || column + width > plot.Columns) continue;
    out.TimeLabels.push_back(TimeLabel{column, std::to_string(number)});
    nextFree = column + width + 1;
  }
}

// Clock steps for the time labels, in seconds.
constexpr int64_t TimeSteps[] = {1,     2,     5,      10,     15,     30,      60,     120,
                                 300,   600,   900,    1800,   3600,   7200,    10800,  21600,
                                 43200, 86400, 172800, 345600, 604800, 1209600, 2419200};

void LabelTimes(ChartLayout& out, const PlotGeometry& plot, const DateTime& start) {
  const int64_t t0 = static_cast<int64_t>(out.T0), t1 = static_cast<int64_t>(out.T1);
  const int64_t startOfDay = start.Hour() * 3600 + start.Minute() * 60 + start.Second();
  auto day = [startOfDay](int64_t t) {
    int64_t s = startOfDay + t;
    return s >= 0 ? s / 86400 : (s - 86399) / 86400;
  };
  const bool dates = day(t0) != day(t1);
  auto width = [dates](int64_t step) {
    return dates ? (step >= 86400 ? 5 : 11) : step < 60 ? 8 : 5;
  };
  auto text = [&](int64_t t, int64_t step) {
    DateTime at = start.PlusSeconds(static_cast<int32_t>(t));
    std::string s;
    if (dates) s = at.CompactDate(3);
    if (dates && step >= 86400) return s;
    if (dates) s += ' ';
    return s + at.TimeText(step < 60);
  };

  if (t1 <= t0) {
    out.TimeLabels.push_back(TimeLabel{0, text(t0, dates ? 60 : 1)});
    return;
  }
  const double cellsPerSecond = static_cast<double>(plot.Columns) / static_cast<double>(t1 - t0);
  int64_t step = TimeSteps[std::size(TimeSteps) - 1];
  for (int64_t s : TimeSteps)
    if (s * cellsPerSecond >= width(s) + 2) {
      step = s;
      break;
    }
  const int w = width(step);
  // The first clock multiple of the step at or after t0, counted from the
  // start's midnight.
  int64_t clock = startOfDay + t0;
  int64_t first = clock + (step - clock % step) % step;
  int nextFree = 0;
  for (int64_t c = first; c - startOfDay <= t1; c += step) {
    int64_t t = c - startOfDay;
    int dot = ColumnOfTime(static_cast<double>(t), out.T0, out.T1, plot.DotColumns());
    int column = dot / plot.DotsAcross;
    if (dot < 0 || column < nextFree || column + w > plot.Columns) continue;
    out.TimeLabels.push_back(TimeLabel{column, text(t, step)});
    nextFree = column + w + 1;
  }
}

}  // namespace

int ChartBand::DotRow(double value) const {
  if (DotRows <= 1 || !(AxisTop > AxisBottom)) return 0;
  double at = (AxisTop - value) / (AxisTop - AxisBottom) * (DotRows - 1);
  return static_cast<int>(std::lround(std::clamp(at, 0.0, static_cast<double>(DotRows - 1))));
}

ChartView OpenChartView(uint32_t records, uint32_t cursor, int channel) {
  ChartView view;
  view.Records = std::max<uint32_t>(records, 1);
  view.Cursor = std::min(cursor, view.Records - 1);
  view.Shown = view.Records;
  view.Channel = channel;
  return view;
}

void MoveChartCursor(ChartView& view, int64_t delta) {
  int64_t to = std::clamp<int64_t>(int64_t{view.Cursor} + delta, 0, int64_t{view.Records} - 1);
  view.Cursor = static_cast<uint32_t>(to);
  Follow(view);
}

int64_t ChartPageStep(const ChartView& view) {
  return std::max<int64_t>(1, view.Shown / 10);
}

void ZoomChart(ChartView& view, bool in, int dotColumns) {
  const uint32_t fewest =
      std::min<uint32_t>(view.Records, static_cast<uint32_t>(std::max(dotColumns, 1)));
  uint64_t shown = in ? view.Shown / 2 : uint64_t{view.Shown} * 2;
  shown = std::clamp<uint64_t>(shown, fewest, view.Records);
  const uint64_t offset = uint64_t{view.Cursor - view.First} * shown / view.Shown;
  view.Shown = static_cast<uint32_t>(shown);
  view.First = static_cast<uint32_t>(view.Cursor - std::min<uint64_t>(offset, view.Cursor));
  Follow(view);
}

ChartTitle LayOutChartTitle(int labels, const ChartView& view) {
  constexpr int FirstLabel = 11, LabelStep = ChartTitle::LabelWidth + 2, SpanEnd = 79;
  ChartTitle title;
  for (int i = 0; i < labels; ++i) title.LabelColumns.push_back(FirstLabel + i * LabelStep);
  // One blank cell after the last label before the records.
  const int from = FirstLabel + labels * LabelStep - 1;
  const std::string range = std::to_string(view.First + 1) + "-" + std::to_string(view.Last() + 1);
  const std::string of = " of " + std::to_string(view.Records);
  for (const std::string& text : {"Records " + range + of, range + of, range}) {
    title.Span = text;
    if (SpanEnd - static_cast<int>(text.size()) >= from) break;
  }
  title.SpanColumn = std::max(from, SpanEnd - static_cast<int>(title.Span.size()));
  return title;
}

ChartLayout LayOutChart(const Series& series, const ChartView& view, const PlotGeometry& plot,
                        const double (&resolution)[4], const DateTime& start,
                        const LimitSet& limits) {
  ChartLayout out;
  if (series.Seconds.empty()) return out;
  const uint32_t count = static_cast<uint32_t>(series.Seconds.size());
  // Times that never advance (an interval of 0 or less) would put every
  // record in column 0: such a file is spread by record number.
  out.ByRecord = count > 1 && series.Seconds.back() <= series.Seconds.front();
  std::vector<int64_t> numbers;
  if (out.ByRecord) {
    numbers.resize(count);
    std::iota(numbers.begin(), numbers.end(), int64_t{0});
  }
  const std::vector<int64_t>& at = out.ByRecord ? numbers : series.Seconds;
  const uint32_t last = std::min<uint32_t>(view.Last(), count - 1);
  const uint32_t first = std::min(view.First, last);
  out.T0 = static_cast<double>(at[first]);
  out.T1 = static_cast<double>(at[last]);
  const uint32_t cursor = std::min<uint32_t>(view.Cursor, count - 1);
  out.CursorColumn = std::max(0, ColumnOfTime(static_cast<double>(at[cursor]), out.T0, out.T1,
                                              plot.DotColumns())) /
                     plot.DotsAcross;

  const std::vector<int> channels = ChannelsShown(series, view.Channel);
  const int bands = static_cast<int>(channels.size());
  // Stacked bands each have a rule row above them.
  const int rules = bands > 1 ? 1 : 0;
  for (int i = 0; i < bands; ++i) {
    ChartBand band;
    band.Channel = channels[i];
    band.Rows = (plot.Rows - rules * bands) / bands;
    band.RuleRow = rules ? i * (band.Rows + 1) : -1;
    band.Top = i * (band.Rows + rules) + rules;
    band.DotRows = band.Rows * plot.DotsDown;
    const std::vector<double>& values = series.Values[band.Channel];
    FitBand(band, ReduceColumns(at, values, first, last, out.T0, out.T1, plot.DotColumns()), values,
            plot, resolution[band.Channel], limits[band.Channel]);
    out.Bands.push_back(std::move(band));
  }
  if (out.ByRecord)
    LabelRecords(out, plot);
  else
    LabelTimes(out, plot, start);
  return out;
}

}  // namespace vx
