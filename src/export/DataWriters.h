// Exports of a table for other programs: CSV (RFC 4180) and JSON, both
// UTF-8, converted from the table's Windows-1252 bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/ExportFormats.h"

namespace quenlor {

// Table writers (see TableWriter). CSV: a header record of the captions, then
// one record per row; fields quoted only where they hold a comma, a quote or
// a line break; records end in CR LF; options.bom puts a byte-order mark
// first. JSON: an array of objects, one per row, keyed by column caption.
void WriteCsv(ExportSink& sink, const ExportTable& source, const ExportOptions& options,
              const ProgressFn& progress);
void WriteJson(ExportSink& sink, const ExportTable& source, const ExportOptions& options,
               const ProgressFn& progress);

// The statistics as one JSON object: label name to label text, in fill order.
void WriteStatisticsJson(ExportSink& sink, const StatisticsTexts& texts);

// Appends `utf8` as a JSON string literal.
void AppendJsonString(std::string& out, std::string_view utf8);

// One table row as a JSON object keyed by the columns' captions, its texts
// converted to UTF-8: {"Album": "...", "Title": "...", ...}.
class JsonRowWriter {
 public:
  explicit JsonRowWriter(std::span<const ColumnInfo> columns);
  void Append(std::string& out, const TextTable& table, std::size_t row);

 private:
  std::vector<std::string> keys_;  // each quoted, with ": " after it
  std::string utf8_;
};

}  // namespace quenlor
