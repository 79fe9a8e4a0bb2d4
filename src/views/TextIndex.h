// Distinct texts numbered in the order they first occur, found again through
// a hash of their bytes: grouping and ranking a million cells stays linear.
// The index keeps views of the texts it is given, whose bytes must outlive
// it. A text met a second time is copied into a compact store of the
// index's own, so that later meetings compare with the copy, close by in the
// cache, rather than with a first occurrence far off in a large table; a
// text met once costs no copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/LargeArray.h"
#include "platform/WideMath.h"

namespace quenlor {

class TextIndex {
 public:
  // `expectedTexts` sizes the hash table; `maxTexts`, when given, is an
  // upper bound for which room is reserved (address space only until used).
  explicit TextIndex(std::size_t expectedTexts = 0, std::size_t maxTexts = 0);

  struct Found {
    std::uint32_t id;
    bool added;
  };
  // The number of `text` (byte-exact, case significant), adding it as the
  // next number when it is new.
  Found Insert(std::string_view text) { return Insert(text, Hash(text)); }

  // The same in two steps, for a caller that walks many texts: hash a text
  // some steps ahead and Prefetch its slot, so that the slot is in the cache
  // by the time Insert needs it. `hash` must be Hash(text).
  static std::uint64_t Hash(std::string_view text);
  void Prefetch(std::uint64_t hash) const { PrefetchForRead(&slots_[hash & mask_]); }
  Found Insert(std::string_view text, std::uint64_t hash);

  std::size_t Size() const { return texts_.size(); }
  std::string_view Text(std::uint32_t id) const { return texts_[id]; }

 private:
  // A number and the low half of its text's hash side by side: a probe
  // reads one cache line, and the text itself is compared only when the
  // hashes agree.
  struct Slot {
    std::uint32_t id;  // kEmpty when free; kCopied set once the text is copied
    std::uint32_t hash;
  };
  void Grow();

  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  static constexpr std::uint32_t kCopied = 0x80000000;
  ByteArena copies_;
  LargeVector<std::string_view> texts_;  // the caller's bytes, or copies_
  LargeArray<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace quenlor
