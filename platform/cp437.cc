// Code page 437 glyphs; see cp437.h.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vx {
namespace {

// The code page as the PC's display draws it. Code 0 shows as a blank.
constexpr char32_t UnicodeTable[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 00  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 10 ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 20  !"#$%&'()*+,-./
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 30 0123456789:;<=>?
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 40 @ABCDEFGHIJKLMNO
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 50 PQRSTUVWXYZ[\\]^_
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 60 `abcdefghijklmno
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 70 pqrstuvwxyz{|}~⌂
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 80 ÇüéâäàåçêëèïîìÄÅ
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 90 ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A0 áíóúñÑªº¿⌐¬½¼¡«»
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B0 ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C0 └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D0 ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E0 αßΓπΣσµτΦΘΩδ∞φε∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F0 ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ 
};

// Codes 0x00-0x1F, 0x7F and 0x80-0xFF without Unicode; 0x20-0x7E are
// themselves.
constexpr PlainGlyph PlainTable[32 + 1 + 128] = {
    {0, ' '},   {0, 'o'},   {0, 'o'},   {0, '*'},   {'`', '*'}, {0, '*'},
    {0, '*'},   {'~', '.'}, {0, '#'},   {0, 'o'},   {0, '#'},   {0, '*'},
    {0, '*'},   {0, '*'},   {0, '*'},   {0, '*'},  // 0_
    {0, '>'},   {0, '<'},   {0, '|'},   {0, '!'},   {0, 'P'},   {0, 'S'},
    {0, '_'},   {0, '|'},   {'-', '^'}, {'.', 'v'}, {'+', '>'}, {',', '<'},
    {0, 'L'},   {0, '-'},   {0, '^'},   {0, 'v'},  // 1_
    {0, '^'},                                      // 7_
    {0, 'C'},   {0, 'u'},   {0, 'e'},   {0, 'a'},   {0, 'a'},   {0, 'a'},
    {0, 'a'},   {0, 'c'},   {0, 'e'},   {0, 'e'},   {0, 'e'},   {0, 'i'},
    {0, 'i'},   {0, 'i'},   {0, 'A'},   {0, 'A'},  // 8_
    {0, 'E'},   {0, 'a'},   {0, 'A'},   {0, 'o'},   {0, 'o'},   {0, 'o'},
    {0, 'u'},   {0, 'u'},   {0, 'y'},   {0, 'O'},   {0, 'U'},   {0, 'c'},
    {'}', 'L'}, {0, 'Y'},   {0, 'P'},   {0, 'f'},  // 9_
    {0, 'a'},   {0, 'i'},   {0, 'o'},   {0, 'u'},   {0, 'n'},   {0, 'N'},
    {0, 'a'},   {0, 'o'},   {0, '?'},   {0, '-'},   {0, '-'},   {0, '%'},
    {0, '%'},   {0, '!'},   {0, '<'},   {0, '>'},  // A_
    {'a', '#'}, {'a', '#'}, {'a', '#'}, {'x', '|'}, {'u', '+'}, {'u', '+'},
    {'u', '+'}, {'k', '+'}, {'k', '+'}, {'u', '+'}, {'x', '|'}, {'k', '+'},
    {'j', '+'}, {'j', '+'}, {'j', '+'}, {'k', '+'},  // B_
    {'m', '+'}, {'v', '+'}, {'w', '+'}, {'t', '+'}, {'q', '-'}, {'n', '+'},
    {'t', '+'}, {'t', '+'}, {'m', '+'}, {'l', '+'}, {'v', '+'}, {'w', '+'},
    {'t', '+'}, {'q', '='}, {'n', '+'}, {'v', '+'},  // C_
    {'v', '+'}, {'w', '+'}, {'w', '+'}, {'m', '+'}, {'m', '+'}, {'l', '+'},
    {'l', '+'}, {'n', '+'}, {'n', '+'}, {'j', '+'}, {'l', '+'}, {'0', '#'},
    {0, '#'},   {0, '#'},   {0, '#'},   {0, '#'},  // D_
    {0, 'a'},   {0, 'B'},   {0, 'G'},   {'{', 'p'}, {0, 'S'},   {0, 's'},
    {0, 'u'},   {0, 't'},   {0, 'F'},   {0, 'T'},   {0, 'O'},   {0, 'd'},
    {0, '8'},   {0, 'f'},   {0, 'e'},   {0, 'n'},  // E_
    {0, '='},   {'g', '+'}, {'z', '>'}, {'y', '<'}, {0, '('},   {0, ')'},
    {0, '/'},   {0, '~'},   {'f', 'o'}, {'~', '.'}, {'~', '.'}, {0, 'v'},
    {0, 'n'},   {0, '2'},   {0, '#'},   {0, ' '},  // F_
};

// Typed look-alikes that the code page draws with one glyph.
constexpr std::pair<char32_t, uint8_t> Aliases[] = {
    {0x2126, 0xEA},  // ohm sign
    {0x03B2, 0xE1},  // Greek beta
    {0x03BC, 0xE6},  // Greek mu
    {0x2208, 0xEE},  // element of
    {0x2211, 0xE4},  // n-ary summation
    {0x220A, 0xEE},  // small element of
    {0x00D8, 0xED},  // O with stroke
    {0x2205, 0xED},  // empty set
};

// The upper half sorted by code point, for typed input.
constexpr auto SortedUpper = [] {
  std::array<std::pair<char32_t, uint8_t>, 128> s{};
  // Each glyph is paired with its code, so the code survives the sorting: entry 0 starts as
  // {U+00C7, 0x80}.
  for (int i = 0; i < 128; ++i) s[i] = {UnicodeTable[128 + i], static_cast<uint8_t>(128 + i)};
  // Pairs compare by code point first, which is the order the binary search in UnicodeToCp437
  // depends on. A change to the upper half of UnicodeTable is picked up here without further work.
  std::sort(s.begin(), s.end());
  return s;
}();

}  // namespace

