#include "views/Sorting.h"

#include <algorithm>
#include <bit>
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

// Eight bytes of a text from `depth` on (lowered when `lower`), big-endian,
// zeros after its end: comparing two of them as numbers orders the texts as
// the comparer does whenever they differ.
std::uint64_t Chunk(std::string_view text, std::size_t depth, bool lower) {
  unsigned char bytes[8] = {};
  if (depth < text.size()) std::memcpy(bytes, text.data() + depth, std::min<std::size_t>(8, text.size() - depth));
  std::uint64_t v;
  std::memcpy(&v, bytes, 8);
  if (lower) {
    // A to Z gain 0x20, eight bytes at once; bytes from 0x80 up stay.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    const std::uint64_t low7 = v & ~kHigh;
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    v |= (atLeastA & ~aboveZ & ~v & kHigh) >> 2;
  }
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

struct Keyed {
  std::uint64_t key;
  std::uint32_t id;
  std::uint32_t size;  // of the row's text, when sorting by text
};

// Sorts by key, keeping the present order of equal keys: LSD radix on 11-bit
// digits, skipping digits that all items share (small numbers and short
// texts need few passes). `scratch` is reused across calls.
void StableSortByKey(std::span<Keyed> items, std::vector<Keyed>& scratch) {
  if (items.size() < 512) {
    std::stable_sort(items.begin(), items.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    return;
  }
  constexpr int kBits = 11, kDigits = (64 + kBits - 1) / kBits;
  constexpr std::size_t kRadix = std::size_t{1} << kBits;
  std::vector<std::uint32_t> counts(kDigits * kRadix, 0);
  for (const Keyed& item : items)
    for (int d = 0; d < kDigits; ++d) ++counts[d * kRadix + ((item.key >> (d * kBits)) & (kRadix - 1))];

  scratch.resize(items.size());
  Keyed* from = items.data();
  Keyed* to = scratch.data();
  for (int d = 0; d < kDigits; ++d) {
    std::uint32_t* start = &counts[d * kRadix];
    const std::uint64_t firstDigit = (from[0].key >> (d * kBits)) & (kRadix - 1);
    if (start[firstDigit] == items.size()) continue;
    std::uint32_t sum = 0;
    for (std::size_t r = 0; r < kRadix; ++r) {
      const std::uint32_t c = start[r];
      start[r] = sum;
      sum += c;
    }
    for (std::size_t k = 0; k < items.size(); ++k) to[start[(from[k].key >> (d * kBits)) & (kRadix - 1)]++] = from[k];
    std::swap(from, to);
  }
  if (from != items.data()) std::copy(from, from + items.size(), items.data());
}

// Sorts the rows items[begin, end), whose texts agree in their first `depth`
// bytes, by eight bytes at a time: a run whose eight bytes agree is sorted
// again by the next eight, so long shared beginnings (an artist's file
// names) cost no repeated full comparisons. Every step is stable, so rows
// whose texts the comparer finds equal keep their order.
void SortRowsByText(std::vector<Keyed>& items, std::size_t begin, std::size_t end, std::size_t depth,
                    const TextTable& table, int column, bool lower, bool descending, std::vector<Keyed>& scratch) {
  if (end - begin < 2) return;
  const auto at = [&](std::size_t k) { return items.begin() + static_cast<std::ptrdiff_t>(k); };
  for (std::size_t k = begin; k < end; ++k) {
    const std::uint64_t key = Chunk(table.Text(items[k].id, column), depth, lower);
    items[k].key = descending ? ~key : key;
  }
  StableSortByKey(std::span<Keyed>(items).subspan(begin, end - begin), scratch);

  for (std::size_t a = begin; a < end;) {
    std::size_t b = a + 1;
    while (b < end && items[b].key == items[a].key) ++b;
    if (b - a > 1) {
      // A text ending within these eight bytes begins every longer text of
      // the run (bytes after an end read as zeros), so it sorts before them,
      // and before any longer one of its own kind; the longer texts go on
      // with the next eight bytes. Descending order turns both round.
      const std::size_t limit = depth + 8;
      auto ends = [&](const Keyed& item) { return (item.size <= limit) != descending; };
      const auto middle = std::is_partitioned(at(a), at(b), ends) ? std::partition_point(at(a), at(b), ends)
                                                                  : std::stable_partition(at(a), at(b), ends);
      const auto split = static_cast<std::size_t>(middle - items.begin());
      const auto endedBegin = at(descending ? split : a), endedEnd = at(descending ? b : split);
      const bool oneSize = std::all_of(endedBegin, endedEnd, [&](const Keyed& x) { return x.size == endedBegin->size; });
      if (!oneSize)
        std::stable_sort(endedBegin, endedEnd, [&](const Keyed& x, const Keyed& y) {
          return descending ? x.size > y.size : x.size < y.size;
        });
      if (descending)
        SortRowsByText(items, a, split, limit, table, column, lower, descending, scratch);
      else
        SortRowsByText(items, split, b, limit, table, column, lower, descending, scratch);
    }
    a = b;
  }
}

std::vector<std::uint32_t> OrderByText(const TextTable& table, int column, bool lower, bool descending) {
  const std::size_t n = table.RowCount();
  std::vector<Keyed> items(n);
  for (std::size_t row = 0; row < n; ++row)
    items[row] = {0, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(table.Text(row, column).size())};
  std::vector<Keyed> scratch;
  SortRowsByText(items, 0, n, 0, table, column, lower, descending, scratch);
  std::vector<std::uint32_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = items[k].id;
  return order;
}

std::vector<std::uint32_t> OrderByNumber(const TextTable& table, int column, bool descending) {
  const std::size_t n = table.RowCount();
  std::vector<Keyed> items(n);
  for (std::size_t row = 0; row < n; ++row) {
    // Flipping the sign bit makes unsigned order the signed order;
    // complementing all bits reverses it.
    const std::uint64_t key = static_cast<std::uint64_t>(ParseIntegerCell(table.Text(row, column))) ^ (1ULL << 63);
    items[row] = {descending ? ~key : key, static_cast<std::uint32_t>(row), 0};
  }
  std::vector<Keyed> scratch;
  StableSortByKey(items, scratch);
  std::vector<std::uint32_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = items[k].id;
  return order;
}

}  // namespace

int CompareTrackRows(const TextTable& table, std::size_t row1, std::size_t row2, int sortCode) {
  return CompareRows(Columns(Page::Tracks), table, row1, row2, sortCode);
}

int CompareSummaryRows(const TextTable& table, std::size_t row1, std::size_t row2, int sortCode) {
  // The three summary tables sort their columns alike.
  return CompareRows(Columns(Page::Albums), table, row1, row2, sortCode);
}

std::vector<std::uint32_t> SortTable(TextTable& table, std::span<const ColumnInfo> columns, int sortCode) {
  if (sortCode < 0) return {};
  const int column = sortCode % kDescending;
  const bool descending = sortCode >= kDescending;
  if (column >= table.ColumnCount() || static_cast<std::size_t>(column) >= columns.size()) return {};
  const std::size_t n = table.RowCount();
  if (n < 2) return {};
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("SortTable: too many rows");

  const SortKind kind = columns[column].sort;
  std::vector<std::uint32_t> order =
      kind == SortKind::Number ? OrderByNumber(table, column, descending)
                               : OrderByText(table, column, kind == SortKind::LoweredText, descending);
  table.Reorder(order);
  return order;
}

}  // namespace quenlor
