// Names for the cases of a parameterised test made from the text a case
// reads (a typed query, a command line): GoogleTest takes letters, digits and
// underscores only, and every name of a suite must differ, so the case's
// place in the table leads and each run of other bytes becomes one "_".
#pragma once

#include <cstddef>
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

}  // namespace quenlor::testing
