#include "views/TextIndex.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/Bytes.h"
#include "platform/WideMath.h"

namespace quenlor {

TextIndex::TextIndex(std::size_t expectedTexts, std::size_t maxTexts) {
  std::size_t size = 64;
  while (size < expectedTexts * 2) size *= 2;
  slots_.Resize(size);
  for (Slot& s : slots_) s = {kEmpty, 0};
  mask_ = size - 1;
  texts_.reserve(std::max(expectedTexts, maxTexts));
}

namespace {

std::uint64_t Load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
std::uint64_t Load32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// The two halves of a 64 x 64-bit product folded together: one
// multiplication mixes every input bit into every output bit.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  const Product128 r = MultiplyWide(a, b);
  return r.low ^ r.high;
}
constexpr std::uint64_t kSeed0 = 0xa0761d6478bd642fULL, kSeed1 = 0xe7037ed1a0b428dbULL;

}  // namespace

// Most texts hashed are short (an album, a year): two overlapping loads
// and two multiplications, in line, where std::hash walks the bytes in a
// call of its own. Only this program's memory ever holds the values.
std::uint64_t TextIndex::Hash(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t a = 0, b = 0, h = kSeed0;
  if (n <= 16) {
    if (n >= 8) {
      a = Load64(p);
      b = Load64(p + n - 8);
    } else if (n >= 4) {
      a = Load32(p);
      b = Load32(p + n - 4);
    } else if (n > 0) {
      a = std::uint64_t{static_cast<unsigned char>(p[0])} << 16 |
          std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 | static_cast<unsigned char>(p[n - 1]);
    }
  } else {
    std::size_t left = n;
    const char* q = p;
    for (; left > 16; left -= 16, q += 16) h = Mix(Load64(q) ^ kSeed1, Load64(q + 8) ^ h);
    a = Load64(p + n - 16);
    b = Load64(p + n - 8);
  }
  return Mix(kSeed1 ^ n, Mix(a ^ kSeed1, b ^ h));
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
    if (slot.hash == tag && SameBytes(texts_[id], text)) {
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
