/*
 * Converts a table's Windows-1252 cells, or the statistics' texts, to UTF-8 and writes them as CSV
 * or JSON. The writers append straight to the sink's buffer; the two table writers let the sink
 * flush it between rows and stop once it has failed. Whatever the buffer still holds when a writer
 * returns goes out in the sink's Finish.
 */
#include "export/DataWriters.h"

#include <vector>

#include "catalogue/Cp1252.h"
#include "views/RowProgress.h"

namespace quenlor {

namespace {

// The test for quoting can run on the converted bytes, since UTF-8 uses no ASCII byte inside a
// longer sequence. A quote within a field is doubled: a"b becomes "a""b".
void AppendCsvField(std::string& out, std::string_view bytes) {
  std::string utf8;
  AppendUtf8FromCp1252(utf8, bytes);
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (unsigned char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void WriteCsv(ExportSink& sink, const ExportTable& source, const ExportOptions& options,
              const ProgressFn& progress) {
  std::string& out = sink.Buffer();
  if (options.bom) out += "\xEF\xBB\xBF";
  const auto columns = Columns(source.page);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c) out += ',';
    AppendCsvField(out, columns[c].caption);
  }
  out += "\r\n";
  const TextTable& table = source.table;
  const std::size_t n = source.RowCount();
  RowProgress rowProgress(progress, n);
  for (std::size_t i = 0; i < n && sink.Ok(); ++i) {
    const std::size_t row = source.Row(i);
    for (int c = 0; c < table.ColumnCount(); ++c) {
      if (c) out += ',';
      AppendCsvField(out, table.Text(row, c));
    }
    out += "\r\n";
    sink.MaybeFlush();
    rowProgress.AfterRow(i);
  }
}

JsonRowWriter::JsonRowWriter(std::span<const ColumnInfo> columns) {
  for (const ColumnInfo& col : columns) {
    std::string key;
    AppendJsonString(key, col.caption);  // captions are ASCII
    // Escaped once here, so that Append only copies the key for each row.
    keys_.push_back(key + ": ");
  }
}

void JsonRowWriter::Append(std::string& out, const TextTable& table, std::size_t row) {
  out += '{';
  for (int c = 0; c < table.ColumnCount(); ++c) {
    if (c) out += ", ";
    // Keys are found by column position, so the constructor needs at least as many columns as the
    // table has.
    out += keys_[static_cast<std::size_t>(c)];
    utf8_.clear();
    AppendUtf8FromCp1252(utf8_, table.Text(row, c));
    AppendJsonString(out, utf8_);
  }
  out += '}';
}

void WriteJson(ExportSink& sink, const ExportTable& source, const ExportOptions&,
               const ProgressFn& progress) {
  std::string& out = sink.Buffer();
  JsonRowWriter rows(Columns(source.page));
  out += '[';
  const std::size_t n = source.RowCount();
  RowProgress rowProgress(progress, n);
  for (std::size_t i = 0; i < n && sink.Ok(); ++i) {
    // The comma goes before each row but the first, so none trails the last.
    out += i ? ",\n  " : "\n  ";
    rows.Append(out, source.table, source.Row(i));
    sink.MaybeFlush();
    rowProgress.AfterRow(i);
  }
  // Without rows the output is [] and a line feed.
  out += n ? "\n]\n" : "]\n";
}

void WriteStatisticsJson(ExportSink& sink, const StatisticsTexts& texts) {
  std::string& out = sink.Buffer();
  out += "{\n";
  std::string utf8;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out += "  ";
    AppendJsonString(out, kStatisticsLabelNames[i]);
    out += ": ";
    utf8.clear();
    AppendUtf8FromCp1252(utf8, texts[i]);
    AppendJsonString(out, utf8);
    out += i + 1 < texts.size() ? ",\n" : "\n";
  }
  out += "}\n";
}

}  // namespace quenlor
