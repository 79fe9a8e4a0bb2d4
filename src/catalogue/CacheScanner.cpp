#include "catalogue/CacheScanner.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Cores.h"
#include "platform/LargeArray.h"
#include "platform/Mapping.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quenlor {

namespace {

constexpr std::string_view kCodec = "CODEC";
constexpr std::size_t kMaxText = 256;
// The scan reads this much at a time and serves its 1024-byte windows from
// memory: one system call per megabytes instead of one per record.
constexpr std::int64_t kReadBlock = 4 << 20;

// First index i >= from with needle wholly inside [0, end), or -1.
int Find(const char* data, int from, int end, std::string_view needle) {
  const int L = static_cast<int>(needle.size());
  if (from < 0) from = 0;
  // memchr for the first byte, then compare: the hit is usually within a
  // few bytes, where memmem's set-up would dominate.
  for (int last = end - L; from <= last;) {
    const void* first = std::memchr(data + from, needle[0], static_cast<std::size_t>(last - from + 1));
    if (!first) return -1;
    const int at = static_cast<int>(static_cast<const char*>(first) - data);
    if (std::memcmp(data + at + 1, needle.data() + 1, needle.size() - 1) == 0) return at;
    from = at + 1;
  }
  return -1;
}

auto Byte(const char* w, int i) {
  return static_cast<unsigned char>(w[i]);
}

// A text value from v: zero bytes skipped, then up to the next zero byte, at
// most 256 bytes. Reaching the window's end while skipping makes it absent.
bool TextValue(const char* w, int n, int v, std::string_view& out) {
  while (v < n && w[v] == 0) ++v;
  if (v >= n) return false;
  const int limit = std::min(n, v + static_cast<int>(kMaxText));
  int end = limit;
  int p = v;
#if defined(__SSE2__)
  // Most texts are a few dozen bytes: sixteen at a time, in line, beats a
  // call to memchr. Bytes up to the window's end may be read.
  for (; p < limit && p + 16 <= n; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + p));
    if (const unsigned zeros =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())))) {
      end = std::min(limit, p + std::countr_zero(zeros));
      out = std::string_view(w + v, static_cast<std::size_t>(end - v));
      return true;
    }
  }
#endif
  if (p < limit) {
    const void* zero = std::memchr(w + p, 0, static_cast<std::size_t>(limit - p));
    if (zero) end = static_cast<int>(static_cast<const char*>(zero) - w);
  }
  out = std::string_view(w + v, static_cast<std::size_t>(end - v));
  return true;
}

enum class NumberKind { Length, Size, TrackNumber, Year };

// The first p >= v whose bytes fit the field's pattern, all of them inside
// the window; false when there is none.
bool NumberValue(const char* w, int n, int v, NumberKind kind, std::int32_t& out) {
  if (v < 0) return false;
  const int need = kind == NumberKind::Length ? 4 : 3;  // highest offset from p read
  for (int p = v; p + need < n; ++p) {
    switch (kind) {
      case NumberKind::Length:
        if (Byte(w, p + 3) == 0 && Byte(w, p + 4) == 1) {
          out = static_cast<std::int32_t>(Byte(w, p) | Byte(w, p + 1) << 8 | Byte(w, p + 2) << 16);
          return true;
        }
        break;
      case NumberKind::Size:
        if (Byte(w, p + 3) == 0) {
          out = static_cast<std::int32_t>(Byte(w, p) | Byte(w, p + 1) << 8 | Byte(w, p + 2) << 16);
          return true;
        }
        break;
      case NumberKind::TrackNumber:
        if (Byte(w, p + 1) == 0 && Byte(w, p + 2) == 0) {
          out = static_cast<std::int32_t>(static_cast<std::uint32_t>(Byte(w, p)) |
                                          static_cast<std::uint32_t>(Byte(w, p + 3)) << 24);
          return true;
        }
        break;
      case NumberKind::Year:
        if (Byte(w, p + 2) == 0 && Byte(w, p + 3) == 0) {
          out = Byte(w, p) | Byte(w, p + 1) << 8;
          return true;
        }
        break;
    }
  }
  return false;
}

// size / 1024 rounded to nearest, an exact half to the even neighbour.
std::int64_t KilobytesHalfEven(std::int64_t size) {
  std::int64_t q = size / 1024, r = size % 1024;
  if (r > 512 || (r == 512 && (q & 1))) ++q;
  return q;
}

