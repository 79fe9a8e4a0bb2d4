/*
 * Checks how tracks are gathered into the rows of the Albums, Artists and Genres pages: the key
 * that forms a group, the order of the rows and the sums in them. BuildSummary fills a
 * SummaryTable from a TrackTable, and AllRows reads it back as texts: the key in column 0, two
 * other texts in 1 and 2, then count, length and size. Special cases use rows written by hand. The
 * last test compares a large random catalogue with a slow reference procedure that works on the
 * texts alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "TrackFixtures.h"
#include "views/Summaries.h"

namespace quenlor::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Builds into a new table, so no row of an earlier build can reach the result. The test about
// rebuilding calls BuildSummary itself for that reason.
Rows Summary(const TrackTable& tracks, Page kind) {
  SummaryTable out;
  BuildSummary(tracks, kind, out);
  return AllRows(out);
}

// A key is the exact text, so letter case and a trailing blank separate groups: four tracks make
// three rows, and just the two "Abba" tracks join.
TEST(Summaries, KeysAreCaseSensitiveBytesWithoutTrimming) {
  const TrackTable tracks =
      MakeTracks({{.album = "Abba"}, {.album = "ABBA"}, {.album = "Abba "}, {.album = "Abba"}});
  const Rows rows = Summary(tracks, Page::Albums);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "Abba");
  EXPECT_EQ(rows[0][3], "2");
  EXPECT_EQ(rows[1][0], "ABBA");
  EXPECT_EQ(rows[1][3], "1");
  EXPECT_EQ(rows[2][0], "Abba ");
  EXPECT_EQ(rows[2][3], "1");
}

// Artist X adds 00:03:00, "(none)" as zero and 23:59:59. That is 24:02:59, shown as 1 d.00:02:59.
// "(none)" is a key like any other and gets its own row.
TEST(Summaries, EachKindGroupsByItsKeyInFirstOccurrenceOrder) {
  const TrackTable tracks = MakeTracks({
      {.album = "A", .artist = "X", .genre = "Rock", .length = "00:03:00", .kB = "100"},
      {.album = "(none)", .artist = "X", .genre = "Pop", .length = "(none)", .kB = "0"},
      {.album = "A", .artist = "Y", .genre = "Rock", .length = "00:02:30", .kB = "50"},
      {.album = "B", .artist = "X", .genre = "Rock", .length = "23:59:59", .kB = "7"},
  });
  struct Case {
    Page kind;
    Rows expected;
  } cases[] = {
      {Page::Albums,
       {{"A", "<Various>", "Rock", "2", "00:05:30", "150"},
        {"(none)", "X", "Pop", "1", "(none)", "0"},
        {"B", "X", "Rock", "1", "23:59:59", "7"}}},
      {Page::Artists,
       {{"X", "<Various>", "<Various>", "3", "1 d.00:02:59", "107"},
        {"Y", "A", "Rock", "1", "00:02:30", "50"}}},
      {Page::Genres,
       {{"Rock", "<Various>", "<Various>", "3", "1 d.00:05:29", "157"},
        {"Pop", "X", "(none)", "1", "(none)", "0"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Summary(tracks, c.kind), c.expected) << static_cast<int>(c.kind);
}

// A group starts with the length and size texts of its first track as they stand, and the second
// track turns them into sums. Sizes have to add up beyond a signed 32-bit value: twice 2147483647
// is 4294967294.
TEST(Summaries, LengthAndSizeOfAGroup) {
  struct Case {
    std::vector<std::string> lengths;
    std::vector<std::string> sizes;
    std::string length, size;
  } cases[] = {
      {{"(none)"}, {"0"}, "(none)", "0"},                   // one track: its own texts
      {{"(none)", "(none)"}, {"0", "0"}, "00:00:00", "0"},  // a second track reads the placeholder as 0
      {{"(none)", "00:03:00"}, {"1", "2"}, "00:03:00", "3"},
      {{"23:59:59", "00:00:01"}, {"1", "1"}, "1 d.00:00:00", "2"},                   // a day carries
      {{"23:45:00", "23:45:00", "01:00:00"}, {"1", "1", "1"}, "2 d.00:30:00", "3"},  // via 1 d.23:30:00
      {{"12:00:00", "12:00:00", "12:00:00", "12:00:00", "12:00:00"},
       {"0", "0", "0", "0", "0"},
       "2 d.12:00:00",
       "0"},
      {{"00:00:01", "00:00:01"}, {"2147483647", "2147483647"}, "00:00:02", "4294967294"},  // beyond 32 bits
  };
  for (const Case& c : cases) {
    std::vector<Track> list;
    // The tracks share the fixture's album and so land in one row. A case needs as many sizes as
    // lengths, since both are read with i.
    for (std::size_t i = 0; i < c.lengths.size(); ++i)
      list.push_back({.length = c.lengths[i], .kB = c.sizes[i]});
    const Rows rows = Summary(MakeTracks(list), Page::Albums);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][3], std::to_string(c.lengths.size()));
    EXPECT_EQ(rows[0][4], c.length) << c.lengths[0];
    EXPECT_EQ(rows[0][5], c.size) << c.lengths[0];
  }
}

TEST(Summaries, VariousStaysOnceAGroupDisagrees) {
  // The third track agrees with the first again; the cell keeps "<Various>".
  const TrackTable tracks = MakeTracks(
      {{.artist = "X", .genre = "Rock"}, {.artist = "Y", .genre = "Rock"}, {.artist = "X", .genre = "Rock"}});
  EXPECT_EQ(Summary(tracks, Page::Albums), (Rows{{"Album", "<Various>", "Rock", "3", "00:09:00", "9000"}}));
}

// For Artists the position of track i of n is i * 100 / n, cut to a whole number, and for Albums
// and Genres it is 100 minus that: 0, 33, 66 against 100, 67, 34 with three tracks. So Artists
// stops short of 100 and the others stop short of 0. A table without tracks gives no call.
TEST(Summaries, ProgressPositions) {
  auto positions = [](Page kind, int n) {
    std::vector<Track> list(n);
    // Progress follows the tracks, not the groups: the 8 tracks of the Genres case share one genre
    // and still give 8 positions.
    for (int i = 0; i < n; ++i) list[i].album = "A" + std::to_string(i % 3);
    std::vector<int> seen;
    SummaryTable out;
    BuildSummary(MakeTracks(list), kind, out, [&](int p) { seen.push_back(p); });
    return seen;
  };
  struct Case {
    Page kind;
    int n;
    std::vector<int> expected;
  } cases[] = {
      {Page::Albums, 1, {100}},        {Page::Artists, 1, {0}},
      {Page::Genres, 1, {100}},        {Page::Albums, 3, {100, 67, 34}},
      {Page::Artists, 3, {0, 33, 66}}, {Page::Genres, 8, {100, 88, 75, 63, 50, 38, 25, 13}},
      {Page::Artists, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(positions(c.kind, c.n), c.expected) << c.n;

  // 256 tracks: most values repeat for two or three tracks; each is reported once.
  std::vector<int> expected;
  for (int p = 0; p < 100; ++p) expected.push_back(p);
  EXPECT_EQ(positions(Page::Artists, 256), expected);
}

// A page without a summary rule is refused with an exception, and the output table has no rows
// afterwards.
TEST(Summaries, OnlySummaryPagesHaveARule) {
  SummaryTable out;
  EXPECT_THROW(BuildSummary(MakeTracks({{.album = "A"}}), Page::Tracks, out), std::invalid_argument);
  EXPECT_EQ(out.RowCount(), 0u);
}

// The same output table is used three times. Two rows become one and then none, so a build has to
// clear old rows even when there are no tracks to add.
TEST(Summaries, RebuildReplacesEarlierRows) {
  SummaryTable out;
  BuildSummary(MakeTracks({{.album = "Old"}, {.album = "Older"}}), Page::Albums, out);
  BuildSummary(MakeTracks({{.album = "New"}}), Page::Albums, out);
  EXPECT_EQ(AllRows(out), (Rows{{"New", "Artist", "Rock", "1", "00:03:00", "3000"}}));
  BuildSummary(TrackTable{}, Page::Albums, out);
  EXPECT_EQ(out.RowCount(), 0u);
}

// The one-track-at-a-time procedure on the cell texts themselves: a linear
// search for the group and every running value parsed back from its text.
std::string ReferenceDurationSum(std::string r, const std::string& trackLength) {
  // The running text may carry days in front, as in "1 d.23:30:00": the number before the blank is
  // the day count, the part after the dot the time. Adding 01:00:00 gives 84600 + 3600 = 88200 s,
  // which carries a day and leaves 1800 s, so the result is "2 d.00:30:00".
  long long days = 0;
  if (r.find('.') != std::string::npos) {
    days = std::stoll(r.substr(0, r.find(' ')));
    r = r.substr(r.find('.') + 1);
  }
  auto seconds = [](std::string t) {
    if (t.find('(') != std::string::npos) t = "00:00:00";
    int h = 0, m = 0, s = 0;
    std::sscanf(t.c_str(), "%d:%d:%d", &h, &m, &s);
    return h * 3600 + m * 60 + s;
  };
  int s = seconds(r) + seconds(trackLength);
  // One carry is enough because both times are below 24 hours: 86399 + 86399 is 172798 s, less
  // than two days. A track length of 24 hours or more would break this.
  if (s >= 86400) {
    ++days;
    s -= 86400;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return days > 0 ? std::to_string(days) + " d." + text : text;
}

Rows ReferenceSummary(const TrackTable& tracks, int key, int other0, int other1) {
  // key, other0 and other1 are column numbers of the track table, so one procedure serves the
  // three pages. New rows go to the end, which gives the order of first occurrence.
  Rows rows;
  for (std::size_t i = 0; i < tracks.RowCount(); ++i) {
    auto text = [&](int column) { return std::string(tracks.Text(i, column)); };
    const std::string length = text(ColumnOfCell(kLengthCell)), size = text(ColumnOfCell(kFilesizeCell));
    std::vector<std::string>* row = nullptr;
    for (auto& r : rows)
      if (r[0] == text(key)) {
        row = &r;
        break;
      }
    if (!row) {
      // A new group takes length and size unchanged, so a group of one keeps "(none)" instead of
      // showing 00:00:00.
      rows.push_back({text(key), text(other0), text(other1), "1", length, size});
      continue;
    }
    // Once the cell holds "<Various>" it stays: a later text either differs and writes the same
    // mark again, or equals it.
    if ((*row)[1] != text(other0)) (*row)[1] = "<Various>";
    if ((*row)[2] != text(other1)) (*row)[2] = "<Various>";
    (*row)[3] = std::to_string(std::stoll((*row)[3]) + 1);
    (*row)[4] = ReferenceDurationSum((*row)[4], length);
    (*row)[5] = std::to_string(std::stoll((*row)[5]) + std::stoll(size));
  }
  return rows;
}

TEST(Summaries, AgreeWithTheTrackByTrackProcedureOnAGeneratedCatalogue) {
  // The seed is fixed and pick uses the generator's raw numbers, which the C++ standard defines
  // exactly. The results of a standard distribution may differ between libraries.
  std::mt19937 random(20240611);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Four neighbouring numbers share a stem and differ in the ending: 4, 6 and 7 give "Alb1", "Alb1
  // " and "Alb1X", while 5, a multiple of 5, starts with "alb\xC9" instead.
  const std::vector<std::string> albumForms = {"", " ", "  ", "X"};
  TrackTable tracks;
  for (int i = 0; i < 4000; ++i) {
    Track t;
    const int album = pick(150);
    // Case variants, trailing blanks and high bytes make near-identical keys.
    t.album = (album % 5 == 0 ? "alb\xC9" : "Alb") + std::to_string(album / 4) + albumForms[album % 4];
    if (pick(40) == 0) t.album = "(none)";
    t.artist = pick(3) == 0 ? "Artist" + std::to_string(pick(60)) : "Artist" + std::to_string(album % 60);
    t.genre = pick(4) == 0 ? "(none)" : "Genre" + std::to_string(pick(7));
    char length[16];
    std::snprintf(length, sizeof length, "%02d:%02d:%02d", pick(24), pick(60), pick(60));
    t.length = pick(10) == 0 ? "(none)" : length;
    t.kB = std::to_string(pick(2000000));
    Append(tracks, t);
  }
  // The album is column 0 of a track row; ColumnOfCell gives the columns of the other texts. The
  // last two arguments below set which texts stand in columns 1 and 2 of a summary row, and that
  // choice differs from page to page.
  constexpr int kAlbum = 0, kArtist = ColumnOfCell(kArtistCell), kGenre = ColumnOfCell(kGenreCell);
  EXPECT_EQ(Summary(tracks, Page::Albums), ReferenceSummary(tracks, kAlbum, kArtist, kGenre));
  EXPECT_EQ(Summary(tracks, Page::Artists), ReferenceSummary(tracks, kArtist, kAlbum, kGenre));
  EXPECT_EQ(Summary(tracks, Page::Genres), ReferenceSummary(tracks, kGenre, kArtist, kAlbum));
}

}  // namespace
}  // namespace quenlor::testing
