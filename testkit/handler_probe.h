// A device-error handler that marks the bottom of the handler stack, so a
// test can see that an operation removed every handler it pushed, also when
// it was abandoned. The probe answers as an empty stack does (2, the call
// fails), so a stack with it at the bottom behaves as one without.
#pragma once

#include <cstdint>

#include "shell/shell.h"

namespace vx::testing {

struct ProbeReached {};
constexpr uint16_t ProbeDrive = 0xFFFF;  // no drive's number: only the question below

inline int ProbeHandler(Shell&, uint16_t drive, uint16_t, uint16_t) {
  if (drive == ProbeDrive) throw ProbeReached{};
  return 2;
}

// Whether the probe is the handler in effect.
inline bool ProbeOnTop(Shell& shell) {
  try {
    shell.CriticalError(ProbeDrive, 0, 0);
  } catch (const ProbeReached&) {
    return true;
  }
  return false;
}

}  // namespace vx::testing
