// Fuzz target: a menu bar of any items text (beyond the program's limits
// too: many items, long items, empty ones, a long second line) run on any
// keys stays inside its box, returns a result it can return, and puts the
// screen back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/menu_bar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The items text runs up to the first 0x00 byte; each later pair of bytes
  // is one key code, and Esc ends the script.
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  if (split > 200) return 0;
  std::string items(reinterpret_cast<const char*>(data), split);
  vx::ScriptedKeyboard keys;
  for (size_t i = split + 1; i + 1 < size; i += 2)
    keys.Push(static_cast<uint16_t>(data[i] << 8 | data[i + 1]));
  keys.Push(vx::Keys::Esc);

  vx::TextScreen screen;
  const vx::TextScreen::Grid before = screen.Cells();
  vx::Console console(screen, keys);
  bool pass = size > 0 && (data[size - 1] & 1);
  uint16_t result;
  try {
    result = vx::RunMenuBar(console, items.c_str(), 21, 55, pass, "File exists:");
  } catch (const vx::EndProgramSignal&) {
    return 0;  // a Keys::Terminate in the script
  }
  bool navigation = result == vx::Keys::Down || result == vx::Keys::Up ||
                    result == vx::Keys::PgDn || result == vx::Keys::PgUp ||
                    result == vx::Keys::Home || result == vx::Keys::End;
  if (result > 6 && !(pass && navigation)) std::abort();
  if (screen.Cells() != before) std::abort();
  return 0;
}
