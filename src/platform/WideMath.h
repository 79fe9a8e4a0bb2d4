// The full 128-bit product of two 64-bit numbers, and a hint to fetch memory
// ahead: one place for what compilers spell differently. GCC and clang have
// `unsigned __int128` and `__builtin_prefetch`; any other compiler gets the
// plain forms, which give the same results.
#pragma once

#include <cstdint>

namespace quenlor {

struct Product128 {
  std::uint64_t low;
  std::uint64_t high;
};

// a × b from 32-bit halves, for compilers without a 128-bit integer.
constexpr Product128 MultiplyWidePlain(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  // The middle column: each addend is below 2^32, so it cannot overflow.
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
  return {(middle << 32) | (lowLow & 0xFFFFFFFFu),
          highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32)};
}

// a × b: one multiplication where the compiler has a 128-bit integer.
inline Product128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 Wide;
  const Wide r = static_cast<Wide>(a) * b;
  return {static_cast<std::uint64_t>(r), static_cast<std::uint64_t>(r >> 64)};
#else
  return MultiplyWidePlain(a, b);
#endif
}

// Asks for the cache line at `p` to be read soon; a hint only.
inline void PrefetchForRead([[maybe_unused]] const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#endif
}

}  // namespace quenlor
