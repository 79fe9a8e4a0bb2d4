/*
 * Checks the filter that a typed query applies to the track table, by comparing it with simpler
 * ways to the same answer: a plain reading of the rules, a table or cache file of the kept tracks
 * alone, and a comparison of all pairs for duplicates. A text goes through TrackQuery::Parse to
 * Keep, whose KeptTracks feed summaries, statistics, drill-down and duplicate figures. Tracks are
 * named by catalogue number, their place before any sort. After a sort the filter must be given
 * the new order through Reordered, and RowOf leads from a number to the current row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "GenCache.h"
#include "TrackFixtures.h"
#include "catalogue/CacheScanner.h"
#include "support/CacheRecords.h"
#include "support/ReferenceQuery.h"
#include "support/TempFolder.h"
#include "views/CellValues.h"
#include "views/FindQuery.h"
#include "views/Sorting.h"
#include "views/Statistics.h"
#include "views/Summaries.h"
#include "views/TrackFilter.h"

namespace quenlor::testing {
namespace {

using Ids = std::vector<std::uint32_t>;

// A query that does not parse would make the comparison meaningless, so it is reported here. The
// call below is qualified because this function hides the one of the same name in the enclosing
// namespace.
Ids ReferenceKeep(const TrackTable& t, const std::string& typed) {
  const TrackQuery q = TrackQuery::Parse(typed);
  EXPECT_FALSE(q.Error().has_value()) << typed;
  return quenlor::testing::ReferenceKeep(t, q);
}

// Lists the kept tracks as catalogue numbers. n must be the row count of the table the result
// belongs to.
Ids AllIds(const KeptTracks& kept, std::size_t n) {
  Ids ids;
  for (std::size_t i = 0; i < kept.Count(n); ++i) ids.push_back(kept.Row(i));
  return ids;
}

// A table of only the kept tracks, in catalogue order.
TrackTable TableOf(const TrackTable& t, const Ids& ids) {
  TrackTable out;
  // The ids are used directly as row numbers, so t must still be in catalogue order. The loop runs
  // up to and including kTrackCellCount because column 0 holds the album and the cells come after
  // it. No totals are copied, which is enough for comparing summaries but not statistics.
  for (std::uint32_t id : ids) {
    std::array<std::string_view, kTrackColumnCount> texts;
    for (int c = 0; c <= kTrackCellCount; ++c) texts[c] = t.Text(id, c);
    out.AppendRow(texts);
  }
  return out;
}

std::vector<std::vector<std::string>> Rows(const TextTable& table) {
  return AllRows(table);
}

// A catalogue with the awkward texts: accents, letter case, placeholders,
// lengths of "(none)" and "00:00:00", a size of "0", copies of a song.
TrackTable AwkwardTracks() {
  // Tracks 0, 1 and 4 are the same song once case is folded, at 182, 184 and 186 s: 0 and 4 are 4
  // s apart and belong together through 1. Tracks 5 and 6 also have equal artists and titles, but
  // their zero length keeps them from being duplicates. The title with \xDF is written as two
  // literals because the e after it would be read as part of the hex escape.
  return MakeTracks({
      {.album = "Abbey Road",
       .title = "Something",
       .artist = "The Beatles",
       .genre = "Rock",
       .track = "2",
       .length = "00:03:02",
       .kB = "2900",
       .codec = "mp3",
       .bitrate = "128",
       .year = "1969",
       .filename = "b1.mp3"},
      {.album = "ABBEY ROAD",
       .title = "Something",
       .artist = "the beatles",
       .genre = "Pop",
       .track = "2",
       .length = "00:03:04",
       .kB = "3100",
       .codec = "MP3",
       .bitrate = "192",
       .year = "1969",
       .filename = "b2.mp3"},
      {.album = "(none)",
       .title = "(none)",
       .artist = "(none)",
       .genre = "(none)",
       .track = "(none)",
       .length = "(none)",
       .kB = "0",
       .codec = "(none)",
       .bitrate = "0",
       .year = "(none)",
       .filename = "<Unknown>"},
      {.album = "Caf\xE9",
       .title = "Stra\xDF"
                "e",
       .artist = "\xC9mile",
       .genre = "Chanson",
       .track = "11",
       .length = "00:05:30",
       .kB = "6000",
       .codec = "wma",
       .bitrate = "160",
       .year = "1995",
       .filename = "emile.wma"},
      {.album = "Abbey Road",
       .title = "Something",
       .artist = "The Beatles",
       .genre = "Rock",
       .track = "2",
       .length = "00:03:06",
       .kB = "2950",
       .codec = "mp3",
       .bitrate = "128",
       .year = "1969",
       .filename = "b3.mp3"},
      {.album = "Zero",
       .title = "Silence",
       .artist = "Nobody",
       .genre = "Rock",
       .track = "0",
       .length = "00:00:00",
       .kB = "1",
       .codec = "wav",
       .bitrate = "0",
       .year = "0",
       .filename = "z.wav"},
      {.album = "Zero",
       .title = "Silence",
       .artist = "Nobody",
       .genre = "Rock",
       .track = "1",
       .length = "00:00:00",
       .kB = "1",
       .codec = "wav",
       .bitrate = "0",
       .year = "2001",
       .filename = "z2.wav"},
      {.album = "Long",
       .title = "Suite",
       .artist = "Band",
       .genre = "Jazz",
       .track = "3",
       .length = "00:21:00",
       .kB = "30000",
       .codec = "mp3",
       .bitrate = "190",
       .year = "1990",
       .filename = "suite.mp3"},
  });
}

// One list for the tests that compare two ways to an answer: words, phrases, fields, ranges,
// negations and mixtures of them. An entry must parse without an error, since ReferenceKeep
// expects that. "e -e" contradicts itself, so the empty result is covered as well.
const std::vector<std::string>& Queries() {
  static const std::vector<std::string> queries = {
      "e",
      "the",
      "abbey road",
      "\"abbey road\"",
      "-beatles",
      "rock -pop",
      "artist:e",
      "artist:\"the bea\"",
      "-artist:beatles",
      "album:road",
      "title:so",
      "title:a",
      "genre:ROCK",
      "codec:mp3",
      "codec:wma file:.wma",
      "file:.mp3",
      "year:1969",
      "year:1990..1999",
      "year:<1980",
      "-year:1990..1999",
      "year:>0",
      "track:2",
      "track:<3",
      "bitrate:>128",
      "size:<3000",
      "size:>=1",
      "length:3:02",
      "length:>5:00",
      "length:3:00..3:05",
      "is:dup",
      "-is:dup",
      "is:dup -b3",
      "emile",
      "strasse caf",
      "(none)",
      "<unknown>",
      "00:0",
      "zzz",
      "is:dup artist:x",
      "e -e",
      "mp3 year:1969 -album:abbey",
      "-length:<4:00",
      "-\"road\"",
      "0",
  };
  return queries;
}

TEST(TrackFilter, KeepsWhatAPlainReadingOfTheRulesKeeps) {
  const TrackTable tracks = AwkwardTracks();
  // One filter answers the queries in turn, so nothing it remembers from one may change the answer
  // to the next.
  TrackFilter filter(tracks);
  for (const std::string& typed : Queries()) {
    const KeptTracks kept = filter.Keep(tracks, TrackQuery::Parse(typed));
    EXPECT_EQ(AllIds(kept, tracks.RowCount()), ReferenceKeep(tracks, typed)) << typed;
  }
}

// The words are searched once in the distinct album, artist, genre, codec
// and number texts and per track only in its own cells: a word in an album
// many tracks share and in one title, words that only a join of two texts
// would hold, folded letters in shared texts, numbers, and the same after a
// sort made before the first word.
TEST(TrackFilter, WordsInSharedTextsAndInEachTracksOwnCells) {
  // Called twice because one copy gets sorted, while the other has to stay in catalogue order for
  // ReferenceKeep and the filters built on it.
  const auto make = [] {
    return MakeTracks({
        {.album = "Moon Songs",
         .title = "Rain",
         .artist = "Xab",
         .genre = "Pop",
         .track = "1",
         .year = "1990"},
        {.album = "Moon Songs",
         .title = "Sun",
         .artist = "Cdx",
         .genre = "Pop",
         .track = "2",
         .year = "1991"},
        {.album = "M\xDCNCHEN", .title = "Blue Moon", .artist = "Xab", .genre = "Rock", .year = "1990"},
        {.album = "Ab",
         .title = "Cd",
         .artist = "\xC9mile",
         .genre = "Chanson",
         .codec = "WMA",
         .year = "2001"},
        {.album = "Road",
         .title = "The Wall",
         .artist = "The Band",
         .genre = "Rock",
         .year = "(none)",
         .filename = "wall.mp3"},
    });
  };
  const TrackTable tracks = make();
  // The expected ids are written by hand and ReferenceKeep is checked against them too, so the
  // reference itself is tested here. "199" matches inside the years 1990 and 1991. In the last
  // case x is found in the artists of tracks 0, 1 and 2, and the excluded phrase then drops 2.
  const std::vector<std::pair<std::string, Ids>> cases = {
      {"moon", {0, 1, 2}},
      {"moon songs", {0, 1}},
      {"\"moon songs\"", {0, 1}},
      {"\"road the\"", {}},  // album then title
      {"bcd", {}},           // "Ab" then "Cd", "Xab" then "Cdx"
      {"bc", {}},
      {"munchen", {2}},
      {"m\xFCNCHEN", {2}},
      {"emile", {3}},
      {"wma", {3}},
      {"199", {0, 1, 2}},
      {"1990 rock", {2}},
      {"-moon", {3, 4}},
      {"wall", {4}},
      {"title:moon", {2}},
      {"x -\"blue moon\"", {0, 1}},
  };
  TrackFilter typing(tracks);
  TrackTable sorted = make();
  TrackFilter afterSort(sorted);
  // SortTable sorts the table and returns the order, which the filter gets before its first query.
  // The expected ids stay valid because they are catalogue numbers and not rows.
  afterSort.Reordered(SortTable(sorted, Columns(Page::Tracks), 1));
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(ReferenceKeep(tracks, typed), expected);
    const TrackQuery q = TrackQuery::Parse(typed);
    EXPECT_EQ(AllIds(typing.Keep(tracks, q), tracks.RowCount()), expected);
    // Three filters have to agree: typing, which has answered the earlier cases, fresh, which has
    // seen none, and afterSort, whose table is sorted.
    TrackFilter fresh(tracks);
    EXPECT_EQ(AllIds(fresh.Keep(tracks, q), tracks.RowCount()), expected);
    EXPECT_EQ(AllIds(afterSort.Keep(sorted, q), sorted.RowCount()), expected);
  }
}

TEST(TrackFilter, AnEmptyCatalogueKeepsNothingAndSumsNothing) {
  const TrackTable none;
  std::vector<TrackFilter> filters;
  // A filter that was never given a table has to behave like one built from an empty table.
  filters.emplace_back();
  filters.emplace_back(none);
  for (TrackFilter& filter : filters) {
    for (const std::string& typed : Queries()) {
      const KeptTracks kept = filter.Keep(none, TrackQuery::Parse(typed));
      EXPECT_EQ(kept.Count(0), 0u) << typed;
      SummaryTable out;
      filter.BuildSummaryOf(none, kept, Page::Albums, out);
      EXPECT_EQ(out.RowCount(), 0u);
      EXPECT_EQ(StatisticsTextsOf(filter.StatisticsOf(none, kept)), StatisticsTexts{});
    }
    EXPECT_TRUE(filter.Duplicates(none).empty());
  }
}

TEST(TrackFilter, EmptyOrUnreadableQueryKeepsEveryTrack) {
  const TrackTable tracks = AwkwardTracks();
  TrackFilter filter(tracks);
  // A blank query, an unknown field name and a year that is not a number must leave the whole
  // catalogue showing instead of emptying the list.
  for (const std::string typed : {"", "   ", "foo:bar", "year:abc"}) {
    const KeptTracks kept = filter.Keep(tracks, TrackQuery::Parse(typed));
    EXPECT_TRUE(kept.all) << typed;
  }
}

// A generated catalogue, loaded as the program loads it.
struct Generated {
  TempFolder dir;
  TrackTable tracks;
  explicit Generated(std::uint64_t count, std::uint64_t seed = 7) {
    gencache::Options o;
    o.seed = seed;
    o.tracks = count;
    const std::string path = dir.Write("gen.njb", gencache::GenerateBytes(o));
    // googletest's ASSERT macros return from the enclosing function and cannot be used in a
    // constructor, so a failed load throws and the test does not go on with an empty table.
    if (!LoadCacheFile(path, tracks, {})) throw std::runtime_error("load failed");
  }
};

TEST(TrackFilter, KeepsWhatAPlainReadingKeepsOnAGeneratedCatalogue) {
  Generated g(600);
  TrackFilter filter(g.tracks);
  for (const std::string& typed : Queries()) {
    // The table is not sorted in this test, so the rows ReferenceKeep reads and the catalogue
    // numbers from Keep are the same.
    const KeptTracks kept = filter.Keep(g.tracks, TrackQuery::Parse(typed));
    EXPECT_EQ(AllIds(kept, g.tracks.RowCount()), ReferenceKeep(g.tracks, typed)) << typed;
  }
}

TEST(TrackFilter, TypingLetterByLetterKeepsWhatEachQueryKeepsAlone) {
  // The plain words go through the find's remembered results: going on and
  // back letter by letter must give what a fresh filter gives.
  Generated g(400);
  TrackFilter typing(g.tracks);
  // The text grows from 1 to 26 characters and shrinks back from 25 to 1, which makes 51 queries.
  // On the way it passes half-typed forms such as "rock -" and "rock -live year:". Errors are not
  // checked here: both filters get the same parsed query and have to agree on it.
  const std::string full = "rock -live year:1990..1999";
  std::vector<std::string> steps;
  for (std::size_t n = 1; n <= full.size(); ++n) steps.push_back(full.substr(0, n));
  // n-- > 1 compares before it counts down, so the body sees size - 1 first and 1 last. The full
  // text, already the last step of the loop above, is not repeated.
  for (std::size_t n = full.size(); n-- > 1;) steps.push_back(full.substr(0, n));
  for (const std::string& typed : steps) {
    const TrackQuery q = TrackQuery::Parse(typed);
    TrackFilter fresh(g.tracks);
    EXPECT_EQ(AllIds(typing.Keep(g.tracks, q), g.tracks.RowCount()),
              AllIds(fresh.Keep(g.tracks, q), g.tracks.RowCount()))
        << typed;
  }
}

// Compares two ways to a summary: building from the kept tracks of the full table, or copying the
// kept tracks to a table of their own and using the plain BuildSummary there. tracks must not have
// been sorted, because TableOf reads its rows by id.
void ExpectSummariesOfKeptEqualPlainBuild(const TrackTable& tracks, TrackFilter& filter,
                                          const std::string& typed) {
  const KeptTracks kept = filter.Keep(tracks, TrackQuery::Parse(typed));
  const TrackTable only = TableOf(tracks, AllIds(kept, tracks.RowCount()));
  for (Page page : {Page::Albums, Page::Artists, Page::Genres}) {
    SummaryTable expected, actual;
    BuildSummary(only, page, expected);
    filter.BuildSummaryOf(tracks, kept, page, actual);
    EXPECT_EQ(Rows(actual), Rows(expected)) << typed << " page " << static_cast<int>(page);
    // Every row's drill-down holds exactly its Tracks cell's count of tracks,
    // each with the row's key.
    const int keyColumn = PageInfoOf(page).summary->keyColumn;
    for (std::size_t r = 0; r < actual.RowCount(); ++r) {
      // The caption is the group's key, so the text of a summary row is enough to get back to its
      // tracks. Passing kept limits the group to tracks the query left in.
      const KeptTracks group = filter.GroupTracks(page, actual.Caption(r), kept);
      // Cell numbers start after the caption, so cell 2 is the count that AllRows shows in column
      // 3.
      EXPECT_EQ(DecimalText(static_cast<std::int64_t>(group.rows.size())), actual.Cell(r, 2)) << typed;
      // id is a catalogue number and has to go through RowOf before it is used as a row of the
      // table.
      for (std::uint32_t id : group.rows)
        EXPECT_EQ(tracks.Text(filter.RowOf(id), keyColumn), actual.Caption(r));
    }
  }
}

TEST(TrackFilter, SummariesOfKeptTracksAreThoseOfATableOfOnlyThem) {
  const TrackTable awkward = AwkwardTracks();
  TrackFilter awkwardFilter(awkward);
  for (const std::string& typed : Queries())
    ExpectSummariesOfKeptEqualPlainBuild(awkward, awkwardFilter, typed);

  // The generated catalogue gets its own filter, since a filter belongs to the table it was built
  // from.
  Generated g(800, 3);
  TrackFilter filter(g.tracks);
  for (const std::string& typed : Queries()) ExpectSummariesOfKeptEqualPlainBuild(g.tracks, filter, typed);
}

// With nothing typed the filter's builder and the plain one have to give the same rows, so the two
// ways are interchangeable for an unfiltered page.
TEST(TrackFilter, EmptyQuerySummariesAreTodaysSummaries) {
  Generated g(700, 11);
  TrackFilter filter(g.tracks);
  for (Page page : {Page::Albums, Page::Artists, Page::Genres}) {
    SummaryTable expected, actual;
    BuildSummary(g.tracks, page, expected);
    filter.BuildSummaryOf(g.tracks, filter.Keep(g.tracks, TrackQuery()), page, actual);
    EXPECT_EQ(Rows(actual), Rows(expected));
  }
}

TEST(TrackFilter, SummaryOfLongGroupsCarriesDaysAndKeepsPlaceholders) {
  // 23:59:59 + 00:00:01 gives a day; a lone "(none)" length stays as it is;
  // two of them read 00:00:00.
  const TrackTable tracks = MakeTracks({{.album = "A", .length = "23:59:59"},
                                        {.album = "N", .length = "(none)", .kB = "0"},
                                        {.album = "A", .length = "00:00:01"},
                                        {.album = "M", .length = "(none)"},
                                        {.album = "M", .length = "(none)"},
                                        {.album = "A", .title = "skip", .length = "01:00:00"}});
  TrackFilter filter(tracks);
  // The query drops the last track of album A. Had it stayed, the row would read 1 d.01:00:00
  // instead of 1 d.00:00:00.
  const KeptTracks kept = filter.Keep(tracks, TrackQuery::Parse("-skip"));
  SummaryTable out;
  filter.BuildSummaryOf(tracks, kept, Page::Albums, out);
  // Rows follow the first track of each album: A, N, M. Cell 3 is the length and cell 4 the size.
  ASSERT_EQ(out.RowCount(), 3u);
  EXPECT_EQ(out.Cell(0, 3), "1 d.00:00:00");
  EXPECT_EQ(out.Cell(1, 3), "(none)");
  EXPECT_EQ(out.Cell(1, 4), "0");
  EXPECT_EQ(out.Cell(2, 3), "00:00:00");
}

TEST(TrackFilter, NothingKeptGivesEmptySummariesAndNoStatistics) {
  const TrackTable tracks = AwkwardTracks();
  TrackFilter filter(tracks);
  const KeptTracks none = filter.Keep(tracks, TrackQuery::Parse("nothing-holds-this"));
  // An empty rows list means that nothing was kept only while all is false, so the flag is checked
  // before the list.
  ASSERT_FALSE(none.all);
  ASSERT_TRUE(none.rows.empty());
  SummaryTable out;
  filter.BuildSummaryOf(tracks, none, Page::Genres, out);
  EXPECT_EQ(out.RowCount(), 0u);
  const StatisticsTexts texts = StatisticsTextsOf(filter.StatisticsOf(tracks, none));
  for (const std::string& text : texts) EXPECT_EQ(text, "");
  // "Abbey Road" is an album of this table, but the drill-down is limited to kept tracks, so its
  // group is empty too.
  EXPECT_TRUE(filter.GroupTracks(Page::Albums, "Abbey Road", none).rows.empty());
}

// Records ids and summaries, sorts three times and asks again. Nothing may change, because ids are
// catalogue numbers and summary rows follow the first occurrence in the catalogue, not in the
// sorted table. filter has answered queries before the sorts and late has not, so what was
// remembered and what is made afterwards are both covered.
TEST(TrackFilter, FollowsSortsOfTheTable) {
  Generated g(500, 5);
  TrackFilter filter(g.tracks);
  const std::vector<std::string> probes = {"e",         "year:1990..1999", "is:dup",
                                           "-artist:a", "title:e -\"a \"", "file:mp3 love"};
  std::vector<Ids> before;
  std::vector<std::array<std::vector<std::vector<std::string>>, 3>> summaries;
  for (const std::string& typed : probes) {
    const KeptTracks kept = filter.Keep(g.tracks, TrackQuery::Parse(typed));
    before.push_back(AllIds(kept, g.tracks.RowCount()));
    std::array<std::vector<std::vector<std::string>>, 3> s;
    for (int p = 0; p < 3; ++p) {
      SummaryTable t;
      // p runs from 0 to 2, and p + 1 is the value of the page, so position p of a saved entry
      // belongs to the same page before and after the sorts.
      filter.BuildSummaryOf(g.tracks, kept, static_cast<Page>(p + 1), t);
      s[p] = Rows(t);
    }
    summaries.push_back(s);
  }
  // The texts of each track before the sorts, by catalogue number.
  std::vector<std::vector<std::string>> texts = Rows(g.tracks);
  // A filter first asked after the sorts makes its folded texts from the
  // sorted table.
  TrackFilter late(g.tracks);
  for (int code : {2, 100 + 9, 5}) {
    // Each sort starts from the table the last one left, so both filters need every order, in the
    // sequence the sorts were made. Leaving one out would make RowOf lead to wrong rows.
    const std::vector<std::uint32_t> order = SortTable(g.tracks, Columns(Page::Tracks), code);
    filter.Reordered(order);
    late.Reordered(order);
  }
  // The texts were saved while row and catalogue number were still equal, so texts[id] is what
  // RowOf(id) must find now. This is asserted first because a wrong mapping would spoil the
  // comparisons that follow.
  for (std::uint32_t id = 0; id < g.tracks.RowCount(); ++id)
    ASSERT_EQ(RowTexts(g.tracks, filter.RowOf(id)), texts[id]);
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const KeptTracks kept = filter.Keep(g.tracks, TrackQuery::Parse(probes[i]));
    EXPECT_EQ(AllIds(kept, g.tracks.RowCount()), before[i]) << probes[i];
    EXPECT_EQ(AllIds(late.Keep(g.tracks, TrackQuery::Parse(probes[i])), g.tracks.RowCount()), before[i])
        << probes[i];
    for (int p = 0; p < 3; ++p) {
      SummaryTable t;
      filter.BuildSummaryOf(g.tracks, kept, static_cast<Page>(p + 1), t);
      EXPECT_EQ(Rows(t), summaries[i][p]) << probes[i];
    }
  }
}

// ---- Statistics against a cache file of only the kept records.

std::vector<TrackRecord> RandomRecords(std::size_t n, std::uint32_t seed) {
  // Small pools make equal and nearly equal tracks common: three of the artists differ just in
  // case or an accent, and most lengths lie between 170 and 181 s, close enough for duplicates.
  // The same seed gives the same records.
  std::mt19937 rng(seed);
  auto pick = [&](std::size_t k) { return static_cast<std::size_t>(rng() % k); };
  // The break after \xC0 is needed: b and a are hex digits and would be read as part of the
  // escape.
  const std::vector<std::string> artists = {"Abba", "ABBA",
                                            "\xC0"
                                            "bba",
                                            "Queen", "Nena"};
  const std::vector<std::string> titles = {"Waterloo", "WATERLOO", "99 Luftballons",
                                           "Bohemian", "(none)",   " "};
  const std::vector<std::string> codecs = {"mp3", "MP3", "wma", "wav", "ogg", "mp3wav"};
  std::vector<TrackRecord> records;
  for (std::size_t i = 0; i < n; ++i) {
    TrackRecord r = CompleteTrack();
    r.artist = artists[pick(artists.size())];
    r.title = titles[pick(titles.size())];
    r.codec = codecs[pick(codecs.size())];
    r.album = "Album " + std::to_string(pick(6));
    r.genre = pick(5) == 0 ? std::optional<std::string>{}
                           : std::optional<std::string>{"G" + std::to_string(pick(3))};
    // About one track in eight has no length. Of the others about one in twenty is 90000 s or
    // longer, more than a day. Such a length loses its day in the HH:MM:SS cell, so a total added
    // up from the cells would differ from that of the records.
    r.length =
        pick(8) == 0
            ? std::optional<std::uint32_t>{}
            : std::optional<std::uint32_t>{pick(20) == 0 ? 90000u + static_cast<std::uint32_t>(pick(999))
                                                         : 170u + static_cast<std::uint32_t>(pick(12))};
    r.size = pick(9) == 0 ? std::optional<std::uint32_t>{}
                          : std::optional<std::uint32_t>{static_cast<std::uint32_t>(1 + pick(9000000))};
    r.year = pick(6) == 0 ? std::optional<std::uint32_t>{}
                          : std::optional<std::uint32_t>{1985u + static_cast<std::uint32_t>(pick(20))};
    // Here the unknown case is a frame with the value 0, where genre, length, size and year above
    // have no value at all.
    r.track = pick(7) == 0 ? std::optional<std::uint32_t>{0u}
                           : std::optional<std::uint32_t>{static_cast<std::uint32_t>(1 + pick(15))};
    if (pick(10) == 0) r.fname.reset();
    records.push_back(r);
  }
  return records;
}

// The kept records are written to a cache file of their own, and the plain CountStatistics on its
// table gives the expected figures. This covers seconds and bytes as well as counts, because the
// loaded table brings totals for just those records.
TEST(TrackFilter, StatisticsOfKeptTracksAreThoseOfAFileOfOnlyThem) {
  TempFolder dir;
  const std::vector<TrackRecord> records = RandomRecords(300, 42);
  std::string all;
  for (const TrackRecord& r : records) all += Record(r);
  TrackTable tracks;
  ASSERT_TRUE(LoadCacheFile(dir.Write("all.njb", all), tracks, {}));
  // With one row for each record, a catalogue number is also an index into records.
  ASSERT_EQ(tracks.RowCount(), records.size());
  TrackFilter filter(tracks);
  // A sort first: the figures do not depend on the table's order.
  filter.Reordered(SortTable(tracks, Columns(Page::Tracks), 100 + 6));
  for (const std::string& typed : Queries()) {
    const KeptTracks kept = filter.Keep(tracks, TrackQuery::Parse(typed));
    std::string part;
    // Row gives catalogue numbers, so the index fits although the table has been sorted.
    for (std::size_t i = 0; i < kept.Count(tracks.RowCount()); ++i) part += Record(records[kept.Row(i)]);
    TrackTable only;
    // A query that keeps nothing makes part empty, and loading such a file has to succeed with 0
    // rows.
    ASSERT_TRUE(LoadCacheFile(dir.Write("part.njb", part), only, {}));
    ASSERT_EQ(only.RowCount(), kept.Count(tracks.RowCount())) << typed;
    const StatisticsFigures expected = CountStatistics(only);
    const StatisticsFigures actual = filter.StatisticsOf(tracks, kept);
    EXPECT_EQ(StatisticsTextsOf(actual), StatisticsTextsOf(expected)) << typed;
    // The texts do not show the single years, so these are compared one by one. The sizes are
    // asserted first because the loop reads both lists with the same index.
    ASSERT_EQ(actual.years.size(), expected.years.size()) << typed;
    for (std::size_t y = 0; y < actual.years.size(); ++y) {
      EXPECT_EQ(actual.years[y].year, expected.years[y].year) << typed;
      EXPECT_EQ(actual.years[y].tracks, expected.years[y].tracks) << typed;
    }
  }
}

TEST(TrackFilter, AllKeptStatisticsAreTheWholeTablesWithItsTotals) {
  TrackTable tracks = AwkwardTracks();
  // The lengths in the cells add up to 2142 s, so a total taken from them would give other texts
  // than the one set here.
  tracks.TotalSeconds = 123456;  // a table without amounts: its totals are used as they are
  tracks.TotalBytes = 987654321;
  TrackFilter filter(tracks);
  EXPECT_EQ(StatisticsTextsOf(filter.StatisticsOf(tracks, filter.Keep(tracks, TrackQuery()))),
            BuildStatisticsTexts(tracks));
}

// ---- Duplicates against every pair compared.

struct DupTrack {
  // Holds what decides about duplicates, plus a size that matters where extra space is added up
  // and otherwise keeps its default.
  std::string artist, title, length;
  std::string kB = "100";
};

// Fields not named here keep the fixture's defaults, so they are equal in all rows and cannot be
// what tells two tracks apart.
TrackTable DupTable(const std::vector<DupTrack>& list) {
  std::vector<Track> tracks;
  for (const DupTrack& d : list)
    tracks.push_back({.title = d.title, .artist = d.artist, .length = d.length, .kB = d.kB});
  return MakeTracks(tracks);
}

// Sets of copies by union of every pair within 2 seconds: the extra copies
// are all but the first of each set.
DuplicateFigures BruteFigures(const TrackTable& t) {
  // Joins tracks into sets with a parent array: root follows the links to the track that points to
  // itself. With copies at 180, 182 and 184 s the pair 0 and 1 sets parent[1] = 0, and the pair 1
  // and 2 sets parent[2] = 0. Track 0 stays the root, although 0 and 2 are 4 s apart.
  const std::size_t n = t.RowCount();
  std::vector<std::size_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i];
    return i;
  };
  const std::vector<bool> dup = BruteDuplicates(t);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      // A track without a usable length has no value here and joins nothing. When a pair matches,
      // the larger root is linked to the smaller, so a root is the first track of its set in the
      // catalogue. The count of extra copies below depends on that.
      const auto li = DuplicateLength(t, i), lj = DuplicateLength(t, j);
      if (li && lj && std::llabs(*li - *lj) <= 2 &&
          Folded(t.Cell(i, kArtistCell)) == Folded(t.Cell(j, kArtistCell)) &&
          Folded(t.Cell(i, kTitleCell)) == Folded(t.Cell(j, kTitleCell)))
        parent[std::max(root(i), root(j))] = std::min(root(i), root(j));
    }
  DuplicateFigures f;
  for (std::size_t i = 0; i < n; ++i) {
    // Tracks with equal but unknown artists or titles may have been joined above, where just texts
    // and lengths are compared. BruteDuplicates leaves them out, so they add nothing to the
    // figures.
    if (!dup[i]) continue;
    ++f.duplicates;
    // A set has one root, its first copy, so a set of three gives two extra copies.
    if (root(i) != i) {
      ++f.extraCopies;
      f.extraKilobytes += ParseIntegerCell(t.Cell(i, kFilesizeCell));
    }
  }
  return f;
}

// The ids come out in rising order, as Duplicates is expected to return them, so the two lists can
// be compared directly. t must be unsorted, since the row number serves as the id.
Ids BruteDuplicateIds(const TrackTable& t) {
  const std::vector<bool> dup = BruteDuplicates(t);
  Ids ids;
  for (std::uint32_t i = 0; i < dup.size(); ++i)
    if (dup[i]) ids.push_back(i);
  return ids;
}

TEST(TrackFilterDuplicates, AChainIsOneSetOfCopies) {
  // a~b and b~c within 2 s, a and c 4 s apart: all three are duplicates, one
  // set with two extra copies. d is 3 s from c: alone. Case and accents fold.
  const TrackTable t = DupTable({{"Abba", "Waterloo", "00:03:00", "10"},
                                 {"ABBA", "waterloo", "00:03:02", "20"},
                                 {"\xC0"
                                  "bba",
                                  "W\xC2TERLOO", "00:03:04", "40"},
                                 {"Abba", "Waterloo", "00:03:07", "80"},
                                 {"Abba", "Waterloo", "(none)", "160"},
                                 {"Abba", "Waterloo", "00:00:00", "320"},
                                 {"Abba", "Waterloo ", "00:03:00", "640"}});
  TrackFilter filter(t);
  // Track 6 has the length of track 0 but a blank at the end of its title. Case and accents are
  // folded, blanks are not removed, so it is a different song.
  EXPECT_EQ(filter.Duplicates(t), (Ids{0, 1, 2}));
  const DuplicateFigures f = filter.DuplicateFiguresOf(t, {});
  EXPECT_EQ(f.duplicates, 3u);
  EXPECT_EQ(f.extraCopies, 2u);
  // The sizes double from track to track, so a sum tells which tracks were counted: 60 can only be
  // 20 + 40. The 10 of the first copy stays out.
  EXPECT_EQ(f.extraKilobytes, 20 + 40);
  EXPECT_EQ(AllIds(filter.Keep(t, TrackQuery::Parse("is:dup")), t.RowCount()), (Ids{0, 1, 2}));
}

// With is:dup, ShownOrder puts the sets of copies one after another, ordered by their first track.
// Tracks 0 and 4 are one set and 1 and 3 the other, so the result is 0, 4, 1, 3 where Keep alone
// has 0, 1, 3, 4. The negated -is:dup and queries without it stay in catalogue order.
TEST(TrackFilterDuplicates, CopiesStandTogetherWhenTheQueryAsksForThem) {
  const TrackTable t = DupTable({{"A", "T", "00:03:00"},
                                 {"B", "U", "00:01:00"},
                                 {"C", "V", "00:02:00"},
                                 {"B", "U", "00:01:01"},
                                 {"A", "T", "00:03:01"},
                                 {"C", "V", "00:09:00"}});
  TrackFilter filter(t);
  for (const auto& [typed, expected] :
       std::vector<std::pair<std::string, Ids>>{{"is:dup", {0, 4, 1, 3}},
                                                {"is:dup -artist:B", {0, 4}},
                                                {"-is:dup", {2, 5}},
                                                {"title:t", {0, 4}},  // no is:dup: catalogue order
                                                {"title:u artist:b", {1, 3}}}) {
    const TrackQuery q = TrackQuery::Parse(typed);
    EXPECT_EQ(filter.ShownOrder(t, q, filter.Keep(t, q)), expected) << typed;
  }
  // The summaries of is:dup stay in catalogue order, as for any filter.
  SummaryTable albums;
  filter.BuildSummaryOf(t, filter.Keep(t, TrackQuery::Parse("is:dup")), Page::Artists, albums);
  ASSERT_EQ(albums.RowCount(), 2u);
  EXPECT_EQ(albums.Caption(0), "A");
  EXPECT_EQ(albums.Caption(1), "B");
}

TEST(TrackFilterDuplicates, MatchEveryPairComparedOnRandomCatalogues) {
  const std::vector<std::string> artists = {"Abba",
                                            "ABBA",
                                            "\xC0"
                                            "bba",
                                            "Queen",
                                            "(none)",
                                            "",
                                            " \t"};
  const std::vector<std::string> titles = {"Waterloo", "waterloo", "SOS", "S.O.S", "(none)", "", "\xA0"};
  // The seed goes into the messages, so a failing catalogue can be built again. With 5 to 64
  // tracks, comparing all pairs stays quick.
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    std::vector<DupTrack> list;
    const std::size_t n = 5 + rng() % 60;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t r = rng() % 12;
      // Of the twelve values of r one gives "(none)" and one a zero length. The others give 175 to
      // 189 s, a range so narrow that gaps of 2 s or less are frequent and chains can form.
      const std::string length = r == 0 ? "(none)" : r == 1 ? "00:00:00" : DurationText(175 + rng() % 15);
      // Inside braces the values are evaluated from left to right, so the random draws come in a
      // defined order.
      list.push_back({artists[rng() % artists.size()], titles[rng() % titles.size()], length,
                      std::to_string(rng() % 5000)});
    }
    const TrackTable t = DupTable(list);
    TrackFilter filter(t);
    EXPECT_EQ(filter.Duplicates(t), BruteDuplicateIds(t)) << "seed " << seed;
    const DuplicateFigures expected = BruteFigures(t), actual = filter.DuplicateFiguresOf(t, {});
    EXPECT_EQ(actual.duplicates, expected.duplicates) << "seed " << seed;
    EXPECT_EQ(actual.extraCopies, expected.extraCopies) << "seed " << seed;
    EXPECT_EQ(actual.extraKilobytes, expected.extraKilobytes) << "seed " << seed;
  }
}

TEST(TrackFilterDuplicates, FiguresOfAPartCountCopiesAmongTheKeptOnly) {
  // Three copies; keeping the last two leaves one extra copy (the later one),
  // keeping one leaves none.
  const TrackTable t = DupTable({{"A", "T", "00:03:00", "1"},
                                 {"A", "T", "00:03:01", "2"},
                                 {"A", "T", "00:03:02", "4"},
                                 {"B", "U", "00:01:00", "8"}});
  TrackFilter filter(t);
  // A kept set written by hand: the flag all is false and the ids follow. Track 3 is no duplicate,
  // and of 1 and 2 the later one is the extra copy, which gives its 4 kB.
  DuplicateFigures f = filter.DuplicateFiguresOf(t, {false, {1, 2, 3}});
  EXPECT_EQ(f.duplicates, 2u);
  EXPECT_EQ(f.extraCopies, 1u);
  EXPECT_EQ(f.extraKilobytes, 4);
  // Whether a track is a duplicate is decided on the whole catalogue, but extra copies are counted
  // among the kept tracks. Track 2 still counts as a duplicate here, with no other copy beside it.
  f = filter.DuplicateFiguresOf(t, {false, {2, 3}});
  EXPECT_EQ(f.duplicates, 1u);
  EXPECT_EQ(f.extraCopies, 0u);
}

TEST(TrackFilterDuplicates, TheExtraSpaceAddsUpTheFilesizeCells) {
  // Two extra copies of 1600 bytes: 2 kB in each cell, so the pages add up
  // 4 kB where the bytes would make 3.
  TempFolder dir;
  TrackRecord a = CompleteTrack(), b = CompleteTrack(), c = CompleteTrack();
  b.size = c.size = 1600;
  // The lengths are derived from that of a, so the three stay 1 s apart and form one set whatever
  // length CompleteTrack gives. The size of a does not matter, because the first copy is not
  // counted.
  b.length = *a.length + 1;
  c.length = *a.length + 2;
  TrackTable t;
  ASSERT_TRUE(LoadCacheFile(dir.Write("d.njb", Record(a) + Record(b) + Record(c)), t, {}));
  ASSERT_EQ(t.Cell(1, kFilesizeCell), "2");
  TrackFilter filter(t);
  const DuplicateFigures f = filter.DuplicateFiguresOf(t, {});
  EXPECT_EQ(f.extraCopies, 2u);
  EXPECT_EQ(f.extraKilobytes, 4);
  // The Artists page of the two extra copies says the same.
  SummaryTable artists;
  filter.BuildSummaryOf(t, {false, {1, 2}}, Page::Artists, artists);
  ASSERT_EQ(artists.RowCount(), 1u);
  EXPECT_EQ(artists.Cell(0, 4), "4");
}

// Pairs of tracks read from records (so the table has the records' own
// seconds): whether the two are duplicates of each other.
struct DuplicatePair {
  const char* what;
  TrackRecord first, second;
  // Holds for both tracks at once: the expected result is either both ids or none.
  bool duplicates;
};

// Starts from a complete record, so two songs differ just in what the caller passes. std::nullopt
// means no value at all, which is a different input from a text of blanks or a length of 0; the
// pairs below try these forms separately.
TrackRecord Song(std::optional<std::string> artist, std::optional<std::string> title,
                 std::optional<std::uint32_t> seconds) {
  TrackRecord r = CompleteTrack();
  r.artist = std::move(artist);
  r.title = std::move(title);
  r.length = seconds;
  return r;
}

// Unknown is wider here than in the statistics: a title of one no-break space cannot make a
// duplicate, while the statistics count that text as known. Lengths are compared by the seconds of
// the records and not by the cells. 90001 and 3601 s show the same cell but are 86400 s apart, and
// 86400 s is a usable length although its cell reads like zero.
TEST(TrackFilterDuplicates, UnknownTextsAndLengthsAreNeverDuplicates) {
  const std::vector<DuplicatePair> pairs = {
      {"the same song", Song("Abba", "SOS", 200), Song("ABBA", "sos", 200), true},
      {"2 s apart", Song("Abba", "SOS", 200), Song("Abba", "SOS", 202), true},
      {"3 s apart", Song("Abba", "SOS", 200), Song("Abba", "SOS", 203), false},
      {"no artist: (none)", Song(std::nullopt, "SOS", 200), Song(std::nullopt, "SOS", 200), false},
      {"no title: (none)", Song("Abba", std::nullopt, 200), Song("Abba", std::nullopt, 200), false},
      {"artist of blanks", Song("   ", "SOS", 200), Song("   ", "SOS", 200), false},
      {"title of a tab", Song("Abba", "\t", 200), Song("Abba", "\t", 200), false},
      {"title of a no-break space", Song("Abba", "\xA0", 200), Song("Abba", "\xA0", 200), false},
      {"no length", Song("Abba", "SOS", std::nullopt), Song("Abba", "SOS", std::nullopt), false},
      {"length 0", Song("Abba", "SOS", 0), Song("Abba", "SOS", 0), false},
      // 25:00:01 and 1:00:01 both show "01:00:01": a day apart.
      {"a day apart, same cell", Song("Abba", "SOS", 90001), Song("Abba", "SOS", 3601), false},
      {"day-long, 2 s apart", Song("Abba", "SOS", 90001), Song("Abba", "SOS", 90003), true},
      // 86399 and 86401 s show "23:59:59" and "00:00:01".
      {"across a whole day", Song("Abba", "SOS", 86399), Song("Abba", "SOS", 86401), true},
      {"exactly a day (cell 00:00:00)", Song("Abba", "SOS", 86400), Song("Abba", "SOS", 86400), true},
  };
  TempFolder dir;
  for (const DuplicatePair& p : pairs) {
    TrackTable t;
    ASSERT_TRUE(LoadCacheFile(dir.Write("p.njb", Record(p.first) + Record(p.second)), t, {})) << p.what;
    ASSERT_EQ(t.RowCount(), 2u) << p.what;
    TrackFilter filter(t);
    // The list from Duplicates, the is:dup query and the comparison of all pairs have to give the
    // same ids for the pair.
    EXPECT_EQ(filter.Duplicates(t), p.duplicates ? (Ids{0, 1}) : (Ids{})) << p.what;
    EXPECT_EQ(AllIds(filter.Keep(t, TrackQuery::Parse("is:dup")), 2), filter.Duplicates(t)) << p.what;
    EXPECT_EQ(BruteDuplicateIds(t), filter.Duplicates(t)) << p.what;
  }
}

TEST(TrackFilterDuplicates, EmptyArtistsAndTitlesAreNeverDuplicates) {
  // A table of texts alone (no records): the cells decide.
  const TrackTable t = DupTable({{"", "SOS", "00:03:20"},
                                 {"", "SOS", "00:03:20"},
                                 {"Abba", "", "00:03:20"},
                                 {"Abba", "", "00:03:20"},
                                 {"(none)", "SOS", "00:03:20"},
                                 {"(none)", "SOS", "00:03:20"},
                                 {"Abba", "SOS", "00:03:20"},
                                 {"Abba", "SOS", "00:03:22"}});
  TrackFilter filter(t);
  // The three pairs before the last agree in artist, title and length, yet an empty text or
  // "(none)" in one of them rules them out. Tracks 6 and 7 are known in both texts and 2 s apart,
  // which is still within the limit.
  EXPECT_EQ(filter.Duplicates(t), (Ids{6, 7}));
  EXPECT_EQ(filter.DuplicateFiguresOf(t, {}).extraCopies, 1u);
}

}  // namespace
}  // namespace quenlor::testing
