// Pop-up menu bars; see menu_bar.h.
#include "ui/menu_bar.h"

#include <cstring>

#include "ui/window.h"

namespace vx {
namespace {

constexpr int MaxItems = 6;
constexpr int ItemLength = 15;
constexpr int LineLength = 16;

// The menu's items laid out on its two lines: the display text is the two
// lines taken as one text of 32 characters, and each item's start position
// in it counts from 1.
struct MenuLayout {
  char Items[MaxItems + 1][ItemLength + 1] = {};
  int Count = 0;
  char Display[2 * LineLength + 1] = {};
  int Position[MaxItems] = {};
};

// Items past the sixth, characters past the fifteenth of an item and items
// that fit on neither line are left out; an empty item ends the list, as the
// empty slot after the last item does.
void Lay(const char* items, MenuLayout& m) {
  const char* p = items;
  while (m.Count < MaxItems && *p) {
    const char* end = std::strchr(p, ',');
    size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length == 0) break;
    std::memcpy(m.Items[m.Count], p, length < ItemLength ? length : ItemLength);
    ++m.Count;
    if (!end) break;
    p = end + 1;
  }

  std::memset(m.Display, ' ', 2 * LineLength);
  int line = 0, used = 0, laid = 0;
  for (int i = 0; i < m.Count; ++i) {
    int length = static_cast<int>(std::strlen(m.Items[i]));
    int start = used == 0 ? 0 : used + 1;
    if (start + length > LineLength) {
      if (line == 1) break;
      line = 1;
      used = 0;
      start = 0;
    }
    std::memcpy(m.Display + line * LineLength + start, m.Items[i], length);
    m.Position[i] = line * LineLength + start + 1;
    used = start + length;
    ++laid;
  }
  m.Count = laid;
}

uint8_t Upper(uint16_t key) {
  return static_cast<uint8_t>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
}

bool IsNavigationKey(uint16_t key) {
  return key == Keys::Down || key == Keys::Up || key == Keys::PgDn || key == Keys::PgUp ||
         key == Keys::Home || key == Keys::End;
}

}  // namespace

uint16_t RunMenuBar(Console& console, const char* items, int row, int column,
                    bool passNavigationKeys, const char* title, const char* passedKeys) {
  MenuLayout m;
  Lay(items, m);

  Window box(console.Screen, row, column, 4, 18, MakeColours(1, 0, 7, 15));
  box.Open();
  if (title && *title) box.SetTitle(title);
  // Written cell by cell so that a full second line does not scroll the box.
  const CellRect inside = box.Rect().Cells();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < LineLength; ++c)
      console.Screen.WriteCell(
          inside.Top + r, inside.Left + c,
          Cell{static_cast<uint8_t>(m.Display[r * LineLength + c]), box.CurrentAttribute()});

  int choice = 1;
  for (;;) {
    int position = m.Count > 0 ? m.Position[choice - 1] : 1;
    box.MoveCursor((position - 1) / LineLength, (position - 1) % LineLength);
    uint16_t key = console.GetKey();
    if (key == Keys::Right) {
      choice = choice >= m.Count ? 1 : choice + 1;
    } else if (key == Keys::Left) {
      choice = choice <= 1 ? (m.Count > 0 ? m.Count : 1) : choice - 1;
    } else if (key == Keys::Enter) {
      return static_cast<uint16_t>(choice);
    } else if (key == 'Q' || key == 'q' || key == Keys::Esc) {
      return 0;
    } else if (IsNavigationKey(key)) {
      if (passNavigationKeys) return key;
    } else if (key != 0 && key < 0x100 && passedKeys &&
               std::strchr(passedKeys, static_cast<char>(key))) {
      return key;
    } else if (key < 0x100) {
      for (int i = 0; i < m.Count; ++i)
        if (Upper(key) == Upper(static_cast<uint8_t>(m.Items[i][0])))
          return static_cast<uint16_t>(i + 1);
    }
  }
}

}  // namespace vx
