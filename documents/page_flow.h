// Pages of a PDF document as a flow of blocks: a section asks for room, and
// the flow starts a new page (with the running heading and the page number)
// when the block does not fit. The same sections run twice, first without
// a surface to count the pages ("Page N of M"), then drawing.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/chart.h"
#include "documents/glyph_text.h"

namespace vx {

// What stands atop every page: the left and right texts in bold and plain
// above a rule, and a smaller line under it (the clock the times are in,
// the document's identity).
struct PageHeading {
  std::string Left, Right;
  std::string BelowLeft, BelowRight;
};

class PageFlow {
 public:
  // cr null: count only.
  PageFlow(cairo_t* cr, double width, double height, PageHeading heading, int totalPages);

  bool Drawing() const { return cr_ != nullptr; }
  // The context to draw on directly (a chart), which sets its own source.
  cairo_t* Context() {
    textSource_ = false;
    return cr_;
  }
  double Left() const { return Margin; }
  double Right() const { return width_ - Margin; }
  double Room() const { return bottom_ - y_; }
  // The top of a block of the given height, on a new page when needed.
  double Place(double height);
  void NewPage();
  // Text drawn only when drawing.
  void Text(double x, double y, const std::string& utf8, double size, bool mono = false,
            bool bold = false, Canvas::Align align = Canvas::Align::Left);
  void Rule(double y);
  // A thin black line and an open box, drawn only when drawing.
  void Line(double x0, double y0, double x1, double y1);
  void Box(double x, double y, double w, double h);
  // The colour of the text that follows (black again with 0, 0, 0).
  void Colour(double r, double g, double b);
  // An entry of the document's outline pointing at y on the current page,
  // under `parent` (0 for the top level); its id for entries under it, 0
  // when counting.
  int Bookmark(const std::string& title, double y, int parent = 0);
  int Page() const { return page_; }
  // Ends the last page; the number of pages.
  int Finish();

  static constexpr double Margin = 40;
  static constexpr double HeadingHeight = 38;  // from the margin to the first block

 private:
  void Decorate();
  // The source for lines; the text's colour again before the next text.
  void LineSource(double r, double g, double b);
  cairo_t* cr_;
  std::unique_ptr<GlyphText> glyphs_;  // when drawing
  bool textSource_ = false;            // the context's source is the text's colour
  double width_, height_;
  PageHeading heading_;
  double r_ = 0, g_ = 0, b_ = 0;
  int total_;
  int page_ = 0;
  double y_ = 0, bottom_ = 0;
};

// A table of monospaced cells fitted to its text: each column as wide as
// its longest cell (heading included), the next two characters further on,
// and the size brought down when that is wider than the room. Anchors are
// the x of each column from the left edge, negative for a column aligned
// on its right edge (heading and cells alike).
struct TableFit {
  double Size = 0;
  std::vector<double> Anchors;
};
TableFit FitTable(const std::vector<std::vector<std::string>>& rows,
                  const std::vector<bool>& rightAligned, double size, double room);

}  // namespace vx
