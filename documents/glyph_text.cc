// Glyphs looked up once per character and font; see glyph_text.h.
#include "documents/glyph_text.h"

namespace vx {

// Draws strings as runs of glyphs on one cairo context, keeping per face, size and weight the
// index and advance of characters already met. Show picks the font through FontFor, walks the
// UTF-8 with Next, which calls Lookup for a character not yet known, then shifts the run for its
// alignment and draws it in one call. Each font holds a reference on its scaled font, dropped
// here; the context is borrowed and must outlive the calls to Show.
GlyphText::~GlyphText() {
  for (const std::unique_ptr<Font>& f : fonts_) cairo_scaled_font_destroy(f->Scaled);
}

GlyphText::Font& GlyphText::FontFor(const char* face, double size, bool bold) {
  if (last_ && last_->Size == size && last_->Bold == bold && last_->Face == face) return *last_;
  for (const std::unique_ptr<Font>& f : fonts_)
    if (f->Size == size && f->Bold == bold && f->Face == face) return *(last_ = f.get());
  // The scaled font of this context (its surface's font options), as
  // cairo_show_text would use.
  cairo_select_font_face(cr_, face, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, size);
  auto font = std::make_unique<Font>();
  font->Face = face;
  font->Bold = bold;
  font->Size = size;
  // The context owns what cairo_get_scaled_font returns and lets go of it when its font changes,
  // hence a reference of our own.
  font->Scaled = cairo_scaled_font_reference(cairo_get_scaled_font(cr_));
  fonts_.push_back(std::move(font));
  return *(last_ = fonts_.back().get());
}

GlyphText::Glyph GlyphText::Lookup(Font& font, std::string_view character) {
  Glyph g;
  cairo_glyph_t* found = nullptr;
  int n = 0;
  if (cairo_scaled_font_text_to_glyphs(font.Scaled, 0, 0, character.data(),
                                       static_cast<int>(character.size()), &found, &n, nullptr,
                                       nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      n == 1) {
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(font.Scaled, found, 1, &e);
    g = {found[0].index, e.x_advance, true};
  }
  cairo_glyph_free(found);
  return g;
}

const GlyphText::Glyph* GlyphText::Next(Font& font, std::string_view utf8, size_t& at) {
  unsigned char lead = static_cast<unsigned char>(utf8[at]);
  if (lead < 0x80) {
    Glyph& g = font.Ascii[lead];
    if (!g.Known) g = Lookup(font, utf8.substr(at, 1));
    ++at;
    return &g;
  }
  const size_t length = lead >= 0xF8   ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
  // Stops at the first byte that is no continuation: for E2 96 followed by "B" the piece is two
  // bytes of three, dropped below, and "B" is read next.
  size_t end = at + 1;
  while (end < at + length && end < utf8.size() && (utf8[end] & 0xC0) == 0x80) ++end;
  std::string_view character = utf8.substr(at, end - at);
  at = end;
  // A stray continuation byte, or a character cut short: nothing to draw.
  if (length == 1 || character.size() < length) return nullptr;
  uint32_t key = 0;
  // Bytes packed high first: C2 B0 becomes 0xC2B0. Four bytes just fill the key.
  for (char c : character) key = key << 8 | static_cast<unsigned char>(c);
  // A failed lookup stays in the map as unknown, so the character is not tried again.
  auto [it, added] = font.Other.try_emplace(key);
  if (added) it->second = Lookup(font, character);
  return it->second.Known ? &it->second : nullptr;
}

void GlyphText::Show(double x, double y, std::string_view utf8, const char* face, double size,
                     bool bold, Canvas::Align align) {
  Font& font = FontFor(face, size, bold);
  glyphs_.clear();
  double at = 0;
  for (size_t i = 0; i < utf8.size();) {
    const Glyph* g = Next(font, utf8, i);
    if (!g || !g->Known) continue;
    glyphs_.push_back({g->Index, at, 0});
    at += g->Advance;
  }
  // The run's width is now in `at`: 40 wide at x = 300, it starts at 300, 280 or 260.
  double dx = align == Canvas::Align::Left ? 0 : align == Canvas::Align::Centre ? at / 2 : at;
  for (cairo_glyph_t& g : glyphs_) g.x += x - dx, g.y = y;
  cairo_set_scaled_font(cr_, font.Scaled);
  cairo_show_glyphs(cr_, glyphs_.data(), static_cast<int>(glyphs_.size()));
}

}  // namespace vx
