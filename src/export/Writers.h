// The text and HTML export files of a table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "catalogue/Columns.h"
#include "catalogue/Progress.h"
#include "catalogue/TextTable.h"
#include "platform/Status.h"

namespace quenlor {

struct HtmlTags {
  std::string TableTag = "<TABLE Border=1>";
  std::string HeaderCellTag = "<TH>";
  std::string RowTag = "<TR>";
  std::string CellTag = "<TD>";
};

// The first line of the HTML file of a page, e.g.
// "<html><head><TITLE>Content of NJB  -  All tracks</TITLE></head>".
std::string_view HtmlTitleLine(Page page);
// The first line as the HTML export writes it: the title line with the
// declaration of the bytes' real encoding right after "<head>", e.g.
// "<html><head><meta charset="windows-1252"><TITLE>...</TITLE></head>".
// Without it browsers guess, and guess wrongly for accented texts.
std::string HtmlFirstLine(Page page);

// The first "<" becomes "[", then the first ">" becomes "]".
std::string ReplaceAngleBrackets(std::string_view text);
// ReplaceAngleBrackets, then every remaining "&", "<", ">" as an entity.
std::string HtmlCellText(std::string_view text);

// Writes the file at `path` ("-" for standard output), rows in the table's
// present order. `progress` receives trunc(i / n * 100) after row i, repeats
// of the previous value left out. The file is closed on every path; an error
// names the file and the system's reason, and what was written stays.
Status WriteTextExport(const std::string& path, const TextTable& table, std::span<const ColumnInfo> columns,
                       const ProgressFn& progress = {});
Status WriteHtmlExport(const std::string& path, const TextTable& table, Page page, const HtmlTags& tags,
                       const ProgressFn& progress = {});

}  // namespace quenlor
