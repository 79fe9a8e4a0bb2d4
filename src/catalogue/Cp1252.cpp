/*
 * Converts between Windows-1252 and Unicode, by single code point and by UTF-8 text. Outside 0x80
 * to 0x9F a byte equals its code point, so one table of 32 entries serves both directions: indexed
 * one way, searched the other. The UTF-8 reader gives up on the whole text at the first malformed
 * sequence.
 */
#include "catalogue/Cp1252.h"

namespace quenlor {

namespace {
constexpr char16_t kHighHalf[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

char32_t Cp1252ToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighHalf[byte - 0x80] : byte;
}

void AppendUtf8FromCp1252(std::string& out, std::string_view bytes) {
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    const char32_t cp = Cp1252ToUnicode(b);
    // 0xE9 becomes C3 A9; 0x80 maps to U+20AC and becomes E2 82 AC. Table entries are 16 bits
    // wide, so three bytes are enough.
    if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
}

std::optional<unsigned char> Cp1252FromUnicode(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<unsigned char>(code);
  // Codes 0x80 to 0x9F get a byte only if the table lists them: 0x81 does, 0x80 does not.
  for (int i = 0; i < 32; ++i)
    if (kHighHalf[i] == code) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

std::optional<std::string> Cp1252FromUtf8(std::string_view text, char missing,
                                          std::vector<std::size_t>* starts) {
  std::string out;
  out.reserve(text.size());
  if (starts) starts->clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    // Checked before the loop below, which reads up to text[i + length - 1].
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    // Indexed by sequence length: C0 80 decodes to 0, below 0x80, so it is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return std::nullopt;
    const std::optional<unsigned char> byte = Cp1252FromUnicode(code);
    out += byte ? static_cast<char>(*byte) : missing;
    if (starts) starts->push_back(i);
    i += length;
  }
  // With this end mark, character n always spans starts[n] to starts[n + 1].
  if (starts) starts->push_back(text.size());
  return out;
}

}  // namespace quenlor
