// A chart canvas on a cairo context (PNG image or PDF page), with the
// documents' one font family.
#pragma once

#include <cairo.h>

#include <string>

#include "documents/chart.h"

namespace vx {

constexpr const char* DocumentFont = "DejaVu Sans";
constexpr const char* DocumentMonoFont = "DejaVu Sans Mono";

class CairoCanvas : public Canvas {
 public:
  // Draws with the context's current transformation; the offset moves the
  // chart's origin.
  CairoCanvas(cairo_t* cr, double x, double y) : cr_(cr), x_(x), y_(y) {}
  void Line(Point a, Point b, Ink ink) override;
  void Rectangle(double x, double y, double w, double h, Ink ink) override;
  void Text(double x, double y, const std::string& utf8, double size, Align align,
            Ink ink) override;
  void Curve(const std::vector<std::vector<Point>>& runs) override;
  void StyledCurve(const std::vector<std::vector<Point>>& runs, int style) override;

 private:
  void Use(Ink ink);
  void Stroke(const std::vector<std::vector<Point>>& runs);
  cairo_t* cr_;
  double x_, y_;
};

// Text at a baseline in the given face and size, aligned as asked.
void ShowText(cairo_t* cr, double x, double y, const std::string& utf8, const char* face,
              double size, bool bold, Canvas::Align align);

}  // namespace vx
