// What the chart screen shows, worked out without a screen. A ChartView is
// the state the keys move: which records the plot covers (the zoom), the
// cursor's record and the channel shown. LayOutChart turns a view into a
// ChartLayout: for every dot column of every band the dot rows from the
// lowest to the highest valid reading in it (reaching the previous column's
// last reading, so that the curve stays joined), each band's value axis
// with its round ticks, the limits, the time labels and the cursor's column.
// The chart screen only turns the layout into cells.
//
// The x axis is time: a column covers an equal span of seconds, so records
// logged on request stand at their true times and a long gap stays empty.
// A file whose records carry no time of their own (an interval of 0) is
// spread by record number instead, and its labels are record numbers.
//
// The value axis is fitted to the readings shown; a limit joins it only
// when it lies near them, and one far away is an arrow at the band's edge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/date_time.h"
#include "data/limits.h"
#include "data/series.h"

namespace vx {

constexpr int AllChannels = -1;

// The plot's size in cells and the dots of one cell: braille is 2 x 4, the
// scan lines 1 x 5.
struct PlotGeometry {
  int Rows = 21;
  int Columns = 72;
  int DotsAcross = 2;
  int DotsDown = 4;
  int DotColumns() const { return Columns * DotsAcross; }
};
// The columns left of the value axis line, for its labels.
constexpr int AxisLabelColumns = 7;
constexpr PlotGeometry BraillePlot{21, 72, 2, 4};
constexpr PlotGeometry ScanLinePlot{21, 72, 1, 5};

struct ChartView {
  uint32_t Records = 0;  // in the series, at least 1
  uint32_t Cursor = 0;   // record index from 0
  uint32_t First = 0;    // first record shown
  uint32_t Shown = 1;    // records shown
  int Channel = 0;       // 0..3, or AllChannels (every logged one, stacked)
  uint32_t Last() const { return First + Shown - 1; }
};

// Zoomed out to every record, the cursor on record index cursor.
ChartView OpenChartView(uint32_t records, uint32_t cursor, int channel);
// Moves the cursor by delta records, stopping at the ends; the records shown
// follow the cursor.
void MoveChartCursor(ChartView& view, int64_t delta);
// A tenth of the records shown, at least one.
int64_t ChartPageStep(const ChartView& view);
// Halves (in) or doubles (out) the records shown, between all of them and
// one record per dot column, keeping the cursor where it stands on the plot
// as far as the ends allow.
void ZoomChart(ChartView& view, bool in, int dotColumns);

struct DotRange {
  bool Valid = false;
  int Top = 0, Bottom = 0;  // dot rows from the band's top, Top <= Bottom
  // Some reading of the column lies above the high limit or below the low.
  bool Above = false, Below = false;
};

struct ValueTick {
  int Row = 0;  // text row within the band
  double Value = 0.0;
  std::string Text;  // with one count of decimals for the whole band
};

// A limit beyond the axis, shown at the band's top or bottom edge.
struct EdgeLimit {
  bool High = false;       // the high limit, else the low
  bool AboveAxis = false;  // at the top edge, else the bottom
  double Value = 0.0;
};

struct ChartBand {
  int Channel = 0;
  int Top = 0, Rows = 0;  // text rows within the plot
  int RuleRow = -1;       // the rule above a stacked band, -1 for none
  int DotRows = 0;        // Rows times the dots a cell has down
  bool Valid = false;     // some valid reading is shown
  // The values at the centres of the band's top and bottom dot rows; the
  // highest reading shown lies one dot row below the top, the lowest one
  // above the bottom.
  double AxisTop = 1.0, AxisBottom = 0.0;
  std::vector<DotRange> Dots;  // one per dot column
  std::vector<ValueTick> Ticks;
  // The dot rows of the channel's limits; none where a bound is not set or
  // lies beyond the axis (then it is in Edges).
  std::optional<int> LowRow, HighRow;
  std::vector<EdgeLimit> Edges;
  // The dot row of a value, clamped to the band.
  int DotRow(double value) const;
};

struct TimeLabel {
  int Column = 0;  // the cell column the label starts in
  std::string Text;
};

struct ChartLayout {
  // Records spread by record number: T0 and T1 are record indices.
  bool ByRecord = false;
  double T0 = 0.0, T1 = 0.0;  // seconds from the start, the plot's ends
  int CursorColumn = 0;       // cell column of the cursor's record
  std::vector<ChartBand> Bands;
  std::vector<TimeLabel> TimeLabels;
};

// Row 0 of the chart screen: the file name (eight cells at most) from
// column 1, the channel labels (LabelWidth cells each) from column 11, and
// the records shown at the right end, ending on column 78. The records text
// is shortened ("Records a-b of n", "a-b of n", "a-b") rather than cover
// the last label or touch it.
struct ChartTitle {
  static constexpr int LabelWidth = 10;
  std::vector<int> LabelColumns;
  int SpanColumn = 0;
  std::string Span;
};
ChartTitle LayOutChartTitle(int labels, const ChartView& view);

// resolution[c] is the smallest step of channel c's value text (0.1 for one
// decimal): no tick step is finer, and the ticks have its decimals (fewer
// where the text would not fit the axis's labels). start is the time of the
// first record. Stacked bands have a rule row above each.
ChartLayout LayOutChart(const Series& series, const ChartView& view, const PlotGeometry& plot,
                        const double (&resolution)[4], const DateTime& start,
                        const LimitSet& limits = LimitSet{});

}  // namespace vx
