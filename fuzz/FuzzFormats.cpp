// The CSV and JSON exports over tables of arbitrary cells, read back by
// plain readers of the two formats: every cell, decoded from UTF-8 to
// Windows-1252 again, must come back as it was, in its row and column.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "catalogue/Columns.h"
#include "catalogue/Cp1252.h"
#include "catalogue/TextTable.h"
#include "export/DataWriters.h"

using namespace quenlor;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// What a writer sent to standard output, caught in a memory file.
template <typename Write>
std::string Captured(const Write& write) {
  // One memory file serves every input, since the static is made on the first call and kept.
  static const int memory = memfd_create("out", 0);
  // Truncating does not move the file offset, so the rewind is needed too: otherwise the next
  // export would start at the old end, behind a gap of zero bytes.
  if (ftruncate(memory, 0) != 0 || lseek(memory, 0, SEEK_SET) != 0) std::abort();
  const int saved = dup(1);
  // Descriptor 1 now leads to the memory file until it is put back below. The writer must have
  // handed over all its bytes by the time it returns, as anything sent later would miss the
  // capture.
  dup2(memory, 1);
  const bool ok = write();
  dup2(saved, 1);
  close(saved);
  if (!ok) std::abort();
  // Seeking to the end yields the length, and pread then reads from 0 whatever the offset is.
  std::string out(static_cast<std::size_t>(lseek(memory, 0, SEEK_END)), '\0');
  if (pread(memory, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) std::abort();
  return out;
}

// UTF-8 back to Windows-1252; a code point the code page lacks aborts.
std::string ToCp1252(std::string_view utf8) {
  // The inverse of Cp1252ToUnicode, built once. It needs a distinct code point for each of the 256
  // bytes: if two shared one, the later byte would win and the earlier could not come back.
  static const std::map<char32_t, unsigned char> bytes = [] {
    std::map<char32_t, unsigned char> m;
    for (int b = 0; b < 256; ++b)
      m[Cp1252ToUnicode(static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
    return m;
  }();
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    std::size_t n;
    // The lead byte gives the length and the first bits. The euro sign, E2 82 AC, starts with 2
    // and n = 3; the two following bytes add six bits each, giving 0x82 and then 0x20AC. Four-byte
    // forms abort, as no Windows-1252 character needs one.
    if (c < 0x80)
      cp = c, n = 1;
    else if ((c & 0xE0) == 0xC0)
      cp = c & 0x1F, n = 2;
    else if ((c & 0xF0) == 0xE0)
      cp = c & 0x0F, n = 3;
    else
      std::abort();
    if (i + n > utf8.size()) std::abort();
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) std::abort();
      cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    const auto b = bytes.find(cp);
    if (b == bytes.end()) std::abort();
    out += static_cast<char>(b->second);
    i += n;
  }
  return out;
}

// RFC 4180 with CR LF record ends.
Rows ReadCsv(std::string_view text) {
  Rows rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  while (i < text.size()) {
    // A quote opens a quoted field only at the field's start. Inside, a doubled quote stands for
    // one, so "a""b" reads as a"b; after the closing quote only a comma or CR LF may follow.
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) std::abort();  // an unclosed quote
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += text[i];
        }
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n' && text[i] != '"')
        field += text[i++];
    }
    // A separator always ends a field, even an empty one: "a," and CR LF give the two fields "a"
    // and "".
    if (i < text.size() && text[i] == ',') {
      row.push_back(std::move(field));
      field.clear();
      ++i;
    } else if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') {
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      i += 2;
    } else {
      std::abort();  // a quote inside a field, or a lone line break
    }
  }
  // Text that stops right after a comma gets here with a row still open; text that stops after a
  // field has already aborted in the loop.
  if (!row.empty() || !field.empty()) std::abort();  // the last record ends with CR LF
  return rows;
}

