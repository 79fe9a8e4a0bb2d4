/*
 * Holds the column lists of four table pages as constant arrays, which Columns hands out as spans
 * without copying. The arrays have static storage, so a span stays valid for the whole run.
 */
#include "catalogue/Columns.h"

namespace quenlor {

namespace {
using enum Align;
using enum SortKind;

// The sort kind decides the order: as Number 9 comes before 10, as text "10" comes before "9".
// Under Caption "Z" (0x5A) precedes "a" (0x61), while LoweredText puts "a" first.
constexpr ColumnInfo kTrackColumns[] = {
    {"Album", 100, Left, Caption},          {"Title", 100, Left, LoweredText},
    {"Artist", 100, Left, LoweredText},     {"Genre", 60, Center, LoweredText},
    {"Track", 50, Center, Number},          {"Length", 60, Center, LoweredText},
    {"Filesize [kB]", 90, Center, Number},  {"Codec", 60, Center, LoweredText},
    {"Bitrate [kb/s] ", 90, Center, Number}, {"Year", 60, Center, LoweredText},
    {"Filename", 100, Left, LoweredText},
};

constexpr ColumnInfo kAlbumColumns[] = {
    {"Album", 100, Left, Caption},        {"Artist", 100, Left, LoweredText},
    {"Genre", 60, Center, LoweredText},   {"Tracks", 60, Center, Number},
    {"Length", 70, Center, LoweredText},  {"Filesize [kB]", 90, Center, Number},
};

constexpr ColumnInfo kArtistColumns[] = {
    {"Artist", 100, Left, Caption},       {"Album", 100, Left, LoweredText},
    {"Genre", 60, Center, LoweredText},   {"Tracks", 60, Center, Number},
    {"Length", 60, Center, LoweredText},  {"Filesize [kB]", 90, Center, Number},
};

constexpr ColumnInfo kGenreColumns[] = {
    {"Genre", 100, Left, Caption},        {"Artist", 100, Left, LoweredText},
    {"Album", 100, Left, LoweredText},    {"Tracks", 60, Center, Number},
    {"Length", 60, Center, LoweredText},  {"Filesize [kB]", 90, Center, Number},
};
}  // namespace

std::span<const ColumnInfo> Columns(Page page) {
  switch (page) {
    case Page::Tracks: return kTrackColumns;
    case Page::Albums: return kAlbumColumns;
    case Page::Artists: return kArtistColumns;
    case Page::Genres: return kGenreColumns;
  }
  // Page::Compare has no case above and ends here, with an empty span.
  return {};
}

}  // namespace quenlor
