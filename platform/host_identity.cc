// The user and host names; see host_identity.h.
#include "platform/host_identity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace vx {

// Both functions ask the system first and fall back step by step, so a failed lookup still gives
// the caller a name.
std::string UserName() {
  if (const passwd* p = getpwuid(geteuid()); p && p->pw_name) return p->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return std::to_string(geteuid());
}

std::string MachineName() {
  char name[256] = {};
  // Holding back the last zeroed byte keeps the name terminated.
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

}  // namespace vx
