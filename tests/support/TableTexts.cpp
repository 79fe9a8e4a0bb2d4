/*
 * Copies cell texts into strings of their own, by column within a row and by row within the table;
 * a table without rows gives an empty list.
 */
#include "support/TableTexts.h"

namespace quenlor::testing {

std::vector<std::string> RowTexts(const TextTable& table, std::size_t row) {
  std::vector<std::string> out;
  for (int c = 0; c < table.ColumnCount(); ++c) out.emplace_back(table.Text(row, c));
  return out;
}

std::vector<std::vector<std::string>> AllRows(const TextTable& table) {
  std::vector<std::vector<std::string>> out;
  for (std::size_t r = 0; r < table.RowCount(); ++r) out.push_back(RowTexts(table, r));
  return out;
}

}  // namespace quenlor::testing
