// The page flow of the PDF report; see page_flow.h.
#include "documents/page_flow.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "documents/cairo_canvas.h"

namespace vx {

// Stacks blocks down pages of one size and draws their headings, text, lines and outline entries;
// with a null context it does just the arithmetic, so both passes break pages alike. Place moves
// y_ down and calls NewPage when a block would cross bottom_; NewPage emits the page before and
// has Decorate head the new one. Text sets its colour only while textSource_ is false, so whatever
// changes the context's source must clear that flag. Finish comes last, as it emits the page still
// open.
PageFlow::PageFlow(cairo_t* cr, double width, double height, PageHeading heading, int totalPages)
    : cr_(cr),
      glyphs_(cr ? std::make_unique<GlyphText>(cr) : nullptr),
      width_(width),
      height_(height),
      heading_(std::move(heading)),
      total_(totalPages) {}

void PageFlow::Decorate() {
  y_ = Margin;
  // Room for the page number: on a page 792 high, blocks end at 738 and the number's baseline is
  // at 756.
  bottom_ = height_ - Margin - 14;
  // The text colour stays black afterwards, so one set before a page break does not carry over it.
  Colour(0, 0, 0);
  Text(Left(), y_ + 10, heading_.Left, 10, false, true);
  Text(Right(), y_ + 10, heading_.Right, 10, false, false, Canvas::Align::Right);
  std::string number = "Page " + std::to_string(page_);
  if (total_ > 0) number += " of " + std::to_string(total_);
  Text(width_ / 2, height_ - Margin + 4, number, 9, false, false, Canvas::Align::Centre);
  Rule(y_ + 16);
  Text(Left(), y_ + 26, heading_.BelowLeft, 8);
  Text(Right(), y_ + 26, heading_.BelowRight, 8, false, false, Canvas::Align::Right);
  y_ += HeadingHeight;
}

void PageFlow::Colour(double r, double g, double b) {
  if (r == r_ && g == g_ && b == b_) return;
  r_ = r, g_ = g, b_ = b;
  textSource_ = false;
}

void PageFlow::LineSource(double r, double g, double b) {
  cairo_set_source_rgb(cr_, r, g, b);
  textSource_ = false;
}

void PageFlow::Line(double x0, double y0, double x1, double y1) {
  if (!cr_) return;
  LineSource(0, 0, 0);
  cairo_set_line_width(cr_, 0.6);
  cairo_move_to(cr_, x0, y0);
  cairo_line_to(cr_, x1, y1);
  cairo_stroke(cr_);
}

void PageFlow::Box(double x, double y, double w, double h) {
  if (!cr_) return;
  LineSource(0, 0, 0);
  cairo_set_line_width(cr_, 0.6);
  cairo_rectangle(cr_, x, y, w, h);
  cairo_stroke(cr_);
}

int PageFlow::Bookmark(const std::string& title, double y, int parent) {
  if (!cr_) return 0;
  char link[64];
  std::snprintf(link, sizeof link, "page=%d pos=[%.1f %.1f]", page_, Left(), y);
  return cairo_pdf_surface_add_outline(cairo_get_target(cr_), parent, title.c_str(), link,
                                       CAIRO_PDF_OUTLINE_FLAG_OPEN);
}

void PageFlow::NewPage() {
  if (page_ > 0 && cr_) cairo_show_page(cr_);
  textSource_ = false;  // a chart on the page sets its own
  ++page_;
  Decorate();
}

double PageFlow::Place(double height) {
  // The second test keeps a block taller than a page from leaving an empty page before it: at the
  // top of a fresh page it is placed anyway and runs past bottom_.
  if (page_ == 0 || (y_ + height > bottom_ && y_ > Margin + HeadingHeight)) NewPage();
  double top = y_;
  y_ += height;
  return top;
}

void PageFlow::Text(double x, double y, const std::string& utf8, double size, bool mono, bool bold,
                    Canvas::Align align) {
  if (!cr_ || utf8.empty()) return;
  if (!textSource_) cairo_set_source_rgb(cr_, r_, g_, b_);
  textSource_ = true;
  glyphs_->Show(x, y, utf8, mono ? DocumentMonoFont : DocumentFont, size, bold, align);
}

void PageFlow::Rule(double y) {
  if (!cr_) return;
  LineSource(0.5, 0.5, 0.5);
  cairo_set_line_width(cr_, 0.5);
  cairo_move_to(cr_, Left(), y);
  cairo_line_to(cr_, Right(), y);
  cairo_stroke(cr_);
}

TableFit FitTable(const std::vector<std::vector<std::string>>& rows,
                  const std::vector<bool>& rightAligned, double size, double room) {
  constexpr double Advance = 0.602;  // DejaVu Sans Mono's, of the size, bold or not
  constexpr int Gap = 2;
  std::vector<int> widths(rightAligned.size(), 0);
  for (const std::vector<std::string>& row : rows)
    for (size_t i = 0; i < widths.size() && i < row.size(); ++i) {
      // Characters, not bytes: the units are UTF-8.
      int n = static_cast<int>(
          std::count_if(row[i].begin(), row[i].end(), [](char c) { return (c & 0xC0) != 0x80; }));
      widths[i] = std::max(widths[i], n);
    }
  int total = 0;
  for (int w : widths) total += w;
  total += Gap * std::max(0, static_cast<int>(widths.size()) - 1);
  TableFit fit;
  // The size only comes down: 75 characters at size 10 need 451.5, so a room of 300 gives about
  // 6.64. Without any text the size stays, which also avoids dividing by zero.
  fit.Size = total > 0 ? std::min(size, room / (total * Advance)) : size;
  const double unit = fit.Size * Advance;
  int at = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    // The sign carries the alignment: after a column of 5 and the gap, a right-aligned column of 7
    // is anchored at -14 characters, its right edge.
    fit.Anchors.push_back(rightAligned[i] ? -(at + widths[i]) * unit : at * unit);
    at += widths[i] + Gap;
  }
  return fit;
}

int PageFlow::Finish() {
  // A flow without blocks still yields one page, so the count is at least 1.
  if (page_ == 0) NewPage();
  if (cr_) cairo_show_page(cr_);
  return page_;
}

}  // namespace vx
