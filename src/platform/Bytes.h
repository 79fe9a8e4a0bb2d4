// Equality of short byte texts, in line.
#pragma once

#include <cstddef>
#include <string_view>

namespace quenlor {

// The same as a == b. The texts compared per row (a year, a length, an
// album against its group's) are a few bytes long: a loop in line beats a
// call to memcmp, which a million rows would make a million times.
constexpr bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace quenlor
