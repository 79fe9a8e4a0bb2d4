/*
 * Checks the table that describes the program's table pages, and the lookups into it. The first
 * test compares each row with a written-out copy, in order; the second finds rows by name. Both
 * compare addresses, so a lookup that returned an equal copy of a row would fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/Pages.h"

namespace quenlor::testing {
namespace {

TEST(Pages, EachTablePageOnce) {
  struct Expected {
    Page page;
    std::string name, caption, title, prefix;
    std::size_t columns;
    std::string captionColumn;
    bool summary;
    // Start position of the summary, 100 where it counts down and 0 where it counts up. The tracks
    // page has no summary, so its 0 is not compared.
    int start;
  } expected[] = {
      {Page::Tracks, "tracks", "All Tracks",
       "<html><head><TITLE>Content of NJB  -  All tracks</TITLE></head>", "Tr", 11, "Album", false, 0},
      {Page::Albums, "albums", "Albums", "<html><head><TITLE>Content of NJB  -  Albums</TITLE></head>", "Al",
       6, "Album", true, 100},
      {Page::Artists, "artists", "Artists", "<html><head><TITLE>Content of NJB  -  Artists</TITLE></head>",
       "Ar", 6, "Artist", true, 0},
      {Page::Genres, "genres", "Genres", "<html><head><TITLE>Content of NJB  -  Genres</TITLE></head>", "Ge",
       6, "Genre", true, 100},
  };
  // Must hold before the loop, which indexes both tables with the same i.
  ASSERT_EQ(TablePages().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const PageInfo& row = TablePages()[i];
    EXPECT_EQ(row.page, e.page) << i;
    EXPECT_EQ(&PageInfoOf(e.page), &row) << i;
    EXPECT_EQ(row.name, e.name);
    EXPECT_EQ(row.caption, e.caption);
    EXPECT_EQ(row.htmlTitleLine, e.title);
    EXPECT_EQ(row.settingsPrefix, e.prefix);
    ASSERT_EQ(row.columns.size(), e.columns) << e.name;
    EXPECT_EQ(row.columns[0].caption, e.captionColumn);
    // The same column array, not merely equal columns.
    EXPECT_EQ(Columns(e.page).data(), row.columns.data()) << e.name;
    ASSERT_EQ(row.summary != nullptr, e.summary) << e.name;
    if (row.summary) {
      EXPECT_EQ(row.summary->StartPosition(), e.start) << e.name;
      EXPECT_EQ(row.summary->countsDown, e.start == 100) << e.name;
    }
  }
}

TEST(Pages, FoundByTheirExactName) {
  // Two rows with the same name could not both pass, as one name leads to one row.
  for (const PageInfo& row : TablePages()) EXPECT_EQ(FindPage(row.name), &row);
  // Case, blanks and shortened names all count as different, and the empty name finds nothing.
  for (const char* name : {"", "Tracks", "ALBUMS", " genres", "genres ", "statistics", "track"})
    EXPECT_EQ(FindPage(name), nullptr) << name;
}

}  // namespace
}  // namespace quenlor::testing
