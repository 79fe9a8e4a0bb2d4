#include "catalogue/TextTable.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/LargeArray.h"

namespace quenlor {

namespace {
// Texts are stored in chunks of 2 MiB, the size of a huge page: filling a
// large table then costs one page fault per chunk instead of 512, which on
// a virtual machine is most of the cost of storing the rows.
constexpr std::size_t kChunkBytes = kHugePage;
constexpr std::size_t kFirstChunkBytes = std::size_t{64} << 10;

// Copies n bytes reading none outside [from, from + n). The texts of a row
// are mostly short: two overlapping loads of a fixed size, in line, beat a
// call to memcpy for each of them.
void CopyText(char* to, const char* from, std::size_t n) {
  auto pair = [&]<std::size_t k>() {
    char head[k], tail[k];
    std::memcpy(head, from, k);
    std::memcpy(tail, from + n - k, k);
    std::memcpy(to, head, k);
    std::memcpy(to + n - k, tail, k);
  };
  if (n >= 16) {
    if (n <= 32)
      pair.template operator()<16>();
    else
      std::memcpy(to, from, n);
  } else if (n >= 8) {
    pair.template operator()<8>();
  } else if (n >= 4) {
    pair.template operator()<4>();
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}
}  // namespace

TextTable::Chunk TextTable::NewChunk(std::size_t bytes) {
  return Chunk(static_cast<char*>(AllocateLarge(bytes)), ChunkDeleter{bytes});
}

void TextTable::ChunkDeleter::operator()(char* p) const {
  ReleaseLarge(p, bytes);
}

TextTable::TextTable(int columnCount) : columnCount_(columnCount) {
  if (columnCount < 1 || columnCount > kMaxColumns)
    throw std::invalid_argument("TextTable: column count out of range");
}

char* TextTable::Allocate(std::size_t bytes) {
  if (chunks_.empty() || chunkUsed_ + bytes > chunkSize_) {
    // Small tables (summaries) start small; a large one soon reaches whole
    // huge pages. Growing there from 64 KiB passes through 2 MiB of ordinary
    // pages, 500 faults that on a virtual machine cost milliseconds, so a
    // table whose row index has room for enough rows to fill a huge page
    // with texts (at 32 bytes a row: reserved, or lent by a scan) starts
    // there.
    const std::size_t first = rows_.capacity() >= kChunkBytes / 32 ? kChunkBytes : kFirstChunkBytes;
    const std::size_t next = chunks_.empty() ? first : std::min(2 * chunkSize_, kChunkBytes);
    chunkSize_ = bytes > next ? bytes : next;
    chunks_.push_back(NewChunk(chunkSize_));
    chunkUsed_ = 0;
  }
  char* p = chunks_.back().get() + chunkUsed_;
  chunkUsed_ += bytes;
  return p;
}

void TextTable::AppendRow(std::span<const std::string_view> texts) {
  if (texts.size() != static_cast<std::size_t>(columnCount_))
    throw std::invalid_argument("TextTable: wrong number of texts in a row");
  RowRef ref{};
  std::size_t total = 0;
  for (int c = 0; c < columnCount_; ++c) {
    if (texts[c].size() > kMaxCellLength) throw std::length_error("TextTable: text too long");
    ref.length[c] = static_cast<std::uint16_t>(texts[c].size());
    total += texts[c].size();
  }
  char* p = Allocate(total);
  ref.data = p;
  for (int c = 0; c < columnCount_; ++c) {
    CopyText(p, texts[c].data(), texts[c].size());
    p += texts[c].size();
  }
  rows_.push_back(ref);
  textBytes_ += total;
}

// The row index is large memory (LargeArray.h): a large one is filled front
// to back in huge pages, which spares it most of its page faults.
void TextTable::Reserve(std::size_t rows) {
  rows_.reserve(rows);
}

void TextTable::BorrowRows(TextTable& lender, std::size_t at, std::size_t rows) {
  if (lender.columnCount_ != columnCount_) throw std::invalid_argument("TextTable: column counts differ");
  rows_.Borrow(lender.rows_, at, rows);
}

void TextTable::AppendRowsOf(TextTable&& other, std::size_t from) {
  if (other.columnCount_ != columnCount_) throw std::invalid_argument("TextTable: column counts differ");
  rows_.AppendFrom(other.rows_, from);
  // Later rows of this table go on in the other's last chunk, as they would
  // have there.
  if (!other.chunks_.empty()) {
    for (Chunk& chunk : other.chunks_) chunks_.push_back(std::move(chunk));
    chunkUsed_ = other.chunkUsed_;
    chunkSize_ = other.chunkSize_;
  }
  textBytes_ += other.textBytes_;
  other.chunks_.clear();
  other.chunkUsed_ = other.chunkSize_ = other.textBytes_ = 0;
}

void TextTable::Truncate(std::size_t rows) {
  if (rows < rows_.size()) rows_.resize(rows);
}

void TextTable::Clear() {
  rows_.Free();
  chunks_.clear();
  chunkUsed_ = chunkSize_ = textBytes_ = 0;
}

void TextTable::Reorder(std::span<const std::uint32_t> order) {
  if (order.size() != rows_.size()) throw std::invalid_argument("TextTable: bad order");
  RowArray<RowRef> sorted;
  sorted.reserve(rows_.size());
  for (std::uint32_t i : order) sorted.push_back(rows_[i]);
  rows_.swap(sorted);
}

}  // namespace quenlor
