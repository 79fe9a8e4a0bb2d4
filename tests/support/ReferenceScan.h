// A deliberately plain reading of the cache-file rules: 1024-byte windows
// cut from the whole file, each tag searched for on its own from the
// record's start. Slow, and written apart from the real scan, so that the two
// can be compared on any bytes (tests and the fuzzer do).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlor::reference {

// Each accepted record adds one row, in file order, and adds to the totals; progress gains a
// truncated percentage per window, or a single 0 for an empty file.
struct Rows {
  std::vector<std::vector<std::string>> rows;  // caption, then ten cells
  std::int64_t totalSeconds = 0, totalBytes = 0;
  std::vector<int> progress;
};

// A match must end at or before `end`, so a tag cut by that limit is not found.
inline int FindIn(std::string_view w, std::size_t from, std::size_t end, std::string_view tag) {
  for (std::size_t i = from; i + tag.size() <= end; ++i)
    if (w.substr(i, tag.size()) == tag) return static_cast<int>(i);
  return -1;
}

inline std::string Two(int v) {
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// `recordEnd` limits only the search for tags; the values behind them are read on to the end of
// the window.
inline void MakeRow(std::string_view w, int a, int recordEnd, Rows& out) {
  const int n = static_cast<int>(w.size());
  auto valueAt = [&](std::string_view tag) {
    int t = FindIn(w, a, recordEnd, tag);
    return t < 0 ? -1 : t + static_cast<int>(tag.size()) + 1;
  };
  auto text = [&](std::string_view tag, std::string absent) {
    int v = valueAt(tag);
    if (v < 0) return absent;
    while (v < n && w[v] == 0) ++v;
    if (v >= n) return absent;
    std::string s;
    while (v < n && w[v] != 0 && s.size() < 256) s += w[v++];
    return s;
  };
  auto byte = [&](int i) { return static_cast<unsigned char>(w[i]); };
  // kind: 0 length, 1 size, 2 track number, 3 year
  auto number = [&](std::string_view tag, int kind, std::int64_t& value) {
    int v = valueAt(tag);
    if (v < 0) return false;
    // Slides on a byte at a time until the zeros lie where this kind expects them; the bound keeps
    // the last byte tested inside the window. A year stored as CD 07 00 00 gives 205 + 7 * 256 =
    // 1997.
    for (int p = v; p + (kind == 0 ? 4 : 3) < n; ++p) {
      bool fits = kind == 0   ? byte(p + 3) == 0 && byte(p + 4) == 1
                  : kind == 1 ? byte(p + 3) == 0
                  : kind == 2 ? byte(p + 1) == 0 && byte(p + 2) == 0
                              : byte(p + 2) == 0 && byte(p + 3) == 0;
      if (!fits) continue;
      // Only the first and fourth bytes count, the fourth as the top eight bits: 05 00 00 00 gives
      // 5, and a fourth byte from 0x80 up gives a negative number.
      if (kind == 2)
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(byte(p)) |
                                          static_cast<std::uint32_t>(byte(p + 3)) << 24);
      else if (kind == 3)
        value = byte(p) + byte(p + 1) * 256;
      else
        value = byte(p) + byte(p + 1) * 256 + byte(p + 2) * 65536;
      return true;
    }
    return false;
  };
  std::vector<std::string> row(11);
  row[7] = text("CODEC", "(none)");
  row[1] = text("TITLE", "(none)");
  row[0] = text("ALBUM", "(none)");
  row[3] = text("GENRE", "(none)");
  row[2] = text("ARTIST", "(none)");
  std::int64_t length = 0, size = 0, track = 0, year = 0;
  const bool hasLength = number("LENGTH", 0, length);
  if (hasLength) {
    // The text wraps at a day, the total does not: 90000 s shows as 01:00:00 but adds 90000.
    std::int64_t s = length % 86400;
    row[5] = Two(static_cast<int>(s / 3600)) + ":" + Two(static_cast<int>(s / 60 % 60)) + ":" +
             Two(static_cast<int>(s % 60));
    out.totalSeconds += length;
  } else {
    row[5] = "(none)";
  }
  const bool hasSize = number("E SIZE", 1, size);
  if (hasSize)
    out.totalBytes += size;
  else
    size = 0;
  // Half to even, from the remainder.
  std::int64_t kB = size / 1024, rest = size % 1024;
  // 1536 bytes give 2 because 1 is odd, and 2560 give 2 because 2 is even.
  if (rest > 512 || (rest == 512 && kB % 2 == 1)) ++kB;
  row[6] = std::to_string(kB);
  row[4] = number("CK NUM", 2, track) ? std::to_string(track) : "(none)";
  row[9] = number("YEAR", 3, year) ? std::to_string(year) : "(none)";
  row[10] = text("FNAME", "<Unknown>");
  // Without a length the huge divisor brings the quotient down to 0, and a zero length divides by
  // 1. 4800000 bytes over 240 s give 20000 / 125 = 160.
  const double d = !hasLength ? 99999999.0 : length == 0 ? 1.0 : static_cast<double>(length);
  row[8] = std::to_string(static_cast<std::int64_t>(static_cast<double>(size) / d / 125.0));
  out.rows.push_back(row);
}

inline Rows Scan(std::string_view file) {
  Rows out;
  const std::int64_t S = static_cast<std::int64_t>(file.size());
  if (S == 0) {
    out.progress.push_back(0);
    return out;
  }
  std::int64_t P = 0;
  for (;;) {
    const int n = static_cast<int>(std::min<std::int64_t>(1024, S - P));
    const std::string_view w = file.substr(static_cast<std::size_t>(P), static_cast<std::size_t>(n));
    const bool last = P + n == S;
    const int a = FindIn(w, 0, n, "CODEC");
    int e;
    int b = -1;
    if (a < 0) {
      if (last) {
        out.progress.push_back(static_cast<int>(static_cast<long double>(P) / S * 100));
        return out;
      }
      // Leaves four bytes for the next window, since the five-letter tag may be cut at the edge.
      e = n - 4;
    } else {
      b = FindIn(w, a + 1, n, "CODEC");
      if (b >= 0) {
        e = b - 1;
        // A tag less than 50 bytes before the next one gets no row and adds nothing to the totals.
        if (b - a >= 50) MakeRow(w, a, b, out);
      } else {
        e = n;
        MakeRow(w, a, n, out);
      }
      // The lone tag starts before n - 4, so the next window cannot find it a second time.
      if (!last && b < 0) e = n - 4;
    }
    P += e;
    out.progress.push_back(static_cast<int>(static_cast<long double>(P) / S * 100));
    // A lone tag in the last window leaves nothing (e == n); after a second tag, fewer than 10
    // bytes are not worth another window.
    if (last && n - e < 10) return out;
  }
}

}  // namespace quenlor::reference
