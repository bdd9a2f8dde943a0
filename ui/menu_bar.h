// Pop-up menu bars: up to six items laid out on two lines of a small framed
// box, chosen with the arrows and Enter or by first letter. A menu is an
// array of (label, result) pairs, checked to fit the bar when it is made:
// the program's menus at compile time, so no item is ever left out unseen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/console.h"

namespace vx {

struct MenuItem {
  std::string_view Label;
  uint16_t Result;  // what RunMenuBar returns when the item is chosen
};

struct MenuOptions {
  std::string_view Title = {};  // centred on the top frame line
  // Down, Up, PgDn, PgUp, Home and End end the menu and are returned as
  // typed, so that a screen under the menu can take them.
  bool PassNavigationKeys = false;
  // Characters that end the menu as typed, before any first-letter choice.
  std::string_view PassedKeys = {};
};

namespace MenuBarLimits {
constexpr int Items = 6, ItemLength = 15, LineLength = 16;
}  // namespace MenuBarLimits

// Where each item starts in the menu's display text (its two lines taken as
// one text of 32 characters), counting from 1; 0 for an item past the sixth
// or one that fits on neither line.
struct MenuPlaces {
  int Position[MenuBarLimits::Items] = {};
};

constexpr MenuPlaces PlaceMenuItems(std::span<const MenuItem> items) {
  using namespace MenuBarLimits;
  MenuPlaces places;
  int line = 0, used = 0;
  for (size_t i = 0; i < items.size() && i < static_cast<size_t>(Items); ++i) {
    int length = static_cast<int>(items[i].Label.size());
    int start = used == 0 ? 0 : used + 1;
    if (start + length > LineLength) {
      if (line == 1) break;
      line = 1;
      used = 0;
      start = 0;
    }
    places.Position[i] = line * LineLength + start + 1;
    used = start + length;
  }
  return places;
}

constexpr bool IsMenuNavigationKey(uint16_t key) {
  return key == Keys::Down || key == Keys::Up || key == Keys::PgDn || key == Keys::PgUp ||
         key == Keys::Home || key == Keys::End;
}

// Why the items do not make a menu bar, or nullptr when they do: every item
// and the title must show whole, and every result must tell its item apart
// from the other items and from the keys the menu passes through. A result
// may be 0, which is also what Esc and Q return.
constexpr const char* MenuBarProblem(std::span<const MenuItem> items, const MenuOptions& options) {
  using namespace MenuBarLimits;
  if (items.empty()) return "a menu without items";
  if (items.size() > static_cast<size_t>(Items)) return "more items than the bar holds";
  if (options.Title.size() > static_cast<size_t>(LineLength)) return "a title wider than the bar";
  const MenuPlaces places = PlaceMenuItems(items);
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    if (item.Label.empty()) return "an item without a label";
    if (item.Label.size() > static_cast<size_t>(ItemLength)) return "an item longer than a line";
    if (places.Position[i] == 0) return "an item that fits on neither line";
    for (size_t j = 0; j < i; ++j)
      if (items[j].Result == item.Result) return "two items with one result";
    if (options.PassNavigationKeys && IsMenuNavigationKey(item.Result))
      return "a result that is a passed navigation key";
    for (char c : options.PassedKeys)
      if (item.Result == static_cast<uint8_t>(c)) return "a result that is a passed key";
  }
  return nullptr;
}

// A menu that fits its bar. The program's menus are constants, checked when
// they are compiled (a menu that does not fit is a compile error); Checked
// makes one at run time. The items are not copied: they outlive the menu.
class MenuBar {
 public:
  template <size_t N>
  consteval MenuBar(const MenuItem (&items)[N], MenuOptions options = {})
      : items_(items), options_(options) {
    if (MenuBarProblem(items_, options_)) throw "the menu does not fit the menu bar";
  }
  static std::optional<MenuBar> Checked(std::span<const MenuItem> items, MenuOptions options = {}) {
    if (MenuBarProblem(items, options)) return std::nullopt;
    return MenuBar(items, options, 0);
  }

  std::span<const MenuItem> Items() const { return items_; }
  const MenuOptions& Options() const { return options_; }

 private:
  constexpr MenuBar(std::span<const MenuItem> items, MenuOptions options, int)
      : items_(items), options_(options) {}

  std::span<const MenuItem> items_;
  MenuOptions options_;
};

// What Esc and Q return.
constexpr uint16_t MenuLeft = 0;

// Runs the menu with its box's top left corner at the row and column.
// Returns the chosen item's result, MenuLeft for Esc or Q, or a key the menu
// passes through, as typed.
uint16_t RunMenuBar(Console& console, const MenuBar& menu, int row, int column);

}  // namespace vx
