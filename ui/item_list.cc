// Item lists, directory listings and the one-line scroll of a window.
#include "ui/item_list.h"

#include <cstring>
#include <limits>
#include <new>

#include "ui/window.h"

namespace vx {

// The nodes form a ring in which last_->Next is the first node, so no separate pointer to the
// first is kept. index_ counts from 1 and is 0 only for an empty list. deleteItem is used by Clear
// alone, and only when the list owns its items.
ItemList::ItemList(bool ownsItems, void (*deleteItem)(void*))
    : ownsItems_(ownsItems), deleteItem_(deleteItem) {}

ItemList::~ItemList() {
  Clear();
}

// The item goes in after the current one and becomes current. On NoMemory the list is unchanged
// and the item remains the caller's to free.
int ItemList::Insert(void* item) {
  Node* node = new (std::nothrow) Node{nullptr, nullptr, item};
  if (node == nullptr) {
    status_ = ListResult::NoMemory;
    return ListResult::NoMemory;
  }
  if (current_ == nullptr) {
    node->Next = node->Previous = node;
    last_ = node;
  } else {
    node->Previous = current_;
    node->Next = current_->Next;
    current_->Next->Previous = node;
    current_->Next = node;
    // Inserting after the last node makes a new end; without this last_->Next would be the new
    // node instead of the first.
    if (current_ == last_) last_ = node;
  }
  current_ = node;
  ++index_;
  ++count_;
  return ListResult::Done;
}

// The caller takes over the item, even from an owning list. The following item becomes current at
// the same index; removing the last of three leaves the second current at index 2.
void* ItemList::RemoveCurrent() {
  if (current_ == nullptr) {
    status_ = ListResult::Empty;
    return nullptr;
  }
  Node* node = current_;
  void* item = node->Item;
  if (count_ == 1) {
    last_ = current_ = nullptr;
    index_ = 0;
  } else {
    node->Previous->Next = node->Next;
    node->Next->Previous = node->Previous;
    if (node == last_) {
      last_ = current_ = node->Previous;
      --index_;
    } else {
      current_ = node->Next;
    }
  }
  --count_;
  delete node;
  return item;
}

void ItemList::Clear() {
  if (last_ == nullptr) return;
  // The ring has no null end, so the walk is bounded by count_, and each Next is read before its
  // node is deleted.
  Node* node = last_;
  for (int32_t i = 0; i < count_; ++i) {
    Node* next = node->Next;
    if (ownsItems_ && deleteItem_ != nullptr) deleteItem_(node->Item);
    delete node;
    node = next;
  }
  last_ = current_ = nullptr;
  count_ = index_ = 0;
}

void* ItemList::CurrentItem() {
  if (current_ == nullptr) {
    status_ = ListResult::Empty;
    return nullptr;
  }
  return current_->Item;
}

int ItemList::Next() {
  if (current_ == nullptr) return ListResult::Empty;
  // Without this test the ring would lead from the last item back to the first.
  if (index_ >= count_) return ListResult::NoFurther;
  current_ = current_->Next;
  ++index_;
  return ListResult::Done;
}

int ItemList::Previous() {
  if (current_ == nullptr) return ListResult::Empty;
  if (index_ <= 1) return ListResult::NoFurther;
  current_ = current_->Previous;
  --index_;
  return ListResult::Done;
}

int ItemList::First() {
  if (last_ == nullptr) return ListResult::Empty;
  current_ = last_->Next;
  index_ = 1;
  return ListResult::Done;
}

int ItemList::Last() {
  if (last_ == nullptr) return ListResult::Empty;
  current_ = last_;
  index_ = count_;
  return ListResult::Done;
}

namespace {

void DeleteEntry(void* entry) {
  // delete needs the real type, as the list holds its items as void pointers.
  delete static_cast<DirectoryEntry*>(entry);
}

}  // namespace

// Capturing by reference is enough because the source is called only while the constructor runs.
DirectoryListing::DirectoryListing(Disk& disk, const std::string& pattern, uint8_t attributeMask)
    : DirectoryListing([&](bool first, FindResult* result) {
        return first ? disk.FindFirst(pattern, attributeMask, result) : disk.FindNext(result);
      }) {}

// An insertion sort from the end: each entry is placed after the nearest one whose name is not
// greater. With B and D listed, C passes D and goes in after B; equal names keep the order in
// which they were found.
DirectoryListing::DirectoryListing(const Source& source) : ItemList(true, DeleteEntry) {
  // The start entry's empty name sorts before every file name, so the walk
  // back from the end always stops on an entry.
  DirectoryEntry* start = new (std::nothrow) DirectoryEntry{};
  if (start == nullptr || Insert(start) != ListResult::Done) {
    delete start;
    listingStatus_ = ListResult::NoMemory;
    return;
  }
  FindResult found;
  for (int e = source(true, &found); e == 0; e = source(false, &found)) {
    DirectoryEntry* entry = new (std::nothrow) DirectoryEntry{};
    if (entry == nullptr) {
      listingStatus_ = ListResult::NoMemory;
      break;
    }
    entry->Attribute = found.Attribute;
    entry->Time = found.Time;
    entry->Date = found.Date;
    std::memcpy(entry->Name, found.Name, sizeof entry->Name);
    entry->Name[sizeof entry->Name - 1] = 0;
    // Insert left the previous entry current, so the search has to be set back to the end.
    Last();
    for (;;) {
      const DirectoryEntry* at = Current();
      if (at == nullptr || std::strcmp(at->Name, entry->Name) <= 0) break;
      if (Previous() != ListResult::Done) break;
    }
    if (Insert(entry) != ListResult::Done) {
      delete entry;
      listingStatus_ = ListResult::NoMemory;
      break;
    }
    // The count stops at 32767, but further entries are still added to the list.
    if (found_ < std::numeric_limits<int16_t>::max()) ++found_;
  }
  // Removed even when memory ran out, so that no caller ever shows it or
  // takes it for a file.
  First();
  // Removing the start entry makes the first file current at index 1, or leaves the list empty
  // when none was found.
  delete static_cast<DirectoryEntry*>(RemoveCurrent());
}

// Direction 0 scrolls up and other values scroll down, using the window's current attribute, which
// callers must set beforehand. A hidden cursor is hidden again afterwards.
void ScrollWindowLine(Window& window, int direction) {
  TextScreen& screen = window.Screen();
  CellRect rect = window.Rect().Cells();
  if (direction == 0) {
    screen.ScrollUp(rect, window.CurrentAttribute());
  } else {
    screen.ScrollDown(rect, window.CurrentAttribute());
  }
  if (window.CursorHidden()) window.HideCursor();
}

}  // namespace vx