// The tags in the order their fields are filled, after "CODEC".
enum Tag { kTitle, kAlbum, kGenre, kArtist, kLength, kSize, kTrackNumber, kYear, kFname, kTagCount };
constexpr std::string_view kTags[kTagCount] = {"TITLE",  "ALBUM",  "GENRE", "ARTIST", "LENGTH",
                                               "E SIZE", "CK NUM", "YEAR",  "FNAME"};

// Where each tag first stands inside one record, or -1.
struct TagPositions {
  int at[kTagCount];
};

bool At(const char* w, int i, int end, std::string_view tag) {
  return i + static_cast<int>(tag.size()) <= end && std::memcmp(w + i, tag.data(), tag.size()) == 0;
}

#if defined(__SSE2__)
// Bits of the positions in [p, p + width) whose first two bytes begin a tag
// ("CO", "CK", "TI", "AL", "AR", "GE", "LE", "E ", "YE", "FN"), which few
// bytes of a record do; reads p[0 .. width]. V is a GCC vector of `width`
// chars: one formula serves every width.
// (References, not values: a wide vector passed by value would take a
// different calling convention in code built for AVX2.)
template <typename V>
[[gnu::always_inline]] inline void TagStartLanes(const char* p, V& lanes) {
  V v0, v1;
  std::memcpy(&v0, p, sizeof v0);
  std::memcpy(&v1, p + 1, sizeof v1);
  const V secondE = v1 == 'E';
  lanes = ((v0 == 'C') & ((v1 == 'O') | (v1 == 'K'))) | ((v0 == 'T') & (v1 == 'I')) |
          ((v0 == 'A') & ((v1 == 'L') | (v1 == 'R'))) |
          (secondE & ((v0 == 'G') | (v0 == 'L') | (v0 == 'Y'))) | ((v0 == 'E') & (v1 == ' ')) |
          ((v0 == 'F') & (v1 == 'N'));
}

struct Lanes16 {
  static constexpr int kWidth = 16;
  using V = char __attribute__((vector_size(16)));
  static unsigned TagStarts(const char* p) {
    V lanes;
    TagStartLanes(p, lanes);
    return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(lanes)));
  }
};
#define QUENLOR_WALK_LANES Lanes16
#else
struct NoLanes {
  static constexpr int kWidth = 0;
  static unsigned TagStarts(const char*) { return 0; }
};
#define QUENLOR_WALK_LANES NoLanes
#endif

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Thirty-two positions at a time on processors that have AVX2; the walk is
// a third of a scan's work. Not inlined into the default code, which must
// run on any x86-64: only the walk made for AVX2 below (flatten) takes it in.
struct Lanes32 {
  static constexpr int kWidth = 32;
  using V = char __attribute__((vector_size(32)));
  __attribute__((target("avx2"))) static unsigned TagStarts(const char* p) {
    V lanes;
    TagStartLanes(p, lanes);
    return static_cast<unsigned>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(lanes)));
  }
};
#define QUENLOR_WALK_AVX2 1

bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kProcessorHasAvx2 = ProcessorHasAvx2();
#endif

// One pass over the record that starts with "CODEC" at `a`: notes the first
// position of every tag and returns the index of the next "CODEC" (the
// record's end), or -1 when the record runs to `end`. No tag can overlap the
// next "CODEC" (none ends in a beginning of it), so a tag found before that
// point lies wholly inside the record, as the field rules require. This
// replaces ten searches per record by one walk over its bytes, looking at a
// position one by one only where Lanes says it may begin a tag.
template <typename Lanes>
inline int FindTagsAndNextRecordWith(const char* w, int a, int end, TagPositions& tags) {
  std::fill(std::begin(tags.at), std::end(tags.at), -1);
  unsigned missing = (1u << kTagCount) - 1;
  auto note = [&](Tag tag, int i) {
    if ((missing >> tag & 1u) && At(w, i, end, kTags[tag])) {
      tags.at[tag] = i;
      missing &= ~(1u << tag);
    }
  };
  // Looks at position i; true when the next record starts there.
  auto check = [&](int i) __attribute__((always_inline)) {
    switch (w[i]) {
      case 'C':
        if (At(w, i, end, kCodec)) return true;
        note(kTrackNumber, i);
        break;
      case 'T':
        note(kTitle, i);
        break;
      case 'A':
        note(kAlbum, i);
        note(kArtist, i);
        break;
      case 'G':
        note(kGenre, i);
        break;
      case 'L':
        note(kLength, i);
        break;
      case 'E':
        note(kSize, i);
        break;
      case 'Y':
        note(kYear, i);
        break;
      case 'F':
        note(kFname, i);
        break;
      default:
        break;
    }
    return false;
  };
  int i = a + 1;
  if constexpr (Lanes::kWidth > 0) {
    for (; i + Lanes::kWidth + 1 <= end && missing != 0; i += Lanes::kWidth) {
      for (unsigned mask = Lanes::TagStarts(w + i); mask != 0; mask &= mask - 1) {
        const int at = i + std::countr_zero(mask);
        if (check(at)) return at;
      }
    }
  }
  for (; i < end && missing != 0; ++i)
    if (check(i)) return i;
  return Find(w, i, end, kCodec);
}

