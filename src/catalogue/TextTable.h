// A table of byte texts: each row is a caption (column 0) and a fixed number of
// further cells. Texts are kept as the exact bytes shown (Windows-1252), never
// converted. Storage is compact for millions of rows: all bytes live in large
// append-only chunks and a row is one pointer plus the length of each column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/LargeArray.h"

namespace quenlor {

class TextTable {
 public:
  // The comparison's table: a column saying which, then a track's eleven.
  static constexpr int kMaxColumns = 12;
  static constexpr std::size_t kMaxCellLength = 0xFFFF;

  explicit TextTable(int columnCount);
  TextTable(TextTable&&) noexcept = default;
  TextTable& operator=(TextTable&&) noexcept = default;
  // Virtual: the window's table models own a TrackTable or a SummaryTable
  // through this type.
  virtual ~TextTable() = default;

  int ColumnCount() const { return columnCount_; }
  std::size_t RowCount() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }

  // Column 0 is the caption, column c >= 1 is cell c - 1. A row's texts lie
  // back to back: Text(row, c + 1) starts where Text(row, c) ends.
  std::string_view Text(std::size_t row, int column) const {
    const RowRef& ref = rows_[row];
    const char* p = ref.data;
    for (int c = 0; c < column; ++c) p += ref.length[c];
    return {p, ref.length[column]};
  }
  std::string_view Caption(std::size_t row) const { return Text(row, 0); }
  // All N == ColumnCount() texts of a row in one pass, for a loop that reads
  // most of them: Text() walks the lengths before its column at every call.
  template <std::size_t N>
  std::array<std::string_view, N> RowTexts(std::size_t row) const {
    const RowRef& ref = rows_[row];
    const char* p = ref.data;
    auto next = [&p](std::uint16_t length) {
      const std::string_view text(p, length);
      p += length;
      return text;
    };
    // A braced list is evaluated left to right.
    return [&]<std::size_t... c>(std::index_sequence<c...>) {
      return std::array<std::string_view, N>{next(ref.length[c])...};
    }
    (std::make_index_sequence<N>{});
  }
  std::string_view Cell(std::size_t row, int cell) const { return Text(row, cell + 1); }

  // Appends a row; `texts` holds ColumnCount() texts, caption first. The bytes
  // are copied. Throws std::length_error for a text over kMaxCellLength bytes.
  void AppendRow(std::span<const std::string_view> texts);

  // Moves the rows of `other` from row `from` on to the end of this table,
  // with the storage their texts lie in (no text is copied); `other` is left
  // empty. Both tables have the same column count. Rows this table lent to
  // `other` (BorrowRows) are moved down in place; others are copied.
  void AppendRowsOf(TextTable&& other, std::size_t from);
  // Makes this table, emptied of rows, put its next `rows` rows straight into
  // rows [at, at + rows) of `lender`'s reserved row index, past its end; rows
  // after those go into an index of its own. Until this table is appended to
  // the lender or calls OwnRows, the lender must not grow its index nor add
  // rows reaching them.
  void BorrowRows(TextTable& lender, std::size_t at, std::size_t rows);
  // Whether the rows lie in `lender`'s row index, lent by BorrowRows.
  bool RowsLentBy(const TextTable& lender) const { return rows_.LentBy(lender.rows_); }
  // Moves borrowed rows into an index of this table's own.
  void OwnRows() { rows_.Own(); }
  // Drops the rows from row `rows` on.
  void Truncate(std::size_t rows);

  void Clear();
  // Makes room for `rows` rows without reallocating the row index.
  void Reserve(std::size_t rows);

  // Bytes the rows take: their entries in the row index and their texts
  // (not what the chunks and the index hold in reserve).
  std::size_t MemoryUsed() const { return rows_.size() * sizeof(RowRef) + textBytes_; }

  // Puts the rows in the order old[order[0]], old[order[1]], ...; `order` must
  // be a permutation of 0 .. RowCount() - 1.
  void Reorder(std::span<const std::uint32_t> order);

 private:
  struct RowRef {
    const char* data;  // the row's texts, stored back to back
    std::uint16_t length[kMaxColumns];
  };

  char* Allocate(std::size_t bytes);

  int columnCount_;
  RowArray<RowRef> rows_;
  struct ChunkDeleter {
    std::size_t bytes;
    void operator()(char* p) const;
  };
  using Chunk = std::unique_ptr<char[], ChunkDeleter>;
  static Chunk NewChunk(std::size_t bytes);

  std::vector<Chunk> chunks_;
  std::size_t chunkUsed_ = 0;
  std::size_t chunkSize_ = 0;
  std::size_t textBytes_ = 0;
};

}  // namespace quenlor
