// The archive's proof beside the SHA-256 of a download's bytes
// (platform/digest.h): the hash of a journal row over the previous row's
// hash and every field of its own, so that a changed, removed or reordered
// row breaks the chain after it.
#pragma once

#include <string>
#include <vector>

namespace vx {

// The hash of the fields in order, each length-prefixed so that no two
// lists of fields give the same input.
std::string ChainHash(const std::vector<std::string>& fields);

}  // namespace vx
