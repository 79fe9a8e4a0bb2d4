/*
 * Writes a table or the statistics texts to a file as CSV, JSON or plain lines. Each writer opens
 * an ExportSink, appends to its buffer and returns what Finish reports, also when the sink could
 * not be opened. The table writers let the sink flush after each row and stop early once it is no
 * longer Ok, so memory need not grow with the table. Cell bytes are converted from Windows-1252 to
 * UTF-8 before they are quoted or escaped; the plain text writer passes its texts on unconverted.
 */
#include "cli/Formats.h"

#include "catalogue/Cp1252.h"
#include "export/ExportSink.h"

namespace quenlor::cli {

namespace {

void AppendCsvField(std::string& out, std::string_view bytes) {
  std::string utf8;
  AppendUtf8FromCp1252(utf8, bytes);
  // Only a comma, a quote or a line break forces quotes around the field; other texts go out bare.
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    // A quote inside is doubled, so 7" mix is written as "7"" mix".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Read as unsigned, so that the bytes of a multi-byte character, 0x80 and up, do not turn
  // negative and pass the test for control characters below.
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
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

Status WriteCsv(const std::string& path, const TextTable& table, std::span<const ColumnInfo> columns, bool bom) {
  ExportSink w(path);
  if (!w.Ok()) return w.Finish();
  std::string& out = w.Buffer();
  if (bom) out += "\xEF\xBB\xBF";
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c) out += ',';
    AppendCsvField(out, columns[c].caption);
  }
  out += "\r\n";
  for (std::size_t r = 0; r < table.RowCount() && w.Ok(); ++r) {
    for (int c = 0; c < table.ColumnCount(); ++c) {
      if (c) out += ',';
      AppendCsvField(out, table.Text(r, c));
    }
    out += "\r\n";
    w.MaybeFlush();
  }
  return w.Finish();
}

Status WriteJson(const std::string& path, const TextTable& table, std::span<const ColumnInfo> columns) {
  ExportSink w(path);
  if (!w.Ok()) return w.Finish();
  std::string& out = w.Buffer();
  // The keys are escaped once, with their colon, and reused for every row. They are indexed by
  // table column, so `columns` must have at least as many entries as the table has columns.
  std::vector<std::string> keys;
  for (const ColumnInfo& col : columns) {
    std::string key;
    AppendJsonString(key, col.caption);  // captions are ASCII
    keys.push_back(key + ": ");
  }
  out += '[';
  std::string utf8;
  for (std::size_t r = 0; r < table.RowCount() && w.Ok(); ++r) {
    // The separator goes before each row but the first, which leaves no comma after the last one.
    out += r ? ",\n  {" : "\n  {";
    for (int c = 0; c < table.ColumnCount(); ++c) {
      if (c) out += ", ";
      out += keys[c];
      utf8.clear();
      AppendUtf8FromCp1252(utf8, table.Text(r, c));
      AppendJsonString(out, utf8);
    }
    out += '}';
    w.MaybeFlush();
  }
  // An empty table gives [] on one line.
  out += table.RowCount() ? "\n]\n" : "]\n";
  return w.Finish();
}

Status WriteStatisticsJson(const std::string& path, const StatisticsTexts& texts) {
  ExportSink w(path);
  if (!w.Ok()) return w.Finish();
  std::string& out = w.Buffer();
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
  return w.Finish();
}

Status WriteStatisticsText(const std::string& path, const StatisticsTexts& texts) {
  ExportSink w(path);
  if (!w.Ok()) return w.Finish();
  for (const std::string& text : texts) {
    w.Buffer() += text;
    w.Buffer() += "\r\n";
  }
  return w.Finish();
}

}  // namespace quenlor::cli
