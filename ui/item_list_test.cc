// Item lists (positions after every operation, the ends, removal, owning
// lists), directory listings sorted from what the search returns, and the
// one-line scroll of a window.
#include "ui/item_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testkit/temp_dir.h"
#include "ui/window.h"

namespace vx {
namespace {

// The items in ring order from the first, and the current one; checks that
// the ring is closed both ways and that the index names the current node.
struct Snapshot {
  // Item values in ring order. An empty list gives no items and a Current of 0, so the tables
  // write it as {{}, 0, 0}.
  std::vector<int> Items;
  int Current;
  int32_t Index;
  bool operator==(const Snapshot&) const = default;
};

// Walks the list with its own operations, forwards and then backwards, and puts the position back
// before returning. Both walks rely on NoFurther at the ends to stop, since a list that wrapped
// round would keep them going.
Snapshot Take(ItemList& list) {
  Snapshot s{{}, 0, list.Index()};
  // CurrentItem gives null on an empty list, so this must return before the dereference below.
  if (list.Count() == 0) return s;
  s.Current = *static_cast<int*>(list.CurrentItem());
  int32_t index = list.Index();
  list.First();
  do {
    s.Items.push_back(*static_cast<int*>(list.CurrentItem()));
  } while (list.Next() == ListResult::Done);
  // Inserting at the front turns the backward walk into first-to-last order. For 1 2 3 it visits
  // 3, 2, 1 and still builds 1 2 3, so a broken Previous link shows up as a difference from Items.
  std::vector<int> backwards;
  list.Last();
  do {
    backwards.insert(backwards.begin(), *static_cast<int*>(list.CurrentItem()));
  } while (list.Previous() == ListResult::Done);
  EXPECT_EQ(backwards, s.Items);
  EXPECT_EQ(static_cast<int32_t>(s.Items.size()), list.Count());
  // First sets the index to 1 and each Next adds one, so an old index of 2 takes one step. Finding
  // the same item there as before proves that the index and the current node agreed on entry.
  list.First();
  while (list.Index() < index) list.Next();
  EXPECT_EQ(*static_cast<int*>(list.CurrentItem()), s.Current);
  return s;
}

// Lets a failed comparison print the items and position in readable form.
std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  out << "[";
  for (int i : s.Items) out << " " << i;
  return out << " ] current " << s.Current << " index " << s.Index;
}

// Each case starts from 1 2 3 with 3 current at index 3, runs its operations and checks the last
// result and the whole list. For example, Previous then Remove takes out 2 at index 2; its
// successor 3 becomes current and the index stays 2.
TEST(ItemList, OperationsKeepPositionAndIndex) {
  int items[] = {1, 2, 3, 4};
  enum Op { Insert4, Remove, Next, Previous, First, Last };
  struct Case {
    const char* What;
    std::vector<Op> Ops;  // on the list 1 2 3 with 3 current
    // For Remove this is the value of the item given back, not a status code, so removing all
    // three ends with 1.
    int WantResult;       // of the last operation
    Snapshot Want;
  } cases[] = {
      {"next on the last", {Next}, ListResult::NoFurther, {{1, 2, 3}, 3, 3}},
      {"previous on the first", {First, Previous}, ListResult::NoFurther, {{1, 2, 3}, 1, 1}},
      {"previous", {Previous}, 0, {{1, 2, 3}, 2, 2}},
      {"first", {First}, 0, {{1, 2, 3}, 1, 1}},
      {"last", {First, Last}, 0, {{1, 2, 3}, 3, 3}},
      {"remove the last", {Remove}, 3, {{1, 2}, 2, 2}},
      {"remove the first", {First, Remove}, 1, {{2, 3}, 2, 1}},
      {"remove the middle", {Previous, Remove}, 2, {{1, 3}, 3, 2}},
      {"insert after the last", {Insert4}, 0, {{1, 2, 3, 4}, 4, 4}},
      {"insert after the first", {First, Insert4}, 0, {{1, 4, 2, 3}, 4, 2}},
      {"remove all", {Remove, Remove, Remove}, 1, {{}, 0, 0}},
      {"first when empty", {Remove, Remove, Remove, First}, ListResult::Empty, {{}, 0, 0}},
      {"last when empty", {Remove, Remove, Remove, Last}, ListResult::Empty, {{}, 0, 0}},
      {"next when empty", {Remove, Remove, Remove, Next}, ListResult::Empty, {{}, 0, 0}},
      {"refill", {Remove, Remove, Remove, Insert4}, 0, {{4}, 4, 1}},
  };
  for (const Case& c : cases) {
    ItemList list(false);
    // Insert adds after the current item and makes the new one current, which is why plain
    // repeated inserts build the list in order.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(list.Insert(&items[i]), 0);
    int result = -1;
    for (Op op : c.Ops) {
      switch (op) {
        case Insert4:
          result = list.Insert(&items[3]);
          break;
        case Remove: {
          void* item = list.RemoveCurrent();
          result = item ? *static_cast<int*>(item) : -1;
          break;
        }
        case Next:
          result = list.Next();
          break;
        case Previous:
          result = list.Previous();
          break;
        case First:
          result = list.First();
          break;
        case Last:
          result = list.Last();
          break;
      }
    }
    EXPECT_EQ(result, c.WantResult) << c.What;
    // Compared after the result, because Take moves through the list and changes what its
    // operations last reported.
    EXPECT_EQ(Take(list), c.Want) << c.What;
  }
}

// Operations that return a pointer can only answer null, so the reason has to be read from Status.
// A new list starts with status 0, and it is the failed CurrentItem call that sets it to 60.
TEST(ItemList, EmptyListAnswersNoneWithStatus60) {
  ItemList list(false);
  EXPECT_EQ(list.Status(), 0);
  EXPECT_EQ(list.CurrentItem(), nullptr);
  EXPECT_EQ(list.Status(), ListResult::Empty);
  int item = 7;
  list.Insert(&item);
  // Compares addresses: the list must give back the very pointer it was given.
  EXPECT_EQ(list.RemoveCurrent(), &item);
  EXPECT_EQ(list.RemoveCurrent(), nullptr);
  EXPECT_EQ(list.Status(), ListResult::Empty);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Index(), 0);
  list.Clear();  // nothing to do
}

