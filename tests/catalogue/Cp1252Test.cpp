/*
 * Checks the conversion between Windows-1252 bytes, Unicode characters and UTF-8. One test sends
 * all 256 byte values out and back, once as a character and once as UTF-8 text. The other runs a
 * table of UTF-8 strings, where malformed input must give no result at all while a valid character
 * outside the code page becomes the replacement.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/Cp1252.h"

namespace quenlor::testing {
namespace {

TEST(Cp1252, EveryByteComesBackFromItsCharacter) {
  // The full range includes bytes such as 0x81 that the code page leaves unassigned; they too need
  // a character of their own to come back from.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(Cp1252FromUnicode(Cp1252ToUnicode(byte)), byte) << b;
    std::string utf8;
    AppendUtf8FromCp1252(utf8, std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(Cp1252FromUtf8(utf8, '?'), std::string(1, static_cast<char>(byte))) << b;
  }
  // Characters the code page has no byte for.
  for (char32_t c : {char32_t{0x100}, char32_t{0x20AD}, char32_t{0xFFFD}, char32_t{0x1F3B5}})
    EXPECT_FALSE(Cp1252FromUnicode(c).has_value()) << static_cast<unsigned>(c);
}

struct Utf8Case {
  const char* what;
  std::string utf8;
  std::optional<std::string> bytes;  // nothing: not UTF-8
  // The offset of each character in the UTF-8 text, then the text's length, so there is one entry
  // more than there are bytes. In the accents case the space follows a two-byte character at 3 and
  // so starts at 5.
  std::vector<std::size_t> starts;
};

TEST(Cp1252, FromUtf8) {
  const Utf8Case cases[] = {
      {"ASCII", "abc", "abc", {0, 1, 2, 3}},
      {"empty", "", "", {0}},
      {"two-byte accents", "caf\xC3\xA9 \xC3\x91", "caf\xE9 \xD1", {0, 1, 2, 3, 5, 6, 8}},
      {"three-byte euro and quotes", "\xE2\x82\xAC\xE2\x80\x9Cx", "\x80\x93x", {0, 3, 6, 7}},
      {"outside the code page",
       "a\xE6\x97\xA5"
       "b",
       std::string("a?b"),
       {0, 1, 4, 5}},
      {"four bytes, one character", "\xF0\x9F\x8E\xB5!", std::string("?!"), {0, 4, 5}},
      {"a Windows-1252 byte", "caf\xE9", std::nullopt, {}},
      {"a cut sequence", "caf\xC3", std::nullopt, {}},
      {"a stray continuation", "\xA9", std::nullopt, {}},
      {"an overlong slash", "\xC0\xAF", std::nullopt, {}},
      {"a surrogate", "\xED\xA0\x80", std::nullopt, {}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, {}},
  };
  for (const Utf8Case& c : cases) {
    std::vector<std::size_t> starts;
    EXPECT_EQ(Cp1252FromUtf8(c.utf8, '?', &starts), c.bytes) << c.what;
    // For malformed input the content of starts is left unchecked.
    if (c.bytes) {
      EXPECT_EQ(starts, c.starts) << c.what;
    }
  }
}

}  // namespace
}  // namespace quenlor::testing
