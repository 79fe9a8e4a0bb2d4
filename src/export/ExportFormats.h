// The export formats of a table, listed once: the exporter's --format
// option, its usage text and its dispatch, and the window's exports, all read
// the same list. Every format has the same shape: a function that writes a
// table (or the statistics' texts) into an ExportSink.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/Columns.h"
#include "catalogue/Progress.h"
#include "catalogue/TextTable.h"
#include "export/ExportSink.h"
#include "export/HtmlTags.h"
#include "platform/Status.h"
#include "views/Statistics.h"

namespace quenlor {

// A table as an export writes it.
struct ExportTable {
  const TextTable& table;
  // The page the table shows: its column captions and, for HTML, its title.
  Page page;
  // The rows to write, as indices into `table`, in the order to write them
  // (the rows a narrowed view shows, in its order). Absent: every row in the
  // table's own order. An empty list writes no row, only what a table
  // without rows gives. Each index must be below table.RowCount(); an index
  // may appear more than once. The table and the list are only referred to:
  // they must live until the export returns.
  std::optional<std::span<const std::uint32_t>> rows = std::nullopt;

  // How many rows are written, and which row of the table goes i-th.
  std::size_t RowCount() const { return rows ? rows->size() : table.RowCount(); }
  std::size_t Row(std::size_t i) const {
    if (!rows) return i;
    assert((*rows)[i] < table.RowCount());
    return (*rows)[i];
  }
};

// What a format takes from the user besides the table; a format ignores what
// is not its own.
struct ExportOptions {
  HtmlTags tags;     // html
  bool bom = false;  // csv: begin with a UTF-8 byte-order mark
};

// Writes the header and the rows into `sink`, stopping early once it fails.
// `progress` receives trunc(i / n * 100) after the i-th written row of n,
// repeats of the previous value left out.
using TableWriter = void (*)(ExportSink& sink, const ExportTable& source, const ExportOptions& options,
                             const ProgressFn& progress);
using StatisticsWriter = void (*)(ExportSink& sink, const StatisticsTexts& texts);

// The window's two export commands, each with a save dialog of its own.
enum class ExportDialog {
  Text,  // Export to TXT, which also offers the data formats
  Html,  // Export to HTML
};

struct ExportFormat {
  std::string_view name;         // as the exporter's --format takes it
  std::string_view extension;    // of its files, without the dot
  std::string_view description;  // one short line for the exporter's usage
  TableWriter writeTable;
  StatisticsWriter writeStatistics;  // null where the format has no statistics form
  // The window's save dialog that offers the format, and the format's entry
  // in that dialog's list of file types. A dialog lists its formats in the
  // order of this table; its first is the one chosen when it opens and names
  // the proposed file.
  ExportDialog dialog;
  std::string_view dialogEntry;
};

// txt, html, csv, json: the first is the default.
std::span<const ExportFormat> ExportFormats();
// The format of that --format name, or null.
const ExportFormat* FindExportFormat(std::string_view name);
// The format whose files end in ".extension" (ASCII letter case ignored), or null.
const ExportFormat* FindExportFormatByExtension(std::string_view extension);

// Writes the file at `path` ("-" for standard output): an existing file is
// replaced only by the complete new export. The file is closed on every
// path; an error names the file and the system's reason, and an earlier file
// stays as it was.
Status WriteExport(const std::string& path, TableWriter write, const ExportTable& source,
                   const ExportOptions& options = {}, const ProgressFn& progress = {});
Status WriteExport(const std::string& path, StatisticsWriter write, const StatisticsTexts& texts);

}  // namespace quenlor
