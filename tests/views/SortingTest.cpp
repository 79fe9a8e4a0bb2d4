/*
 * Checks how table rows are ordered, in two layers: the two row comparers against results written
 * out by hand, then SortTable against hand-written orders and against those comparers. A sort code
 * carries both column and direction, a descending one being the column plus kDescending. Small
 * tables come from TwoRows or from Track values, and Captions reads their order back; large ones
 * come from RandomTable, which gives equal tables for equal arguments. The large tests let the
 * comparer decide what the right order is, so they mean something only while the comparer tests
 * pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "TrackFixtures.h"
#include "views/Sorting.h"
#include "views/Summaries.h"

namespace quenlor::testing {
namespace {

using namespace std::string_literals;

// A table of the page's width whose two rows hold `a` and `b` in `column`
// and the same text everywhere else.
TextTable TwoRows(bool summary, int column, const std::string& a, const std::string& b) {
  // The column asked for must lie within these widths, 0 to 5 for a summary table and 0 to 10
  // otherwise, because it indexes the row directly.
  TextTable table(summary ? 6 : 11);
  for (const std::string* text : {&a, &b}) {
    std::vector<std::string_view> row(static_cast<std::size_t>(table.ColumnCount()), "same");
    row[static_cast<std::size_t>(column)] = *text;
    table.AppendRow(row);
  }
  return table;
}

TEST(Sorting, ComparerOrder) {
  struct Case {
    bool summary;
    int column;
    std::string a, b;
    // Compared exactly, so the comparers must return -1, 0 or +1 and not just some value of the
    // right sign. The cases also pin down how a column is read: in column 4 "10" comes after "9"
    // by value, and "(none)" equals "0", while in column 9 "2000" comes before "999" because the
    // first characters decide.
    int expected;
  } cases[] = {
      {false, 0, "Zappa", "abba", -1},  // the caption keeps letter case
      {false, 1, "Zappa", "abba", +1},  // other text columns lower A to Z
      {false, 0, "abba", "ABBA", +1},
      {false, 1, "abba", "ABBA", 0},
      {false, 3, "Rock", "rock", 0},
      {false, 2, "(none)", "1", -1},
      {false, 2, "9", "<Unknown>", -1},
      {false, 2, "<Various>", "a", -1},
      {false, 2, "<Unknown>", "<Various>", -1},
      {false, 1, "\xC9t\xE9", "zz", +1},  // bytes from 128 sort after ASCII
      {false, 1, "\xC9", "\xE9", -1},     // and are not lowered
      {false, 0, "\xE9", "\x7F", +1},
      {false, 1, "ab", "abc", -1},
      {false, 1, "", "a", -1},
      {false, 10, "B.mp3", "a.mp3", +1},
      {false, 5, "00:10:00", "01:00:00", -1},
      {false, 9, "(none)", "1999", -1},
      {false, 9, "2000", "999", -1},  // the year is text
      {false, 4, "(none)", "0", 0},
      {false, 4, "(none)", "1", -1},
      {false, 4, "10", "9", +1},
      {false, 4, "-1", "0", -1},
      {false, 6, "4294967296", "2147483647", +1},  // beyond 32 bits
      {false, 8, "128", "64", +1},
      {true, 0, "Zappa", "abba", -1},
      {true, 1, "<Various>", "Abba", -1},
      {true, 2, "POP", "pop", 0},
      {true, 3, "10", "9", +1},
      {true, 4, "1 d.00:00:05", "23:00:00", -1},
      {true, 4, "23:00:00", "3 d.01:00:00", -1},
      {true, 5, "100", "99", +1},
  };
  for (const Case& c : cases) {
    const TextTable table = TwoRows(c.summary, c.column, c.a, c.b);
    auto compare = c.summary ? CompareSummaryRows : CompareTrackRows;
    SCOPED_TRACE(::testing::Message() << (c.summary ? "summary" : "tracks") << " column " << c.column << " \""
                                      << c.a << "\" \"" << c.b << '"');
    // Each pair is asked in both orders and both directions. Swapping the rows or adding
    // kDescending flips the sign, doing both restores it, and a tie stays 0 in all four.
    EXPECT_EQ(compare(table, 0, 1, c.column), c.expected);
    EXPECT_EQ(compare(table, 1, 0, c.column), -c.expected);
    EXPECT_EQ(compare(table, 0, 1, c.column + kDescending), -c.expected);
    EXPECT_EQ(compare(table, 1, 0, c.column + kDescending), c.expected);
  }
}

TEST(Sorting, ColumnsOutsideTheTableCompareEqual) {
  const TextTable tracks = TwoRows(false, 1, "a", "b");
  const TextTable summary = TwoRows(true, 1, "a", "b");
  // Shows that the two rows do differ in column 1, so the zeros below come from the column number
  // and not from equal rows. 11 and 6 are the first numbers past the last column of each table.
  EXPECT_EQ(CompareTrackRows(tracks, 0, 1, 1), -1);
  EXPECT_EQ(CompareTrackRows(tracks, 0, 1, 11), 0);
  EXPECT_EQ(CompareTrackRows(tracks, 0, 1, -1), 0);
  EXPECT_EQ(CompareSummaryRows(summary, 0, 1, 201), 1);  // any code above 99 is descending
  EXPECT_EQ(CompareSummaryRows(summary, 0, 1, 6), 0);
}

std::vector<std::string> Captions(const TextTable& table) {
  std::vector<std::string> out;
  for (std::size_t r = 0; r < table.RowCount(); ++r) out.emplace_back(table.Caption(r));
  return out;
}

TEST(Sorting, EqualRowsKeepTheirOrderBothWays) {
  struct Case {
    int column;
    // For the first case, ignoring letter case, rows 1, 2 and 5 hold "a", rows 0 and 3 hold "b"
    // and row 4 holds "c". Descending gives 4, 0, 3, 1, 2, 5 and not the ascending order read
    // backwards, which would be 4, 3, 0, 5, 2, 1. In the second case "(none)" and "x" tie with
    // "0".
    std::vector<std::string> values;
    std::vector<std::string> ascending, descending;  // captions: each row's index
  } cases[] = {
      {1, {"b", "A", "a", "B", "c", "a"}, {"1", "2", "5", "0", "3", "4"}, {"4", "0", "3", "1", "2", "5"}},
      {4,
       {"2", "(none)", "1", "0", "x", "-3"},
       {"5", "1", "3", "4", "2", "0"},
       {"0", "2", "1", "3", "4", "5"}},
  };
  for (const Case& c : cases) {
    for (bool descending : {false, true}) {
      // Built anew for each direction: a table already sorted once would bring its new order into
      // the ties of the next sort.
      TrackTable table;
      for (std::size_t i = 0; i < c.values.size(); ++i) {
        // The album shows up as the row's caption, so the original index can be read back after
        // sorting. The value to sort by goes into the title for column 1 and into the track for
        // any other, so a case for a third column needs its own field here.
        Track t{.album = std::to_string(i)};
        (c.column == 1 ? t.title : t.track) = c.values[i];
        Append(table, t);
      }
      SortTable(table, Columns(Page::Tracks), c.column + (descending ? kDescending : 0));
      EXPECT_EQ(Captions(table), descending ? c.descending : c.ascending) << c.column << " " << descending;
    }
  }
}

TEST(Sorting, TablesWithoutRowsOrColumnsStayAsTheyAre) {
  TrackTable empty;
  SortTable(empty, Columns(Page::Tracks), 105);
  EXPECT_EQ(empty.RowCount(), 0u);
  TrackTable two = MakeTracks({{.album = "b"}, {.album = "a"}});
  SortTable(two, Columns(Page::Tracks), 11);  // no such column
  SortTable(two, Columns(Page::Tracks), -100);
  EXPECT_EQ(Captions(two), (std::vector<std::string>{"b", "a"}));
  // A valid code does reorder this same table, so the unchanged order above was due to the codes.
  SortTable(two, Columns(Page::Tracks), 0);
  EXPECT_EQ(Captions(two), (std::vector<std::string>{"a", "b"}));
}

// Texts that share long beginnings, differ in case only, hold high bytes
// (some equal to capitals but for the top bit), zero bytes, or are numbers
// of every form.
TextTable RandomTable(int columns, std::uint32_t seed, int rows = 3000) {
  // The engine's sequence is fixed by the standard for a given seed, and taking remainders avoids
  // the library's distributions, whose results may differ between implementations.
  std::mt19937 random(seed);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::vector<std::string> words = {"",
                                          "a",
                                          "A",
                                          "ab",
                                          "abba",
                                          "Abba",
                                          "ABBA",
                                          "abba ",
                                          "Zappa",
                                          "(none)",
                                          "<Unknown>",
                                          "<Various>",
                                          "\xC9t\xE9",
                                          "\xE9",
                                          "@",
                                          "[",
                                          "`",
                                          "{",
                                          "Z",
                                          "z",
                                          "\xC1",
                                          "\xDA",
                                          "\xE1",
                                          "\xFA",
                                          "ab\0"s,
                                          "ab\0c"s,
                                          "9",
                                          "10",
                                          "-1",
                                          "0",
                                          "007",
                                          "4294967296",
                                          "-9223372036854775808",
                                          "9223372036854775807",
                                          "1 d.00:00:05",
                                          "23:00:00"};
  // Many texts share a beginning longer than eight bytes, so runs that agree
  // there are large enough to be sorted again by their later bytes.
  const std::vector<std::string> beginnings = {"", "", "", "Long prefix shared ",
                                               "long PREFIX shared by more "};
  TextTable table(columns);
  for (int r = 0; r < rows; ++r) {
    std::vector<std::string> texts;
    for (int c = 0; c < columns; ++c) {
      // Three of the five beginnings are empty, so about two texts in five get a long one. The two
      // long ones agree in their first 19 bytes once letter case is ignored, and differ at the
      // first byte when it counts.
      std::string text = beginnings[pick(beginnings.size())] + words[pick(words.size())];
      if (pick(3) == 0) text += words[pick(words.size())];
      texts.push_back(text);
    }
    // Taken only when all texts of the row are in place, since a growing vector moves its strings
    // and would leave earlier views dangling.
    std::vector<std::string_view> views(texts.begin(), texts.end());
    table.AppendRow(views);
  }
  return table;
}

TEST(Sorting, SortTableMatchesAStableSortWithTheComparer) {
  struct Case {
    Page page;
    int (*compare)(const TextTable&, std::size_t, std::size_t, int);
  } cases[] = {{Page::Tracks, CompareTrackRows}, {Page::Genres, CompareSummaryRows}};
  for (const Case& c : cases) {
    const auto columns = Columns(c.page);
    const int width = static_cast<int>(columns.size());
    // Two separate but equal tables: one is sorted by SortTable, the other by the reference sort.
    TextTable actual = RandomTable(width, 7), expected = RandomTable(width, 7);
    // A sequence of sorts: each later one must keep the order of the earlier
    // ones among its equal rows.
    std::vector<int> codes;
    for (int column = 0; column < width; ++column) codes.insert(codes.end(), {column, column + kDescending});
    std::mt19937 random(3);
    std::shuffle(codes.begin(), codes.end(), random);
    for (int code : codes) {
      // Row numbers are sorted instead of rows: order[i] ends up as the present row that belongs
      // at place i. Descending codes go to the comparer too, so ties keep their order without any
      // reversing.
      std::vector<std::uint32_t> order(expected.RowCount());
      std::iota(order.begin(), order.end(), 0u);
      std::stable_sort(order.begin(), order.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return c.compare(expected, a, b, code) < 0; });
      // Must wait until the sort is done, because the comparer looks rows up by their present
      // number.
      expected.Reorder(order);
      SortTable(actual, columns, code);
      // Stops at the first difference, since every later sort starts from the order this one left.
      ASSERT_EQ(AllRows(actual), AllRows(expected)) << "sort code " << code;
    }
  }
}

// Large enough that the sort's scratch memory is faulted in on another core
// while the keys are made. The result is checked in one pass: every row
// compares at most equal to the next, equal neighbours keep their earlier
// order, and the order returned is a permutation that moved the rows.
TEST(Sorting, ALargeTableSortsAsTheComparerSays) {
  const auto columns = Columns(Page::Tracks);
  const int width = static_cast<int>(columns.size());
  const int rows = 300000;
  // Stays unsorted, as the reference for where each row came from; the table sorted below is
  // generated again for each code.
  const TextTable original = RandomTable(width, 11, rows);
  for (int code : {ColumnOfCell(kTitleCell), ColumnOfCell(kFilesizeCell) + kDescending}) {
    TextTable table = RandomTable(width, 11, rows);
    const std::vector<std::uint32_t> order = SortTable(table, columns, code);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(rows));
    std::vector<bool> seen(rows, false);
    for (std::size_t i = 0; i < order.size(); ++i) {
      // The range must be checked before the number is used as an index. With as many entries as
      // rows, all in range and none repeated, every row occurs exactly once.
      ASSERT_LT(order[i], static_cast<std::uint32_t>(rows));
      ASSERT_FALSE(seen[order[i]]) << "row " << order[i] << " twice";
      seen[order[i]] = true;
      for (int c = 0; c < width; ++c) ASSERT_EQ(table.Text(i, c), original.Text(order[i], c));
      if (i == 0) continue;
      // Looking at neighbours is enough for the whole order, as long as the comparer is
      // transitive.
      const int compared = CompareTrackRows(table, i - 1, i, code);
      ASSERT_LE(compared, 0) << "sort code " << code << ", rows " << i - 1 << " and " << i;
      // The table was sorted only once, so the row numbers in order are the earlier positions and
      // must rise within a run of equal rows, for the descending code as well.
      if (compared == 0) {
        ASSERT_LT(order[i - 1], order[i]) << "sort code " << code << ": equal rows swapped";
      }
    }
  }
}

}  // namespace
}  // namespace quenlor::testing
