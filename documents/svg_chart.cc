// The chart as SVG, written directly: plain elements, text as text, one
// path per band.
#include <cstdio>
#include <string>

#include "documents/chart.h"

namespace vx {
namespace {

// Text ink leaves the switch and shares the black return at the end, so the result is never null
// and can be appended as it is.
const char* Colour(Canvas::Ink ink) {
  switch (ink) {
    case Canvas::Ink::Frame:
      return "#000000";
    case Canvas::Ink::Grid:
      return "#d8d8d8";
    case Canvas::Ink::Faint:
      return "#555555";
    case Canvas::Ink::Curve:
      return "#1f4e9e";
    case Canvas::Ink::Limit:
      return "#d02020";
    case Canvas::Ink::Text:
      break;
  }
  return "#000000";
}

// Works on single bytes: those of a multi-byte UTF-8 character never equal these four ASCII
// characters and pass through whole. The input is read once, so the ampersand of an entity just
// written is not escaped again.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// 12.5 gives "12.50". The decimal mark follows the C locale's LC_NUMERIC, and SVG numbers need a
// point.
std::string N(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

class SvgCanvas : public Canvas {
 public:
  // Elements stand in the order of the calls, and SVG paints later ones over earlier ones.
  std::string Out;

  void Line(Point a, Point b, Ink ink) override {
    Out += "<line x1=\"" + N(a.X) + "\" y1=\"" + N(a.Y) + "\" x2=\"" + N(b.X) + "\" y2=\"" +
           N(b.Y) + "\" stroke=\"" + Colour(ink) + "\" stroke-width=\"1\"/>\n";
  }
  void Rectangle(double x, double y, double w, double h, Ink ink) override {
    Out += "<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(w) + "\" height=\"" + N(h) +
           "\" fill=\"none\" stroke=\"" + Colour(ink) + "\" stroke-width=\"1\"/>\n";
  }
  void Text(double x, double y, const std::string& utf8, double size, Align align,
            Ink ink) override {
    const char* anchor = align == Align::Left ? "start" : align == Align::Centre ? "middle" : "end";
    Out += "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" font-size=\"" + N(size) +
           "\" text-anchor=\"" + anchor + "\" fill=\"" + Colour(ink) + "\">" + Escaped(utf8) +
           "</text>\n";
  }
  void Curve(const std::vector<std::vector<Point>>& runs) override {
    Path(runs, Colour(Ink::Curve), "");
  }
  void StyledCurve(const std::vector<std::vector<Point>>& runs, int style) override {
    const CurveStyle& s = CurveStyleOf(style);
    Path(runs, s.Colour, s.Dashes);
  }

 private:
  // Each run starts with its own M, so the gap between two runs stays undrawn: (1,2),(3,4) and
  // then (5,6) alone give "M1.00 2.00 L3.00 4.00 M5.00 6.00 L5.00 6.00". The round line cap makes
  // that zero-length last segment visible. An empty dashes string means a solid line; null is not
  // allowed.
  void Path(const std::vector<std::vector<Point>>& runs, const char* colour, const char* dashes) {
    std::string d;
    for (const std::vector<Point>& run : runs) {
      for (size_t i = 0; i < run.size(); ++i)
        d += (i == 0 ? "M" : " L") + N(run[i].X) + " " + N(run[i].Y);
      // A lone reading still shows, as a dot.
      if (run.size() == 1) d += " L" + N(run[0].X) + " " + N(run[0].Y);
      d += " ";
    }
    // Drops the space after the last run; with no runs there is none, and pop_back on an empty
    // string is undefined.
    if (!d.empty()) d.pop_back();
    std::string dash = *dashes ? std::string(" stroke-dasharray=\"") + dashes + "\"" : "";
    Out += "<path class=\"curve\" d=\"" + d + "\" fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"1\" stroke-linecap=\"round\"" + dash + "/>\n";
  }
};

}  // namespace

std::string ChartSvg(const ChartLayout& chart) {
  SvgCanvas svg;
  // The viewBox repeats the width and height, so one chart unit is one SVG pixel. The white
  // rectangle comes before DrawChart's elements, or it would cover them.
  svg.Out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "version=\"1.1\" width=\"" +
      N(chart.Width) + "\" height=\"" + N(chart.Height) + "\" viewBox=\"0 0 " + N(chart.Width) +
      " " + N(chart.Height) + "\" font-family=\"DejaVu Sans, sans-serif\">\n<title>" +
      Escaped(chart.Title) + "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  DrawChart(chart, svg);
  svg.Out += "</svg>\n";
  return svg.Out;
}

}  // namespace vx
