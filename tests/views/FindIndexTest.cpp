#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TrackFixtures.h"
#include "views/FindIndex.h"
#include "views/Sorting.h"
#include "views/TextIndex.h"

namespace quenlor::testing {
namespace {

// What a find must show, read straight from the table: the rows (ascending)
// where every word lies inside the folded text of some cell.
std::vector<std::uint32_t> PlainFind(const TextTable& table, const FindQuery& query) {
  std::vector<std::uint32_t> rows;
  std::string folded;
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    bool all = true;
    for (std::size_t w = 0; w < query.Words().size() && all; ++w) {
      bool found = false;
      for (int c = 0; c < table.ColumnCount() && !found; ++c) {
        folded.clear();
        AppendFolded(folded, table.Text(r, c));
        found = folded.find(query.Words()[w]) != std::string::npos;
      }
      all = found;
    }
    if (all) rows.push_back(static_cast<std::uint32_t>(r));
  }
  return rows;
}

std::vector<std::uint32_t> AllRowsOf(const TextTable& table) {
  std::vector<std::uint32_t> rows(table.RowCount());
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<std::uint32_t>(r);
  return rows;
}

std::vector<std::uint32_t> Listed(const ShownRows& shown, std::size_t tableRows) {
  std::vector<std::uint32_t> rows;
  for (std::size_t i = 0; i < shown.Count(tableRows); ++i) rows.push_back(shown.Row(i));
  return rows;
}

TrackTable Catalogue() {
  return MakeTracks({
      {.album = "Homogenic", .title = "J\xF3ga", .artist = "Bj\xF6rk", .genre = "Pop", .year = "1997"},
      {.album = "Debut", .title = "Human Behaviour", .artist = "Bjork", .genre = "Pop", .year = "1993"},
      {.album = "Caf\xE9 del Mar", .title = "Sunset", .artist = "Various", .genre = "Chill", .year = "1994"},
      {.album = "CAFE", .title = "Espresso", .artist = "Barista", .genre = "Jazz", .year = "2001"},
      {.album = "Voulez-Vous", .title = "Chiquitita", .artist = "ABBA", .genre = "Pop", .year = "1979"},
      {.album = "Arrival", .title = "Dancing Queen", .artist = "ABBA", .genre = "Pop", .year = "1976"},
      {.album = "Stra\xDF"
                "enmusik",
       .title = "2\xD7"
                "3",
       .artist = "Kraftwerk",
       .year = "1979"},
      {.album = "Strassen", .title = "Don\x92t", .artist = "\xC6on", .genre = "Rock", .year = "2010"},
      {.album = "Price",
       .title = "10 \x80",
       .artist = "x",
       .genre = "Rock",
       .codec = "WMA",
       .year = "(none)",
       .filename = "<Unknown>"},
  });
}

TEST(FindIndex, Cases) {
  const TrackTable table = Catalogue();
  struct Case {
    std::string typed;
    std::vector<std::uint32_t> rows;
  } cases[] = {
      {"bjork", {0, 1}},
      {"BJ\xD6RK", {0, 1}},
      {"Bj\xF6rk", {0, 1}},
      {"cafe", {2, 3}},
      {"CAF\xC9", {2, 3}},
      {"caf\xE9 mar", {2}},
      {"strasse", {6, 7}},
      {"stra\xDF"
       "en",
       {6, 7}},
      {"aeon", {7}},
      {"\xE6on", {7}},
      // Several words, each in a column of its own.
      {"abba 1979", {4}},
      {"1979 abba", {4}},
      {"pop 1979", {4}},
      {"  abba   queen ", {5}},
      {"abba kraftwerk", {}},
      // A word that matches nothing.
      {"zeppelin", {}},
      {"bjork zeppelin", {}},
      // A word never spans two cells, nor two rows.
      {"homogenicj", {}},
      {"a.mp3debut", {}},
      {"pop1997", {}},
      // Bytes from 0x80 that are not letters match only themselves.
      {"\xD7", {6}},
      {"2x3", {}},
      {"\x80", {8}},
      {"don't", {}},
      {"don\x92t", {7}},
      // Every cell counts, numbers and placeholders too.
      {"wma", {8}},
      {"<unknown>", {8}},
      {"(none) price", {8}},
      {"00:03:00", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  FindIndex index(table);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FindIndex fresh(table);
    const ShownRows shown = fresh.Search(FindQuery(c.typed));
    EXPECT_FALSE(shown.all);
    EXPECT_EQ(shown.rows, c.rows);
    // The same index, asked one query after the other, answers alike.
    EXPECT_EQ(index.Search(FindQuery(c.typed)).rows, c.rows);
  }
}

TEST(FindIndex, EmptyQueryShowsTheWholeTable) {
  const TrackTable table = Catalogue();
  FindIndex index(table);
  for (const char* typed : {"", " ", "\t \xA0"}) {
    SCOPED_TRACE(typed);
    const ShownRows shown = index.Search(FindQuery(typed));
    EXPECT_TRUE(shown.all);
    EXPECT_TRUE(shown.rows.empty());
    EXPECT_EQ(shown.Count(table.RowCount()), table.RowCount());
    EXPECT_EQ(Listed(shown, table.RowCount()), AllRowsOf(table));
  }
  // And after a narrowing find, the whole table again.
  EXPECT_EQ(index.Search(FindQuery("abba")).rows, (std::vector<std::uint32_t>{4, 5}));
  EXPECT_TRUE(index.Search(FindQuery()).all);
}

TEST(FindIndex, EmptyTable) {
  FindIndex none;
  EXPECT_EQ(none.RowCount(), 0u);
  const ShownRows shown = none.Search(FindQuery("a"));
  EXPECT_FALSE(shown.all);
  EXPECT_TRUE(shown.rows.empty());
  TrackTable empty;
  FindIndex built(empty);
  EXPECT_TRUE(built.Search(FindQuery("a")).rows.empty());
  EXPECT_TRUE(built.Search(FindQuery("")).all);
}

TEST(FindIndex, SummaryTable) {
  TextTable albums(6);
  for (auto row :
       std::vector<std::vector<std::string_view>>{{"Homogenic", "Bj\xF6rk", "Pop", "10", "00:43:00", "50000"},
                                                  {"<Various>", "<Various>", "Rock", "2", "00:08:00", "9000"},
                                                  {"Debut", "Bjork", "Pop", "11", "00:48:00", "52000"}})
    albums.AppendRow(row);
  FindIndex index(albums);
  EXPECT_EQ(index.Search(FindQuery("BJORK")).rows, (std::vector<std::uint32_t>{0, 2}));
  EXPECT_EQ(index.Search(FindQuery("<various> rock")).rows, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(index.Search(FindQuery("9000")).rows, (std::vector<std::uint32_t>{1}));
}

// Typing, one letter after the other, then deleting, then typing something
// else: every answer equals a fresh search of a new index and the plain
// reading of the table.
TEST(FindIndex, ExtendedAndShortenedQueries) {
  const TrackTable table = Catalogue();
  FindIndex index(table);
  const std::vector<std::string> typed = {
      "a",           "ab",    "abb",   "abba", "abba ",  "abba q",  "abba qu",  "abba q",  "abba ",
      "abba",        "abb",   "ab",    "a",    "",       "s",       "st",       "str",     "stra",
      "stra\xDF",    "stras", "stra",  "pop",  "pop 19", "pop 197", "pop 1979", "pop 197", "pop",
      "po",          "p",     "",      "bj",   "bj\xF6", "bj\xF6r", "bjo",      "bjor",    "bjork",
      "bjork debut", "bjork", "debut", "de",   "d",      "dx",      "d"};
  for (const std::string& text : typed) {
    SCOPED_TRACE(text);
    const FindQuery query(text);
    const ShownRows shown = index.Search(query);
    FindIndex fresh(table);
    const ShownRows expected = fresh.Search(query);
    EXPECT_EQ(shown.all, query.Empty());
    EXPECT_EQ(Listed(shown, table.RowCount()), Listed(expected, table.RowCount()));
    EXPECT_EQ(Listed(shown, table.RowCount()), query.Empty() ? AllRowsOf(table) : PlainFind(table, query));
  }
}

// A generated table with long texts, accents and repeated words, so that
// matches fall at every place of the sixteen-byte blocks the search reads,
// far apart and in neighbouring rows.
TrackTable RandomTable(std::mt19937& random, std::size_t rows) {
  const std::vector<std::string> words = {"love",
                                          "L\xD6VE",
                                          "song",
                                          "Song",
                                          "night",
                                          "nacht",
                                          "caf\xE9",
                                          "Cafe",
                                          "stra\xDF"
                                          "e",
                                          "strasse",
                                          "\xC6ther",
                                          "aether",
                                          "x",
                                          "2\xD7"
                                          "3",
                                          "a",
                                          "ab",
                                          "abc",
                                          "the",
                                          "The",
                                          "rock",
                                          "mp3"};
  auto text = [&](int count) {
    std::string t;
    for (int i = 0; i < count; ++i) {
      if (i) t += random() % 5 ? " " : "-";
      t += words[random() % words.size()];
    }
    return t;
  };
  TrackTable table;
  for (std::size_t r = 0; r < rows; ++r) {
    Track track;
    track.album = text(1 + static_cast<int>(random() % 4));
    track.title = text(1 + static_cast<int>(random() % 12));
    track.artist = text(1 + static_cast<int>(random() % 3));
    track.genre = random() % 3 ? "Rock" : "Pop";
    track.track = std::to_string(random() % 20);
    track.year = std::to_string(1960 + random() % 60);
    track.filename = text(2) + ".mp3";
    Append(table, track);
  }
  return table;
}

TEST(FindIndex, MatchesThePlainReadingOfTheTable) {
  std::mt19937 random(15);
  const TrackTable table = RandomTable(random, 3000);
  FindIndex index(table);
  const std::vector<std::string> queries = {
      "love",          "LOVE",    "l\xF6ve song", "cafe",
      "caf\xE9 night", "strasse", "ss",           "aether",
      "\xE6th",        "x",       "\xD7",         "the rock",
      "abc",           "abc abc", "a b c",        "love song night nacht",
      "mp3",           ".mp3",    "3.mp3",        "e-s",
      "1999",          "ock",     "zzz",          "love-song",
      "thenight"};
  for (const std::string& text : queries) {
    SCOPED_TRACE(text);
    const FindQuery query(text);
    const std::vector<std::uint32_t> expected = PlainFind(table, query);
    EXPECT_EQ(index.Search(query).rows, expected);
    FindIndex fresh(table);
    EXPECT_EQ(fresh.Search(query).rows, expected);
  }
  // The index rebuilt in between for a query that extends the previous one
  // letter by letter, across blanks.
  const std::string sentence = "love song 19";
  for (std::size_t n = 1; n <= sentence.size(); ++n) {
    const FindQuery query(sentence.substr(0, n));
    SCOPED_TRACE(sentence.substr(0, n));
    EXPECT_EQ(index.Search(query).rows, PlainFind(table, query));
  }
  for (std::size_t n = sentence.size(); n > 0; --n) {
    const FindQuery query(sentence.substr(0, n));
    SCOPED_TRACE(sentence.substr(0, n));
    EXPECT_EQ(index.Search(query).rows, PlainFind(table, query));
  }
}

// A long session: a query of many words that each leave most rows, typed
// letter by letter and deleted again, so that the index must forget its
// oldest results as it goes.
TEST(FindIndex, LongTypingSession) {
  std::mt19937 random(21);
  const TrackTable table = RandomTable(random, 400);
  FindIndex index(table);
  std::string text;
  for (int i = 0; i < 45; ++i) text += std::string(1, "aeiostr"[i % 7]) + " ";
  text += "rock love";
  std::vector<std::string> typed;
  for (std::size_t n = 1; n <= text.size(); ++n) typed.push_back(text.substr(0, n));
  for (std::size_t n = text.size(); n > 0; --n) typed.push_back(text.substr(0, n - 1));
  for (const std::string& t : typed) {
    SCOPED_TRACE(t);
    const FindQuery query(t);
    const ShownRows shown = index.Search(query);
    ASSERT_EQ(Listed(shown, table.RowCount()), query.Empty() ? AllRowsOf(table) : PlainFind(table, query));
  }
}

// A sort reorders the table; the index follows without a rebuild, and a
// find gives the rows of the same tracks in the new order.
TEST(FindIndex, FollowsSorts) {
  std::mt19937 random(7);
  TrackTable table = RandomTable(random, 1500);
  FindIndex index(table);
  // Many rows, a few rows (a year), none.
  const FindQuery love("love"), rare("1999"), none("qqq");
  EXPECT_EQ(index.Search(love).rows, PlainFind(table, love));
  EXPECT_GT(PlainFind(table, love).size(), table.RowCount() / 4);
  EXPECT_GT(PlainFind(table, rare).size(), 5u);
  EXPECT_LT(PlainFind(table, rare).size(), table.RowCount() / 40);
  for (int sortCode : {1, 1 + kDescending, 6, 0, 4 + kDescending, 10}) {
    SCOPED_TRACE(sortCode);
    index.Reordered(SortTable(table, Columns(Page::Tracks), sortCode));
    for (const FindQuery* query : {&love, &rare, &none})
      EXPECT_EQ(index.Search(*query).rows, PlainFind(table, *query));
    // A query typed after the sort, one letter more than the last.
    const FindQuery longer("lov");
    EXPECT_EQ(index.Search(longer).rows, PlainFind(table, longer));
    EXPECT_TRUE(index.Search(FindQuery()).all);
  }
  EXPECT_THROW(index.Reordered(std::vector<std::uint32_t>{0, 1}), std::invalid_argument);
  index.Reordered({});  // nothing moved
  EXPECT_EQ(index.Search(love).rows, PlainFind(table, love));
}

TEST(FindIndex, MemoryUsed) {
  const TrackTable table = Catalogue();
  std::size_t textBytes = 0;
  for (std::size_t r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColumnCount(); ++c) textBytes += table.Text(r, c).size() + 1;
  FindIndex index(table);
  // Two bytes fold into two (ß, Æ); every row has an offset, one more ends the last.
  EXPECT_EQ(index.MemoryUsed(), textBytes + 2 + (table.RowCount() + 1) * 8);
}

// A column's texts numbered as an owner of the index numbers them: each
// row's number, and the distinct texts folded, each followed by a line feed.
struct Numbering {
  int column;
  std::vector<std::uint32_t> numbers;
  std::string folded;
  std::vector<std::size_t> starts;

  Numbering(const TextTable& table, int c) : column(c) {
    TextIndex index(16, table.RowCount());
    for (std::size_t r = 0; r < table.RowCount(); ++r) numbers.push_back(index.Insert(table.Text(r, c)).id);
    for (std::uint32_t id = 0; id < index.Size(); ++id) {
      starts.push_back(folded.size());
      AppendFolded(folded, index.Text(id));
      folded += '\n';
    }
    starts.push_back(folded.size());
  }
  NumberedColumn Column() const { return {column, numbers.data(), folded, starts}; }
};

// Columns left out of the copy and searched through their distinct texts
// must find what the whole copy finds: a word in a shared text and in a
// row's own cell, words that would only match across two texts, folded
// letters, phrases, cells of one column, and typing on after a sort.
TEST(FindIndex, NumberedColumnsFindWhatTheWholeCopyFinds) {
  TrackTable table = MakeTracks({
      {.album = "Moon Songs", .title = "Rain", .artist = "Xab", .genre = "Pop", .year = "1990"},
      {.album = "Moon Songs", .title = "Sun", .artist = "Cdx", .genre = "Pop", .year = "1991"},
      {.album = "M\xDCNCHEN", .title = "Blue Moon", .artist = "Xab", .genre = "Rock", .year = "1990"},
      {.album = "Ab", .title = "Cd", .artist = "\xC9mile", .genre = "Chanson", .year = "2001"},
      {.album = "Road", .title = "The Wall", .artist = "The Band", .genre = "Rock", .year = "(none)"},
  });
  std::mt19937 random(7);
  const TrackTable extra = RandomTable(random, 300);
  for (std::size_t r = 0; r < extra.RowCount(); ++r) {
    std::array<std::string_view, kTrackColumnCount> texts;
    for (int c = 0; c <= kTrackCellCount; ++c) texts[c] = extra.Text(r, c);
    table.AppendRow(texts);
  }
  // Album, artist, genre and year numbered; the title and the rest copied.
  std::vector<std::unique_ptr<Numbering>> numberings;
  std::vector<NumberedColumn> numbered;
  for (int c : {0, ColumnOfCell(kArtistCell), ColumnOfCell(kGenreCell), ColumnOfCell(kYearCell)}) {
    numberings.push_back(std::make_unique<Numbering>(table, c));
    numbered.push_back(numberings.back()->Column());
  }
  FindIndex index(table, {}, numbered);
  const std::vector<std::string> queries = {
      "moon",  "moon rain", "bc",    "b c",     "xabc",   "ab",      "abcd",       "munchen", "emile",
      "199",   "1990 rock", "none",  "m",       "mo",     "moo",     "moon songs", "road",    "road the",
      "l",     "lo",        "lov",   "love",    "lo",     "e",       "e r",        "e ro",    "e roc",
      "\xE9m", "ss",        "mp3 1", "ock pop", "zzzzzz", "mp3 x 1", "0",          "o"};
  for (const std::string& text : queries) {
    SCOPED_TRACE(text);
    const FindQuery query(text);
    EXPECT_EQ(index.Search(query).rows, PlainFind(table, query));
  }
  // A phrase or a word in any cell, or in the cells of one column.
  FindIndex whole(table);
  for (const std::string folded : {"moon", "moon songs", "road the", "b cd", "ab", "o", "199", "mile"}) {
    SCOPED_TRACE(folded);
    for (int c = -1; c < table.ColumnCount(); ++c)
      EXPECT_EQ(index.RowsHolding(folded, c), whole.RowsHolding(folded, c)) << "column " << c;
  }
  // Sorted: the numbers stay those of the rows as built.
  const std::vector<std::uint32_t> order = SortTable(table, Columns(Page::Tracks), 2);
  index.Reordered(order);
  whole.Reordered(order);
  for (const std::string text : {"moon", "moon r", "moon ra", "e", "ab", "1990"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(index.Search(FindQuery(text)).rows, PlainFind(table, FindQuery(text)));
    EXPECT_EQ(index.RowsHolding(Folded(text), 0), whole.RowsHolding(Folded(text), 0));
  }
}

TEST(FindIndex, NumberedColumnsAreLeftOutOfTheCopy) {
  const TrackTable table = Catalogue();
  const Numbering album(table, 0);
  const FindIndex whole(table);
  const FindIndex index(table, {}, {album.Column()});
  std::size_t albumBytes = 0;
  for (std::size_t r = 0; r < table.RowCount(); ++r) albumBytes += Folded(table.Text(r, 0)).size() + 1;
  EXPECT_EQ(index.MemoryUsed(), whole.MemoryUsed() - albumBytes);
}

}  // namespace
}  // namespace quenlor::testing
