// Code page 437 and UTF-8 file names; see host_name.h.
#include "platform/host_name.h"

#include "platform/cp437.h"

namespace vx {
namespace {

void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character at *at, advancing past it; -1 for bytes that are not
// well-formed UTF-8 (overlong, surrogate, cut short, beyond U+10FFFF).
long NextCharacter(std::string_view text, size_t* at) {
  unsigned char lead = static_cast<unsigned char>(text[(*at)++]);
  if (lead < 0x80) return lead;
  int need;
  char32_t value, min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, value = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, value = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, value = lead & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  for (; need > 0; --need) {
    if (*at >= text.size()) return -1;
    unsigned char next = static_cast<unsigned char>(text[(*at)++]);
    if ((next & 0xC0) != 0x80) return -1;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < min || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return -1;
  return static_cast<long>(value);
}

}  // namespace

std::string HostNameFromDos(std::string_view dos) {
  std::string host;
  host.reserve(dos.size());
  for (unsigned char c : dos) {
    if (c < 0x80)
      host += static_cast<char>(c);
    else
      AppendUtf8(&host, Cp437ToUnicode(c));
  }
  return host;
}

bool DosNameFromHost(std::string_view host, std::string* dos) {
  std::string out;
  out.reserve(host.size());
  for (size_t at = 0; at < host.size();) {
    long c = NextCharacter(host, &at);
    if (c < 0) return false;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    int code = UnicodeToCp437(static_cast<char32_t>(c));
    // A look-alike (the ohm sign for omega) or a graphic symbol of the
    // control codes would spell a different host name.
    if (code < 0x80 || Cp437ToUnicode(static_cast<uint8_t>(code)) != static_cast<char32_t>(c))
      return false;
    out += static_cast<char>(code);
  }
  *dos = std::move(out);
  return true;
}

}  // namespace vx
