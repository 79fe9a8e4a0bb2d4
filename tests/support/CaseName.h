// Names for the cases of a parameterised test made from the text a case
// reads (a typed query, a command line): GoogleTest takes letters, digits and
// underscores only, and every name of a suite must differ, so the case's
// place in the table leads and each run of other bytes becomes one "_".
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace quenlor::testing {

inline std::string CaseName(std::size_t index, std::string_view text) {
  std::string name = "Case" + std::to_string(index);
  bool gap = true;
  for (char c : text) {
    const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (word) {
      if (gap) name += '_';
      name += c;
    }
    gap = !word;
  }
  return name;
}

// The text in quotes as a case's printed value (test listings, ctest's test
// names): printable ASCII as it is, any other byte as \xHH, so a
// Windows-1252 byte never reaches a terminal or a report as it is.
inline void PrintQuoted(std::string_view text, std::ostream* os) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  *os << '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
      *os << c;
    else
      *os << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
  }
  *os << '"';
}

}  // namespace quenlor::testing
