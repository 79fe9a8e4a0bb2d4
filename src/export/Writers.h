// The program's own export files of a table: tab-separated text and HTML,
// both in the table's bytes (Windows-1252).
#pragma once

#include <string>
#include <string_view>

#include "catalogue/Columns.h"
#include "export/ExportFormats.h"
#include "export/HtmlTags.h"

namespace quenlor {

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

// Table writers (see TableWriter). Text: the captions, then one line per row,
// cells joined by tabs and written unchanged. HTML: the table in the four
// tags of options.tags, data cells through HtmlCellText.
void WriteText(ExportSink& sink, const ExportTable& source, const ExportOptions& options,
               const ProgressFn& progress);
void WriteHtml(ExportSink& sink, const ExportTable& source, const ExportOptions& options,
               const ProgressFn& progress);

// The statistics as text: the label texts, one per line.
void WriteStatisticsText(ExportSink& sink, const StatisticsTexts& texts);

}  // namespace quenlor
