// ItemList: a circular doubly linked list of items with a current position
// and a 1-based index; DirectoryListing fills one, sorted by name, with the
// entries of a directory that match a pattern; ScrollWindowLine moves a
// window's contents by one line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/disk.h"

namespace vx {

class Window;

namespace ListResult {
constexpr int Done = 0, NoMemory = 8, Empty = 60, NoFurther = 61;
}  // namespace ListResult

class ItemList {
 public:
  explicit ItemList(bool ownsItems, void (*deleteItem)(void*) = nullptr);
  virtual ~ItemList();
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  int Insert(void* item);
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

class DirectoryListing : public ItemList {
 public:
  DirectoryListing(Disk& disk, const std::string& pattern, uint8_t attributeMask);
  DirectoryEntry* Current() { return static_cast<DirectoryEntry*>(CurrentItem()); }
  int16_t Found() const { return found_; }
  int16_t ListingStatus() const { return listingStatus_; }

 private:
  int16_t found_ = 0;
  int16_t listingStatus_ = 0;
};

// direction 0: up (top line lost, bottom blank); 1: down.
void ScrollWindowLine(Window& window, int direction);

}  // namespace vx
