// A download's bytes as the archive holds them: deflated (zlib), since the
// readings of overlapping downloads are held once in the blocks
// and the bytes are kept only as the proof of what came in.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The largest download an lbn file can be, with room to spare.
constexpr size_t LargestDownload = 1100000;

std::string Deflated(std::string_view bytes);
// False when the packed bytes do not inflate to at most LargestDownload.
bool Inflated(std::string_view packed, std::string* bytes);

}  // namespace vx
