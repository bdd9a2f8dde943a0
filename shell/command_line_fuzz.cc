// Any bytes as a command line (words split at NUL bytes): the parser must
// accept or refuse without faults, give a port and base that belong
// together, keep a baud rate the UART can divide, and read each word's
// leading number as 32-bit wrapping decimal arithmetic does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/command_line.h"

namespace vx {
namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The leading number computed apart from the parser, in 64 bits wrapped.
int32_t ReferenceNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = (value * 10 + static_cast<uint64_t>(text[i] - '0')) & 0xFFFFFFFFu;
  if (negative) value = (0x100000000u - value) & 0xFFFFFFFFu;
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace
}  // namespace vx

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vx;
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (words.size() == MaxCommandWords) break;
      words.emplace_back();
    } else {
      words.back().push_back(static_cast<char>(data[i]));
    }
  }
  for (const std::string& w : words) Check(LeadingNumber(w.c_str()) == ReferenceNumber(w));

  AppState state;
  const AppState before = state;
  bool ok = ParseCommandLine(words, state);
  // r+ never comes without r.
  Check(!state.ReadRepeatedly || state.ReadAtStart);
  Check(state.BaudRate == before.BaudRate ||
        (state.BaudRate >= MinBaudRate && state.BaudRate <= MaxBaudRate));
  if (ok) {
    Check((state.ComPort == 1 && state.ComBase == 0x300) ||
          (state.ComPort == 2 && state.ComBase == 0x200));
    // The same words give the same state.
    AppState again;
    Check(ParseCommandLine(words, again));
    Check(again.ComPort == state.ComPort && again.BaudRate == state.BaudRate &&
          again.StoreBytes == state.StoreBytes && again.DirectVideo == state.DirectVideo &&
          again.ReadAtStart == state.ReadAtStart && again.NameFromLogger == state.NameFromLogger);
  }
  return 0;
}
