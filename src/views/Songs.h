// When two tracks are the same song: what the find's duplicates (is:dup) and
// the comparison of two catalogues both go by, so that they can never
// disagree.
//
// A song is named by its artist and title, folded as the find folds them
// (FindQuery.h); an artist or title of "(none)", empty or blanks only names
// no song. Lengths are compared in whole seconds, and two lengths at most
// kSameSongSeconds apart are the same song's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/TrackTable.h"

namespace quenlor {

inline constexpr std::int64_t kSameSongSeconds = 2;

// "(none)", empty or blanks only: an artist or title that names no song.
bool UnknownSongText(std::string_view cell);

// Appends the folded artist, a zero byte and the folded title: two tracks
// are of one song when these keys are equal (and both texts are known).
void AppendSongKey(std::string& out, std::string_view artist, std::string_view title);
// The same key written at `out`, which has room for SongKeyRoom bytes;
// returns its end.
char* SongKeyTo(char* out, std::string_view artist, std::string_view title);
inline std::size_t SongKeyRoom(std::string_view artist, std::string_view title) {
  return 2 * (artist.size() + title.size()) + 1;
}

// The table's amounts, which stay in catalogue order through sorts; null
// when it has none.
const TrackAmounts* AmountsOf(const TrackTable& tracks);

// The seconds track `id` (catalogue number) is compared by, 0 when its
// length is unknown (none, 0 or less). With the records' amounts (from
// AmountsOf) they are the record's own, since the Length cell drops whole
// days; without, what `lengthCell` shows.
std::int32_t SongSeconds(const TrackAmounts* amounts, std::uint32_t id, std::string_view lengthCell);

}  // namespace quenlor
