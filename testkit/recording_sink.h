// A critical-error sink that notes every call and answers "ignore", for the
// disk tests that check which critical errors a call raises.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/disk.h"

namespace vx::testing {

struct CriticalCall {
  uint16_t Drive, Info, Code;
  bool operator==(const CriticalCall&) const = default;
};

class RecordingSink : public CriticalErrorSink {
 public:
  int CriticalError(uint16_t drive, uint16_t info, uint16_t code) override {
    Calls.push_back({drive, info, code});
    return 0;
  }
  std::vector<CriticalCall> Calls;
};

}  // namespace vx::testing