#if defined(QUENLOR_WALK_AVX2)
__attribute__((target("avx2"), flatten)) int FindTagsAndNextRecordAvx2(const char* w, int a, int end,
                                                                       TagPositions& tags) {
  return FindTagsAndNextRecordWith<Lanes32>(w, a, end, tags);
}
#endif

int FindTagsAndNextRecord(const char* w, int a, int end, TagPositions& tags, [[maybe_unused]] bool wide) {
#if defined(QUENLOR_WALK_AVX2)
  if (wide && kProcessorHasAvx2) return FindTagsAndNextRecordAvx2(w, a, end, tags);
#endif
  return FindTagsAndNextRecordWith<QUENLOR_WALK_LANES>(w, a, end, tags);
}

// Decimal digits of `value` into `buf`, returned as a view of it.
std::string_view Decimal(char (&buf)[24], std::int64_t value) {
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return {buf, static_cast<std::size_t>(end - buf)};
}

// Makes one row from the record at `a` whose tags `tags` located; field
// values may run on up to window[n - 1]. Appends the row to `table` and adds
// the length and size to its totals.
void MakeTrackRow(const char* w, int n, int a, const TagPositions& tags, TrackTable& table) {
  auto valueStart = [&](Tag tag) {
    return tags.at[tag] < 0 ? -1 : tags.at[tag] + static_cast<int>(kTags[tag].size()) + 1;
  };
  auto text = [&](int v, std::string_view absent) {
    std::string_view value;
    return v >= 0 && TextValue(w, n, v, value) ? value : absent;
  };
  auto number = [&](Tag tag, NumberKind kind, std::int32_t& value) {
    int v = valueStart(tag);
    return v >= 0 && NumberValue(w, n, v, kind, value);
  };

  const std::string_view codec = text(a + static_cast<int>(kCodec.size()) + 1, kNone);
  const std::string_view title = text(valueStart(kTitle), kNone);
  const std::string_view album = text(valueStart(kAlbum), kNone);
  const std::string_view genre = text(valueStart(kGenre), kNone);
  const std::string_view artist = text(valueStart(kArtist), kNone);

  std::int32_t length = 0, size = 0, trackNumber = 0, year = 0;
  char lengthText[8], sizeText[24], trackText[24], bitrateText[24], yearText[24];

  const bool hasLength = number(kLength, NumberKind::Length, length);
  if (hasLength) {
    WriteDuration(lengthText, length);
    table.TotalSeconds += length;
  }
  const bool hasSize = number(kSize, NumberKind::Size, size);
  if (hasSize) table.TotalBytes += size;
  const std::string_view track =
      number(kTrackNumber, NumberKind::TrackNumber, trackNumber) ? Decimal(trackText, trackNumber) : kNone;
  const std::string_view yearCell = number(kYear, NumberKind::Year, year) ? Decimal(yearText, year) : kNone;

  // trunc(size / d / 125); both values are below 2^24, so integer division
  // gives the same whole number as the floating-point quotient.
  const std::int64_t divisor = !hasLength ? 99999999 : (length == 0 ? 1 : length);

  // The row in one piece, caption (album) first, then the cells in their
  // order: an array declared first and filled after would be zeroed for
  // nothing, a fifth of this function's time.
  static_assert(kTitleCell == 0 && kArtistCell == 1 && kGenreCell == 2 && kTrackCell == 3 &&
                kLengthCell == 4 && kFilesizeCell == 5 && kCodecCell == 6 && kBitrateCell == 7 &&
                kYearCell == 8 && kFilenameCell == 9 && kTrackCellCount == 10);
  const std::array<std::string_view, kTrackCellCount + 1> texts{
      album,
      title,
      artist,
      genre,
      track,
      hasLength ? std::string_view(lengthText, sizeof lengthText) : kNone,
      Decimal(sizeText, hasSize ? KilobytesHalfEven(size) : 0),
      codec,
      Decimal(bitrateText, (hasSize ? size : 0) / (divisor * 125)),
      yearCell,
      text(valueStart(kFname), kUnknown)};
  table.AppendRow(texts);
  table.Amounts.push_back({hasLength ? length : 0, hasSize ? size : 0, hasLength, hasSize});
}

