#include "views/FindIndex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quenlor {

namespace {

// Ends every folded cell. It is a blank, so no word of a query holds it.
constexpr char kCellEnd = '\n';

// How many typed queries, each narrowing the one before, keep their results,
// and how many rows they keep at most, as a multiple of the table's rows (a
// few queries that each leave most of a large table would otherwise hold
// megabytes each).
constexpr std::size_t kMaxSteps = 64;
constexpr std::size_t kMaxStepRowsPerRow = 4;

// The first place in [p, end) where `word` (not empty) starts, or null.
// Candidates are the places where the word's first and last bytes both
// match, tested sixteen at a time; only those are compared in full. A plain
// search for the first byte would stop at nearly every byte of a text when
// the word starts with a common letter.
const char* FindWord(const char* p, const char* end, std::string_view word) {
  const std::size_t n = word.size();
  if (static_cast<std::size_t>(end - p) < n) return nullptr;
  const char* last = end - n;  // the last place the word can start
  const char* rest = word.data() + 1;
  const std::size_t restSize = n >= 2 ? n - 2 : 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(word.front());
  const __m128i final = _mm_set1_epi8(word.back());
  for (; last - p >= 15; p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
    while (mask) {
      const int bit = __builtin_ctz(mask);
      if (std::memcmp(p + bit + 1, rest, restSize) == 0) return p + bit;
      mask &= mask - 1;
    }
  }
#endif
  for (; p <= last; ++p)
    if (p[0] == word.front() && p[n - 1] == word.back() && std::memcmp(p + 1, rest, restSize) == 0) return p;
  return nullptr;
}

// The row holding byte `at` of the text: the last row before `end` that
// starts at or before it, looked for from `row` on (which does). It is
// usually near, so gallop forward, then halve; starts[end] lies past `at`.
std::uint32_t RowHolding(const std::uint64_t* starts, std::uint32_t row, std::uint32_t end,
                         std::uint64_t at) {
  if (starts[row + 1] > at) return row;
  std::uint32_t low = row + 1, high = row + 2, step = 1;
  while (high < end && starts[high] <= at) {
    low = high;
    step *= 2;
    high = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{low} + step, end));
  }
  const std::uint64_t* upper = std::upper_bound(starts + low, starts + high + 1, at);
  return static_cast<std::uint32_t>(upper - starts) - 1;
}

}  // namespace

FindIndex::FindIndex() : start_(1) {
  start_[0] = 0;
}

FindIndex::FindIndex(const TextTable& table) : FindIndex(table, {}) {}

FindIndex::FindIndex(const TextTable& table, std::span<const std::uint32_t> order)
    : FindIndex(table, order, {}) {}

FindIndex::FindIndex(const TextTable& table, std::span<const std::uint32_t> order,
                     std::vector<NumberedColumn> numbered)
    : rowCount_(table.RowCount()), start_(table.RowCount() + 1), numbered_(std::move(numbered)) {
  if (!order.empty() && order.size() != rowCount_) throw std::invalid_argument("FindIndex: bad order");
  if (rowCount_ >= UINT32_MAX) throw std::length_error("FindIndex: too many rows");
  const auto columns = static_cast<std::size_t>(table.ColumnCount());
  cellOf_.assign(columns, 0);
  for (const NumberedColumn& n : numbered_) {
    if (n.column < 0 || static_cast<std::size_t>(n.column) >= columns || cellOf_[n.column] < 0 ||
        n.starts.empty() || (rowCount_ > 0 && !n.numbers))
      throw std::invalid_argument("FindIndex: bad numbered column");
    cellOf_[n.column] = -1;
  }
  std::size_t copied = 0;
  for (int& cell : cellOf_)
    if (cell >= 0) cell = static_cast<int>(copied++);
  // The texts of row r that the copy holds, caption first. They lie in the
  // row's storage in column order, which folding them at once needs.
  std::array<std::string_view, TextTable::kMaxColumns> cells;
  auto rowCells = [&](std::size_t i) {
    const std::size_t r = order.empty() ? i : order[i];
    const char* p = table.Text(r, 0).data();
    std::size_t bytes = 0, used = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      const std::size_t size = table.Text(r, static_cast<int>(c)).size();
      if (cellOf_[c] >= 0) {
        cells[used++] = {p, size};
        bytes += size;
      }
      p += size;
    }
    return bytes;
  };
  // Folding at most doubles a text; reserve for the usual case, where few
  // bytes do, and grow when a table needs more.
  std::size_t raw = 0;
  for (std::size_t r = 0; r < rowCount_; ++r) raw += rowCells(r) + copied;
  constexpr std::size_t kSpare = 8;  // FoldTextsTo writes up to 8 bytes ahead
  std::size_t capacity = raw + raw / 16 + kSpare;
  text_.Resize(capacity);
  std::size_t used = 0;
  for (std::size_t r = 0; r < rowCount_; ++r) {
    start_[r] = used;
    const std::size_t most = 2 * rowCells(r) + copied + kSpare;
    if (used + most > capacity) {
      capacity = std::max(capacity + capacity / 2, used + most);
      LargeArray<char> bigger(capacity);
      std::memcpy(bigger.data(), text_.data(), used);
      text_ = std::move(bigger);
    }
    char* end = FoldTextsTo(text_.data() + used, std::span(cells.data(), copied), kCellEnd);
    used = static_cast<std::size_t>(end - text_.data());
  }
  start_[rowCount_] = used;
}

