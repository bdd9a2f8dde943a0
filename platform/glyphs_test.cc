// The glyphs of graphic cells: braille and scan lines as Unicode and on a
// terminal without it; text cells as their code page 437 glyphs.
#include "platform/glyphs.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Glyphs, GraphicCellsAsUnicode) {
  EXPECT_EQ(CellUnicode(Cell{0x00, 7, Glyphs::Braille}), U'\u2800');
  EXPECT_EQ(CellUnicode(Cell{0xFF, 7, Glyphs::Braille}), U'\u28FF');
  const char32_t scan[5] = {0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD};
  for (uint8_t level = 0; level < 5; ++level)
    EXPECT_EQ(CellUnicode(Cell{level, 7, Glyphs::ScanLine}), scan[level]) << int{level};
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(CellUnicode(Cell{static_cast<uint8_t>(code), 7}), Cp437ToUnicode(code)) << code;
}

TEST(Glyphs, GraphicCellsWithoutUnicode) {
  struct Case {
    Cell In;
    char Acs, Ascii;
  } cases[] = {
      {{0, 7, Glyphs::ScanLine}, 'o', '~'},
      {{2, 7, Glyphs::ScanLine}, 'q', '-'},
      {{4, 7, Glyphs::ScanLine}, 's', '_'},
      {{0x00, 7, Glyphs::Braille}, 0, ' '},
      // Dots on one row: the scan line of that height.
      {{0x09, 7, Glyphs::Braille}, 'o', '~'},  // dots 1 and 4, the top row
      {{0x10, 7, Glyphs::Braille}, 'p', '-'},  // dot 5, the second row
      {{0x04, 7, Glyphs::Braille}, 'r', '-'},  // dot 3, the third row
      {{0x80, 7, Glyphs::Braille}, 's', '_'},  // dot 8, the bottom row
      // Dots on several rows: the vertical line.
      {{0x41, 7, Glyphs::Braille}, 'x', '|'},
      {{0xFF, 7, Glyphs::Braille}, 'x', '|'},
      {{0xC4, 7}, 'q', '-'},  // text: its code page glyph
  };
  for (const Case& c : cases) {
    PlainGlyph g = CellPlain(c.In);
    EXPECT_EQ(g.Acs, c.Acs) << int{c.In.Char} << " plane " << int{c.In.Glyph};
    EXPECT_EQ(g.Ascii, c.Ascii) << int{c.In.Char} << " plane " << int{c.In.Glyph};
  }
}

}  // namespace
}  // namespace vx