// The window of the file at P, n bytes long, or nullptr with `error` set.
// The mapped file is served in place; a file that cannot be mapped is read
// in blocks of kReadBlock, the windows served from the block in memory.
class MappedBytes {
 public:
  explicit MappedBytes(const FileMapping& mapping) : mapping_(mapping) {}
  const char* Window(std::int64_t P, int, Status&) const {
    // Pages past a shortened file's end read as zeros; what is made from
    // them is thrown away, so stop at once.
    return mapping_.Damaged() ? nullptr : mapping_.Data() + P;
  }
  // `n` bytes at P, or nullptr.
  const char* Sample(std::int64_t P, int, char*) const {
    return mapping_.Damaged() ? nullptr : mapping_.Data() + P;
  }

 private:
  const FileMapping& mapping_;
};

class ReadBytes {
 public:
  ReadBytes(const InputFile& file, std::int64_t size, std::int64_t block = kReadBlock)
      : file_(file),
        size_(size),
        blockSize_(std::min<std::int64_t>(block, size)),
        block_(static_cast<std::size_t>(blockSize_)) {}
  const char* Window(std::int64_t P, int n, Status& error) {
    if (P < blockStart_ || P + n > blockStart_ + blockLength_) {
      blockStart_ = P;
      blockLength_ = std::min(blockSize_, size_ - P);
      if (Status s = file_.ReadAt(blockStart_, block_.data(), static_cast<std::size_t>(blockLength_)); !s) {
        blockLength_ = 0;
        error = std::move(s);
        return nullptr;
      }
    }
    return block_.data() + (P - blockStart_);
  }
  // `n` bytes at P read into `buffer`, or nullptr; the block is left alone.
  const char* Sample(std::int64_t P, int n, char* buffer) const {
    return file_.ReadAt(P, buffer, static_cast<std::size_t>(n)) ? buffer : nullptr;
  }

 private:
  const InputFile& file_;
  std::int64_t size_, blockSize_;
  // Large memory: on a virtual machine each 4 KiB page of a fresh block
  // costs a fault as dear as reading the page's bytes into it.
  LargeArray<char> block_;
  std::int64_t blockStart_ = 0, blockLength_ = 0;
};

// How a run of windows stopped.
enum class Stop {
  End,      // the scan is over
  Reached,  // the next window would start at or past the run's bound
  Held,     // the caller's hook asked to stop
  Failed,   // a window could not be had
};

// The scan from the window at P on, while P < bound. Its only state is P:
// two runs that meet the same P go on identically from there, which is what
// lets parts of the file be scanned apart and joined. `after(P)` runs after
// every window with the new P and returns false to stop.
template <typename Bytes, typename After>
Stop RunWindows(Bytes& bytes, std::int64_t size, std::int64_t& P, std::int64_t bound, TrackTable& table,
                bool wide, Status& error, After&& after) {
  while (P < bound) {
    const int n = static_cast<int>(std::min<std::int64_t>(kScanWindow, size - P));
    const char* w = bytes.Window(P, n, error);
    if (w == nullptr) return Stop::Failed;
    const bool lastWindow = P + n == size;

    const int a = Find(w, 0, n, kCodec);
    if (a < 0) {
      // No record here. A full window with more file after it moves on,
      // keeping four bytes so that a "CODEC" across its end is found next.
      if (lastWindow) {
        after(P);
        return Stop::End;
      }
      P += n - 4;
      if (!after(P)) return Stop::Held;
      continue;
    }

    TagPositions tags;
    const int b = FindTagsAndNextRecord(w, a, n, tags, wide);
    int e;
    if (b >= 0) {
      e = b - 1;
      if (b - a >= 50) MakeTrackRow(w, n, a, tags, table);
    } else {
      e = n;
      MakeTrackRow(w, n, a, tags, table);
    }

    if (!lastWindow) {
      // A full window never ends the scan: after a record longer than the
      // window, or one whose successor starts in the window's last bytes,
      // the scan goes on so that no later track is lost.
      P += b >= 0 ? e : n - 4;
      if (!after(P)) return Stop::Held;
      continue;
    }
    P += e;
    const bool more = n - e >= 10;
    if (!after(P) && more) return Stop::Held;
    if (!more) return Stop::End;
  }
  return Stop::Reached;
}

