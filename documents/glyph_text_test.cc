// Glyph text stands where cairo_show_text puts the same string, in each
// alignment and font, non-ASCII characters included; a byte that begins no
// character is left out rather than failing the document.
#include "documents/glyph_text.h"

#include <gtest/gtest.h>

#include <string>

#include "documents/cairo_canvas.h"

namespace vx {
namespace {

struct Ink {
  double X, Y, W, H;
};

// The ink of text drawn by `draw` on a surface of its own.
template <typename Draw>
Ink InkOf(Draw draw) {
  cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(s);
  draw(cr);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  Ink ink{};
  cairo_recording_surface_ink_extents(s, &ink.X, &ink.Y, &ink.W, &ink.H);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return ink;
}

TEST(GlyphTextTest, StandsWhereShowTextPutsIt) {
  const std::string texts[] = {"12:00:00 1234    20.5 \u25b2", "Ch4 k\u03a9 \u00b0C \u2026",
                               "Page 3 of 256"};
  for (const std::string& text : texts)
    for (Canvas::Align align : {Canvas::Align::Left, Canvas::Align::Centre, Canvas::Align::Right})
      for (bool mono : {false, true}) {
        const char* face = mono ? DocumentMonoFont : DocumentFont;
        Ink want = InkOf([&](cairo_t* cr) { ShowText(cr, 300, 100, text, face, 9, mono, align); });
        Ink got = InkOf([&](cairo_t* cr) {
          GlyphText glyphs(cr);
          glyphs.Show(300, 100, text, face, 9, mono, align);
        });
        SCOPED_TRACE(text);
        EXPECT_GT(want.W, 10);
        EXPECT_NEAR(got.X, want.X, 0.01);
        EXPECT_NEAR(got.W, want.W, 0.01);
        EXPECT_NEAR(got.Y, want.Y, 0.01);
      }
}

TEST(GlyphTextTest, ABrokenCharacterIsLeftOut) {
  Ink whole = InkOf([](cairo_t* cr) {
    GlyphText(cr).Show(0, 50, "AB", DocumentFont, 10, false, Canvas::Align::Left);
  });
  // Cut short, a stray byte, an overlong form and a surrogate, then text
  // after them in the same font.
  const char* texts[] = {
      "A\xfc\xe2\x96"
      "B",
      "A\xc0\x80"
      "B",
      "A\xed\xa0\x80"
      "B"};
  for (const char* text : texts) {
    Ink broken = InkOf([&](cairo_t* cr) {
      GlyphText glyphs(cr);
      glyphs.Show(0, 50, text, DocumentFont, 10, false, Canvas::Align::Left);
      glyphs.Show(0, 50, "AB", DocumentFont, 10, false, Canvas::Align::Left);
    });
    EXPECT_NEAR(broken.W, whole.W, 0.01) << text;
  }
}

}  // namespace
}  // namespace vx