void FindIndex::Reordered(std::span<const std::uint32_t> order) {
  if (order.empty()) return;
  if (order.size() != rowCount_) throw std::invalid_argument("FindIndex: bad order");
  // The row that stood at order[i] now stands at i.
  LargeArray<std::uint32_t> placeOf(rowCount_);
  for (std::uint32_t i = 0; i < rowCount_; ++i) {
    if (order[i] >= rowCount_) throw std::invalid_argument("FindIndex: bad order");
    placeOf[order[i]] = i;
  }
  if (inOrder_) {
    tableRow_ = std::move(placeOf);
    inOrder_ = false;
  } else {
    for (std::uint32_t& row : tableRow_) row = placeOf[row];
  }
}

void FindIndex::ScanStretch(std::uint32_t first, std::uint32_t end, const std::uint32_t* listed,
                            const std::uint32_t* listedEnd, std::string_view word, Rows& out) const {
  const char* base = text_.data();
  const char* stop = base + start_[end];
  std::uint32_t row = first;
  const char* p = base + start_[first];
  while (const char* hit = FindWord(p, stop, word)) {
    const std::uint64_t at = static_cast<std::uint64_t>(hit - base);
    row = RowHolding(&start_[0], row, end, at);
    if (listed) {
      // Go on at the next listed row.
      while (listed != listedEnd && *listed < row) ++listed;
      if (listed == listedEnd) break;
      if (*listed == row) {
        out.push_back(row);
        if (++listed == listedEnd) break;
      }
      row = *listed;
    } else {
      out.push_back(row);
      if (++row == end) break;
    }
    p = base + start_[row];
  }
}

void FindIndex::AppendTextRows(const Rows* candidates, std::string_view word, Rows& out) const {
  if (!candidates) {
    ScanStretch(0, static_cast<std::uint32_t>(rowCount_), nullptr, nullptr, word, out);
    return;
  }
  // Rows a few apart are searched as one stretch of text, the rows between
  // them too: reading a little more text in order costs less than a jump to
  // a row elsewhere in memory.
  constexpr std::uint32_t kNear = 16;
  const Rows& rows = *candidates;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i + 1;
    while (j < rows.size() && rows[j] - rows[j - 1] <= kNear) ++j;
    ScanStretch(rows[i], rows[j - 1] + 1, rows.data() + i, rows.data() + j, word, out);
    i = j;
  }
}

std::vector<FindIndex::Holding> FindIndex::NumberedHolding(std::string_view word, int column) const {
  std::vector<Holding> holding;
  for (const NumberedColumn& n : numbered_) {
    if (column >= 0 && n.column != column) continue;
    // The distinct texts that hold the word; most words are in none of a
    // column's texts (a letter in no number), and the column is left out.
    std::vector<std::uint8_t> holds;
    const char* base = n.folded.data();
    const char* stop = base + n.folded.size();
    for (const char* p = base; const char* hit = FindWord(p, stop, word);) {
      if (holds.empty()) holds.assign(n.starts.size() - 1, 0);
      const auto at = static_cast<std::size_t>(hit - base);
      const auto text = static_cast<std::size_t>(std::upper_bound(n.starts.begin(), n.starts.end(), at) -
                                                 n.starts.begin()) -
                        1;
      holds[text] = 1;
      p = base + n.starts[text + 1];
    }
    if (!holds.empty()) holding.push_back({n.numbers, std::move(holds)});
  }
  return holding;
}

FindIndex::Rows FindIndex::Narrow(const Rows* candidates, std::string_view word) const {
  Rows out;
  const std::vector<Holding> holding = NumberedHolding(word, -1);
  if (holding.empty()) {
    AppendTextRows(candidates, word, out);
    return out;
  }
  auto numberedHit = [&](std::uint32_t row) {
    for (const Holding& h : holding)
      if (h.holds[h.numbers[row]]) return true;
    return false;
  };
  // A row a numbered text keeps needs no search of its own cells; the rows
  // between such rows are searched as usual, in order, so that the rows
  // found stay ascending.
  if (!candidates) {
    std::uint32_t from = 0;
    for (std::uint32_t row = 0; row < rowCount_; ++row) {
      if (!numberedHit(row)) continue;
      if (from < row) ScanStretch(from, row, nullptr, nullptr, word, out);
      out.push_back(row);
      from = row + 1;
    }
    if (from < rowCount_)
      ScanStretch(from, static_cast<std::uint32_t>(rowCount_), nullptr, nullptr, word, out);
    return out;
  }
  Rows between;
  for (std::uint32_t row : *candidates) {
    if (!numberedHit(row)) {
      between.push_back(row);
      continue;
    }
    if (!between.empty()) {
      AppendTextRows(&between, word, out);
      between.clear();
    }
    out.push_back(row);
  }
  if (!between.empty()) AppendTextRows(&between, word, out);
  return out;
}