// Adds one to an outside counter when deleted through DeleteCounted. The counter must outlive the
// list, because the list's destructor may still write to it.
struct Counted {
  int* Deleted;
};
// The list stores untyped pointers, so the cast back to the real type has to come before the
// delete.
void DeleteCounted(void* p) {
  Counted* c = static_cast<Counted*>(p);
  ++*c->Deleted;
  delete c;
}

TEST(ItemList, OnlyAnOwningListDeletesItsItems) {
  int deleted = 0;
  {
    ItemList owning(true, DeleteCounted);
    for (int i = 0; i < 3; ++i) owning.Insert(new Counted{&deleted});
    // A plain delete does not touch the counter, so the test adds this one by hand. Clear then
    // deletes the remaining two, which makes 3, and the destructor deletes the item inserted last,
    // which makes 4.
    delete static_cast<Counted*>(owning.RemoveCurrent());  // given back, not deleted
    ++deleted;
    owning.Clear();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(owning.Count(), 0);
    EXPECT_EQ(owning.First(), ListResult::Empty);
    owning.Insert(new Counted{&deleted});
  }  // destroyed with one item
  EXPECT_EQ(deleted, 4);

  // This item lives on the stack, so a list that passed it to DeleteCounted would be deleting
  // memory that never came from new. The count staying at 4 shows that neither Clear nor the
  // destructor does so.
  Counted kept{&deleted};
  {
    ItemList borrowing(false, DeleteCounted);
    borrowing.Insert(&kept);
    borrowing.Clear();
    // Inserted again so that the destructor, too, has an item it must leave alone.
    borrowing.Insert(&kept);
  }
  EXPECT_EQ(deleted, 4);
}

// Goes to the first entry itself, so the result does not depend on the position at the call. It
// leaves the listing on its last entry; on an empty listing First is non-zero and Current is never
// dereferenced.
std::vector<std::string> Names(DirectoryListing& listing) {
  std::vector<std::string> names;
  if (listing.First() != 0) return names;
  do {
    names.push_back(listing.Current()->Name);
  } while (listing.Next() == 0);
  return names;
}

