// The exporter's data formats beside the program's own text and HTML files:
// CSV (RFC 4180) and JSON, both UTF-8.
#pragma once

#include <span>
#include <string>

#include "catalogue/Columns.h"
#include "catalogue/TextTable.h"
#include "platform/Status.h"
#include "views/Statistics.h"

namespace quenlor::cli {

Status WriteCsv(const std::string& path, const TextTable& table, std::span<const ColumnInfo> columns,
                bool bom);
Status WriteJson(const std::string& path, const TextTable& table, std::span<const ColumnInfo> columns);
Status WriteStatisticsJson(const std::string& path, const StatisticsTexts& texts);
Status WriteStatisticsText(const std::string& path, const StatisticsTexts& texts);

// Appends `utf8` as a JSON string literal.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace quenlor::cli
