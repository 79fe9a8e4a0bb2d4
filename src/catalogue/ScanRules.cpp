#include "catalogue/ScanRules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quenlor::scan {

namespace {

constexpr std::size_t kMaxText = 256;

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

// Decimal digits of `value` into `buf`, returned as a view of it.
std::string_view Decimal(char (&buf)[24], std::int64_t value) {
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return {buf, static_cast<std::size_t>(end - buf)};
}

}  // namespace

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

  // The row in one piece, caption (album) first, then the cells in their
  // order: an array declared first and filled after would be zeroed for
  // nothing, a fifth of this function's time.
  static_assert(kTitleCell == 0 && kArtistCell == 1 && kGenreCell == 2 && kTrackCell == 3 &&
                kLengthCell == 4 && kFilesizeCell == 5 && kCodecCell == 6 && kBitrateCell == 7 &&
                kYearCell == 8 && kFilenameCell == 9 && kTrackCellCount == 10);
  const std::array<std::string_view, kTrackColumnCount> texts{
      album,
      title,
      artist,
      genre,
      track,
      hasLength ? std::string_view(lengthText, sizeof lengthText) : kNone,
      Decimal(sizeText, hasSize ? KilobytesOf(size) : 0),
      codec,
      Decimal(bitrateText, BitrateOf(hasSize ? size : 0, hasLength, length)),
      yearCell,
      text(valueStart(kFname), kUnknown)};
  table.AppendRow(texts);
  table.Amounts.push_back({hasLength ? length : 0, hasSize ? size : 0, hasLength, hasSize});
}

}  // namespace quenlor::scan
