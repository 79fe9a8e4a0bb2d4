// Two catalogues compared track by track: the open one ("here") against
// another cache file or a folder of music files ("there").
//
// The matching rule:
// - Two tracks are the same song when their artists and titles, folded as
//   the find folds them, are equal and all four are known (Songs.h).
// - Within one song each side's tracks of known length are ordered by length,
//   then catalogue order, and walked together: the two shortest are paired
//   when their lengths are at most 2 seconds apart; otherwise the shorter of
//   them stays unpaired and the walk goes on without it. Tracks of unknown
//   length (none, 0) pair only with each other, in catalogue order.
// - A track whose artist or title is unknown pairs only with a track whose
//   every cell (the album included) is the same, in catalogue order; so a
//   catalogue compared with itself has no difference.
// - Each track is paired at most once: three copies against one leave two.
// A pair is changed when its tracks' album, genre, year, track number,
// bitrate, codec or file size cells differ (as bytes), otherwise the same.
// Unpaired tracks are only here or only there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/TrackTable.h"
#include "views/TrackFilter.h"

namespace quenlor {

// One side: a table, the tracks of it taken part (all, or catalogue numbers
// ascending, as a TrackFilter keeps them) and, when the table was sorted
// since its load, the row of each catalogue number (TrackFilter::RowOf as an
// array); empty when rows still stand in catalogue order. The table and the
// arrays are only referred to.
struct CompareSide {
  const TrackTable& tracks;
  KeptTracks kept = {};
  std::span<const std::uint32_t> rowOf = {};

  std::uint32_t Row(std::uint32_t id) const { return rowOf.empty() ? id : rowOf[id]; }
};

// The cells a pair can differ in, one bit each, in the track page's column
// order.
enum ChangedField : std::uint8_t {
  kAlbumChanged = 1 << 0,
  kGenreChanged = 1 << 1,
  kTrackChanged = 1 << 2,
  kFilesizeChanged = 1 << 3,
  kCodecChanged = 1 << 4,
  kBitrateChanged = 1 << 5,
  kYearChanged = 1 << 6,
};
inline constexpr int kChangedFieldCount = 7;

// The track page's captions of the fields set in `fields`, in column order
// ("Album", "Genre", "Track", "Filesize [kB]", "Codec", "Bitrate [kb/s] ",
// "Year"): the keys of a track's object in the JSON export.
std::vector<std::string_view> ChangedFieldCaptions(std::uint8_t fields);

struct ChangedPair {
  std::uint32_t here, there;  // catalogue numbers
  std::uint8_t fields;        // ChangedField bits, never 0
};

// A group's tracks, their Filesize cells added up (as the summaries add
// them) and their lengths in seconds (the records' own where the table has
// them).
struct GroupFigures {
  std::size_t tracks = 0;
  std::int64_t kilobytes = 0;
  std::int64_t seconds = 0;
};

struct Comparison {
  std::vector<std::uint32_t> onlyHere, onlyThere;  // catalogue numbers, ascending
  std::vector<ChangedPair> changed;                // ascending by here's number
  std::size_t same = 0;                            // pairs without a difference
  GroupFigures onlyHereFigures, onlyThereFigures;
  GroupFigures changedHereFigures, changedThereFigures;  // each side's tracks of the changed pairs

  bool Differs() const { return !onlyHere.empty() || !onlyThere.empty() || !changed.empty(); }
};

// How a comparison is carried out; the result is the same whatever is chosen.
struct CompareOptions {
  // The hash of a song key (AppendSongKey) that gathers the tracks of one
  // song; null: the program's own. Tests give one under which different
  // songs meet, which the matching must take apart.
  std::uint64_t (*songHash)(std::string_view key) = nullptr;
};

// Compares the taken tracks of two sides by the rule above.
Comparison CompareTracks(const CompareSide& here, const CompareSide& there,
                         const CompareOptions& options = {});

}  // namespace quenlor
