// A host file made whole under a name that no file holds yet: written
// beside it, then linked to the name, which fails rather than replace a
// file that came in the meantime. For outputs that must never overwrite.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace vx {

enum class NewFileOutcome { Failed, Written, Taken };

// Taken: a file (or anything else) is at the path; nothing was written.
// Failed: the Error says why; nothing is left behind.
Result<NewFileOutcome> WriteNewFile(const std::string& path, std::string_view bytes);

}  // namespace vx
