// Cell glyphs for the terminal; see glyphs.h.
#include "platform/glyphs.h"

namespace vx {
namespace {

constexpr char32_t ScanLineUnicode[5] = {0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD};
constexpr PlainGlyph ScanLinePlain[5] = {
    {'o', '~'}, {'p', '-'}, {'q', '-'}, {'r', '-'}, {'s', '_'}};
// The scan line standing for each of braille's four dot rows.
constexpr int ScanLineOfDotRow[4] = {0, 1, 3, 4};

int Level(uint8_t level) {
  return level < 5 ? level : 4;
}

}  // namespace

char32_t CellUnicode(const Cell& cell) {
  switch (cell.Glyph) {
    case Glyphs::Braille:
      return 0x2800 + cell.Char;
    case Glyphs::ScanLine:
      return ScanLineUnicode[Level(cell.Char)];
    default:
      return Cp437ToUnicode(cell.Char);
  }
}

PlainGlyph CellPlain(const Cell& cell) {
  switch (cell.Glyph) {
    case Glyphs::Braille: {
      // Rows 0-2 are bits 0-2 and 3-5, row 3 bits 6 and 7.
      constexpr uint8_t RowBits[4] = {0x09, 0x12, 0x24, 0xC0};
      int rows = 0, row = 0;
      for (int r = 0; r < 4; ++r)
        if (cell.Char & RowBits[r]) ++rows, row = r;
      if (rows == 0) return PlainGlyph{0, ' '};
      if (rows > 1) return PlainGlyph{'x', '|'};
      return ScanLinePlain[ScanLineOfDotRow[row]];
    }
    case Glyphs::ScanLine:
      return ScanLinePlain[Level(cell.Char)];
    default:
      return Cp437Plain(cell.Char);
  }
}

}  // namespace vx
