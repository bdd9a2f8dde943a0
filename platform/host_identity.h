// Who and where, for the records a program keeps of what it did: the user
// the process runs as and the machine's host name.
#pragma once

#include <string>

namespace vx {

// The login name of the effective user, else $USER, else the user id.
std::string UserName();
// The host name; "localhost" when it cannot be had.
std::string MachineName();

}  // namespace vx
