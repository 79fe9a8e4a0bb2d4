// Distinct texts numbered in the order they first occur, found again through
// a hash of their bytes: grouping and ranking a million cells stays linear.
// The index keeps views, not copies: the bytes must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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
  Found Insert(std::string_view text);

  std::size_t Size() const { return texts_.size(); }
  std::string_view Text(std::uint32_t id) const { return texts_[id]; }

 private:
  void Grow();

  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  std::vector<std::string_view> texts_;
  std::vector<std::uint32_t> slots_;  // an id, or kEmpty
  std::vector<std::size_t> hashes_;   // the hash of each slot's text
};

}  // namespace quenlor
