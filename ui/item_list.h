// ItemList: a circular doubly linked list of items with a current position
// and a 1-based index; DirectoryListing fills one, sorted by name, with the
// entries of a directory that match a pattern; ScrollWindowLine moves a
// window's contents by one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/disk.h"

namespace vx {

class Window;

namespace ListResult {
constexpr int Done = 0, NoMemory = 8, Empty = 60, NoFurther = 61;
}  // namespace ListResult

// Operations that find nothing to act on return Empty (60); moving past
// either end returns NoFurther (61) and stays put: there is no wrap-around.
// An owning list deletes its items with deleteItem when cleared.
class ItemList {
 public:
  explicit ItemList(bool ownsItems, void (*deleteItem)(void*) = nullptr);
  virtual ~ItemList();
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  // After the current item (as the only one in an empty list); the new item
  // becomes current. NoMemory leaves the list as it was.
  int Insert(void* item);
  // Unlinks the current item and gives it back undeleted; its successor
  // becomes current, or its predecessor when it was the last.
  void* RemoveCurrent();
  void Clear();
  void* CurrentItem();
  int Next();
  int Previous();
  int First();
  int Last();

  int32_t Count() const { return count_; }
  int32_t Index() const { return index_; }
  uint8_t Status() const { return status_; }

 private:
  struct Node {
    Node* Next;
    Node* Previous;
    void* Item;
  };
  Node* last_ = nullptr;
  Node* current_ = nullptr;
  int32_t count_ = 0;
  int32_t index_ = 0;
  bool ownsItems_;
  uint8_t status_ = 0;
  void (*deleteItem_)(void*);
};

struct DirectoryEntry {
  uint8_t Attribute = 0;
  uint16_t Time = 0;
  uint16_t Date = 0;
  char Name[13] = {};
};

// The entries of a directory search, sorted by name in byte order (entries
// of equal names in the order found), the first one current. Status 8 when
// memory ran out: the entries listed so far stay.
class DirectoryListing : public ItemList {
 public:
  // Gives the first result, then each further one, until it returns non-zero.
  using Source = std::function<int(bool first, FindResult* result)>;

  DirectoryListing(Disk& disk, const std::string& pattern, uint8_t attributeMask);
  explicit DirectoryListing(const Source& source);
  DirectoryEntry* Current() { return static_cast<DirectoryEntry*>(CurrentItem()); }
  int16_t Found() const { return found_; }
  int16_t ListingStatus() const { return listingStatus_; }

 private:
  int16_t found_ = 0;
  int16_t listingStatus_ = 0;
};

// Moves the window's current rectangle by one line, direction 0 up (the top
// line is lost, the bottom one blank) or 1 down, the blank line in the
// window's current attribute. The window cursor stays; a hidden hardware
// cursor stays hidden.
void ScrollWindowLine(Window& window, int direction);

}  // namespace vx
