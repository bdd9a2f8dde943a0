// Fuzz target: any bytes from a terminal, cut anywhere by the escape delay,
// give only well-formed key codes and leave the decoder ready for more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/key_decoder.h"

namespace {

bool WellFormed(uint16_t key) {
  if (key == 0 || key == vx::Keys::Terminate) return false;
  // A character, a scan code, or Alt-Space, which the PC gives with its
  // character.
  return key < 0x100 || (key & 0xFF) == 0 || key == 0x3920;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::KeyDecoder decoder;
  // 0xFE in the input stands for the escape delay running out there.
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFE)
      decoder.Expire();
    else
      decoder.Feed(data[i]);
    while (decoder.HasKey())
      if (!WellFormed(decoder.TakeKey())) std::abort();
  }
  decoder.Expire();
  while (decoder.HasKey())
    if (!WellFormed(decoder.TakeKey())) std::abort();
  if (decoder.Partial()) std::abort();
  // Whatever came before, a plain key still comes through.
  decoder.Feed('k');
  if (!decoder.HasKey() || decoder.TakeKey() != 'k' || decoder.HasKey()) std::abort();
  return 0;
}
