// Find as you type over one table: the rows whose cells hold every word of a
// FindQuery, fast enough to run on every keystroke over a million rows.
//
// The index keeps a folded copy of the table's texts (see FindQuery.h for the
// folding), every row's cells back to back, each cell followed by a blank, in
// one large block that a word is searched through at memory speed; a blank
// never lies inside a word, so no match spans two cells or two rows. The
// copy is about as large as the table's texts: on the generated
// million-track catalogue 94 bytes a track, plus 8 for the row's offset and,
// once the table has been sorted, 4 for its place in the table (about
// 100 MB in all).
//
// A table whose columns repeat a few texts (a track's album, artist, genre)
// can leave such columns out of the copy: their owner numbers each row's
// text and hands the index the distinct texts, folded, once (NumberedColumn).
// A word is then searched once in those texts, and per row only in the
// cells that are the row's own.
//
// The index is built once per loaded table and follows sorts without being
// rebuilt (Reordered). It remembers the results of the queries typed one after
// the other while each narrows the one before: one more letter searches only
// the rows still shown, and going back (a deleted letter) returns a result
// already found (the results kept are capped, the oldest dropped first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/TextTable.h"
#include "platform/LargeArray.h"
#include "views/FindQuery.h"

namespace quenlor {

// The rows a find shows: every row of the table in its present order (the
// empty query: nothing is copied), or the listed ones.
struct ShownRows {
  bool all = true;
  std::vector<std::uint32_t> rows;  // when !all: table rows, ascending

  std::size_t Count(std::size_t tableRows) const { return all ? tableRows : rows.size(); }
  // The table row shown at position i.
  std::uint32_t Row(std::size_t i) const { return all ? static_cast<std::uint32_t>(i) : rows[i]; }
};

// A column left out of the index's copy: the number of each index row's
// text, and the distinct texts folded, each followed by a line feed, back to
// back. The owner keeps both alive and unchanged while the index lives.
struct NumberedColumn {
  int column = 0;                          // 0 the caption, c >= 1 cell c - 1
  const std::uint32_t* numbers = nullptr;  // per index row
  std::string_view folded;
  std::span<const std::size_t> starts;  // one per distinct text, and the end
};

class FindIndex {
 public:
  // The index of an empty table.
  FindIndex();
  // Folds the texts of every row of `table`. The index keeps no reference to
  // the table; it must be rebuilt when the table's rows change, and told
  // about every reorder.
  explicit FindIndex(const TextTable& table);
  // The same with the index's rows in another order: index row i holds the
  // texts of table row order[i] (a permutation of the table's rows), and
  // searches give index rows.
  FindIndex(const TextTable& table, std::span<const std::uint32_t> order);
  // The same, the `numbered` columns left out of the copy and searched
  // through their distinct texts.
  FindIndex(const TextTable& table, std::span<const std::uint32_t> order,
            std::vector<NumberedColumn> numbered);
  FindIndex(FindIndex&&) noexcept = default;
  FindIndex& operator=(FindIndex&&) noexcept = default;

  std::size_t RowCount() const { return rowCount_; }

  // The table was reordered by `order` (the row now at i stood at order[i]),
  // as SortTable returns it; an empty order means nothing moved. Otherwise
  // `order` must be a permutation of 0 .. RowCount() - 1.
  void Reordered(std::span<const std::uint32_t> order);

  // The rows of the table whose cells hold every word of `query` (each word
  // in any cell, caption included), in the table's present order; all rows
  // for the empty query.
  ShownRows Search(const FindQuery& query);

  // The rows, in the table's present order, with a cell that holds
  // `folded` (already folded, not empty, no line break): any cell when
  // `column` is negative, else only that column (0 the caption, c >= 1 cell
  // c - 1). Unlike Search, `folded` may hold blanks, and nothing is
  // remembered.
  std::vector<std::uint32_t> RowsHolding(std::string_view folded, int column = -1) const;

  // Bytes held by the folded texts and the row arrays (not the remembered
  // results).
  std::size_t MemoryUsed() const;

 private:
  using Rows = std::vector<std::uint32_t>;  // index rows, ascending

  // The rows among `candidates` (all rows when null) whose text holds `word`.
  Rows Narrow(const Rows* candidates, std::string_view word) const;
  // Searches rows first .. end - 1 as one stretch of text and appends the
  // rows that hold `word`, of those listed in [listed, listedEnd) (ascending,
  // inside the stretch), or of all when `listed` is null.
  void ScanStretch(std::uint32_t first, std::uint32_t end, const std::uint32_t* listed,
                   const std::uint32_t* listedEnd, std::string_view word, Rows& out) const;
  Rows ToTableRows(const Rows& rows) const;

  // Of each numbered column (or only of table column `column`) whose
  // distinct texts hold `word`: the rows' numbers and, per distinct text,
  // whether it holds the word.
  struct Holding {
    const std::uint32_t* numbers;
    std::vector<std::uint8_t> holds;
  };
  std::vector<Holding> NumberedHolding(std::string_view word, int column) const;
  // Appends the rows among `candidates` (all when null) whose cells in the
  // copy hold `word`.
  void AppendTextRows(const Rows* candidates, std::string_view word, Rows& out) const;
  // The rows whose cell `cell` of the copy (any when negative) holds
  // `folded`, which may hold blanks.
  Rows TextRowsInCell(std::string_view folded, int cell) const;

  // Rows are numbered in the table's order when the index was built.
  std::size_t rowCount_ = 0;
  LargeArray<char> text_;               // folded rows back to back
  LargeArray<std::uint64_t> start_;     // rowCount_ + 1 offsets into text_
  LargeArray<std::uint32_t> tableRow_;  // the row's present place; unused while inOrder_
  bool inOrder_ = true;                 // no reorder since the build
  std::vector<NumberedColumn> numbered_;
  // Per table column, its place among the cells of the copy, or -1 when it
  // is a numbered one.
  std::vector<int> cellOf_;

  // Results of queries each narrowing the one before, oldest first.
  struct Step {
    FindQuery query;
    Rows rows;
  };
  std::vector<Step> steps_;
};

}  // namespace quenlor
