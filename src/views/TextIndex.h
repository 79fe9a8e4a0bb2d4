// Distinct texts numbered in the order they first occur, found again through
// a hash of their bytes: grouping and ranking a million cells stays linear.
// The index copies each distinct text once into a compact store of its own:
// a text met again is compared with that copy, close by in the cache,
// rather than with its first occurrence somewhere in a large table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "views/LargeArray.h"

namespace quenlor {

class TextIndex {
 public:
  explicit TextIndex(std::size_t expectedTexts = 0);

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
  void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
  Found Insert(std::string_view text, std::uint64_t hash);

  std::size_t Size() const { return texts_.size(); }
  // The index's copy of text `id`; it lives as long as the index.
  std::string_view Text(std::uint32_t id) const { return texts_[id]; }

 private:
  // A number and the low half of its text's hash side by side: a probe
  // reads one cache line, and the text itself is compared only when the
  // hashes agree.
  struct Slot {
    std::uint32_t id;  // kEmpty when free
    std::uint32_t hash;
  };
  void Grow();

  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  ByteArena copies_;
  LargeVector<std::string_view> texts_;  // into copies_
  LargeArray<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace quenlor
