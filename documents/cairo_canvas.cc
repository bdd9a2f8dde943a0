// Drawing a chart with cairo; see cairo_canvas.h.
#include "documents/cairo_canvas.h"

#include <cstdlib>

namespace vx {

// Turns chart primitives into cairo calls, moving chart coordinates by x_ and y_ on the way.
// Colour, line width and font persist in the shared context, so each drawing call sets the ones it
// uses first. The two curve methods differ only in colour and dashes and share Stroke for the
// path. ShowText adds no offset itself; Text passes it a position already moved.
void ShowText(cairo_t* cr, double x, double y, const std::string& utf8, const char* face,
              double size, bool bold, Canvas::Align align) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  double dx = 0;
  // Extents depend on the font and size set above. An advance of 60 starts the text 30 left of x
  // when centred, 60 when right-aligned.
  if (align != Canvas::Align::Left) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    dx = align == Canvas::Align::Centre ? e.x_advance / 2 : e.x_advance;
  }
  cairo_move_to(cr, x - dx, y);
  cairo_show_text(cr, utf8.c_str());
}

void CairoCanvas::Use(Ink ink) {
  switch (ink) {
    case Ink::Grid:
      cairo_set_source_rgb(cr_, 0.85, 0.85, 0.85);
      break;
    case Ink::Faint:
      cairo_set_source_rgb(cr_, 0.33, 0.33, 0.33);
      break;
    case Ink::Curve:
      cairo_set_source_rgb(cr_, 0.12, 0.31, 0.62);
      break;
    case Ink::Limit:
      cairo_set_source_rgb(cr_, 0.82, 0.13, 0.13);
      break;
    case Ink::Frame:
    case Ink::Text:
      cairo_set_source_rgb(cr_, 0, 0, 0);
      break;
  }
}

void CairoCanvas::Line(Point a, Point b, Ink ink) {
  Use(ink);
  cairo_set_line_width(cr_, 1);
  // Half-pixel positions keep one-pixel lines sharp on the image.
  cairo_move_to(cr_, x_ + a.X + 0.5, y_ + a.Y + 0.5);
  cairo_line_to(cr_, x_ + b.X + 0.5, y_ + b.Y + 0.5);
  cairo_stroke(cr_);
}

void CairoCanvas::Rectangle(double x, double y, double w, double h, Ink ink) {
  Use(ink);
  cairo_set_line_width(cr_, 1);
  cairo_rectangle(cr_, x_ + x + 0.5, y_ + y + 0.5, w, h);
  cairo_stroke(cr_);
}

void CairoCanvas::Text(double x, double y, const std::string& utf8, double size, Align align,
                       Ink ink) {
  Use(ink);
  ShowText(cr_, x_ + x, y_ + y, utf8, DocumentFont, size, false, align);
}

void CairoCanvas::StyledCurve(const std::vector<std::vector<Point>>& runs, int style) {
  const CurveStyle& s = CurveStyleOf(style);
  std::vector<double> dashes;
  // strtod stops at the separator and one character is skipped, so "4,2" gives 4 and 2. No numbers
  // means a solid line.
  for (const char* p = s.Dashes; *p;) {
    char* end = nullptr;
    dashes.push_back(std::strtod(p, &end));
    p = *end ? end + 1 : end;
  }
  cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
  cairo_set_source_rgb(cr_, s.Red, s.Green, s.Blue);
  Stroke(runs);
  // The dash pattern would otherwise carry over to grid lines and frames drawn later.
  cairo_set_dash(cr_, nullptr, 0, 0);
}

void CairoCanvas::Curve(const std::vector<std::vector<Point>>& runs) {
  Use(Ink::Curve);
  Stroke(runs);
}

// Each run is a path of its own, so gaps between runs stay open. A run must hold at least one
// point, as run[0] is read unchecked.
void CairoCanvas::Stroke(const std::vector<std::vector<Point>>& runs) {
  cairo_set_line_width(cr_, 1);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  for (const std::vector<Point>& run : runs) {
    cairo_move_to(cr_, x_ + run[0].X, y_ + run[0].Y);
    for (size_t i = 1; i < run.size(); ++i) cairo_line_to(cr_, x_ + run[i].X, y_ + run[i].Y);
    // A zero-length segment with round caps shows as a dot; a lone move would draw nothing.
    if (run.size() == 1) cairo_line_to(cr_, x_ + run[0].X, y_ + run[0].Y);
    cairo_stroke(cr_);
  }
  // Round caps would lengthen later straight lines by half a unit at each end.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

}  // namespace vx
