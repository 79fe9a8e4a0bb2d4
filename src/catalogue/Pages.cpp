/*
 * Holds the constant description of every page: column tables, the rules by which summary pages
 * gather tracks, and one row per page tying these together. The rows hold spans and pointers into
 * the tables and rules above them, so all of it has static storage and nothing is built at run
 * time. Lookups go by Page value used as an index, or by name over the table pages alone.
 * Compile-time checks tie the track columns to the cell order and the rows to the Page order.
 */
#include "catalogue/Pages.h"

#include <array>
#include <iterator>

#include "catalogue/TrackTable.h"

namespace quenlor {

namespace {
using enum Align;
using enum SortKind;

constexpr ColumnInfo kTrackColumns[] = {
    {"Album", 100, Left, Caption},           {"Title", 100, Left, LoweredText},
    {"Artist", 100, Left, LoweredText},      {"Genre", 60, Center, LoweredText},
    {"Track", 50, Center, Number},           {"Length", 60, Center, LoweredText},
    {"Filesize [kB]", 90, Center, Number},   {"Codec", 60, Center, LoweredText},
    {"Bitrate [kb/s] ", 90, Center, Number}, {"Year", 60, Center, LoweredText},
    {"Filename", 100, Left, LoweredText},
};

// The track page shows the caption and then every cell of a track in the
// order of TrackCell; a cell added, dropped or moved on one side only must
// not build.
static_assert(std::size(kTrackColumns) == kTrackColumnCount, "one track column per cell, after the caption");
// Compares the exact text, so the trailing space in "Bitrate [kb/s] " has to stay the same in the
// table and in the check below.
constexpr bool TrackColumnIs(TrackCell cell, std::string_view caption) {
  return kTrackColumns[ColumnOfCell(cell)].caption == caption;
}
static_assert(TrackColumnIs(kTitleCell, "Title") && TrackColumnIs(kArtistCell, "Artist") &&
                  TrackColumnIs(kGenreCell, "Genre") && TrackColumnIs(kTrackCell, "Track") &&
                  TrackColumnIs(kLengthCell, "Length") && TrackColumnIs(kFilesizeCell, "Filesize [kB]") &&
                  TrackColumnIs(kCodecCell, "Codec") && TrackColumnIs(kBitrateCell, "Bitrate [kb/s] ") &&
                  TrackColumnIs(kYearCell, "Year") && TrackColumnIs(kFilenameCell, "Filename"),
              "each track cell sits under its own column");

// A comparison: what differs, then the track's columns as the track page
// has them.
constexpr std::array<ColumnInfo, kTrackColumnCount + 1> MakeCompareColumns() {
  std::array<ColumnInfo, kTrackColumnCount + 1> columns{};
  columns[0] = {"Difference", 160, Left, LoweredText};
  // Each track column moves one place right: Title, column 1 on the track page, is column 2 here.
  for (int c = 0; c < kTrackColumnCount; ++c) columns[c + 1] = kTrackColumns[c];
  return columns;
}
// A named constant because the page row keeps only a span of it, which must not outlive the array.
constexpr std::array<ColumnInfo, kTrackColumnCount + 1> kCompareColumns = MakeCompareColumns();

constexpr ColumnInfo kAlbumColumns[] = {
    {"Album", 100, Left, Caption},       {"Artist", 100, Left, LoweredText},
    {"Genre", 60, Center, LoweredText},  {"Tracks", 60, Center, Number},
    {"Length", 70, Center, LoweredText}, {"Filesize [kB]", 90, Center, Number},
};

constexpr ColumnInfo kArtistColumns[] = {
    {"Artist", 100, Left, Caption},      {"Album", 100, Left, LoweredText},
    {"Genre", 60, Center, LoweredText},  {"Tracks", 60, Center, Number},
    {"Length", 60, Center, LoweredText}, {"Filesize [kB]", 90, Center, Number},
};

constexpr ColumnInfo kGenreColumns[] = {
    {"Genre", 100, Left, Caption},       {"Artist", 100, Left, LoweredText},
    {"Album", 100, Left, LoweredText},   {"Tracks", 60, Center, Number},
    {"Length", 60, Center, LoweredText}, {"Filesize [kB]", 90, Center, Number},
};

constexpr int kArtistColumn = ColumnOfCell(kArtistCell);
constexpr int kGenreColumn = ColumnOfCell(kGenreCell);

// The two fields after the key feed summary cells 0 and 1, so they must follow the order of the
// page's columns after its caption: here Artist, then Genre. Reordering those columns means
// reordering the rule.
constexpr SummaryRule kAlbumRule{kAlbumColumn, kArtistColumn, kGenreColumn, true};
constexpr SummaryRule kArtistRule{kArtistColumn, kAlbumColumn, kGenreColumn, false};
constexpr SummaryRule kGenreRule{kGenreColumn, kArtistColumn, kAlbumColumn, true};

// The comparison comes last so that the first kTablePageCount rows are exactly the table pages.
constexpr PageInfo kPages[kTablePageCount + 1] = {
    {Page::Tracks, "tracks", "All Tracks", "<html><head><TITLE>Content of NJB  -  All tracks</TITLE></head>",
     "Tr", kTrackColumns, nullptr},
    {Page::Albums, "albums", "Albums", "<html><head><TITLE>Content of NJB  -  Albums</TITLE></head>", "Al",
     kAlbumColumns, &kAlbumRule},
    {Page::Artists, "artists", "Artists", "<html><head><TITLE>Content of NJB  -  Artists</TITLE></head>",
     "Ar", kArtistColumns, &kArtistRule},
    {Page::Genres, "genres", "Genres", "<html><head><TITLE>Content of NJB  -  Genres</TITLE></head>", "Ge",
     kGenreColumns, &kGenreRule},
    {Page::Compare, "compare", "Compare", "<html><head><TITLE>Content of NJB  -  Compare</TITLE></head>",
     "Co", kCompareColumns, nullptr},
};

// Also catches a row left out at the end: its zeroed page value equals that of the first row, not
// its own index.
constexpr bool RowsInPageOrder() {
  for (std::size_t i = 0; i < std::size(kPages); ++i)
    if (kPages[i].page != static_cast<Page>(i)) return false;
  return true;
}
static_assert(RowsInPageOrder(), "a page's row stands at the place of its Page value");

}  // namespace

std::span<const PageInfo, kTablePageCount> TablePages() {
  return std::span<const PageInfo, kTablePageCount>(kPages, kTablePageCount);
}

// Indexes without a range check, so the argument must be a Page value that has a row.
const PageInfo& PageInfoOf(Page page) {
  return kPages[static_cast<std::size_t>(page)];
}

// The comparison is not searched, so "compare" gives null, as does "Albums" with its capital. A
// non-null result points into the static table and stays valid.
const PageInfo* FindPage(std::string_view name) {
  for (const PageInfo& info : TablePages())
    if (info.name == name) return &info;
  return nullptr;
}

std::span<const ColumnInfo> Columns(Page page) {
  return PageInfoOf(page).columns;
}

}  // namespace quenlor
