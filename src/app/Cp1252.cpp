/*
 * Converts text between Windows-1252 bytes and Qt's UTF-16, one byte for one unit, with both
 * directions resting on Cp1252ToUnicode.
 */
#include "app/Cp1252.h"

#include <cstdint>
#include <unordered_map>

#include "catalogue/Cp1252.h"

namespace quenlor::app {

QString FromCp1252(std::string_view bytes) {
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* p = out.data();
  // Through unsigned char first: where char is signed, a byte such as 0xE9 would otherwise be
  // negative.
  for (char c : bytes) *p++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  return out;
}

std::string ToCp1252(const QString& text) {
  static const std::unordered_map<char16_t, char> reverse = [] {
    std::unordered_map<char16_t, char> m;
    // Only 0x80 to 0x9F need a table; the other bytes equal their Unicode values, as the direct
    // branch below assumes.
    for (int b = 0x80; b < 0xA0; ++b)
      m.emplace(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(b))), static_cast<char>(b));
    return m;
  }();
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar ch : text) {
    char16_t u = ch.unicode();
    if (ch.isLowSurrogate()) continue;  // one "?" per character outside the BMP
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.push_back(static_cast<char>(u));
    } else if (auto it = reverse.find(u); it != reverse.end()) {
      out.push_back(it->second);
    } else {
      out.push_back('?');
    }
  }
  return out;
}

}  // namespace quenlor::app
