// The chart of a data set's channels, laid out once and drawn on any
// canvas: stacked bands (one per channel) on one time axis, each with its
// value axis, unit and a curve made of one min-max span per pixel column,
// so no peak or dip is lost however many records share a column. Columns
// whose records are all missing or out of range break the curve; columns
// without any record are bridged, by steps for readings on request (each
// held until the next).
#pragma once

#include <string>
#include <vector>

#include "data/column_ranges.h"
#include "documents/facts.h"

namespace vx {

struct Point {
  double X = 0.0, Y = 0.0;
};

struct Tick {
  double At = 0.0;  // pixel position along its axis
  std::string Label;
  std::string Below;  // a second line (the date under a time), may be empty
};

struct ChartBand {
  std::string Title;                                // "Channel 1 (°C)"
  double TitleBaseline = 0;                         // above Top, clear of the curve
  double Left = 0, Top = 0, Right = 0, Bottom = 0;  // the plot area
  double Low = 0, High = 1;                         // the values at Bottom and Top
  std::vector<Tick> ValueTicks;
  std::vector<std::vector<Point>> Curve;  // runs of the curve between gaps
  std::vector<double> LimitLines;         // the y of each limit near the readings
  // A limit far beyond the readings, at the band's edge on its side, its
  // label an arrow and its value ("▲ 1000000000.0").
  std::vector<Tick> FarLimits;
  bool HasReadings = false;
};

struct ChartLayout {
  double Width = 0, Height = 0;
  std::string Title, Subtitle;
  std::vector<ChartBand> Bands;
  std::vector<Tick> TimeTicks;
};

// channels: indexes into facts.Channels; empty for every one.
ChartLayout LayOutChart(const DataFacts& facts, const std::vector<int>& channels, double width,
                        double height);

// What a chart is drawn with; coordinates in pixels (or points), y down.
class Canvas {
 public:
  virtual ~Canvas() = default;
  enum class Ink { Frame, Grid, Text, Faint, Curve, Limit };
  enum class Align { Left, Centre, Right };
  virtual void Line(Point a, Point b, Ink ink) = 0;
  virtual void Rectangle(double x, double y, double w, double h, Ink ink) = 0;
  // baseline at y
  virtual void Text(double x, double y, const std::string& utf8, double size, Align align,
                    Ink ink) = 0;
  // One curve as runs of joined points.
  virtual void Curve(const std::vector<std::vector<Point>>& runs) = 0;
};

void DrawChart(const ChartLayout& chart, Canvas& canvas);

// The chart alone as an SVG document (text as text, one path per band).
std::string ChartSvg(const ChartLayout& chart);

// Pieces of the layout, for the tests.
struct ValueScale {
  double Low = 0, High = 1, Step = 1;
  int Decimals = 0;
};
// A range a little wider than [low, high] with a round tick step.
ValueScale ScaleFor(double low, double high, int ticks);
// A time step (seconds) that gives at most `ticks` labels over `span`.
int64_t TimeStepFor(double span, int ticks);
// Where a label centred at `at` is drawn so that it stays inside a canvas
// `width` wide: centred there, or aligned on the edge it would cross.
struct Placed {
  double X = 0;
  Canvas::Align How = Canvas::Align::Centre;
};
Placed KeptInside(double at, const std::string& label, double size, double width);

}  // namespace vx
