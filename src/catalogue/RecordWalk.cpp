// The walk over one record's bytes (FindTagsAndNextRecord in ScanRules.h):
// a byte at a time, or 16 or 32 positions a step with vector instructions;
// every form finds the same positions. The vector forms look at a position
// one by one only where its lanes say it may begin a tag.
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "catalogue/ScanRules.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quenlor::scan {

namespace {

#if defined(__SSE2__)
// Bits of the positions in [p, p + width) whose first two bytes begin a tag
// ("CO", "CK", "TI", "AL", "AR", "GE", "LE", "E ", "YE", "FN"), which few
// bytes of a record do; reads p[0 .. width]. V is a GCC vector of `width`
// chars: one formula serves every width.
// (References, not values: a wide vector passed by value would take a
// different calling convention in code built for AVX2.)
template <typename V>
[[gnu::always_inline]] inline void TagStartLanes(const char* p, V& lanes) {
  V v0, v1;
  std::memcpy(&v0, p, sizeof v0);
  std::memcpy(&v1, p + 1, sizeof v1);
  const V secondE = v1 == 'E';
  lanes = ((v0 == 'C') & ((v1 == 'O') | (v1 == 'K'))) | ((v0 == 'T') & (v1 == 'I')) |
          ((v0 == 'A') & ((v1 == 'L') | (v1 == 'R'))) |
          (secondE & ((v0 == 'G') | (v0 == 'L') | (v0 == 'Y'))) | ((v0 == 'E') & (v1 == ' ')) |
          ((v0 == 'F') & (v1 == 'N'));
}

struct Lanes16 {
  static constexpr int kWidth = 16;
  using V = char __attribute__((vector_size(16)));
  static unsigned TagStarts(const char* p) {
    V lanes;
    TagStartLanes(p, lanes);
    return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(lanes)));
  }
};
#define QUENLOR_WALK_LANES Lanes16
#else
struct NoLanes {
  static constexpr int kWidth = 0;
  static unsigned TagStarts(const char*) { return 0; }
};
#define QUENLOR_WALK_LANES NoLanes
#endif

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Thirty-two positions at a time on processors that have AVX2; the walk is
// a third of a scan's work. Not inlined into the default code, which must
// run on any x86-64: only the walk made for AVX2 below (flatten) takes it in.
struct Lanes32 {
  static constexpr int kWidth = 32;
  using V = char __attribute__((vector_size(32)));
  __attribute__((target("avx2"))) static unsigned TagStarts(const char* p) {
    V lanes;
    TagStartLanes(p, lanes);
    return static_cast<unsigned>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(lanes)));
  }
};
#define QUENLOR_WALK_AVX2 1

bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kProcessorHasAvx2 = ProcessorHasAvx2();
#endif

template <typename Lanes>
inline int FindTagsAndNextRecordWith(const char* w, int a, int end, TagPositions& tags) {
  std::fill(std::begin(tags.at), std::end(tags.at), -1);
  unsigned missing = (1u << kTagCount) - 1;
  auto note = [&](Tag tag, int i) {
    if ((missing >> tag & 1u) && At(w, i, end, kTags[tag])) {
      tags.at[tag] = i;
      missing &= ~(1u << tag);
    }
  };
  // Looks at position i; true when the next record starts there.
  auto check = [&](int i) __attribute__((always_inline)) {
    switch (w[i]) {
      case 'C':
        if (At(w, i, end, kCodec)) return true;
        note(kTrackNumber, i);
        break;
      case 'T':
        note(kTitle, i);
        break;
      case 'A':
        note(kAlbum, i);
        note(kArtist, i);
        break;
      case 'G':
        note(kGenre, i);
        break;
      case 'L':
        note(kLength, i);
        break;
      case 'E':
        note(kSize, i);
        break;
      case 'Y':
        note(kYear, i);
        break;
      case 'F':
        note(kFname, i);
        break;
      default:
        break;
    }
    return false;
  };
  int i = a + 1;
  if constexpr (Lanes::kWidth > 0) {
    for (; i + Lanes::kWidth + 1 <= end && missing != 0; i += Lanes::kWidth) {
      for (unsigned mask = Lanes::TagStarts(w + i); mask != 0; mask &= mask - 1) {
        const int at = i + std::countr_zero(mask);
        if (check(at)) return at;
      }
    }
  }
  for (; i < end && missing != 0; ++i)
    if (check(i)) return i;
  return Find(w, i, end, kCodec);
}

#if defined(QUENLOR_WALK_AVX2)
__attribute__((target("avx2"), flatten)) int FindTagsAndNextRecordAvx2(const char* w, int a, int end,
                                                                       TagPositions& tags) {
  return FindTagsAndNextRecordWith<Lanes32>(w, a, end, tags);
}
#endif
}  // namespace

int FindTagsAndNextRecord(const char* w, int a, int end, TagPositions& tags, [[maybe_unused]] bool wide) {
#if defined(QUENLOR_WALK_AVX2)
  if (wide && kProcessorHasAvx2) return FindTagsAndNextRecordAvx2(w, a, end, tags);
#endif
  return FindTagsAndNextRecordWith<QUENLOR_WALK_LANES>(w, a, end, tags);
}

}  // namespace quenlor::scan
