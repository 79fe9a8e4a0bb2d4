// One filter over the tracks: the tracks a TrackQuery keeps, and the album,
// artist and genre summaries, statistics and duplicate figures of those
// tracks, fast enough for every keystroke over a million tracks.
//
// Tracks are numbered by their place in the catalogue (the order of the
// load), whatever order the table is later sorted into. Everything a query
// or a summary needs of a track is worked out once, when the filter is made:
// a number for each distinct album, artist, genre, codec, year, track
// number, bitrate and length text (each distinct number text parsed once),
// the file size, what the Statistics page counts of the track. The
// summaries of the kept tracks are then one pass over the kept numbers, with
// no new grouping of texts. The plain words go through a FindIndex that
// copies only each track's own cells (title, file name, file size) and
// searches the numbered columns once per distinct text.
//
// Duplicates (the song rules of Songs.h, which the comparison of two
// catalogues shares): a track is a duplicate when another track has the same
// artist and title (folded as the find folds them) and a length at most 2
// seconds apart from its own, compared in seconds (the records' own when the table
// has them: the Length cell drops whole days). A track whose length is
// unknown (none, 0 or less) or whose artist or title is unknown ("(none)",
// empty or blanks only) is never one. Among tracks of the same artist and
// title, those whose lengths lie within 2 seconds of the next longer or
// shorter one form a chain: a set of copies. Of each set, the first track in
// catalogue order counts as the original, every other one as an extra copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/Columns.h"
#include "catalogue/TrackTable.h"
#include "platform/LargeArray.h"
#include "views/FindIndex.h"
#include "views/Statistics.h"
#include "views/Summaries.h"
#include "views/TextIndex.h"
#include "views/TrackQuery.h"

namespace quenlor {

// The tracks a filter keeps, by catalogue number: all of them, or the listed
// ones in ascending order. (ShownRows, whose rows are catalogue numbers.)
using KeptTracks = ShownRows;

struct DuplicateFigures {
  std::size_t duplicates = 0;  // kept tracks that are duplicates
  std::size_t extraCopies = 0;
  // The extra copies' Filesize cells added up, as the summary pages add
  // them, so the figures agree.
  std::int64_t extraKilobytes = 0;
};

class TrackFilter {
 public:
  // The filter of an empty catalogue.
  TrackFilter();
  // Reads `tracks`, which must stand in catalogue order (right after a
  // load). The filter keeps views of the table's texts: it must be made
  // anew when the table is emptied or loaded again. Sorting the table is
  // fine once the filter is told (Reordered).
  explicit TrackFilter(const TrackTable& tracks);
  TrackFilter(TrackFilter&&) noexcept;
  TrackFilter& operator=(TrackFilter&&) noexcept;
  ~TrackFilter();

  std::size_t TrackCount() const { return count_; }

  // The table was reordered by `order` (the row now at i stood at order[i]),
  // as SortTable returns it; an empty order means nothing moved.
  void Reordered(std::span<const std::uint32_t> order);
  // The table row that now holds track `id`.
  std::uint32_t RowOf(std::uint32_t id) const { return inOrder_ ? id : rowOf_[id]; }

  // The tracks `query` keeps; all of them for the empty query and for a
  // query with an error. `tracks` is the table the filter was made from (in
  // any order since), here and below.
  KeptTracks Keep(const TrackTable& tracks, const TrackQuery& query);

  // The tracks of one row of a summary page: those whose key (album, artist
  // or genre: the bytes of the row's caption, exactly as the summaries group
  // them) is `key`, among `within`. Their count is the row's Tracks cell
  // when the summary was built over `within`. Throws std::invalid_argument
  // for the track page.
  KeptTracks GroupTracks(Page page, std::string_view key, const KeptTracks& within) const;

  // The summary of `page` over the kept tracks, byte for byte what
  // BuildSummary writes for a table that holds only those tracks in
  // catalogue order.
  void BuildSummaryOf(const TrackTable& tracks, const KeptTracks& kept, Page page, SummaryTable& out) const;

  // The Statistics page's figures of the kept tracks: those of a table that
  // holds only them, with totals summed from their records' amounts. All
  // kept: the whole table's figures, its totals included.
  StatisticsFigures StatisticsOf(const TrackTable& tracks, const KeptTracks& kept) const;

  // The duplicates (see above), computed on first use and kept.
  const std::vector<std::uint32_t>& Duplicates(const TrackTable& tracks);
  // Of the kept tracks: how many are duplicates, and the extra copies among
  // them (per set of copies, every kept member but the first kept one).
  DuplicateFigures DuplicateFiguresOf(const TrackTable& tracks, const KeptTracks& kept);

  // The kept tracks in the order the track page shows them: catalogue order,
  // except that when `query` asks for duplicates (is:dup, not excluded) the
  // copies of each set stand together, the sets in the order of their first
  // kept track.
  std::vector<std::uint32_t> ShownOrder(const TrackTable& tracks, const TrackQuery& query,
                                        const KeptTracks& kept);

  // Bytes held for the filter, the FindIndex included.
  std::size_t MemoryUsed() const;

 private:
  struct Column;  // a text column's distinct texts
  struct Dups;

  // The tracks among `candidates` (all when null) that `term` keeps,
  // ignoring its "-"; ascending.
  std::vector<std::uint32_t> Matching(const TrackTable& tracks, const QueryTerm& term,
                                      const std::vector<std::uint32_t>* candidates);
  const Column& ColumnOf(Page page) const;

  std::size_t count_ = 0;
  // The folded texts for words, made on first use (the find field's first
  // word, or an exporter's query that has one).
  FindIndex& Words(const TrackTable& tracks);
  std::unique_ptr<FindIndex> words_;
  // The columns left out of the find's copy of the texts.
  std::vector<NumberedColumn> NumberedColumns() const;
  std::unique_ptr<Column> album_, artist_, genre_, codec_;
  // The Year, Track, Bitrate and Length cells' texts, numbered, each
  // distinct text with its number (a length in seconds, 0 when none).
  std::unique_ptr<Column> year_, track_, bitrate_, length_;
  // The Length cell's seconds (0 when none) once more per track: the
  // summaries add them up for every kept track, and reading them through
  // the length's number costs the broadest find a few milliseconds.
  LargeArray<std::int32_t> seconds_;
  LargeArray<std::int64_t> kilobytes_;  // the Filesize cell's number
  // Per track: the statistics' known tags (bits 0..8) with the codec class
  // above them.
  LargeArray<std::uint16_t> statistics_;
  LargeArray<std::uint32_t> titleKey_;  // a hash of the folded artist and title
  bool inOrder_ = true;
  LargeArray<std::uint32_t> rowOf_;
  std::unique_ptr<Dups> dups_;
};

}  // namespace quenlor