constexpr std::int64_t kNoBound = std::numeric_limits<std::int64_t>::max();

// Accepted records are at least 50 bytes apart, which bounds the number of
// rows in `bytes` of file: reserving that much address space up front spares
// the row index its copies as it grows (untouched pages cost no memory).
void ReserveRows(TrackTable& table, std::int64_t bytes) {
  const auto rows = static_cast<std::size_t>(std::min<std::int64_t>(bytes / 50 + 2, 1 << 22));
  table.Reserve(table.RowCount() + rows);
  table.Amounts.reserve(table.Amounts.size() + rows);
}

// At most this many rows come from `bytes` of file: every window that makes
// a row, but the last, moves the scan on by at least 49 bytes (a row needs
// the next "CODEC" 50 bytes on, and the scan goes on from the byte before).
std::size_t MostRows(std::int64_t bytes) {
  return static_cast<std::size_t>(bytes / 49 + 2);
}

// How many rows the scan makes before each of `starts`, estimated from the
// "CODEC"s in samples spread over the file, a little high: each part of a
// scan fills its rows from there on in the joined table's index, so that
// the join only closes the gaps. A low estimate costs a copy, not a wrong
// row.
template <typename Bytes>
std::vector<std::size_t> EstimateRowsBefore(const Bytes& bytes, std::int64_t size,
                                            const std::vector<std::int64_t>& starts,
                                            const std::function<std::size_t(std::int64_t)>& chosen) {
  constexpr int kSamples = 16;
  constexpr int kSampleBytes = 16 << 10;
  const std::int64_t slice = (size + kSamples - 1) / kSamples;
  std::vector<char> buffer(chosen ? 0 : kSampleBytes);
  // Records per byte in each slice of the file, from a sample at its start.
  std::vector<double> density;
  for (std::int64_t from = 0; from < size && !chosen; from += slice) {
    const int n = static_cast<int>(std::min<std::int64_t>({kSampleBytes, slice, size - from}));
    const char* w = bytes.Sample(from, n, buffer.data());
    int count = 0;
    for (int at = w ? Find(w, 0, n, kCodec) : -1; at >= 0; at = Find(w, at + 5, n, kCodec)) ++count;
    density.push_back(static_cast<double>(count) / n);
  }
  std::vector<std::size_t> rows;
  for (std::int64_t start : starts) {
    const std::size_t most = MostRows(start);
    if (chosen) {
      rows.push_back(std::max(std::min(chosen(start), most), rows.empty() ? 0 : rows.back()));
      continue;
    }
    double estimate = 0;
    for (std::size_t j = 0; j < density.size(); ++j) {
      const std::int64_t from = static_cast<std::int64_t>(j) * slice;
      estimate += density[j] * static_cast<double>(std::clamp<std::int64_t>(start - from, 0, slice));
    }
    const auto guess = static_cast<std::size_t>(std::min(estimate * 1.03 + 64, static_cast<double>(most)));
    rows.push_back(std::max(guess, rows.empty() ? 0 : rows.back()));
  }
  return rows;
}

// The mapped pages a scan has gone past are given back as it goes, so that
// the mapped file does not add to the program's peak memory.
constexpr std::int64_t kReleaseEvery = 8 << 20;

// The plain scan of the whole file on this thread, reporting after every
// window.
template <typename Bytes>
Status ScanInOne(Bytes& bytes, std::int64_t size, TrackTable& table, const ProgressFn& progress,
                 const FileMapping* mapping, bool wide) {
  ReserveRows(table, size);
  Status error;
  std::int64_t P = 0, released = 0;
  Percentages percent(size);
  RunWindows(bytes, size, P, kNoBound, table, wide, error, [&](std::int64_t at) {
    if (mapping && at - released >= kReleaseEvery) {
      mapping->Release(released, at);
      released = at;
    }
    if (progress) progress(percent.Of(at));
    return true;
  });
  return error;
}

