// Tests of the code page 437 tables: every code has a printable glyph, the
// glyphs are the code page's own, and typed characters find their codes.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace vx {
namespace {

// Each glyph goes into the set once, so a failed insert means two codes share a glyph. Code 0
// stays out of that check because it is drawn as a blank, just like the space at 0x20.
TEST(Cp437, EveryCodeIsAPrintableGlyphNeverAControlCharacter) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    char32_t u = Cp437ToUnicode(code);
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u <= 0x9F)) << "code " << code;
    if (code != 0) {
      EXPECT_TRUE(seen.insert(u).second) << "glyph of code " << code << " repeated";
    }
    PlainGlyph p = Cp437Plain(code);
    EXPECT_TRUE(p.Ascii >= 0x20 && p.Ascii < 0x7F) << "code " << code;
    // Acs is 0 where a glyph has no line-drawing letter. A space would not count as one, so the
    // lower bound here is strict, unlike that of Ascii.
    EXPECT_TRUE(p.Acs == 0 || (p.Acs > 0x20 && p.Acs < 0x7F)) << "code " << code;
  }
}

TEST(Cp437, GlyphsAreTheCodePages) {
  struct {
    uint8_t Code;
    char32_t Glyph;
    char Acs, Ascii;
  } cases[] = {
      {0x00, U' ', 0, ' '},        {0x01, U'\u263A', 0, 'o'},   {0x1A, U'\u2192', '+', '>'},
      {'A', U'A', 0, 'A'},         {0x7F, U'\u2302', 0, '^'},   {0x82, U'\u00E9', 0, 'e'},
      {0xB3, U'\u2502', 'x', '|'}, {0xBA, U'\u2551', 'x', '|'}, {0xC4, U'\u2500', 'q', '-'},
      {0xCD, U'\u2550', 'q', '='}, {0xC9, U'\u2554', 'l', '+'}, {0xBF, U'\u2510', 'k', '+'},
      {0xD9, U'\u2518', 'j', '+'}, {0xC0, U'\u2514', 'm', '+'}, {0xC5, U'\u253C', 'n', '+'},
      {0xDB, U'\u2588', '0', '#'}, {0xB1, U'\u2592', 'a', '#'}, {0xE3, U'\u03C0', '{', 'p'},
      {0xEA, U'\u03A9', 0, 'O'},   {0xF8, U'\u00B0', 'f', 'o'}, {0xF1, U'\u00B1', 'g', '+'},
      {0xFF, U'\u00A0', 0, ' '},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.Code), c.Glyph) << "code " << int(c.Code);
    EXPECT_EQ(Cp437Plain(c.Code).Acs, c.Acs) << "code " << int(c.Code);
    EXPECT_EQ(Cp437Plain(c.Code).Ascii, c.Ascii) << "code " << int(c.Code);
  }
}

// The round trip covers the upper half only. It can hold only while those 128 glyphs differ from
// one another.
TEST(Cp437, TypedCharactersFindTheirCodes) {
  for (int code = 0x80; code < 256; ++code)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(code)), code) << "code " << code;
  // Code 0xEA is drawn as the Greek capital omega, U+03A9, so the ohm sign is a second character
  // that leads to the same code.
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 0xEA);  // ohm sign
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);    // euro
  // Code 0x01 is drawn with this glyph, yet the reverse lookup refuses it, so typing it cannot
  // produce a control code.
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), -1);    // glyph of a control code
  EXPECT_EQ(UnicodeToCp437(U'A'), -1);         // ASCII is the caller's
}

}  // namespace
}  // namespace vx
