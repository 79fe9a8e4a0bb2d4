#include "views/TextIndex.h"

#include <functional>
#include <stdexcept>

namespace quenlor {

TextIndex::TextIndex(std::size_t expectedTexts) {
  std::size_t size = 64;
  while (size < expectedTexts * 2) size *= 2;
  slots_.assign(size, kEmpty);
  hashes_.assign(size, 0);
  texts_.reserve(expectedTexts);
}

TextIndex::Found TextIndex::Insert(std::string_view text) {
  // Kept at most half full, so probe runs stay short.
  if ((texts_.size() + 1) * 2 > slots_.size()) Grow();
  const std::size_t hash = std::hash<std::string_view>{}(text);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t id = slots_[i];
    if (id == kEmpty) {
      if (texts_.size() >= kEmpty) throw std::length_error("TextIndex: too many texts");
      const auto added = static_cast<std::uint32_t>(texts_.size());
      slots_[i] = added;
      hashes_[i] = hash;
      texts_.push_back(text);
      return {added, true};
    }
    if (hashes_[i] == hash && texts_[id] == text) return {id, false};
  }
}

void TextIndex::Grow() {
  std::vector<std::uint32_t> oldSlots(slots_.size() * 2, kEmpty);
  std::vector<std::size_t> oldHashes(slots_.size() * 2, 0);
  oldSlots.swap(slots_);
  oldHashes.swap(hashes_);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t j = 0; j < oldSlots.size(); ++j) {
    if (oldSlots[j] == kEmpty) continue;
    std::size_t i = oldHashes[j] & mask;
    while (slots_[i] != kEmpty) i = (i + 1) & mask;
    slots_[i] = oldSlots[j];
    hashes_[i] = oldHashes[j];
  }
}

}  // namespace quenlor