// One part of a parallel scan: its windows start at `start` and it stops
// once P reaches `bound` (the next part's start).
struct Part {
  std::int64_t start = 0, bound = kNoBound;
  TrackTable table;
  std::int64_t P = 0;
  Stop stop = Stop::Reached;
  Status error;
  std::exception_ptr thrown;
  // Window starts the part passed through, with what it had made before
  // them: a sequential scan that lands on one takes the part's rows from
  // there. One every kMarkEvery windows keeps them few.
  struct Mark {
    std::int64_t P;
    std::size_t rows;
    std::int64_t seconds, bytes;
  };
  std::vector<Mark> marks;
  // Bytes of its share behind it, on a cache line of its own: the part
  // writes it while the first part's thread reads it.
  alignas(64) std::atomic<std::int64_t> done{0};
};
constexpr int kMarkEvery = 64;

template <typename Bytes>
void ScanPart(Bytes& bytes, std::int64_t size, Part& part, const FileMapping* mapping, bool wide,
              const ProgressFn& report) {
  const std::int64_t share = std::min(part.bound, size) - part.start;
  std::int64_t released = part.start;
  int windows = 0;
  part.P = part.start;
  part.marks.push_back({part.P, 0, 0, 0});
  part.stop = RunWindows(bytes, size, part.P, part.bound, part.table, wide, part.error, [&](std::int64_t at) {
    if (++windows == kMarkEvery) {
      // A percent of a large file is thousands of windows: telling the
      // progress now and then is enough.
      windows = 0;
      part.marks.push_back({at, part.table.RowCount(), part.table.TotalSeconds, part.table.TotalBytes});
      part.done.store(std::min(at - part.start, share), std::memory_order_relaxed);
      if (report) report(0);
    }
    if (mapping && at - released >= kReleaseEvery) {
      mapping->Release(released, at);
      released = at;
    }
    return true;
  });
  part.marks.push_back({part.P, part.table.RowCount(), part.table.TotalSeconds, part.table.TotalBytes});
  part.done.store(share, std::memory_order_relaxed);
}

// Window starts for the parts after the first: the window before the first
// "CODEC" at or after each part's share of the file, as a sequential scan
// reaches it after every well-formed record. Starts that coincide are
// dropped.
template <typename Bytes>
std::vector<std::int64_t> SplitStarts(Bytes& bytes, std::int64_t size, int parts) {
  std::vector<std::int64_t> starts;
  Status ignored;
  for (int k = 1; k < parts; ++k) {
    std::int64_t from = size / parts * k;
    std::int64_t found = -1;
    // Looked for a window at a time; the windows overlap by four bytes.
    while (found < 0 && from < size) {
      const int n = static_cast<int>(std::min<std::int64_t>(kScanWindow, size - from));
      const char* w = bytes.Window(from, n, ignored);
      if (w == nullptr) break;
      const int at = Find(w, 0, n, kCodec);
      if (at >= 0) found = from + at;
      if (from + n == size) break;
      from += n - 4;
    }
    if (found < 1) break;
    if (starts.empty() || found - 1 > starts.back()) starts.push_back(found - 1);
  }
  return starts;
}