// The table has 256 entries and the index is a uint8_t, so no code can fall outside it.
char32_t Cp437ToUnicode(uint8_t code) {
  return UnicodeTable[code];
}

// Looks first among the glyphs of codes 0x80 to 0xFF, then among the look-alikes. U+00E9 is found
// directly as 0x82, and so is Greek omega U+03A9 as 0xEA; the ohm sign U+2126 is not in the table
// and reaches 0xEA through Aliases. The graphic symbols of codes below 0x20 and the house at 0x7F
// are not searched, so typing one of them gives -1.
int UnicodeToCp437(char32_t c) {
  if (c < 0x80) return -1;
  // Code 0 is lower than any code stored, so the search stops at the entry for c itself when there
  // is one, and otherwise at the next larger code point. That is why the match has to be tested
  // afterwards.
  auto it =
      std::lower_bound(SortedUpper.begin(), SortedUpper.end(), std::pair<char32_t, uint8_t>{c, 0});
  if (it != SortedUpper.end() && it->first == c) return it->second;
  for (const auto& [from, to] : Aliases)
    if (from == c) return to;
  return -1;
}

// PlainTable leaves out the codes 0x20 to 0x7E, so the three ranges are handled separately. The
// order of the tests matters: the last line is valid only for codes from 0x7F up.
PlainGlyph Cp437Plain(uint8_t code) {
  // Printable ASCII stands for itself and needs no line-drawing letter: 'A' gives {0, 'A'}.
  if (code >= 0x20 && code < 0x7F) return PlainGlyph{0, static_cast<char>(code)};
  if (code < 0x20) return PlainTable[code];
  // Closes the gap left by the omitted codes: 0x7F maps to index 32, right after the control
  // codes, 0x80 to 33 and 0xFF to 160, the last of the 161 entries.
  return PlainTable[code - 0x7F + 32];
}

// Chooses one, two or three bytes by the size of the code point. There is no four-byte form, so c
// must not exceed U+FFFF; the glyphs in UnicodeTable all lie below that.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte carries the bits above the low six, and the second byte those six: U+00E9
    // becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Four bits go into the lead byte and six into each byte after it: the vertical line U+2502
    // becomes E2 94 82.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Stops at the terminator, so code 0 never appears as the blank that the table gives it.
std::string Cp437ToUtf8(const char* text) {
  std::string out;
  // Read as unsigned char because plain char may be signed: 0x82 would then be negative and fail
  // the range test and the table lookup.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // Line feeds and tabs are not kept as such: 0x0A comes out as the glyph U+25D9. Text with line
    // breaks therefore has to be split into lines before it is passed in.
    if (*p >= 0x20 && *p < 0x7F)
      out += static_cast<char>(*p);
    else
      AppendUtf8(out, Cp437ToUnicode(*p));
  }
  return out;
}

}  // namespace vx
