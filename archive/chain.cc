// The journal chain's hash over SHA-256; see chain.h.
#include "archive/chain.h"

#include "platform/digest.h"

namespace vx {

std::string ChainHash(const std::vector<std::string>& fields) {
  std::string input;
  for (const std::string& f : fields) {
    input += std::to_string(f.size());
    input += ':';
    input += f;
    input += ';';
  }
  return Sha256Hex(input);
}

}  // namespace vx
