// Row comparers and the stable sort of a table by a column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "catalogue/Columns.h"
#include "catalogue/TextTable.h"
#include "catalogue/TrackTable.h"

namespace quenlor {

// SortCode: the column index, plus 100 for descending order.
inline constexpr int kDescending = 100;

// -1, 0 or +1 for rows row1 and row2 of `table` under `sortCode`.
int CompareTrackRows(const TextTable& table, std::size_t row1, std::size_t row2, int sortCode);
int CompareSummaryRows(const TextTable& table, std::size_t row1, std::size_t row2, int sortCode);

// Reorders the rows of `table` (whose columns `columns` describes) by
// `sortCode`; rows comparing equal keep their order. Returns the order
// applied: the row now at i stood at result[i] before (empty when nothing
// moved: fewer than two rows or a column out of range).
std::vector<std::uint32_t> SortTable(TextTable& table, std::span<const ColumnInfo> columns, int sortCode);

}  // namespace quenlor