std::vector<std::uint32_t> FindIndex::RowsHolding(std::string_view folded, int column) const {
  if (folded.empty() || rowCount_ == 0) return {};
  if (column >= 0 && static_cast<std::size_t>(column) >= cellOf_.size()) return {};
  if (numbered_.empty()) return ToTableRows(TextRowsInCell(folded, column));
  // Any cell: the rows a numbered text holds it in, and the others' own
  // cells, as a word of a search.
  if (column < 0) return ToTableRows(Narrow(nullptr, folded));
  if (cellOf_[column] >= 0) return ToTableRows(TextRowsInCell(folded, cellOf_[column]));
  Rows rows;
  const std::vector<Holding> holding = NumberedHolding(folded, column);
  if (holding.empty()) return rows;
  const Holding& h = holding.front();
  for (std::uint32_t row = 0; row < rowCount_; ++row)
    if (h.holds[h.numbers[row]]) rows.push_back(row);
  return ToTableRows(rows);
}

FindIndex::Rows FindIndex::TextRowsInCell(std::string_view folded, int column) const {
  Rows rows;
  const char* base = text_.data();
  const char* stop = base + start_[rowCount_];
  const char* p = base;
  std::uint32_t row = 0;
  while (const char* hit = FindWord(p, stop, folded)) {
    const std::uint64_t at = static_cast<std::uint64_t>(hit - base);
    row = RowHolding(&start_[0], row, static_cast<std::uint32_t>(rowCount_), at);
    if (column >= 0) {
      // The cell of the hit: the cell ends before it.
      int cell = 0;
      for (const char* q = base + start_[row]; q < hit; ++cell) {
        q = static_cast<const char*>(std::memchr(q, kCellEnd, static_cast<std::size_t>(hit - q)));
        if (!q) break;
        ++q;
      }
      if (cell < column) {
        // Go on at the start of the column's cell: hits in the cells before
        // it (a common letter finds many) are not looked at one by one.
        const char* rowEnd = base + start_[row + 1];
        const char* q = hit;
        for (; cell < column && q; ++cell) {
          q = static_cast<const char*>(std::memchr(q, kCellEnd, static_cast<std::size_t>(rowEnd - q)));
          if (q) ++q;
        }
        p = q ? q : rowEnd;
        continue;
      }
      if (cell > column) {
        if (++row == rowCount_) break;
        p = base + start_[row];
        continue;
      }
    }
    rows.push_back(row);
    if (++row == rowCount_) break;
    p = base + start_[row];
  }
  return rows;
}

FindIndex::Rows FindIndex::ToTableRows(const Rows& rows) const {
  if (inOrder_) return rows;
  Rows out;
  out.reserve(rows.size());
  if (rows.size() < rowCount_ / 32) {
    for (std::uint32_t row : rows) out.push_back(tableRow_[row]);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Many rows: mark them in a bit set of the table and read it in order.
  std::vector<std::uint64_t> marked(rowCount_ / 64 + 1);
  for (std::uint32_t row : rows) {
    const std::uint32_t place = tableRow_[row];
    marked[place / 64] |= std::uint64_t{1} << (place % 64);
  }
  for (std::size_t w = 0; w < marked.size(); ++w)
    for (std::uint64_t bits = marked[w]; bits; bits &= bits - 1)
      out.push_back(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
  return out;
}

ShownRows FindIndex::Search(const FindQuery& query) {
  if (query.Empty()) return {};
  // The latest remembered query this one narrows; the later ones are done with.
  std::size_t kept = steps_.size();
  while (kept > 0 && !query.Narrows(steps_[kept - 1].query)) --kept;
  steps_.resize(kept);
  if (kept > 0 && steps_.back().query == query) return {false, ToTableRows(steps_.back().rows)};

  const FindQuery* wider = kept > 0 ? &steps_.back().query : nullptr;
  Rows rows;
  const Rows* candidates = kept > 0 ? &steps_.back().rows : nullptr;
  for (const std::string& word : query.Words()) {
    // Every row the wider query showed holds this word already.
    if (wider && wider->Implies(word)) continue;
    rows = Narrow(candidates, word);
    candidates = &rows;
    if (rows.empty()) break;
  }
  if (candidates != &rows) rows = *candidates;
  steps_.push_back({query, std::move(rows)});
  // The oldest, widest results go first.
  std::size_t held = 0;
  for (const Step& step : steps_) held += step.rows.size();
  std::size_t drop = 0;
  while (steps_.size() - drop > 1 &&
         (steps_.size() - drop > kMaxSteps || held > kMaxStepRowsPerRow * rowCount_))
    held -= steps_[drop++].rows.size();
  steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
  return {false, ToTableRows(steps_.back().rows)};
}

std::size_t FindIndex::MemoryUsed() const {
  return static_cast<std::size_t>(start_[rowCount_]) + start_.size() * sizeof(std::uint64_t) +
         (inOrder_ ? 0 : tableRow_.size() * sizeof(std::uint32_t));
}

}  // namespace quenlor