template <typename Bytes>
Status ScanInParts(Bytes& bytes, std::int64_t size, TrackTable& table, const ProgressFn& progress,
                   std::vector<std::int64_t> starts, const FileMapping* mapping,
                   const std::function<Bytes()>& newBytes, const ScanOptions& options) {
  ScanSeams* const seams = options.seams;
  std::vector<std::unique_ptr<Part>> parts;
  parts.push_back(std::make_unique<Part>());
  for (std::int64_t start : starts) {
    parts.back()->bound = start;
    parts.push_back(std::make_unique<Part>());
    parts.back()->start = start;
  }
  // Each part fills its rows straight into its place in the table's index,
  // reserved up front for the most rows the file can hold: the index never
  // moves while it is lent, and the join moves rows by the estimate's error
  // instead of copying them all into fresh memory.
  const std::size_t rowsBefore = table.RowCount(), amountsBefore = table.Amounts.size();
  table.Reserve(rowsBefore + MostRows(size));
  table.Amounts.reserve(amountsBefore + MostRows(size));
  {
    const std::vector<std::size_t> firstRows = EstimateRowsBefore(bytes, size, starts, options.firstRow);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const std::size_t from = k == 0 ? 0 : firstRows[k - 1];
      const std::size_t to = k + 1 < parts.size() ? firstRows[k] : MostRows(size);
      parts[k]->table.BorrowRows(table, rowsBefore + from, to - from);
      parts[k]->table.Amounts.Borrow(table.Amounts, amountsBefore + from, to - from);
    }
  }

  // The first part is scanned on this thread, into its place in `table`, and
  // reports the progress of all: trunc(bytes behind all parts / size * 100),
  // only when it grows. While this thread waits for the processor the
  // others may move on by more than a percent: the bar is still taken
  // through every percentage in turn, as the scan in one does.
  int reported = -1;
  auto reportUpTo = [&](int percent) {
    while (reported < percent) progress(++reported);
  };
  auto report = [&](int) {
    if (!progress) return;
    std::int64_t done = 0;
    for (const auto& part : parts) done += part->done.load(std::memory_order_relaxed);
    reportUpTo(PercentOf(done, size));
  };

  std::mutex finishing;
  std::condition_variable finished;
  std::size_t finishedParts = 0;
  std::vector<std::thread> threads;
  std::vector<Bytes> partBytes;
  partBytes.reserve(parts.size());
  for (std::size_t k = 1; k < parts.size(); ++k) partBytes.push_back(newBytes());
  auto joinAll = [&] {
    for (std::thread& t : threads) t.join();
  };
  try {
    for (std::size_t k = 1; k < parts.size(); ++k) {
      threads.emplace_back([&, k] {
        Part& part = *parts[k];
        try {
          ScanPart(partBytes[k - 1], size, part, mapping, options.wideWalk, {});
        } catch (...) {
          part.thrown = std::current_exception();
          part.stop = Stop::Failed;
        }
        std::lock_guard lock(finishing);
        ++finishedParts;
        finished.notify_one();
      });
    }
  } catch (...) {
    joinAll();
    throw;
  }

  Part& first = *parts[0];
  try {
    ScanPart(bytes, size, first, mapping, options.wideWalk, report);
  } catch (...) {
    joinAll();
    throw;
  }
  // Keep the bar moving while the other parts finish.
  {
    std::unique_lock lock(finishing);
    while (finishedParts < parts.size() - 1) {
      finished.wait_for(lock, std::chrono::milliseconds(5));
      lock.unlock();
      report(0);
      lock.lock();
    }
  }
  joinAll();
  for (const auto& part : parts)
    if (part->thrown) std::rethrow_exception(part->thrown);

  // The join. The sequential scan is where the part before ended; when it
  // stands on the next part's start (as it does after every well-formed
  // record), that part's rows follow on. Otherwise the scan goes on from
  // there, window by window, until it lands on a window start the part
  // passed through and takes the part's rows from that one on.
  //
  // Rows a part filled in its place in the table's index are moved down
  // there. Anything else added to the table (rows a part could not keep in
  // its place, rows of the scan between parts) may reach the places of
  // the parts after it, so those take their rows into memory of their own
  // first.
  auto ownFrom = [&](std::size_t k) {
    for (; k < parts.size(); ++k) {
      parts[k]->table.OwnRows();
      parts[k]->table.Amounts.Own();
    }
  };
  auto take = [&](std::size_t k, const Part::Mark& mark) {
    Part& part = *parts[k];
    const bool inPlace = part.table.RowsLentBy(table) && part.table.Amounts.LentBy(table.Amounts);
    if (!inPlace) ownFrom(k + 1);
    if (seams) ++(inPlace ? seams->inPlace : seams->copied);
    table.TotalSeconds += part.table.TotalSeconds - mark.seconds;
    table.TotalBytes += part.table.TotalBytes - mark.bytes;
    // Each track's amounts go with its row.
    table.Amounts.AppendFrom(part.table.Amounts, mark.rows);
    table.AppendRowsOf(std::move(part.table), mark.rows);
  };
  take(0, first.marks.front());
  std::int64_t P = first.P;
  Stop stop = first.stop;
  Status error = std::move(first.error);
  std::size_t joined = 1;  // parts the join looked at
  for (std::size_t k = 1; k < parts.size() && stop != Stop::End && stop != Stop::Failed; ++k) {
    Part& part = *parts[k];
    joined = k + 1;
    std::size_t m = 0;
    auto landed = [&](std::int64_t at) {
      while (m < part.marks.size() && part.marks[m].P < at) ++m;
      return m < part.marks.size() && part.marks[m].P == at;
    };
    if (landed(P)) {
      if (seams) ++seams->held;
    } else {
      ownFrom(k);
      const std::int64_t bound = k + 1 < parts.size() ? parts[k + 1]->start : kNoBound;
      stop = RunWindows(bytes, size, P, kNoBound, table, options.wideWalk, error,
                        [&](std::int64_t at) { return !landed(at) && at < bound; });
      const bool joins = stop == Stop::Held && landed(P);
      if (seams) ++(joins ? seams->repaired : seams->dropped);
      if (!joins) {
        if (stop == Stop::End || stop == Stop::Failed) break;
        continue;  // past the part: the next one is tried
      }
    }
    take(k, part.marks[m]);
    P = part.P;
    stop = part.stop;
    error = std::move(part.error);
  }
  if (seams) seams->dropped += static_cast<int>(parts.size() - std::min(joined, parts.size()));
  if (stop != Stop::Failed && progress) reportUpTo(100);
  return error;
}

}  // namespace