// Stands in for a directory search. The returned function holds its own copy of the results and
// its place in them; a first call starts again from the beginning, and once the results run out it
// answers with the end code. Two results give 0, 0 and then end.
DirectoryListing::Source Results(std::vector<FindResult> results, int end = DosError::NoMoreFiles) {
  return [results, end, next = size_t(0)](bool first, FindResult* r) mutable {
    if (first) next = 0;
    if (next == results.size()) return end;
    *r = results[next++];
    return 0;
  };
}

// Time is derived from the date, so a test can tell whether the fields of one entry stayed
// together through sorting.
FindResult Found(const char* name, uint16_t date = 0) {
  FindResult r;
  std::strncpy(r.Name, name, sizeof r.Name - 1);
  r.Date = date;
  r.Time = static_cast<uint16_t>(date + 1);
  r.Attribute = DosAttribute::Archive;
  return r;
}

// The order goes by byte value: '.' (0x2E) comes before '1' (0x31), which comes before '_' (0x5F),
// so A.LBN, A1, A_. A name that is the start of another comes first, as A before A2. The status
// must be 0 even though the search ended with NoMoreFiles, which is its normal end.
TEST(DirectoryListing, SortsWhatTheSearchFinds) {
  struct Case {
    const char* What;
    std::vector<FindResult> Results;
    std::vector<std::string> Want;
  } cases[] = {
      {"B A C A2", {Found("B"), Found("A"), Found("C"), Found("A2")}, {"A", "A2", "B", "C"}},
      {"sorted", {Found("A.LBN"), Found("B.LBN")}, {"A.LBN", "B.LBN"}},
      {"reversed", {Found("Z"), Found("Y"), Found("X")}, {"X", "Y", "Z"}},
      {"byte order", {Found("A_"), Found("A.LBN"), Found("A1")}, {"A.LBN", "A1", "A_"}},
      {"one", {Found("ONLY.LBN")}, {"ONLY.LBN"}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    DirectoryListing listing(Results(c.Results));
    EXPECT_EQ(Names(listing), c.Want) << c.What;
    EXPECT_EQ(listing.Found(), static_cast<int16_t>(c.Want.size())) << c.What;
    EXPECT_EQ(listing.Count(), static_cast<int32_t>(c.Want.size())) << c.What;
    EXPECT_EQ(listing.ListingStatus(), 0) << c.What;
  }
}

TEST(DirectoryListing, StartsOnTheFirstEntryWithItsFields) {
  DirectoryListing listing(Results({Found("B", 20), Found("A", 10), Found("A", 30)}));
  // The loop below starts without calling First, so the constructor must have left the first entry
  // current.
  ASSERT_EQ(listing.Index(), 1);
  // Equal names keep the order in which they were found.
  std::vector<uint16_t> dates;
  do {
    dates.push_back(listing.Current()->Date);
    EXPECT_EQ(listing.Current()->Time, listing.Current()->Date + 1);
    EXPECT_EQ(listing.Current()->Attribute, DosAttribute::Archive);
  } while (listing.Next() == 0);
  // The two A entries come first in the order found, 10 and then 30, followed by B with 20.
  EXPECT_EQ(dates, (std::vector<uint16_t>{10, 30, 20}));
}

TEST(DirectoryListing, ListsARealDirectory) {
  TempDir dir;
  HostDisk disk(dir.Path());
  // Made before any files are written, so it covers a directory that exists but has no match.
  DirectoryListing empty(disk, "C:\\*.lbn", 0);
  EXPECT_TRUE(Names(empty).empty());
  EXPECT_EQ(empty.Found(), 0);
  EXPECT_EQ(empty.CurrentItem(), nullptr);

  for (const char* name : {"b.lbn", "A.LBN", "c.Lbn", "a2.lbn", "long_name.lbn", "x.txt"})
    dir.Write(name, "x");
  // Matching ignores case and names are listed in capitals. Four of the six files remain: x.txt
  // has another extension, and long_name has nine characters before the dot where an 8.3 name
  // allows eight.
  DirectoryListing listing(disk, "C:\\*.LBN", 0);
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"A.LBN", "A2.LBN", "B.LBN", "C.LBN"}));
  EXPECT_EQ(listing.Found(), 4);

  // A drive that is not ready lists nothing.
  DirectoryListing other(disk, "A:\\*.LBN", 0);
  EXPECT_EQ(other.Count(), 0);
}

