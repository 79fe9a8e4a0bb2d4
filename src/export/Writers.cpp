#include "export/Writers.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "catalogue/Pages.h"
#include "export/ExportSink.h"
#include "platform/WideMath.h"
#include "views/RowProgress.h"

namespace quenlor {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Lines are gathered in a buffer of about this size before each write: few
// calls per table, no allocation per cell, and a buffer that stays in the
// processor's cache.
constexpr std::size_t kBatch = 1 << 16;

// After a sort, or through a row list, the rows no longer lie in the order
// of their bytes, and each row's texts are a trip to memory: they are
// fetched this many rows early so that the trips overlap. A row's texts lie
// back to back, usually within two cache lines.
constexpr std::size_t kFetchAhead = 8;
void FetchRowEarly(const TextTable& table, std::size_t row) {
  const char* texts = table.Text(row, 0).data();
  PrefetchForRead(texts);
  PrefetchForRead(texts + 64);
}

// Copies a cell into the line buffer. Cells are mostly short, and a library
// call per cell would cost more than the copy: up to sixteen bytes move as
// two overlapping fixed-size loads and stores within the text's own bytes.
char* PutText(char* p, std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
  if (n >= 8 && n <= 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + n - 8, 8);
    std::memcpy(p, &head, 8);
    std::memcpy(p + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, s, 4);
    std::memcpy(&tail, s + n - 4, 4);
    std::memcpy(p, &head, 4);
    std::memcpy(p + n - 4, &tail, 4);
  } else if (n > 0 && n < 4) {
    p[0] = s[0];
    p[n / 2] = s[n / 2];
    p[n - 1] = s[n - 1];
  } else if (n > 16) {
    std::memcpy(p, s, n);
  }
  return p + n;
}

void AppendHtmlCellText(std::string& out, std::string_view text) {
  bool openSeen = false, closeSeen = false;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '<' && c != '>' && c != '&') continue;
    out.append(text.data() + from, i - from);
    from = i + 1;
    if (c == '<') {
      out += openSeen ? "&lt;" : "[";
      openSeen = true;
    } else if (c == '>') {
      out += closeSeen ? "&gt;" : "]";
      closeSeen = true;
    } else {
      out += "&amp;";
    }
  }
  out.append(text.data() + from, text.size() - from);
}

}  // namespace

std::string_view HtmlTitleLine(Page page) {
  return PageInfoOf(page).htmlTitleLine;
}

std::string HtmlFirstLine(Page page) {
  constexpr std::string_view kHead = "<html><head>";
  const std::string_view title = HtmlTitleLine(page);
  std::string line(kHead);
  line += "<meta charset=\"windows-1252\">";
  line += title.substr(kHead.size());
  return line;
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

void WriteText(ExportSink& sink, const ExportTable& source, const ExportOptions&,
               const ProgressFn& progress) {
  const auto columns = Columns(source.page);
  std::string header;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) header += '\t';
    header += columns[c].caption;
  }
  header += kLineEnd;
  sink.Write(header);

  // Every row has the cell count of the first one: a TextTable's rows all
  // have ColumnCount() texts. Lines go into a plain buffer with room for the
  // longest possible line beyond the batch, so no append checks or grows it.
  const TextTable& table = source.table;
  const auto cells = static_cast<std::size_t>(table.ColumnCount());
  const std::size_t longestLine = cells * (TextTable::kMaxCellLength + 1) + kLineEnd.size();
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBatch + longestLine);
  std::size_t used = 0;

  const std::size_t n = source.RowCount();
  RowProgress rowProgress(progress, n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) FetchRowEarly(table, source.Row(i + kFetchAhead));
    const std::size_t row = source.Row(i);
    char* p = buffer.get() + used;
    for (std::size_t c = 0; c < cells; ++c) {
      if (c > 0) *p++ = '\t';
      p = PutText(p, table.Text(row, static_cast<int>(c)));
    }
    *p++ = '\r';
    *p++ = '\n';
    used = static_cast<std::size_t>(p - buffer.get());
    if (used >= kBatch) {
      if (!sink.Write({buffer.get(), used})) return;
      used = 0;
    }
    rowProgress.AfterRow(i);
  }
  sink.Write({buffer.get(), used});
}

void WriteHtml(ExportSink& sink, const ExportTable& source, const ExportOptions& options,
               const ProgressFn& progress) {
  const HtmlTags& tags = options.tags;
  std::string out;
  out.reserve(kBatch + 4096);
  out += HtmlFirstLine(source.page);
  out += kLineEnd;
  out += "<body>";
  out += kLineEnd;
  out += tags.TableTag;
  out += kLineEnd;
  out += tags.RowTag;
  for (const ColumnInfo& column : Columns(source.page)) {
    out += tags.HeaderCellTag;
    out += column.caption;
    out += "</th>";
  }
  out += "</tr>";
  out += kLineEnd;

  const TextTable& table = source.table;
  const std::size_t n = source.RowCount();
  const int cells = table.ColumnCount();
  RowProgress rowProgress(progress, n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) FetchRowEarly(table, source.Row(i + kFetchAhead));
    const std::size_t row = source.Row(i);
    out += tags.RowTag;
    for (int c = 0; c < cells; ++c) {
      out += tags.CellTag;
      AppendHtmlCellText(out, table.Text(row, c));
      out += "</td>";
    }
    out += "</tr>";
    out += kLineEnd;
    if (out.size() >= kBatch) {
      if (!sink.Write(out)) return;
      out.clear();
    }
    rowProgress.AfterRow(i);
  }
  out += "</table>";
  out += kLineEnd;
  out += "</body></html>";
  out += kLineEnd;
  sink.Write(out);
}

void WriteStatisticsText(ExportSink& sink, const StatisticsTexts& texts) {
  for (const std::string& text : texts) {
    sink.Buffer() += text;
    sink.Buffer() += kLineEnd;
  }
}

}  // namespace quenlor
