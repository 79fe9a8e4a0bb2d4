#include "catalogue/CacheScanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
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
  const void* zero = std::memchr(w + v, 0, static_cast<std::size_t>(limit - v));
  const int end = zero ? static_cast<int>(static_cast<const char*>(zero) - w) : limit;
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

// One pass over the record that starts with "CODEC" at `a`: notes the first
// position of every tag and returns the index of the next "CODEC" (the
// record's end), or -1 when the record runs to `end`. No tag can overlap the
// next "CODEC" (none ends in a beginning of it), so a tag found before that
// point lies wholly inside the record, as the field rules require. This
// replaces ten searches per record by one walk over its bytes.
int FindTagsAndNextRecord(const char* w, int a, int end, TagPositions& tags) {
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
#if defined(__SSE2__)
  // Sixteen positions at a time: a position is looked at one by one only when
  // its first two bytes begin a tag ("CO", "CK", "TI", "AL", "AR", "GE",
  // "LE", "E ", "YE", "FN"), which few bytes of a record do.
  auto eq = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  for (; i + 17 <= end && missing != 0; i += 16) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i + 1));
    const __m128i secondE = eq(v1, 'E');
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(eq(v0, 'C'), _mm_or_si128(eq(v1, 'O'), eq(v1, 'K'))),
                     _mm_or_si128(_mm_and_si128(eq(v0, 'T'), eq(v1, 'I')),
                                  _mm_and_si128(eq(v0, 'A'), _mm_or_si128(eq(v1, 'L'), eq(v1, 'R'))))),
        _mm_or_si128(
            _mm_and_si128(secondE, _mm_or_si128(_mm_or_si128(eq(v0, 'G'), eq(v0, 'L')), eq(v0, 'Y'))),
            _mm_or_si128(_mm_and_si128(eq(v0, 'E'), eq(v1, ' ')), _mm_and_si128(eq(v0, 'F'), eq(v1, 'N')))));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0; mask &= mask - 1) {
      const int at = i + std::countr_zero(mask);
      if (check(at)) return at;
    }
  }
#endif
  for (; i < end && missing != 0; ++i)
    if (check(i)) return i;
  return Find(w, i, end, kCodec);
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

  std::array<std::string_view, kTrackCellCount + 1> texts;
  auto cell = [&](int k) -> std::string_view& { return texts[k + 1]; };

  cell(kCodecCell) = text(a + static_cast<int>(kCodec.size()) + 1, kNone);
  cell(kTitleCell) = text(valueStart(kTitle), kNone);
  texts[0] = text(valueStart(kAlbum), kNone);
  cell(kGenreCell) = text(valueStart(kGenre), kNone);
  cell(kArtistCell) = text(valueStart(kArtist), kNone);

  std::int32_t length = 0, size = 0, trackNumber = 0, year = 0;
  char lengthText[8], sizeText[24], trackText[24], bitrateText[24], yearText[24];

  const bool hasLength = number(kLength, NumberKind::Length, length);
  if (hasLength) {
    WriteDuration(lengthText, length);
    table.TotalSeconds += length;
  }
  cell(kLengthCell) = hasLength ? std::string_view(lengthText, sizeof lengthText) : kNone;

  const bool hasSize = number(kSize, NumberKind::Size, size);
  if (hasSize) table.TotalBytes += size;
  cell(kFilesizeCell) = Decimal(sizeText, hasSize ? KilobytesHalfEven(size) : 0);

  cell(kTrackCell) =
      number(kTrackNumber, NumberKind::TrackNumber, trackNumber) ? Decimal(trackText, trackNumber) : kNone;
  cell(kYearCell) = number(kYear, NumberKind::Year, year) ? Decimal(yearText, year) : kNone;
  cell(kFilenameCell) = text(valueStart(kFname), kUnknown);

  // trunc(size / d / 125); both values are below 2^24, so integer division
  // gives the same whole number as the floating-point quotient.
  const std::int64_t divisor = !hasLength ? 99999999 : (length == 0 ? 1 : length);
  cell(kBitrateCell) = Decimal(bitrateText, (hasSize ? size : 0) / (divisor * 125));

  table.AppendRow(texts);
  table.Amounts.push_back({hasLength ? length : 0, hasSize ? size : 0, hasLength, hasSize});
}

}  // namespace

Status ScanCacheFile(const InputFile& file, std::int64_t size, TrackTable& table,
                     const ProgressFn& progress) {
  auto report = [&](std::int64_t position) {
    if (progress) progress(PercentOf(position, size));
  };
  if (size <= 0) {
    report(0);
    return Status::Ok();
  }

  // Accepted records are at least 50 bytes apart, which bounds the number of
  // rows: reserving that much address space up front spares the row index
  // its copies as it grows (untouched pages cost no memory).
  table.Reserve(table.RowCount() + static_cast<std::size_t>(std::min<std::int64_t>(size / 50 + 2, 1 << 22)));

  const std::int64_t blockSize = std::min<std::int64_t>(kReadBlock, size);
  auto block = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(blockSize));
  std::int64_t blockStart = 0, blockLength = 0;

  std::int64_t P = 0;
  for (;;) {
    const int n = static_cast<int>(std::min<std::int64_t>(kScanWindow, size - P));
    if (P < blockStart || P + n > blockStart + blockLength) {
      blockStart = P;
      blockLength = std::min(blockSize, size - P);
      if (Status s = file.ReadAt(blockStart, block.get(), static_cast<std::size_t>(blockLength)); !s)
        return s;
    }
    const char* w = block.get() + (P - blockStart);
    const bool lastWindow = P + n == size;

    const int a = Find(w, 0, n, kCodec);
    if (a < 0) {
      // No record here. A full window with more file after it moves on,
      // keeping four bytes so that a "CODEC" across its end is found next.
      if (lastWindow) {
        report(P);
        return Status::Ok();
      }
      P += n - 4;
      report(P);
      continue;
    }

    TagPositions tags;
    const int b = FindTagsAndNextRecord(w, a, n, tags);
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
      report(P);
      continue;
    }
    P += e;
    report(P);
    if (n - e < 10) return Status::Ok();
  }
}

Status LoadCacheFile(const std::string& path, TrackTable& table, const ProgressFn& progress,
                     const std::function<void()>& opened) {
  table.Clear();
  table.Amounts.clear();
  InputFile file;
  if (Status s = file.Open(path); !s) return s;
  std::int64_t size = 0;
  if (Status s = file.Size(size); !s) return s;
  table.ResetTotals();
  if (opened) opened();
  Status scanned = ScanCacheFile(file, size, table, progress);
  Status closed = file.Close();
  return scanned ? closed : scanned;
}

}  // namespace quenlor
