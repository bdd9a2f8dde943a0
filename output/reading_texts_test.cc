// The texts of raw words made once: each word's text is made the first time
// only, an empty one is remembered too, and one too long to keep is made
// again every time, all with the bytes the maker gave.
#include "output/reading_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

std::string Text(ReadingTexts& texts, uint16_t raw, const std::string& made, int* makes) {
  char out[64];
  size_t size = texts.Put(raw, out, [&](char* to) {
    ++*makes;
    made.copy(to, made.size());
    return made.size();
  });
  return std::string(out, size);
}

TEST(ReadingTexts, MakesEachWordsTextOnceAndKeepsItsBytes) {
  ReadingTexts texts;
  struct Case {
    uint16_t Raw;
    std::string Made;
    int MakesAfterTwo;
  } cases[] = {
      {0, " -12.5", 1},
      {0xFFFF, "", 1},                   // a missing reading's empty field
      {0xD000, "123456789012345", 1},    // the longest text kept
      {1234, "1234567890123456789", 2},  // too long: made each time
  };
  for (const Case& c : cases) {
    int makes = 0;
    EXPECT_EQ(Text(texts, c.Raw, c.Made, &makes), c.Made);
    // The second time the maker's answer would differ, were it asked.
    EXPECT_EQ(Text(texts, c.Raw, c.MakesAfterTwo == 1 ? "other" : c.Made, &makes), c.Made);
    EXPECT_EQ(makes, c.MakesAfterTwo) << c.Raw;
  }
}

}  // namespace
}  // namespace vx
