#include "views/Sorting.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Ascii.h"
#include "platform/Cores.h"
#include "platform/LargeArray.h"
#include "platform/WideMath.h"
#include "views/CellValues.h"

namespace quenlor {

namespace {

int Sign(int c) {
  return (c > 0) - (c < 0);
}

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
    const unsigned char x = AsciiLower(static_cast<unsigned char>(a[i]));
    const unsigned char y = AsciiLower(static_cast<unsigned char>(b[i]));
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
    case SortKind::Caption:
      return CompareBytes(a, b);
    case SortKind::LoweredText:
      return CompareLowered(a, b);
    case SortKind::Number:
      return CompareNumbers(a, b);
  }
  return 0;
}

int CompareRows(std::span<const ColumnInfo> columns, const TextTable& table, std::size_t row1,
                std::size_t row2, int sortCode) {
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
  if (depth < text.size())
    std::memcpy(bytes, text.data() + depth, std::min<std::size_t>(8, text.size() - depth));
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
};

// A row sorted by text carries the eight bytes after its key as well: they
// come with the same read of the row's text, and rows whose first eight
// bytes agree (titles beginning alike) can then be sorted by their next
// eight without going back to texts scattered over the table.
struct TextKeyed {
  std::uint64_t key;
  std::uint64_t next;
  std::uint32_t id;
  std::uint32_t size;  // of the row's text
};

// Rows ahead of the one at hand whose text is fetched early: a text far from
// the previous one costs a trip to memory, and several such trips overlap
// only when they are started before they are needed.
constexpr std::size_t kFetchAhead = 16;

void FetchEarly(const TextTable& table, std::size_t row, int column) {
  PrefetchForRead(table.Text(row, column).data());
}

// Below this many items a comparison sort is quicker than a radix pass.
constexpr std::size_t kSmallRun = 128;

// Sorts by key, keeping the present order of equal keys. Most significant
// digit first: one stable counting pass on the highest eight bits in which
// the keys differ, then each part on its own. A part of a large table soon
// fits the processor's cache, so only the first pass or two run at memory
// speed, and keys that differ in few bits (small numbers) take few passes.
// `scratch` has room for items.size() items.
template <typename Item>
void StableSortByKey(std::span<Item> items, Item* scratch) {
  const std::size_t n = items.size();
  if (n < kSmallRun) {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    return;
  }
  std::uint64_t differ = 0;
  const std::uint64_t first = items[0].key;
  for (const Item& item : items) differ |= item.key ^ first;
  if (differ == 0) return;
  const int top = 63 - std::countl_zero(differ);
  const int shift = top >= 8 ? top - 7 : 0;  // bits above `top` are the same in every key
  std::array<std::uint32_t, 256> counts{};
  for (const Item& item : items) ++counts[(item.key >> shift) & 0xFF];
  std::array<std::uint32_t, 256> next;
  std::uint32_t sum = 0;
  for (std::size_t d = 0; d < 256; ++d) {
    next[d] = sum;
    sum += counts[d];
  }
  for (const Item& item : items) scratch[next[(item.key >> shift) & 0xFF]++] = item;
  std::copy(scratch, scratch + n, items.data());
  if (shift == 0) return;  // the digit was the whole remaining key
  std::size_t begin = 0;
  for (std::size_t d = 0; d < 256; ++d) {
    if (counts[d] > 1) StableSortByKey(items.subspan(begin, counts[d]), scratch + begin);
    begin += counts[d];
  }
}

