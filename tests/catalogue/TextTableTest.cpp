/*
 * Checks how texts are stored by row and how durations and numbers are written as text. A table
 * takes its rows one at a time as views and hands them back by row and column, then is put in
 * another order and emptied, while the strings it was given stay beside it as the expected values.
 * Rows of the wrong shape must throw and leave nothing behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/TextTable.h"
#include "catalogue/TrackTable.h"

namespace quenlor {
namespace {

TEST(TextTable, KeepsBytesAndOrderAcrossChunksAndReorder) {
  // A table reserved for many rows starts its texts in larger chunks.
  for (std::size_t reserved : {std::size_t{0}, std::size_t{70000}}) {
    SCOPED_TRACE(reserved);
    TextTable t(3);
    t.Reserve(reserved);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 20000; ++i) {  // several storage chunks
      // The second text runs from 0 to 299 bytes, each of them 0x80 or above: row 4999 gets 199
      // bytes of 0xE3. The third is empty, so texts without bytes are stored in every row too.
      rows.push_back({std::to_string(i), std::string(i % 300, static_cast<char>(0x80 + i % 100)), ""});
      std::vector<std::string_view> views(rows.back().begin(), rows.back().end());
      t.AppendRow(views);
    }
    ASSERT_EQ(t.RowCount(), 20000u);
    for (int i : {0, 1, 4999, 19999}) {
      EXPECT_EQ(t.Caption(i), rows[i][0]);
      EXPECT_EQ(t.Cell(i, 0), rows[i][1]);
      EXPECT_EQ(t.Cell(i, 1), "");
    }
    // A row's texts lie back to back, also where a chunk ends.
    for (std::size_t i = 0; i < t.RowCount(); ++i)
      for (int c = 0; c + 1 < t.ColumnCount(); ++c)
        ASSERT_EQ(t.Text(i, c).data() + t.Text(i, c).size(), t.Text(i, c + 1).data()) << i << ' ' << c;
    // All of a row's texts at once are the texts one by one.
    for (std::size_t i = 0; i < t.RowCount(); ++i) {
      const auto texts = t.RowTexts<3>(i);
      for (int c = 0; c < t.ColumnCount(); ++c) {
        // Compares addresses, not just bytes: both calls must point at the same stored text.
        ASSERT_EQ(texts[c].data(), t.Text(i, c).data()) << i << ' ' << c;
        ASSERT_EQ(texts[c].size(), t.Text(i, c).size()) << i << ' ' << c;
      }
    }
    std::vector<std::uint32_t> order(20000);
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = 19999 - i;
    t.Reorder(order);
    EXPECT_EQ(t.Caption(0), "19999");
    EXPECT_EQ(t.Cell(19999, 0), rows[0][1]);
    t.Clear();
    EXPECT_EQ(t.RowCount(), 0u);
  }
}

TEST(TextTable, RejectsWrongShapes) {
  TextTable t(2);
  std::vector<std::string_view> one{"a"};
  EXPECT_THROW(t.AppendRow(one), std::invalid_argument);
  std::string huge(70000, 'x');
  std::vector<std::string_view> tooLong{huge, "b"};
  EXPECT_THROW(t.AppendRow(tooLong), std::length_error);
  // An append that throws adds no row.
  EXPECT_EQ(t.RowCount(), 0u);
}

TEST(TrackTable, DurationText) {
  struct Case {
    std::int64_t seconds;
    // Whole days drop out: 90061 is 86400 + 3661, which leaves 01:01:01.
    const char* text;
  } cases[] = {{0, "00:00:00"},     {59, "00:00:59"},    {3661, "01:01:01"},    {86399, "23:59:59"},
               {86400, "00:00:00"}, {90061, "01:01:01"}, {16777215, "04:20:15"}};
  for (const Case& c : cases) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

TEST(TrackTable, DecimalText) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(-16777214), "-16777214");
  EXPECT_EQ(DecimalText(INT64_MAX), "9223372036854775807");
}

}  // namespace
}  // namespace quenlor