// Takes screen coordinates, not window ones, so it can read the frame as well as the interior. It
// returns characters only; attributes are checked separately.
std::string Row(const TextScreen& s, int row, int column, int length) {
  std::string t;
  for (int c = column; c < column + length; ++c) t += static_cast<char>(s.ReadCell(row, c).Char);
  return t;
}

TEST(ScrollWindowLine, MovesTheInteriorByOneLine) {
  TextScreen screen;
  Window w(screen, 2, 10, 6, 12, MakeColours(1, 7, 1, 14));  // interior 4 x 10 at (3, 11)
  w.Open();
  const std::vector<std::string> lines = {"line one ", "line two ", "line 3   ", "line four"};
  for (int r = 0; r < 4; ++r) {
    w.SetCursor(r, 0);
    w.Print(lines[r].c_str());  // 9 wide, so that writing does not wrap
  }
  // Set after printing, which moves the cursor. The highlight makes the current attribute 0x1E
  // while the printed text keeps 0x17, so the blank line can be told from the moved ones by its
  // colour.
  w.SetCursor(1, 3);
  w.UseHighlight();
  // The frame's top and bottom lines, rows 2 and 7 of a box six rows high from row 2, kept to show
  // that the scroll stays inside them.
  const std::vector<std::string> frame = {Row(screen, 2, 10, 12), Row(screen, 7, 10, 12)};

  ScrollWindowLine(w, 0);
  EXPECT_EQ(Row(screen, 3, 11, 9), lines[1]);
  EXPECT_EQ(Row(screen, 5, 11, 9), lines[3]);
  EXPECT_EQ(Row(screen, 6, 11, 10), std::string(10, ' '));
  EXPECT_EQ(screen.ReadCell(6, 11).Attr, 0x1E) << "blank in the current attribute";
  // A moved line brings its own attribute along; only the blank line takes the current one.
  EXPECT_EQ(screen.ReadCell(3, 11).Attr, 0x17);

  ScrollWindowLine(w, 1);
  EXPECT_EQ(Row(screen, 3, 11, 10), std::string(10, ' '));
  EXPECT_EQ(screen.ReadCell(3, 11).Attr, 0x1E);
  // Scrolling back down returns lines two to four to their old rows, but line one was lost in the
  // first scroll, so the top row stays blank.
  for (int r = 1; r < 4; ++r) EXPECT_EQ(Row(screen, 3 + r, 11, 9), lines[r]) << r;

  EXPECT_EQ(Row(screen, 2, 10, 12), frame[0]);
  EXPECT_EQ(Row(screen, 7, 10, 12), frame[1]);
  EXPECT_EQ(w.CursorRow(), 1);
  EXPECT_EQ(w.CursorColumn(), 3);
}

TEST(ScrollWindowLine, HiddenCursorStaysParked) {
  TextScreen screen;
  Window w(screen, 5, 5, 4, 20, MakeColours(0, 7, 0, 15));
  w.Open();
  w.HideCursor();
  // Moves the screen's position behind the window's back, so the scroll has to keep the cursor
  // hidden wherever the position now is.
  screen.SetPosition(6, 6);  // someone wrote elsewhere since
  screen.UpdateCursor();
  ScrollWindowLine(w, 0);
  EXPECT_FALSE(screen.CursorVisible());

  w.ShowCursor();
  w.MoveCursor(2, 4);
  // Read from the screen after the move, so the check is that the scroll changes nothing, whatever
  // place the window chose.
  int row = screen.CursorRow(), column = screen.CursorColumn();
  ScrollWindowLine(w, 1);
  EXPECT_EQ(screen.CursorRow(), row);
  EXPECT_EQ(screen.CursorColumn(), column);
}

}  // namespace
}  // namespace vx
