// Pop-up menu bars; see menu_bar.h.
#include "ui/menu_bar.h"

#include <cstring>

#include "ui/window.h"

namespace vx {
namespace {

using MenuBarLimits::LineLength;

// Folds a to z only and keeps the low byte, so callers must rule out codes from 0x100 up first.
uint8_t Upper(uint16_t key) {
  return static_cast<uint8_t>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
}

// Case counts here: "g" does not pass 'G'. The range test keeps the cast from cutting an extended
// key such as 0x3B42 down to 'B'.
bool Passed(std::string_view keys, uint16_t key) {
  return key != 0 && key < 0x100 && keys.find(static_cast<char>(key)) != std::string_view::npos;
}

}  // namespace

uint16_t RunMenuBar(Console& console, const MenuBar& menu, int row, int column) {
  const std::span<const MenuItem> items = menu.Items();
  const MenuOptions& options = menu.Options();
  const MenuPlaces places = PlaceMenuItems(items);
  const int count = static_cast<int>(items.size());

  // Both lines as one text, blanked first so that the gaps show as spaces. A checked menu has no
  // position of 0, so the copy below never starts before the array.
  char display[2 * LineLength];
  std::memset(display, ' ', sizeof display);
  for (int i = 0; i < count; ++i)
    std::memcpy(display + places.Position[i] - 1, items[i].Label.data(), items[i].Label.size());

  Window box(console.Screen, row, column, 4, 18, MakeColours(1, 0, 7, 15));
  box.Open();
  if (!options.Title.empty()) box.SetTitle(std::string(options.Title).c_str());
  // Written cell by cell so that a full second line does not scroll the box.
  const CellRect inside = box.Rect().Cells();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < LineLength; ++c)
      console.Screen.WriteCell(
          inside.Top + r, inside.Left + c,
          Cell{static_cast<uint8_t>(display[r * LineLength + c]), box.CurrentAttribute()});

  int choice = 1;
  for (;;) {
    int position = places.Position[choice - 1];
    // Position 17 gives row 1, column 0; position 12 gives row 0, column 11.
    box.MoveCursor((position - 1) / LineLength, (position - 1) % LineLength);
    uint16_t key = console.GetKey();
    if (key == Keys::Right) {
      choice = choice >= count ? 1 : choice + 1;
    } else if (key == Keys::Left) {
      choice = choice <= 1 ? count : choice - 1;
    } else if (key == Keys::Enter) {
      return items[choice - 1].Result;
    } else if (key == 'Q' || key == 'q' || key == Keys::Esc) {
      // Tested before the first letters, so an item beginning with Q can be chosen only with the
      // arrows and Enter.
      return MenuLeft;
    } else if (IsMenuNavigationKey(key)) {
      // When not passed, the key is dropped here and the loop asks for another.
      if (options.PassNavigationKeys) return key;
    } else if (Passed(options.PassedKeys, key)) {
      return key;
    } else if (key < 0x100) {
      // The first item in menu order wins when several share a letter.
      for (const MenuItem& item : items)
        if (Upper(key) == Upper(static_cast<uint8_t>(item.Label[0]))) return item.Result;
    }
  }
}

}  // namespace vx
