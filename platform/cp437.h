// Code page 437, the PC's character set, and how its 256 codes reach a
// terminal: as Unicode glyphs on a UTF-8 terminal, or (option d, or a
// terminal without UTF-8) as the terminal's own line-drawing set and plain
// ASCII stand-ins.
//
// Every code has a printable glyph, the graphic symbols under 0x20 and the
// house at 0x7F included, so no screen content ever reaches a terminal as a
// control character.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// The Unicode glyph of a code page 437 code.
char32_t Cp437ToUnicode(uint8_t code);

// The code page 437 code of a typed character from U+0080 up, or -1 when the
// code page has none. A few look-alikes are accepted too (the ohm sign for
// omega, Greek beta for sharp s, micro for mu). Characters below U+0080 are
// the caller's: they are their own codes or control keys.
int UnicodeToCp437(char32_t c);

// How a code is drawn without Unicode. Acs is the VT100 special-graphics
// letter of the terminal's line-drawing set ('l' upper left corner, 'q'
// horizontal line, 'f' degree sign, ...), 0 when there is none; Ascii is the
// printable stand-in used when the terminal has no such glyph. Double lines
// become single ones, accented letters their base letters.
struct PlainGlyph {
  char Acs;
  char Ascii;
};
PlainGlyph Cp437Plain(uint8_t code);

// Code page 437 text (up to its terminator) as UTF-8 for outputs that leave
// the program: plain ASCII stays itself; the code page's glyphs stand in
// only for the bytes that would otherwise be control characters or above.
std::string Cp437ToUtf8(const char* text);
// The UTF-8 of one character.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace vx
