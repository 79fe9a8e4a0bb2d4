#include "catalogue/CacheScanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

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
  if (end - from < L) return -1;
  const void* hit = memmem(data + from, static_cast<std::size_t>(end - from), needle.data(), needle.size());
  return hit ? static_cast<int>(static_cast<const char*>(hit) - data) : -1;
}

auto Byte(const char* w, int i) { return static_cast<unsigned char>(w[i]); }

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

}  // namespace

int PercentOf(std::int64_t part, std::int64_t whole) {
  if (whole == 0) return 0;
  const long double ratio = static_cast<long double>(part) / static_cast<long double>(whole);
  return static_cast<int>(ratio * 100.0L);
}

void MakeTrackRow(const char* w, int n, int a, int recordEnd, TrackTable& table) {
  // Each tag is searched afresh from the record's start and must lie wholly
  // inside the record; its value starts one byte after the tag.
  auto valueStart = [&](std::string_view tag) {
    int t = Find(w, a, recordEnd, tag);
    return t < 0 ? -1 : t + static_cast<int>(tag.size()) + 1;
  };
  auto text = [&](std::string_view tag, std::string_view absent) {
    std::string_view value;
    int v = valueStart(tag);
    return v >= 0 && TextValue(w, n, v, value) ? value : absent;
  };
  auto number = [&](std::string_view tag, NumberKind kind, std::int32_t& value) {
    int v = valueStart(tag);
    return v >= 0 && NumberValue(w, n, v, kind, value);
  };

  std::array<std::string_view, kTrackCellCount + 1> texts;
  auto cell = [&](int k) -> std::string_view& { return texts[k + 1]; };

  cell(kCodecCell) = text("CODEC", kNone);
  cell(kTitleCell) = text("TITLE", kNone);
  texts[0] = text("ALBUM", kNone);
  cell(kGenreCell) = text("GENRE", kNone);
  cell(kArtistCell) = text("ARTIST", kNone);

  std::int32_t length = 0, size = 0, trackNumber = 0, year = 0;
  std::string lengthText, sizeText, trackText, bitrateText, yearText;

  const bool hasLength = number("LENGTH", NumberKind::Length, length);
  if (hasLength) {
    lengthText = DurationText(length);
    table.TotalSeconds += length;
  }
  cell(kLengthCell) = hasLength ? std::string_view(lengthText) : kNone;

  const bool hasSize = number("E SIZE", NumberKind::Size, size);
  if (hasSize) table.TotalBytes += size;
  sizeText = DecimalText(hasSize ? KilobytesHalfEven(size) : 0);
  cell(kFilesizeCell) = sizeText;

  if (number("CK NUM", NumberKind::TrackNumber, trackNumber)) {
    trackText = DecimalText(trackNumber);
    cell(kTrackCell) = trackText;
  } else {
    cell(kTrackCell) = kNone;
  }
  if (number("YEAR", NumberKind::Year, year)) {
    yearText = DecimalText(year);
    cell(kYearCell) = yearText;
  } else {
    cell(kYearCell) = kNone;
  }
  cell(kFilenameCell) = text("FNAME", kUnknown);

  // trunc(size / d / 125); both values are below 2^24, so integer division
  // gives the same whole number as the floating-point quotient.
  const std::int64_t divisor = !hasLength ? 99999999 : (length == 0 ? 1 : length);
  bitrateText = DecimalText((hasSize ? size : 0) / (divisor * 125));
  cell(kBitrateCell) = bitrateText;

  table.AppendRow(texts);
}

Status ScanCacheFile(const InputFile& file, std::int64_t size, TrackTable& table, const ProgressFn& progress) {
  auto report = [&](std::int64_t position) {
    if (progress) progress(PercentOf(position, size));
  };
  if (size <= 0) {
    report(0);
    return Status::Ok();
  }

  const std::int64_t blockSize = std::min<std::int64_t>(kReadBlock, size);
  auto block = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(blockSize));
  std::int64_t blockStart = 0, blockLength = 0;

  std::int64_t P = 0;
  for (;;) {
    const int n = static_cast<int>(std::min<std::int64_t>(kScanWindow, size - P));
    if (P < blockStart || P + n > blockStart + blockLength) {
      blockStart = P;
      blockLength = std::min(blockSize, size - P);
      if (Status s = file.ReadAt(blockStart, block.get(), static_cast<std::size_t>(blockLength)); !s) return s;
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

    const int b = Find(w, a + 1, n, kCodec);
    int e;
    if (b >= 0) {
      e = b - 1;
      if (b - a >= 50) MakeTrackRow(w, n, a, b, table);
    } else {
      e = n;
      MakeTrackRow(w, n, a, n, table);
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

Status LoadCacheFile(const std::string& path, TrackTable& table, const ProgressFn& progress) {
  table.Clear();
  InputFile file;
  if (Status s = file.Open(path); !s) return s;
  std::int64_t size = 0;
  if (Status s = file.Size(size); !s) return s;
  table.ResetTotals();
  Status scanned = ScanCacheFile(file, size, table, progress);
  Status closed = file.Close();
  return scanned ? closed : scanned;
}

}  // namespace quenlor
