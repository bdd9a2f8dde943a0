// Text in the documents' fonts drawn as glyphs looked up once per character
// and font: cairo_show_text maps every string anew (the font chosen, each
// character through the font's cache), which a readings table of a
// quarter of a million cells pays for on every line. The glyphs stand
// where cairo_show_text would put them (each at the sum of the advances
// before it, as the font's metrics give them on this context), to within
// the 1/256 pt to which cairo_show_text rounds the start.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "documents/chart.h"

namespace vx {

class GlyphText {
 public:
  explicit GlyphText(cairo_t* cr) : cr_(cr) {}
  ~GlyphText();
  GlyphText(const GlyphText&) = delete;
  GlyphText& operator=(const GlyphText&) = delete;

  // Text at a baseline, aligned as asked; the source is the context's.
  void Show(double x, double y, std::string_view utf8, const char* face, double size, bool bold,
            Canvas::Align align);

 private:
  struct Glyph {
    unsigned long Index = 0;
    double Advance = 0;
    bool Known = false;
  };
  struct Font {
    std::string Face;
    bool Bold = false;
    double Size = 0;
    cairo_scaled_font_t* Scaled = nullptr;
    std::array<Glyph, 128> Ascii{};
    std::unordered_map<uint32_t, Glyph> Other;
  };
  Font& FontFor(const char* face, double size, bool bold);
  // The glyph of the character at `at` (moved past it); none for a byte
  // that begins no character.
  const Glyph* Next(Font& font, std::string_view utf8, size_t& at);
  Glyph Lookup(Font& font, std::string_view character);

  cairo_t* cr_;
  std::vector<std::unique_ptr<Font>> fonts_;
  Font* last_ = nullptr;
  std::vector<cairo_glyph_t> glyphs_;
};

}  // namespace vx
