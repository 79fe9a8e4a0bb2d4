#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "views/FindQuery.h"

namespace quenlor::testing {
namespace {

TEST(FindFold, Cases) {
  struct Case {
    std::string text, folded;
  } cases[] = {
      {"", ""},
      {"ABBA", "abba"},
      {"Bj\xF6rk", "bjork"},
      {"CAF\xC9", "cafe"},
      {"caf\xE9", "cafe"},
      {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", "aaaaaaaaaaaa"},
      {"\xC7\xE7", "cc"},
      {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", "eeeeeeee"},
      {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", "iiiiiiii"},
      {"\xD0\xF0", "dd"},
      {"\xD1\xF1", "nn"},
      {"\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", "oooooooooooo"},
      {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", "uuuuuuuu"},
      {"\xDD\xFD\xFF\x9F", "yyyy"},
      {"\x8A\x9A\x8E\x9E\x83", "sszzf"},
      {"Stra\xDF"
       "e",
       "strasse"},
      {"\xC6on \xE6", "aeon ae"},
      {"\x8C"
       "uvre \x9C",
       "oeuvre oe"},
      {"\xDEorn \xFE", "thorn th"},
      // Not letters: they stay as they are, even among the accented letters.
      {"2\xD7"
       "3 6\xF7"
       "2",
       "2\xD7"
       "3 6\xF7"
       "2"},
      {"\x80 \x85 \x91\x92\x93\x94 \x96\x97 \x99 \xA0 \xAA\xBA \xB5 \xBF",
       "\x80 \x85 \x91\x92\x93\x94 \x96\x97 \x99 \xA0 \xAA\xBA \xB5 \xBF"},
      {"\x81\x8D\x8F\x90\x9D", "\x81\x8D\x8F\x90\x9D"},
      {std::string("a\0B", 3), std::string("a\0b", 3)},
      {"[@`{] 09", "[@`{] 09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Folded(c.text), c.folded);
  }
}

TEST(FindFold, EveryByte) {
  // The letters that fold to something else than themselves.
  std::set<int> letters;
  for (int b = 'A'; b <= 'Z'; ++b) letters.insert(b);
  for (int b : {0x83, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F}) letters.insert(b);
  for (int b = 0xC0; b <= 0xFF; ++b)
    if (b != 0xD7 && b != 0xF7) letters.insert(b);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::string folded = Folded(byte);
    // Folding twice changes nothing: a query may be folded again.
    EXPECT_EQ(Folded(folded), folded);
    if (!letters.count(b)) {
      EXPECT_EQ(folded, byte);
      continue;
    }
    // A letter folds to one or two plain lower-case letters.
    ASSERT_GE(folded.size(), 1u);
    ASSERT_LE(folded.size(), 2u);
    for (char c : folded) EXPECT_TRUE(c >= 'a' && c <= 'z') << folded;
    // Upper and lower case of the same letter fold alike.
    int lower = -1;
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE)) lower = b + 0x20;
    if (b == 0x8A || b == 0x8C || b == 0x8E) lower = b + 0x10;
    if (b == 0x9F) lower = 0xFF;
    if (lower >= 0) {
      EXPECT_EQ(folded, Folded(std::string(1, static_cast<char>(lower))));
    }
  }
}

// A row's texts lie back to back; folding them in one go, eight bytes at a
// time where it can, gives each text folded as on its own.
TEST(FindFold, TextsBackToBack) {
  const std::string bytes = "ABCDEFGHIJ\xC9KLMNOPQRSTUVWX\xDFYZ abcdefghijklmnopqrstuvwxyz0123456789\xC6";
  std::mt19937 random(3);
  for (int round = 0; round < 2000; ++round) {
    // Cut a random stretch of `bytes` into up to six texts, some empty.
    const std::size_t from = random() % bytes.size();
    std::vector<std::string_view> texts;
    std::size_t at = from;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int t = 0; t < count; ++t) {
      const std::size_t size = std::min<std::size_t>(random() % 12, bytes.size() - at);
      texts.emplace_back(bytes.data() + at, size);
      at += size;
    }
    std::string expected;
    for (std::string_view text : texts) expected += Folded(text) + '|';
    const std::size_t room = 2 * (at - from) + texts.size() + 8;
    std::string out(room + 16, '#');
    char* end = FoldTextsTo(out.data(), texts, '|');
    SCOPED_TRACE(::testing::Message() << "from " << from << " to " << at);
    ASSERT_EQ(std::string(out.data(), end), expected);
    EXPECT_EQ(out.substr(room), std::string(16, '#'));  // nothing written past the room
  }
}

TEST(FindQuery, Words) {
  struct Case {
    std::string typed;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {" \t\r\n\xA0 ", {}},
      {"bjork", {"bjork"}},
      {"  Bj\xF6rk  ", {"bjork"}},
      {"pink floyd", {"floyd", "pink"}},
      {"pink\tfloyd\xA0wall", {"floyd", "pink", "wall"}},
      {"a ab abc", {"abc"}},  // words inside another add nothing
      {"abc ABC ab", {"abc"}},
      {"xyz ab", {"xyz", "ab"}},
      {"b ab", {"ab"}},
      {"Stra\xDF"
       "e ss",
       {"strasse"}},  // after folding, "ss" lies inside
      {"2\xD7"
       "3 \xD7",
       {"2\xD7"
        "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FindQuery query(c.typed);
    EXPECT_EQ(query.Words(), c.words);
    EXPECT_EQ(query.Empty(), c.words.empty());
  }
}

TEST(FindQuery, SameWordsAreEqual) {
  EXPECT_EQ(FindQuery("pink floyd"), FindQuery("FLOYD  Pink floyd"));
  EXPECT_EQ(FindQuery("ab cd"), FindQuery("cd ab"));
  EXPECT_EQ(FindQuery(" "), FindQuery());
  EXPECT_FALSE(FindQuery("ab") == FindQuery("abc"));
  EXPECT_FALSE(FindQuery("ab") == FindQuery("ab cd"));
}

TEST(FindQuery, Narrows) {
  struct Case {
    std::string query, wider;
    bool narrows;
  } cases[] = {
      {"a", "", true},
      {"", "", true},
      {"", "a", false},
      {"ab", "a", true},      // one more letter
      {"ba", "a", true},      // one letter in front
      {"a", "ab", false},     // a deleted letter
      {"ab cd", "ab", true},  // one more word
      {"ab", "ab cd", false},
      {"abc d", "b", true},
      {"abc", "ac", false},
      {"cafe", "CAF\xC9", true},
      {"strasse", "Stra\xDF", true},
      {"stras",
       "Stra\xDF"
       "e",
       false},
      {"pink floyd", "floyd pink", true},
      {"pink floyd", "pin loy", true},
      {"pink", "pin loy", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query + " / " + c.wider);
    EXPECT_EQ(FindQuery(c.query).Narrows(FindQuery(c.wider)), c.narrows);
  }
}

}  // namespace
}  // namespace quenlor::testing
