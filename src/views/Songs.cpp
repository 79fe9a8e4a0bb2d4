/*
 * Reduces a track to comparable values, a folded artist and title key and a length in seconds;
 * building a key does not test for unknown texts, so callers do.
 */
#include "views/Songs.h"

#include <algorithm>

#include "views/CellValues.h"
#include "views/FindQuery.h"

namespace quenlor {

bool UnknownSongText(std::string_view cell) {
  // An empty cell passes too: all_of is true over no bytes.
  return cell == kNone || std::all_of(cell.begin(), cell.end(),
                                      [](char c) { return IsFindBlank(static_cast<unsigned char>(c)); });
}

char* SongKeyTo(char* out, std::string_view artist, std::string_view title) {
  // Without the zero byte, "ab" with "c" and "a" with "bc" would share a key.
  out = FoldTo(out, artist);
  *out++ = '\0';
  return FoldTo(out, title);
}

void AppendSongKey(std::string& out, std::string_view artist, std::string_view title) {
  const std::size_t start = out.size();
  out.resize(start + SongKeyRoom(artist, title));
  out.resize(static_cast<std::size_t>(SongKeyTo(out.data() + start, artist, title) - out.data()));
}

const TrackAmounts* AmountsOf(const TrackTable& tracks) {
  return tracks.HasAmounts() && !tracks.Empty() ? tracks.Amounts.data() : nullptr;
}

std::int32_t SongSeconds(const TrackAmounts* amounts, std::uint32_t id, std::string_view lengthCell) {
  // `id` must lie within the amounts; `lengthCell` is ignored here, even for a record without
  // seconds.
  if (amounts) return amounts[id].hasSeconds && amounts[id].seconds > 0 ? amounts[id].seconds : 0;
  std::int64_t seconds = 0;
  return ParseDurationText(lengthCell, seconds) && seconds > 0 ? static_cast<std::int32_t>(seconds) : 0;
}

}  // namespace quenlor
