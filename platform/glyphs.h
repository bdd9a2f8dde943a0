// How a screen cell reaches a terminal, whatever its glyph plane: code page
// 437 text (cp437.h), braille dots and scan lines. On a UTF-8 terminal every
// cell is one Unicode character; without Unicode it is a letter of the
// terminal's line-drawing set or a printable ASCII stand-in, so no cell ever
// reaches a terminal as a control byte or a byte above 0x7F.
#pragma once

#include "platform/cp437.h"
#include "platform/screen.h"

namespace vx {

// Braille cells are U+2800 + their dots; the scan lines are S1, S3, the
// horizontal line, S7 and S9 (U+23BA, U+23BB, U+2500, U+23BC, U+23BD).
char32_t CellUnicode(const Cell& cell);

// Scan lines are the line-drawing set's 'o', 'p', 'q', 'r' and 's'. Braille
// has no such glyph: a cell whose dots lie on one dot row shows as the scan
// line nearest that row, one with dots on several rows as the vertical line.
PlainGlyph CellPlain(const Cell& cell);

}  // namespace vx
