#include "views/Sorting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "views/CellValues.h"

namespace quenlor {

namespace {

unsigned char Lowered(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

int Sign(int c) { return (c > 0) - (c < 0); }

// Byte order on unsigned values, a text before any longer text it begins.
int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common > 0)
    if (int c = std::memcmp(a.data(), b.data(), common); c != 0) return Sign(c);
  return (a.size() > b.size()) - (a.size() < b.size());
}

// The same after turning A to Z into a to z; every other byte stays.
int CompareLowered(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = Lowered(static_cast<unsigned char>(a[i]));
    const unsigned char y = Lowered(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

int CompareNumbers(std::string_view a, std::string_view b) {
  const std::int64_t x = ParseIntegerCell(a), y = ParseIntegerCell(b);
  return (x > y) - (x < y);
}

int CompareTexts(SortKind kind, std::string_view a, std::string_view b) {
  switch (kind) {
    case SortKind::Caption: return CompareBytes(a, b);
    case SortKind::LoweredText: return CompareLowered(a, b);
    case SortKind::Number: return CompareNumbers(a, b);
  }
  return 0;
}

int CompareRows(std::span<const ColumnInfo> columns, const TextTable& table, std::size_t row1, std::size_t row2,
                int sortCode) {
  if (sortCode < 0) return 0;
  const int column = sortCode % kDescending;
  if (column >= table.ColumnCount() || static_cast<std::size_t>(column) >= columns.size()) return 0;
  const int result = CompareTexts(columns[column].sort, table.Text(row1, column), table.Text(row2, column));
  return sortCode >= kDescending ? -result : result;
}

// The first eight bytes of a text (lowered when `lower`), big-endian, zeros
// after its end: comparing two prefixes as numbers orders the texts as the
// comparer does, except that equal prefixes leave the order open.
std::uint64_t Prefix(std::string_view text, bool lower) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    if (lower) c = Lowered(c);
    key = key << 8 | c;
  }
  return key;
}

struct TextKey {
  std::uint64_t prefix;
  const char* data;
  std::uint32_t size;
  std::uint32_t row;
};

struct NumberKey {
  std::int64_t value;
  std::uint32_t row;
};

// Sorts `keys` by `compare` (three-way), descending when asked; equal keys
// keep their row order, which makes the result that of a stable sort.
template <typename Key, typename Compare>
void SortKeys(std::vector<Key>& keys, bool descending, Compare compare) {
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    const int c = compare(a, b);
    if (c != 0) return descending ? c > 0 : c < 0;
    return a.row < b.row;
  });
}

}  // namespace

int CompareTrackRows(const TextTable& table, std::size_t row1, std::size_t row2, int sortCode) {
  return CompareRows(Columns(Page::Tracks), table, row1, row2, sortCode);
}

int CompareSummaryRows(const TextTable& table, std::size_t row1, std::size_t row2, int sortCode) {
  // The three summary tables sort their columns alike.
  return CompareRows(Columns(Page::Albums), table, row1, row2, sortCode);
}

void SortTable(TextTable& table, std::span<const ColumnInfo> columns, int sortCode) {
  if (sortCode < 0) return;
  const int column = sortCode % kDescending;
  const bool descending = sortCode >= kDescending;
  if (column >= table.ColumnCount() || static_cast<std::size_t>(column) >= columns.size()) return;
  const std::size_t n = table.RowCount();
  if (n < 2) return;
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("SortTable: too many rows");

  std::vector<std::uint32_t> order(n);
  const SortKind kind = columns[column].sort;
  if (kind == SortKind::Number) {
    std::vector<NumberKey> keys(n);
    for (std::size_t i = 0; i < n; ++i)
      keys[i] = {ParseIntegerCell(table.Text(i, column)), static_cast<std::uint32_t>(i)};
    SortKeys(keys, descending,
             [](const NumberKey& a, const NumberKey& b) { return (a.value > b.value) - (a.value < b.value); });
    for (std::size_t i = 0; i < n; ++i) order[i] = keys[i].row;
  } else {
    const bool lower = kind == SortKind::LoweredText;
    std::vector<TextKey> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view text = table.Text(i, column);
      keys[i] = {Prefix(text, lower), text.data(), static_cast<std::uint32_t>(text.size()),
                 static_cast<std::uint32_t>(i)};
    }
    SortKeys(keys, descending, [lower](const TextKey& a, const TextKey& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
      const std::string_view x(a.data, a.size), y(b.data, b.size);
      return lower ? CompareLowered(x, y) : CompareBytes(x, y);
    });
    for (std::size_t i = 0; i < n; ++i) order[i] = keys[i].row;
  }
  table.Reorder(order);
}

}  // namespace quenlor
