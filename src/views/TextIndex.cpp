#include "views/TextIndex.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace quenlor {

TextIndex::TextIndex(std::size_t expectedTexts, std::size_t maxTexts) {
  std::size_t size = 64;
  while (size < expectedTexts * 2) size *= 2;
  slots_.Resize(size);
  for (Slot& s : slots_) s = {kEmpty, 0};
  mask_ = size - 1;
  texts_.reserve(std::max(expectedTexts, maxTexts));
}

std::uint64_t TextIndex::Hash(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

TextIndex::Found TextIndex::Insert(std::string_view text, std::uint64_t hash) {
  // Kept at most half full, so probe runs stay short.
  if ((Size() + 1) * 2 > slots_.size()) Grow();
  const auto tag = static_cast<std::uint32_t>(hash);
  for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.id == kEmpty) {
      // Slots are placed by the stored low half of the hash, which must
      // therefore cover every index bit; numbers leave the top bit free for
      // kCopied.
      if (Size() >= kCopied - 1) throw std::length_error("TextIndex: too many texts");
      const auto added = static_cast<std::uint32_t>(Size());
      slot = {added, tag};
      texts_.push_back(text);
      return {added, true};
    }
    const std::uint32_t id = slot.id & ~kCopied;
    if (slot.hash == tag && texts_[id] == text) {
      if ((slot.id & kCopied) == 0) {
        texts_[id] = copies_.Append(text);
        slot.id |= kCopied;
      }
      return {id, false};
    }
  }
}

void TextIndex::Grow() {
  LargeArray<Slot> old(slots_.size() * 2);
  for (Slot& s : old) s = {kEmpty, 0};
  std::swap(old, slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.id == kEmpty) continue;
    std::size_t i = s.hash & mask_;
    while (slots_[i].id != kEmpty) i = (i + 1) & mask_;
    slots_[i] = s;
  }
}

}  // namespace quenlor
