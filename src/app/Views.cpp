/*
 * Adapts the summary, statistics and sorting routines to the types used in the app. KindOf
 * translates a SummaryOf for those routines, and the same value picks the table that Build fills.
 * Codes made by SortCodeOf go to SortRows, which moves the rows, or to SortedPlaceOf, which only
 * works out where one row would land.
 */
#include "app/Views.h"

#include "views/Sorting.h"
#include "views/Statistics.h"
#include "views/Summaries.h"

namespace quenlor::app {

namespace {
SummaryKind KindOf(SummaryOf which) {
  switch (which) {
    case SummaryOf::Albums:
      return SummaryKind::Albums;
    case SummaryOf::Artists:
      return SummaryKind::Artists;
    case SummaryOf::Genres:
      return SummaryKind::Genres;
  }
  // Reached only by a value that is none of the enumerators.
  return SummaryKind::Albums;
}
}  // namespace

SummaryRun SummaryRunFor(SummaryOf which) {
  const SummaryParams& p = SummaryParamsFor(KindOf(which));
  return {
      p.page, p.startPosition, p.countsDown, p.color1, p.color2, p.statusPanel, std::string(p.statusPrefix)};
}

struct SummaryTables::Impl {
  SummaryTable albums, artists, genres;
};

SummaryTables::SummaryTables() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because destroying impl_ needs the full type.
SummaryTables::~SummaryTables() = default;

TextTable& SummaryTables::Table(SummaryOf which) {
  switch (which) {
    case SummaryOf::Albums:
      return impl_->albums;
    case SummaryOf::Artists:
      return impl_->artists;
    case SummaryOf::Genres:
      return impl_->genres;
  }
  return impl_->albums;
}

void SummaryTables::Build(const TrackTable& tracks, SummaryOf which,
                          const std::function<void(int)>& progress) {
  // The cast holds because Table returns one of Impl's members, all of them SummaryTable.
  BuildSummary(tracks, KindOf(which), static_cast<SummaryTable&>(Table(which)), progress);
}

const std::array<std::string, kStatisticsLabels>& StatisticsLabelNames() {
  // The loop below indexes both arrays by one count, so the two must agree.
  static_assert(kStatisticsLabels == kStatisticsLabelCount);
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::array<std::string, kStatisticsLabels> names = [] {
    std::array<std::string, kStatisticsLabels> n;
    for (std::size_t i = 0; i < kStatisticsLabels; ++i) n[i] = std::string(kStatisticsLabelNames[i]);
    return n;
  }();
  return names;
}

std::array<std::string, kStatisticsLabels> StatisticsTexts(const TrackTable& tracks) {
  return BuildStatisticsTexts(tracks);
}

namespace {
using Comparer = int (*)(const TextTable&, std::size_t, std::size_t, int);
Comparer ComparerOf(Page page) {
  return page == Page::Tracks ? &CompareTrackRows : &CompareSummaryRows;
}
}  // namespace

int SortCodeOf(int column, bool descending) {
  // Column 2 descending becomes kDescending + 2; the column must be below kDescending for
  // TableModel::NoteSort to get it back as the remainder.
  return column + (descending ? kDescending : 0);
}

void SortRows(TextTable& table, Page page, int sortCode) {
  // The order SortTable returns is dropped, so row numbers held elsewhere do not follow.
  SortTable(table, Columns(page), sortCode);
}

int SortedPlaceOf(const TextTable& table, Page page, int sortCode, std::size_t row) {
  // A stable sort puts the row after every row that compares below it and
  // after the equal rows that stood before it.
  const Comparer compare = ComparerOf(page);
  std::size_t place = 0;
  for (std::size_t other = 0, n = table.RowCount(); other < n; ++other) {
    if (other == row) continue;
    const int c = compare(table, other, row, sortCode);
    // With keys b, a, b, c ascending, row 2 counts the a and the b at 0, which gives place 2.
    if (c < 0 || (c == 0 && other < row)) ++place;
  }
  return static_cast<int>(place);
}

}  // namespace quenlor::app
