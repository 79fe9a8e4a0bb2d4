/*
 * Checks that TextIndex gives equal texts the same number and new texts the next one, counted from
 * 0 in the order of insertion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/TextIndex.h"

namespace quenlor::testing {
namespace {

using namespace std::string_literals;

// Texts compare by bytes and full length. The s suffix keeps the zero byte in "ab\0"s, so it gets
// number 4 and "ab" number 5.
TEST(TextIndex, NumbersDistinctTextsInFirstOccurrenceOrder) {
  const std::vector<std::string> texts = {"Abba",  "ABBA", "Abba ", "Abba", "",
                                          "ab\0"s, "ab",   "ab\0"s, "",     "\xC4"};
  const std::vector<std::uint32_t> ids = {0, 1, 2, 0, 3, 4, 5, 4, 3, 6};
  const std::vector<bool> added = {true, true, true, false, true, true, true, false, false, true};
  TextIndex index;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const TextIndex::Found found = index.Insert(texts[i]);
    EXPECT_EQ(found.id, ids[i]) << i;
    EXPECT_EQ(found.added, added[i]) << i;
  }
  EXPECT_EQ(index.Size(), 7u);
  EXPECT_EQ(index.Text(4), "ab\0"s);
}

TEST(TextIndex, KeepsItsNumbersWhileGrowing) {
  std::vector<std::string> texts;
  // 7919 shares no factor with 20000, so this is a permutation: 20000 distinct texts in mixed
  // order, and text i must get number i.
  for (int i = 0; i < 20000; ++i) texts.push_back("text " + std::to_string(i * 7919 % 20000));
  TextIndex index;  // no size hint: it has to grow many times
  for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(index.Insert(texts[i]).id, i);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const TextIndex::Found again = index.Insert(texts[i]);
    EXPECT_FALSE(again.added);
    EXPECT_EQ(again.id, i);
  }
  EXPECT_EQ(index.Size(), texts.size());
}

}  // namespace
}  // namespace quenlor::testing
