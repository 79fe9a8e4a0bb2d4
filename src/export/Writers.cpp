#include "export/Writers.h"

#include <string>

#include "platform/File.h"

namespace quenlor {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Lines are gathered in a buffer of about this size before each write, so a
// large table costs few writes and no allocation per cell.
constexpr std::size_t kBatch = 1 << 20;

// A buffered writer that keeps the first error and drops everything after it.
class ExportSink {
 public:
  explicit ExportSink(const std::string& path) {
    status_ = file_.Create(path);
    buffer_.reserve(kBatch + 4096);
  }

  std::string& Buffer() { return buffer_; }
  bool Ok() const { return status_.ok(); }

  // False once writing has failed: the rest would be lost anyway.
  bool MaybeFlush() {
    if (buffer_.size() >= kBatch) Flush();
    return status_.ok();
  }

  // Writes what is left and closes the file, which happens whatever failed.
  Status Finish() {
    Flush();
    Status closed = file_.Close();
    return status_ ? closed : status_;
  }

 private:
  void Flush() {
    if (status_) status_ = file_.Write(buffer_);
    buffer_.clear();
  }

  OutputFile file_;
  Status status_;
  std::string buffer_;
};

// Reports trunc(i / n * 100) after row i, leaving out repeats of the last
// value so that a caller repainting per value stays cheap.
class RowProgress {
 public:
  RowProgress(const ProgressFn& progress, std::size_t rows) : progress_(progress), rows_(rows) {}
  void AfterRow(std::size_t i) {
    if (!progress_) return;
    const int percent = PercentOf(static_cast<std::int64_t>(i), static_cast<std::int64_t>(rows_));
    if (percent != last_) {
      last_ = percent;
      progress_(percent);
    }
  }

 private:
  const ProgressFn& progress_;
  std::size_t rows_;
  int last_ = -1;
};

void AppendHtmlCellText(std::string& out, std::string_view text) {
  bool openSeen = false, closeSeen = false;
  for (char c : text) {
    switch (c) {
      case '<':
        if (openSeen) {
          out += "&lt;";
        } else {
          out += '[';
          openSeen = true;
        }
        break;
      case '>':
        if (closeSeen) {
          out += "&gt;";
        } else {
          out += ']';
          closeSeen = true;
        }
        break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
}

}  // namespace

std::string_view HtmlTitleLine(Page page) {
  switch (page) {
    case Page::Tracks: return "<html><head><TITLE>Content of NJB  -  All tracks</TITLE></head>";
    case Page::Albums: return "<html><head><TITLE>Content of NJB  -  Albums</TITLE></head>";
    case Page::Artists: return "<html><head><TITLE>Content of NJB  -  Artists</TITLE></head>";
    case Page::Genres: return "<html><head><TITLE>Content of NJB  -  Genres</TITLE></head>";
  }
  return {};
}

std::string ReplaceAngleBrackets(std::string_view text) {
  std::string out(text);
  if (const std::size_t at = out.find('<'); at != std::string::npos) out[at] = '[';
  if (const std::size_t at = out.find('>'); at != std::string::npos) out[at] = ']';
  return out;
}

std::string HtmlCellText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlCellText(out, text);
  return out;
}

Status WriteTextExport(const std::string& path, const TextTable& table, std::span<const ColumnInfo> columns,
                       const ProgressFn& progress) {
  ExportSink sink(path);
  if (!sink.Ok()) return sink.Finish();
  std::string& out = sink.Buffer();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) out += '\t';
    out += columns[c].caption;
  }
  out += kLineEnd;

  const std::size_t n = table.RowCount();
  // Every row has the cell count of the first one: a TextTable's rows all
  // have ColumnCount() texts.
  const int cells = table.ColumnCount();
  RowProgress rowProgress(progress, n);
  for (std::size_t i = 0; i < n; ++i) {
    out += table.Text(i, 0);
    for (int c = 1; c < cells; ++c) {
      out += '\t';
      out += table.Text(i, c);
    }
    out += kLineEnd;
    if (!sink.MaybeFlush()) break;
    rowProgress.AfterRow(i);
  }
  return sink.Finish();
}

Status WriteHtmlExport(const std::string& path, const TextTable& table, Page page, const HtmlTags& tags,
                       const ProgressFn& progress) {
  ExportSink sink(path);
  if (!sink.Ok()) return sink.Finish();
  std::string& out = sink.Buffer();
  out += HtmlTitleLine(page);
  out += kLineEnd;
  out += "<body>";
  out += kLineEnd;
  out += tags.TableTag;
  out += kLineEnd;
  out += tags.RowTag;
  for (const ColumnInfo& column : Columns(page)) {
    out += tags.HeaderCellTag;
    out += column.caption;
    out += "</th>";
  }
  out += "</tr>";
  out += kLineEnd;

  const std::size_t n = table.RowCount();
  const int cells = table.ColumnCount();
  RowProgress rowProgress(progress, n);
  for (std::size_t i = 0; i < n; ++i) {
    out += tags.RowTag;
    for (int c = 0; c < cells; ++c) {
      out += tags.CellTag;
      AppendHtmlCellText(out, table.Text(i, c));
      out += "</td>";
    }
    out += "</tr>";
    out += kLineEnd;
    if (!sink.MaybeFlush()) break;
    rowProgress.AfterRow(i);
  }
  out += "</table>";
  out += kLineEnd;
  out += "</body></html>";
  out += kLineEnd;
  return sink.Finish();
}

}  // namespace quenlor