Status ScanCacheFile(const InputFile& file, std::int64_t size, TrackTable& table, const ProgressFn& progress,
                     const ScanOptions& options) {
  if (size <= 0) {
    if (progress) progress(0);
    return Status::Ok();
  }
  int parts = options.parts > 0 ? options.parts : UsableCores();
  parts = std::clamp(parts, 1, kMaxScanParts);
  if (options.starts.empty())
    parts = static_cast<int>(
        std::min<std::int64_t>(parts, std::max<std::int64_t>(size / options.minPartBytes, 1)));

  FileMapping mapping;
  if (options.map && mapping.Map(file, size)) {
    MappedBytes bytes(mapping);
    std::vector<std::int64_t> starts;
    if (!options.starts.empty()) {
      for (std::int64_t s : options.starts)
        if (s > (starts.empty() ? 0 : starts.back()) && s < size) starts.push_back(s);
    } else if (parts > 1) {
      starts = SplitStarts(bytes, size, parts);
    }
    const std::size_t rowsBefore = table.RowCount();
    const std::int64_t secondsBefore = table.TotalSeconds, bytesBefore = table.TotalBytes;
    int reported = -1;
    const ProgressFn noted = [&](int p) {
      reported = p;
      if (progress) progress(p);
    };
    Status scanned = starts.empty() ? ScanInOne(bytes, size, table, noted, &mapping, options.wideWalk)
                                    : ScanInParts<MappedBytes>(
                                          bytes, size, table, noted, starts, &mapping,
                                          [&] { return MappedBytes(mapping); }, options);
    if (!mapping.Damaged()) return scanned;
    // The file became shorter while it was scanned: what was made from the
    // pages past its end is thrown away, and the file is read again a window
    // at a time, which keeps the row of every window still wholly in the
    // file and says what happened at the first that is not. The bar does not
    // go back meanwhile.
    table.Truncate(rowsBefore);
    if (table.Amounts.size() > rowsBefore) table.Amounts.resize(rowsBefore);
    table.TotalSeconds = secondsBefore;
    table.TotalBytes = bytesBefore;
    ReadBytes again(file, size, kScanWindow);
    return ScanInOne(
        again, size, table,
        [&](int p) {
          if (p > reported && progress) progress(reported = p);
        },
        nullptr, options.wideWalk);
  }

  ReadBytes bytes(file, size);
  std::vector<std::int64_t> starts = options.starts;
  if (options.starts.empty() && parts > 1) starts = SplitStarts(bytes, size, parts);
  std::erase_if(starts, [&](std::int64_t s) { return s <= 0 || s >= size; });
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  if (starts.empty()) return ScanInOne(bytes, size, table, progress, nullptr, options.wideWalk);
  return ScanInParts<ReadBytes>(
      bytes, size, table, progress, starts, nullptr, [&] { return ReadBytes(file, size); }, options);
}

Status LoadCacheFile(const std::string& path, TrackTable& table, const ProgressFn& progress,
                     const std::function<void()>& opened, const ScanOptions& options) {
  table.Clear();
  table.Amounts.clear();
  InputFile file;
  if (Status s = file.Open(path); !s) return s;
  std::int64_t size = 0;
  if (Status s = file.Size(size); !s) return s;
  table.ResetTotals();
  if (opened) opened();
  Status scanned = ScanCacheFile(file, size, table, progress, options);
  Status closed = file.Close();
  return scanned ? closed : scanned;
}

}  // namespace quenlor
