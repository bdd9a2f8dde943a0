// Deflating and inflating with zlib; see packing.h.
#include "archive/packing.h"

#include <zlib.h>

namespace vx {

// compressBound gives the worst case, so compress2 cannot run out of room, and size then becomes
// the true length. Even empty input deflates to a few bytes, so an empty result can only mean
// failure.
std::string Deflated(std::string_view bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                6) != Z_OK)
    return "";
  out.resize(size);
  return out;
}

bool Inflated(std::string_view packed, std::string* bytes) {
  // The limit is also the buffer's size: longer contents make uncompress fail, and bytes is then
  // left at full length.
  uLongf size = LargestDownload;
  bytes->assign(size, '\0');
  if (uncompress(reinterpret_cast<Bytef*>(bytes->data()), &size,
                 reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK)
    return false;
  bytes->resize(size);
  return true;
}

}  // namespace vx
