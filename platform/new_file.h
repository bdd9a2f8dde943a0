// A host file made whole under a name that no file holds yet: written
// beside it, then linked to the name, which fails rather than replace a
// file that came in the meantime. For outputs that must never overwrite.
#pragma once

#include <string>
#include <string_view>

namespace vx {

enum class NewFileOutcome { Written, Taken, Failed };

// Taken: a file (or anything else) is at the path; nothing was written.
// Failed: *error says why; nothing is left behind.
NewFileOutcome WriteNewFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace vx
