// The text of each raw reading of one channel, made once: a channel's
// readings take few distinct words (a temperature walks through a few
// hundred tenths), and decoding and formatting a value cost more than the
// rest of an export's line. The text of a word depends on nothing else in
// one export (the channel's settings stay as they are), so a remembered
// text is the same bytes the writer would make again.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vx {

class ReadingTexts {
 public:
  // Texts up to this size are remembered; the writers' buffers hold Room
  // bytes wherever a text goes, as a remembered one is copied whole.
  static constexpr size_t Largest = 15;
  static constexpr size_t Room = Largest + 1;

  // From calloc: a block's pages stay untouched, and cost nothing, until a
  // word on them comes.
  ReadingTexts() : entries_(static_cast<Entry*>(std::calloc(Words, sizeof(Entry)))) {}

  // The text of raw at out (Room bytes at least), made by make(out), which
  // returns its size, only the first time; returns the size.
  template <typename Make>
  size_t Put(uint16_t raw, char* out, Make&& make) {
    if (!entries_) return make(out);  // no memory for the texts: make each
    Entry& e = entries_.get()[raw];
    if (e.Known != 0) {
      std::memcpy(out, e.Text, Largest);
      return e.Known - 1u;
    }
    size_t size = make(out);
    if (size <= Largest) {
      std::memcpy(e.Text, out, size);
      e.Known = static_cast<uint8_t>(size + 1);
    }
    return size;
  }

 private:
  struct Entry {
    uint8_t Known;  // 0: not made yet, else the text's size + 1
    char Text[Largest];
  };
  struct Free {
    void operator()(Entry* e) const { std::free(e); }
  };
  static constexpr size_t Words = 65536;

  std::unique_ptr<Entry, Free> entries_;
};

}  // namespace vx
