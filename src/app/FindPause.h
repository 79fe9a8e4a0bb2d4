// How long the find field waits after a keystroke before it searches.
#pragma once

#include <algorithm>

namespace quenlor::app {

// While a search costs little the table follows every key at once; a costly
// one waits about as long as the last search took (at most `longest`), so
// that quick typing is not held up by a search per letter.
inline constexpr int kFindFastMs = 50;

constexpr int FindPauseMs(int lastSearchMs, int longest) {
  if (lastSearchMs < kFindFastMs) return 0;
  return std::min(lastSearchMs, longest);
}

}  // namespace quenlor::app
