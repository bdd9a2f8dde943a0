// Fuzz target: any comma-separated items text (beyond the program's limits
// too: many items, long items, empty ones, a long second line) is either
// refused as a menu or, run on any keys, stays inside its box, returns a
// result it can return, and puts the screen back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "testkit/keyboards.h"
#include "ui/menu_bar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The items text runs up to the first 0x00 byte; each later pair of bytes
  // is one key code, and Esc ends the script. Each item's result is its
  // place from 1.
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  if (split > 200) return 0;
  const std::string text(reinterpret_cast<const char*>(data), split);
  std::vector<vx::MenuItem> items;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    items.push_back({std::string_view(text).substr(start, end - start),
                     static_cast<uint16_t>(items.size() + 1)});
    start = end + 1;
  }
  bool pass = size > 0 && (data[size - 1] & 1);
  std::optional<vx::MenuBar> menu =
      vx::MenuBar::Checked(items, {.Title = "File exists:", .PassNavigationKeys = pass});
  if (!menu) return 0;

  vx::ScriptedKeyboard keys;
  for (size_t i = split + 1; i + 1 < size; i += 2)
    keys.Push(static_cast<uint16_t>(data[i] << 8 | data[i + 1]));
  keys.Push(vx::Keys::Esc);
  vx::TextScreen screen;
  const vx::TextScreen::Grid before = screen.Cells();
  vx::Console console(screen, keys);
  uint16_t result;
  try {
    result = vx::RunMenuBar(console, *menu, 21, 55);
  } catch (const vx::EndProgramSignal&) {
    return 0;  // a Keys::Terminate in the script
  }
  if (result > items.size() && !(pass && vx::IsMenuNavigationKey(result))) std::abort();
  if (screen.Cells() != before) std::abort();
  return 0;
}
