// The texts of a table's rows, for comparing whole rows in one expectation.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "catalogue/TextTable.h"

namespace quenlor::testing {

std::vector<std::string> RowTexts(const TextTable& table, std::size_t row);
std::vector<std::vector<std::string>> AllRows(const TextTable& table);

}  // namespace quenlor::testing