// An array of objects of string values, as WriteJson writes it.
struct JsonReader {
  std::string_view s;
  std::size_t i = 0;
  void Blank() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
  }
  void Expect(char c) {
    Blank();
    if (i >= s.size() || s[i] != c) std::abort();
    ++i;
  }
  // Takes c if it comes next and otherwise leaves it in place, which lets the loops in Array run
  // on commas. A comma before a closing bracket fails at the following Expect.
  bool Next(char c) {
    Blank();
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  // Bytes from 0x80 up pass through as UTF-8; the caller converts them with ToCp1252.
  std::string String() {
    Expect('"');
    std::string out;
    for (;;) {
      if (i >= s.size()) std::abort();
      const char c = s[i++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) std::abort();
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= s.size()) std::abort();
      const char e = s[i++];
      if (e == '"' || e == '\\' || e == '/')
        out += e;
      else if (e == 'n')
        out += '\n';
      else if (e == 't')
        out += '\t';
      else if (e == 'r')
        out += '\r';
      else if (e == 'b')
        out += '\b';
      else if (e == 'f')
        out += '\f';
      else if (e == 'u') {
        if (i + 4 > s.size()) std::abort();
        const unsigned long cp = std::strtoul(std::string(s.substr(i, 4)).c_str(), nullptr, 16);
        i += 4;
        if (cp >= 0x80) std::abort();  // the writer escapes controls only
        out += static_cast<char>(cp);
      } else {
        std::abort();
      }
    }
  }
  // Members stay a list of pairs in written order, not a map, so that the caller can check column
  // order and a repeated key shows in the count.
  std::vector<std::vector<std::pair<std::string, std::string>>> Array() {
    std::vector<std::vector<std::pair<std::string, std::string>>> objects;
    Expect('[');
    if (Next(']')) return objects;
    do {
      Expect('{');
      auto& object = objects.emplace_back();
      if (!Next('}')) {
        do {
          std::string key = String();
          Expect(':');
          object.emplace_back(std::move(key), String());
        } while (Next(','));
        Expect('}');
      }
    } while (Next(','));
    Expect(']');
    Blank();
    if (i != s.size()) std::abort();
    return objects;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte holds the choices: bits 0 and 1 the page, bit 2 the byte order mark, bit 3 the
  // row list. 13, for example, is page 1 with both.
  const Page page = static_cast<Page>(data[0] % 4);
  const auto columns = Columns(page);
  const int n = static_cast<int>(columns.size());
  // Cells: a length byte (up to 31), then that many bytes.
  Rows rows;
  std::vector<std::string> row;
  for (std::size_t i = 1; i < size;) {
    // The length is cut to the bytes left, so a length byte at the very end makes an empty cell.
    const std::size_t length = std::min<std::size_t>(data[i] % 32, size - i - 1);
    row.emplace_back(reinterpret_cast<const char*>(data + i + 1), length);
    i += 1 + length;
    // Only full rows are kept; cells left over at the end of the input are dropped.
    if (static_cast<int>(row.size()) == n) {
      rows.push_back(std::move(row));
      row.clear();
    }
  }
  TextTable table(n);
  for (const auto& r : rows) {
    std::vector<std::string_view> texts(r.begin(), r.end());
    table.AppendRow(texts);
  }

  // Bit 3 writes the rows through a row list, last row first, leaving out
  // every row whose first cell is empty; the read-back must then hold just
  // those rows in that order.
  ExportTable source{table, page};
  // Declared outside the branch because source.rows only views it, and both exports below read
  // through that view.
  std::vector<std::uint32_t> order;
  if (data[0] & 8) {
    Rows listed;
    // With three rows, the middle one starting with an empty cell, order becomes 2, 0.
    for (std::size_t r = rows.size(); r-- > 0;) {
      if (rows[r][0].empty()) continue;
      order.push_back(static_cast<std::uint32_t>(r));
      listed.push_back(rows[r]);
    }
    source.rows = std::span<const std::uint32_t>(order);
    rows = std::move(listed);
  }

  const bool bom = data[0] & 4;
  ExportOptions options;
  options.bom = bom;
  std::string csv = Captured([&] { return WriteExport("-", WriteCsv, source, options).IsOk(); });
  if (bom != csv.starts_with("\xEF\xBB\xBF")) std::abort();
  // The mark must go before parsing, or it would be read as part of the first caption.
  if (bom) csv.erase(0, 3);
  const Rows read = ReadCsv(csv);
  if (read.size() != rows.size() + 1) std::abort();
  for (int c = 0; c < n; ++c)
    if (ToCp1252(read[0][static_cast<std::size_t>(c)]) != columns[static_cast<std::size_t>(c)].caption)
      std::abort();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (read[r + 1].size() != rows[r].size()) std::abort();
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (ToCp1252(read[r + 1][c]) != rows[r][c]) std::abort();
  }

  const std::string json = Captured([&] { return WriteExport("-", WriteJson, source).IsOk(); });
  JsonReader reader{json};
  const auto objects = reader.Array();
  if (objects.size() != rows.size()) std::abort();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (objects[r].size() != static_cast<std::size_t>(n)) std::abort();
    for (int c = 0; c < n; ++c) {
      const auto& [key, value] = objects[r][static_cast<std::size_t>(c)];
      if (key != columns[static_cast<std::size_t>(c)].caption ||
          ToCp1252(value) != rows[r][static_cast<std::size_t>(c)])
        std::abort();
    }
  }
  return 0;
}
