#include "app/Cp1252.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace quenlor::app {

namespace {

// 0x80 to 0x9F; the five bytes Windows leaves undefined map to the C1 control
// of the same value, as MultiByteToWideChar does, so every byte round-trips.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Decode(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

}  // namespace

QString FromCp1252(std::string_view bytes) {
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* p = out.data();
  for (char c : bytes) *p++ = QChar(Decode(static_cast<unsigned char>(c)));
  return out;
}

std::string ToCp1252(const QString& text) {
  static const std::unordered_map<char16_t, char> reverse = [] {
    std::unordered_map<char16_t, char> m;
    for (int i = 0; i < 32; ++i) m.emplace(kHigh[i], static_cast<char>(0x80 + i));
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
