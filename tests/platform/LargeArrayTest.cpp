// Large memory: huge-page-aligned blocks, arrays that keep their memory, an
// arena whose copies never move; and ASCII case folding.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "platform/Ascii.h"
#include "platform/LargeArray.h"

namespace quenlor {
namespace {

TEST(AllocateLarge, BlocksOfAHugePageOrMoreAreAlignedAndWhollyUsable) {
  for (std::size_t bytes :
       {std::size_t{1}, std::size_t{4096}, kHugePage - 1, kHugePage, kHugePage + 1, 3 * kHugePage + 12345}) {
    SCOPED_TRACE(bytes);
    auto* p = static_cast<unsigned char*>(AllocateLarge(bytes));
    ASSERT_NE(p, nullptr);
    if (bytes >= kHugePage) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kHugePage, 0u);
    }
    for (std::size_t i = 0; i < bytes; i += 4093) p[i] = static_cast<unsigned char>(i);
    p[bytes - 1] = 0xAB;
    for (std::size_t i = 0; i + 1 < bytes; i += 4093) ASSERT_EQ(p[i], static_cast<unsigned char>(i));
    EXPECT_EQ(p[bytes - 1], 0xAB);
    ReleaseLarge(p, bytes);
  }
  EXPECT_THROW(AllocateLarge(~std::size_t{0} - kHugePage), std::bad_alloc);
}

TEST(LargeArray, KeepsItsMemoryWhenItShrinksAndGrowsWhenAsked) {
  LargeArray<std::uint32_t> a(1000);
  EXPECT_EQ(a.size(), 1000u);
  std::iota(a.begin(), a.end(), 0u);
  std::uint32_t* before = a.data();
  a.Resize(10);
  EXPECT_EQ(a.data(), before);
  EXPECT_EQ(a.size(), 10u);
  a.Resize(1000);
  EXPECT_EQ(a.data(), before);
  a.Resize(kHugePage);  // 8 MiB of items
  EXPECT_EQ(a.size(), kHugePage);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % kHugePage, 0u);
  a[kHugePage - 1] = 7;
  EXPECT_EQ(a.Span().back(), 7u);
}

TEST(LargeVector, HoldsMillionsOfItemsInOrder) {
  LargeVector<std::uint64_t> v;
  for (std::uint64_t i = 0; i < 3'000'000; ++i) v.push_back(i * 3);
  for (std::uint64_t i = 0; i < v.size(); i += 999) ASSERT_EQ(v[i], i * 3);
}

// Two borrowers fill slices of one lender's memory; appended in turn they
// are moved down in place, and the lender's memory never moves.
TEST(RowArray, BorrowedSlicesAreMovedDownInPlace) {
  RowArray<std::uint32_t> lender;
  lender.push_back(1);
  lender.reserve(100);
  const std::uint32_t* memory = lender.data();
  RowArray<std::uint32_t> first, second;
  first.Borrow(lender, 1, 20);
  second.Borrow(lender, 21, 79);
  for (std::uint32_t i = 0; i < 5; ++i) first.push_back(10 + i);
  for (std::uint32_t i = 0; i < 30; ++i) second.push_back(100 + i);
  EXPECT_EQ(first.data(), memory + 1);
  EXPECT_EQ(second.data(), memory + 21);
  EXPECT_TRUE(first.LentBy(lender));
  EXPECT_TRUE(second.LentBy(lender));
  lender.AppendFrom(first, 0);
  ASSERT_TRUE(second.LentBy(lender));
  lender.AppendFrom(second, 3);  // the first three are left out
  EXPECT_EQ(lender.data(), memory);
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(second.empty());
  std::vector<std::uint32_t> expected = {1, 10, 11, 12, 13, 14};
  for (std::uint32_t i = 3; i < 30; ++i) expected.push_back(100 + i);
  EXPECT_EQ(std::vector<std::uint32_t>(lender.begin(), lender.end()), expected);
}

// A borrower that fills its slice goes on in memory of its own: the slice
// after it is left alone, and appending it copies.
TEST(RowArray, ABorrowerPastItsSliceGoesOnInItsOwnMemory) {
  RowArray<std::uint64_t> lender;
  lender.reserve(64);
  RowArray<std::uint64_t> first, second;
  first.Borrow(lender, 0, 4);
  second.Borrow(lender, 4, 60);
  second.push_back(99);
  for (std::uint64_t i = 0; i < 10; ++i) first.push_back(i);
  EXPECT_FALSE(first.LentBy(lender));
  EXPECT_EQ(second[0], 99u);
  // Copying `first` would reach the second's slice: it takes its own first.
  second.Own();
  EXPECT_FALSE(second.LentBy(lender));
  lender.AppendFrom(first, 0);
  lender.AppendFrom(second, 0);
  std::vector<std::uint64_t> expected(10);
  std::iota(expected.begin(), expected.end(), 0u);
  expected.push_back(99);
  EXPECT_EQ(std::vector<std::uint64_t>(lender.begin(), lender.end()), expected);
  // A slice past the lender's memory is none: the borrower uses its own.
  RowArray<std::uint64_t> outside;
  outside.Borrow(lender, 64, 10);
  outside.push_back(5);
  EXPECT_FALSE(outside.LentBy(lender));
  EXPECT_EQ(outside[0], 5u);
}

TEST(ByteArena, CopiesStayWhereTheyWerePut) {
  ByteArena arena;
  std::vector<std::string_view> copies;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    std::string a = "text " + std::to_string(i), b(static_cast<std::size_t>(i % 300), 'x');
    copies.push_back(arena.Append(a, b));
    expected.push_back(a + b);
  }
  copies.push_back(arena.Append(std::string(5 * kHugePage, 'y')));  // larger than any block
  expected.push_back(std::string(5 * kHugePage, 'y'));
  for (std::size_t i = 0; i < copies.size(); ++i) ASSERT_EQ(copies[i], expected[i]) << i;
}

TEST(Ascii, FoldsOnlyTheLettersAToZ) {
  EXPECT_EQ(AsciiLowered("ABC xyz [Z]@`{"), "abc xyz [z]@`{");
  EXPECT_EQ(AsciiLowered("\xC9\xE9\xC4"), "\xC9\xE9\xC4");  // Windows-1252 capitals stay
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Remember HTML", "remember html"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC9", "\xE9"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("abc", "abcd"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("[", "{"));  // 0x5B and 0x7B differ by 0x20 but are no letters
  // Registry key names are UTF-16; only their ASCII letters fold.
  EXPECT_EQ(AsciiLower(u'Q'), u'q');
  EXPECT_EQ(AsciiLower(u'@'), u'@');
  EXPECT_EQ(AsciiLower(u'\u00C9'), u'\u00C9');
  EXPECT_EQ(AsciiLower(u'\u0130'), u'\u0130');
}

}  // namespace
}  // namespace quenlor
