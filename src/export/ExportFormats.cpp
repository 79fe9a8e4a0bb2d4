/*
 * Holds the one table of formats, the lookups into it and the two functions that run a writer on a
 * file. A lookup yields an entry of the table, whose writer the caller hands to WriteExport
 * together with the path and the data.
 */
#include "export/ExportFormats.h"

#include "export/DataWriters.h"
#include "export/Writers.h"
#include "platform/Ascii.h"

namespace quenlor {

namespace {

// Order matters: the first entry is the default, and the first of each dialog is the one it opens
// with. A null statistics writer must be checked for before use.
constexpr ExportFormat kFormats[] = {
    {"txt", "txt", "the window's tab-separated text, Windows-1252", WriteText, WriteStatisticsText,
     ExportDialog::Text, "Textfiles (*.txt)"},
    {"html", "htm", "the window's HTML table, Windows-1252", WriteHtml, nullptr, ExportDialog::Html,
     "HTML files (*.htm)"},
    {"csv", "csv", "RFC 4180 comma-separated values, UTF-8", WriteCsv, nullptr, ExportDialog::Text,
     "CSV, UTF-8 (*.csv)"},
    {"json", "json", "an array of objects keyed by caption, UTF-8", WriteJson, WriteStatisticsJson,
     ExportDialog::Text, "JSON (*.json)"},
};

}  // namespace

std::span<const ExportFormat> ExportFormats() {
  return kFormats;
}

const ExportFormat* FindExportFormat(std::string_view name) {
  for (const ExportFormat& format : kFormats)
    if (format.name == name) return &format;
  return nullptr;
}

const ExportFormat* FindExportFormatByExtension(std::string_view extension) {
  for (const ExportFormat& format : kFormats)
    if (EqualsIgnoringAsciiCase(format.extension, extension)) return &format;
  return nullptr;
}

Status WriteExport(const std::string& path, TableWriter write, const ExportTable& source,
                   const ExportOptions& options, const ProgressFn& progress) {
  ExportSink sink(path);
  if (sink.Ok()) write(sink, source, options, progress);
  // Writers return nothing, so the sink carries their errors, and a failed creation is reported
  // here too.
  return sink.Finish();
}

Status WriteExport(const std::string& path, StatisticsWriter write, const StatisticsTexts& texts) {
  ExportSink sink(path);
  if (sink.Ok()) write(sink, texts);
  return sink.Finish();
}

}  // namespace quenlor
