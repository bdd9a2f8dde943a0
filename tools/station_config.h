// The station's configuration file: one option a line as on the command
// line, its leading dashes optional ("--smtp smtp://mail:25" or
// "mail-to duty@example.org"), the value the rest of the line as it
// stands: no quoting, no variables, nothing a shell would do. Blank lines
// and lines starting with '#' are skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace vx {

// "--name" or "--name=value", in the file's order; a failure "line N: ..."
// when the file is malformed.
using ConfigWords = Result<std::vector<std::string>>;

ConfigWords ParseStationConfig(const std::string& text);

}  // namespace vx
