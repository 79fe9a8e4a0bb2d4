#include "views/FindQuery.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quenlor {

namespace {

// The folded form of one byte: `first`, and `second` when it is not zero.
struct Fold {
  char first;
  char second;
};

constexpr std::array<Fold, 256> MakeFoldTable() {
  std::array<Fold, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = {static_cast<char>(b), 0};
  for (int b = 'A'; b <= 'Z'; ++b) table[b].first = static_cast<char>(b - 'A' + 'a');
  auto set = [&table](int from, int to, char base) {
    for (int b = from; b <= to; ++b) table[b].first = base;
  };
  auto two = [&table](int b, char first, char second) { table[b] = {first, second}; };
  set(0x83, 0x83, 'f');  // ƒ
  set(0x8A, 0x8A, 's');  // Š
  set(0x9A, 0x9A, 's');  // š
  set(0x8E, 0x8E, 'z');  // Ž
  set(0x9E, 0x9E, 'z');  // ž
  set(0x9F, 0x9F, 'y');  // Ÿ
  two(0x8C, 'o', 'e');   // Œ
  two(0x9C, 'o', 'e');   // œ
  for (int upper : {0xC0, 0xE0}) {
    set(upper + 0x00, upper + 0x05, 'a');  // À..Å à..å
    two(upper + 0x06, 'a', 'e');           // Æ æ
    set(upper + 0x07, upper + 0x07, 'c');  // Ç ç
    set(upper + 0x08, upper + 0x0B, 'e');  // È..Ë è..ë
    set(upper + 0x0C, upper + 0x0F, 'i');  // Ì..Ï ì..ï
    set(upper + 0x10, upper + 0x10, 'd');  // Ð ð
    set(upper + 0x11, upper + 0x11, 'n');  // Ñ ñ
    set(upper + 0x12, upper + 0x16, 'o');  // Ò..Ö ò..ö
    set(upper + 0x18, upper + 0x18, 'o');  // Ø ø
    set(upper + 0x19, upper + 0x1C, 'u');  // Ù..Ü ù..ü
    set(upper + 0x1D, upper + 0x1D, 'y');  // Ý ý
    two(upper + 0x1E, 't', 'h');           // Þ þ
  }
  // 0xD7 × and 0xF7 ÷ sit among the letters but are not letters: they stay.
  two(0xDF, 's', 's');   // ß
  set(0xFF, 0xFF, 'y');  // ÿ
  return table;
}

constexpr std::array<Fold, 256> kFold = MakeFoldTable();

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

}  // namespace

bool IsFindBlank(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == 0xA0;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101, kTops = 0x8080808080808080;

// Eight bytes below 0x80 with A to Z lowered. For such a byte b, b + 0x3F has
// its top bit set from 'A' on and b + 0x25 from 'Z' + 1 on, and no sum
// carries into the next byte.
std::uint64_t LowerAscii(std::uint64_t x) {
  const std::uint64_t upper = ((x + 0x3F * kOnes) ^ (x + 0x25 * kOnes)) & kTops;
  return x | upper >> 2;
}

}  // namespace

char* FoldTo(char* out, std::string_view bytes) {
  const char* in = bytes.data();
  const char* end = in + bytes.size();
  // Most texts are ASCII: eight bytes at a time without the table.
  while (end - in >= 8) {
    std::uint64_t x;
    std::memcpy(&x, in, 8);
    if (x & kTops) break;
    x = LowerAscii(x);
    std::memcpy(out, &x, 8);
    in += 8;
    out += 8;
  }
  for (; in != end; ++in) {
    const Fold f = kFold[static_cast<unsigned char>(*in)];
    *out++ = f.first;
    if (f.second) *out++ = f.second;
  }
  return out;
}

char* FoldTextsTo(char* out, std::span<const std::string_view> texts, char end) {
  if (texts.empty()) return out;
  // Cells are short: reading eight bytes at a time pays only because the
  // bytes after a text belong to the next one and may be read too; what is
  // written past the text's end is overwritten next.
  const char* readable = texts.back().data() + texts.back().size();
  for (std::string_view text : texts) {
    const char* in = text.data();
    const char* stop = in + text.size();
    while (in < stop && readable - in >= 8) {
      std::uint64_t x;
      std::memcpy(&x, in, 8);
      if (x & kTops) break;
      x = LowerAscii(x);
      std::memcpy(out, &x, 8);
      const std::size_t n = std::min<std::size_t>(8, static_cast<std::size_t>(stop - in));
      in += n;
      out += n;
    }
    out = FoldTo(out, std::string_view(in, static_cast<std::size_t>(stop - in)));
    *out++ = end;
  }
  return out;
}

void AppendFolded(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  out.resize(start + 2 * bytes.size());
  char* end = FoldTo(out.data() + start, bytes);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string Folded(std::string_view bytes) {
  std::string out;
  AppendFolded(out, bytes);
  return out;
}

FindQuery::FindQuery(std::string_view typed) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < typed.size()) {
    while (i < typed.size() && IsFindBlank(static_cast<unsigned char>(typed[i]))) ++i;
    const std::size_t start = i;
    while (i < typed.size() && !IsFindBlank(static_cast<unsigned char>(typed[i]))) ++i;
    if (i > start) words.push_back(Folded(typed.substr(start, i - start)));
  }
  std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  for (std::string& word : words)
    if (!Implies(word)) words_.push_back(std::move(word));
}

bool FindQuery::Implies(std::string_view word) const {
  return std::any_of(words_.begin(), words_.end(),
                     [word](const std::string& w) { return Contains(w, word); });
}

bool FindQuery::Narrows(const FindQuery& wider) const {
  return std::all_of(wider.words_.begin(), wider.words_.end(),
                     [this](const std::string& w) { return Implies(w); });
}

}  // namespace quenlor
