// The All Tracks table: one row per track record of the last cache file, a
// caption (the album) and ten cells, 0 Title, 1 Artist, 2 Genre, 3 Track,
// 4 Length, 5 Filesize [kB], 6 Codec, 7 Bitrate, 8 Year, 9 Filename, plus the
// grand totals of the load. Every value is held as the text the table shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/TextTable.h"
#include "platform/LargeArray.h"

namespace quenlor {

enum TrackCell : int {
  kTitleCell = 0,
  kArtistCell,
  kGenreCell,
  kTrackCell,
  kLengthCell,
  kFilesizeCell,
  kCodecCell,
  kBitrateCell,
  kYearCell,
  kFilenameCell,
  kTrackCellCount
};

// The table's columns: the caption (the album) first, then the cells in
// their order.
inline constexpr int kAlbumColumn = 0;
constexpr int ColumnOfCell(TrackCell cell) {
  return static_cast<int>(cell) + 1;
}
inline constexpr int kTrackColumnCount = ColumnOfCell(kTrackCellCount);

inline constexpr std::string_view kNone = "(none)";
inline constexpr std::string_view kUnknown = "<Unknown>";
inline constexpr std::string_view kVarious = "<Various>";

// The length and size a track's record gave as numbers, before they became
// cell texts: the cells drop whole days and round bytes to kB, and figures of
// a part of the catalogue must add up exactly as the totals of a load do.
struct TrackAmounts {
  std::int32_t seconds = 0;
  std::int32_t bytes = 0;
  bool hasSeconds = false;
  bool hasBytes = false;
};

class TrackTable : public TextTable {
 public:
  TrackTable() : TextTable(kTrackColumnCount) {}

  std::int64_t TotalSeconds = 0;
  std::int64_t TotalBytes = 0;
  // One per track in the order the tracks were read (the totals are their
  // sums). Sorting reorders the rows, never these. Only the reader fills
  // them: a table whose count of amounts differs from its rows has none.
  RowArray<TrackAmounts> Amounts;

  void ResetTotals() {
    TotalSeconds = TotalBytes = 0;
    Amounts.clear();
  }
  bool HasAmounts() const { return Amounts.size() == RowCount(); }
};

// The Filesize cell's number: bytes / 1024 rounded to nearest, an exact half
// to the even neighbour.
constexpr std::int64_t KilobytesOf(std::int64_t bytes) {
  std::int64_t q = bytes / 1024;
  const std::int64_t r = bytes % 1024;
  if (r > 512 || (r == 512 && (q & 1))) ++q;
  return q;
}

// The Bitrate cell's number: trunc(bytes / d / 125), with d the length in
// seconds, 1 for a length of 0 and 99999999 when there is none. For values
// below 2^24, as a record gives them, the integer division gives the same
// whole number as the floating-point quotient.
constexpr std::int64_t BitrateOf(std::int64_t bytes, bool hasLength, std::int64_t seconds) {
  const std::int64_t divisor = !hasLength ? 99999999 : (seconds == 0 ? 1 : seconds);
  return bytes / (divisor * 125);
}

// "HH:mm:ss" of a number of seconds taken as a time of day: whole days are
// dropped, so 90061 seconds read "01:01:01".
std::string DurationText(std::int64_t seconds);
// The same eight characters written to `out`.
void WriteDuration(char (&out)[8], std::int64_t seconds);

// Appends the decimal text of `value` (optional minus, no grouping) to `out`.
void AppendDecimal(std::string& out, std::int64_t value);
std::string DecimalText(std::int64_t value);

}  // namespace quenlor
