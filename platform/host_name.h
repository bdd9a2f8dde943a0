// File names between the program and the host: the program spells names in
// code page 437, as DOS did; the host's names are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The host spelling of a name in code page 437: ASCII as it is, every other
// code as the UTF-8 of its glyph.
std::string HostNameFromDos(std::string_view dos);

// The code page 437 spelling of a host name, or false when the name is not
// well-formed UTF-8 or holds a character beyond ASCII that the code page
// lacks (such a name has no DOS spelling and is not listed). Only codes that
// spell the same host name again are taken, so the name reached is the name
// that was listed.
bool DosNameFromHost(std::string_view host, std::string* dos);

}  // namespace vx