// Sorts the rows items[begin, end), whose texts agree in their first `depth`
// bytes and whose keys hold their next eight bytes (and, with `nextHeld`,
// whose `next` the eight after those), by eight bytes at a time: a run whose
// eight bytes agree is sorted again by the next eight, so long shared
// beginnings (an artist's file names) cost no repeated full comparisons.
// Every step is stable, so rows whose texts the comparer finds equal keep
// their order.
void SortRowsByText(std::span<TextKeyed> items, std::size_t begin, std::size_t end, std::size_t depth,
                    bool nextHeld, const TextTable& table, int column, bool lower, bool descending,
                    TextKeyed* scratch) {
  if (end - begin < 2) return;
  const auto at = [&](std::size_t k) { return items.begin() + static_cast<std::ptrdiff_t>(k); };
  StableSortByKey(items.subspan(begin, end - begin), scratch + begin);

  for (std::size_t a = begin; a < end;) {
    std::size_t b = a + 1;
    while (b < end && items[b].key == items[a].key) ++b;
    if (b - a > 1) {
      // A text ending within these eight bytes begins every longer text of
      // the run (bytes after an end read as zeros), so it sorts before them,
      // and before any longer one of its own kind; the longer texts go on
      // with the next eight bytes. Descending order turns both round.
      const std::size_t limit = depth + 8;
      auto ends = [&](const TextKeyed& item) { return (item.size <= limit) != descending; };
      const auto middle = std::is_partitioned(at(a), at(b), ends) ? std::partition_point(at(a), at(b), ends)
                                                                  : std::stable_partition(at(a), at(b), ends);
      const auto split = static_cast<std::size_t>(middle - items.begin());
      const auto endedBegin = at(descending ? split : a), endedEnd = at(descending ? b : split);
      const bool oneSize =
          std::all_of(endedBegin, endedEnd, [&](const TextKeyed& x) { return x.size == endedBegin->size; });
      if (!oneSize)
        std::stable_sort(endedBegin, endedEnd, [&](const TextKeyed& x, const TextKeyed& y) {
          return descending ? x.size > y.size : x.size < y.size;
        });
      const std::size_t longBegin = descending ? a : split, longEnd = descending ? split : b;
      if (nextHeld) {
        for (std::size_t k = longBegin; k < longEnd; ++k) items[k].key = items[k].next;
      } else {
        // The rows of a run lie anywhere in the table: fetch ahead.
        for (std::size_t k = longBegin; k < longEnd; ++k) {
          if (k + kFetchAhead < longEnd) FetchEarly(table, items[k + kFetchAhead].id, column);
          const std::uint64_t key = Chunk(table.Text(items[k].id, column), limit, lower);
          items[k].key = descending ? ~key : key;
        }
      }
      SortRowsByText(items, longBegin, longEnd, limit, false, table, column, lower, descending, scratch);
    }
    a = b;
  }
}

// The order applied: the row now at i stood at result[i]. Its memory is new
// and large, so it is offered for huge pages before it is written.
template <typename Item>
std::vector<std::uint32_t> OrderOf(std::span<const Item> items) {
  std::vector<std::uint32_t> order;
  order.reserve(items.size());
  AdviseHugePages(order.data(), items.size() * sizeof(std::uint32_t));
  for (const Item& item : items) order.push_back(item.id);
  return order;
}

// The radix sort's scratch array is first written when the keys are all
// made. A large one is faulted in on another core meanwhile: the kernel's
// zeroing of fresh pages is otherwise a good part of a large sort.
constexpr std::size_t kTouchAheadBytes = 2 * kHugePage;

class TouchedAhead {
 public:
  TouchedAhead(void* data, std::size_t bytes) {
    if (bytes >= kTouchAheadBytes && UsableCores() > 1)
      thread_ = std::thread([=] { TouchPages(data, bytes); });
  }
  ~TouchedAhead() { Wait(); }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

std::vector<std::uint32_t> OrderByText(const TextTable& table, int column, bool lower, bool descending) {
  const std::size_t n = table.RowCount();
  LargeArray<TextKeyed> items(n), scratch(n);
  TouchedAhead touched(scratch.data(), n * sizeof(TextKeyed));
  for (std::size_t row = 0; row < n; ++row) {
    // After an earlier sort the rows no longer lie in the order of their
    // bytes: fetch ahead.
    if (row + kFetchAhead < n) FetchEarly(table, row + kFetchAhead, column);
    const std::string_view text = table.Text(row, column);
    const std::uint64_t key = Chunk(text, 0, lower), next = Chunk(text, 8, lower);
    items[row] = {descending ? ~key : key, descending ? ~next : next, static_cast<std::uint32_t>(row),
                  static_cast<std::uint32_t>(text.size())};
  }
  touched.Wait();
  SortRowsByText(items.Span(), 0, n, 0, true, table, column, lower, descending, scratch.data());
  return OrderOf<TextKeyed>(items.Span());
}

std::vector<std::uint32_t> OrderByNumber(const TextTable& table, int column, bool descending) {
  const std::size_t n = table.RowCount();
  LargeArray<Keyed> items(n), scratch(n);
  TouchedAhead touched(scratch.data(), n * sizeof(Keyed));
  for (std::size_t row = 0; row < n; ++row) {
    if (row + kFetchAhead < n) FetchEarly(table, row + kFetchAhead, column);
    // Flipping the sign bit makes unsigned order the signed order;
    // complementing all bits reverses it.
    const std::uint64_t key =
        static_cast<std::uint64_t>(ParseIntegerCell(table.Text(row, column))) ^ (1ULL << 63);
    items[row] = {descending ? ~key : key, static_cast<std::uint32_t>(row)};
  }
  touched.Wait();
  StableSortByKey<Keyed>(items.Span(), scratch.data());
  return OrderOf<Keyed>(items.Span());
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
