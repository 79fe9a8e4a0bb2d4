#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/WideMath.h"

namespace quenlor {
namespace {

constexpr std::uint64_t kMax = ~std::uint64_t{0};

struct ProductCase {
  std::uint64_t a, b, low, high;
};

// Products worked out by hand: the carries between the 32-bit halves are
// where a plain form goes wrong.
constexpr ProductCase kProducts[] = {
    {0, kMax, 0, 0},
    {1, kMax, kMax, 0},
    {kMax, kMax, 1, kMax - 1},
    {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 0, 1},
    {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFE00000001u, 0},
    {std::uint64_t{1} << 63, 2, 0, 1},
    {0x1'0000'0001u, 0xFFFF'FFFF'FFFF'FFFFu, 0xFFFF'FFFE'FFFF'FFFFu, 0x1'0000'0000u},
};

TEST(WideMath, BothFormsGiveTheKnownProducts) {
  for (const ProductCase& c : kProducts) {
    SCOPED_TRACE(testing::Message() << std::hex << c.a << " * " << c.b);
    const Product128 plain = MultiplyWidePlain(c.a, c.b), fast = MultiplyWide(c.a, c.b);
    EXPECT_EQ(plain.low, c.low);
    EXPECT_EQ(plain.high, c.high);
    EXPECT_EQ(fast.low, c.low);
    EXPECT_EQ(fast.high, c.high);
  }
}

TEST(WideMath, PlainFormAgreesWithTheFastOne) {
  // Whatever form a compiler gets, the text index hashes alike.
  std::mt19937_64 random(20261218);
  for (int i = 0; i < 100000; ++i) {
    const int shift = i % 64;  // small factors too, where the high half is short
    const std::uint64_t a = random() >> shift, b = random();
    const Product128 plain = MultiplyWidePlain(a, b), fast = MultiplyWide(a, b);
    ASSERT_EQ(plain.low, fast.low) << a << " * " << b;
    ASSERT_EQ(plain.high, fast.high) << a << " * " << b;
  }
}

}  // namespace
}  // namespace quenlor
