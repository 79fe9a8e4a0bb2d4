// The scan in parts against the scan in one over arbitrary bytes: the same
// rows, totals and outcome whatever the parts, including parts that start
// anywhere, not only before a "CODEC", and on the read path as well as the
// mapped one. Its progress only grows, stays within 0 .. 100 and ends at 100.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CacheScanner.h"

using namespace quenlor;

namespace {

struct Outcome {
  TrackTable table;
  bool ok = false;
  std::vector<int> progress;
};

Outcome Load(const std::string& path, const ScanOptions& options) {
  Outcome o;
  o.ok = LoadCacheFile(
             path, o.table, [&](int p) { o.progress.push_back(p); }, {}, options)
             .IsOk();
  return o;
}

// `split`: the file was surely cut, so the progress of parts is expected;
// otherwise it may be the scan in one's, which only never goes back.
void ExpectSame(const Outcome& one, const Outcome& parts, bool split = true) {
  if (one.ok != parts.ok || one.table.RowCount() != parts.table.RowCount() ||
      one.table.TotalSeconds != parts.table.TotalSeconds || one.table.TotalBytes != parts.table.TotalBytes)
    std::abort();
  for (std::size_t r = 0; r < one.table.RowCount(); ++r)
    for (int c = 0; c < one.table.ColumnCount(); ++c)
      if (one.table.Text(r, c) != parts.table.Text(r, c)) std::abort();
  if (one.table.Amounts.size() != parts.table.Amounts.size()) std::abort();
  for (std::size_t r = 0; r < one.table.Amounts.size(); ++r) {
    const TrackAmounts &a = one.table.Amounts[r], &b = parts.table.Amounts[r];
    if (a.seconds != b.seconds || a.bytes != b.bytes || a.hasSeconds != b.hasSeconds ||
        a.hasBytes != b.hasBytes)
      std::abort();
  }
  if (parts.progress.empty() || (split && parts.progress.back() != 100)) std::abort();
  for (std::size_t i = 0; i < parts.progress.size(); ++i) {
    if (parts.progress[i] < 0 || parts.progress[i] > 100) std::abort();
    if (i > 0 &&
        (split ? parts.progress[i] <= parts.progress[i - 1] : parts.progress[i] < parts.progress[i - 1]))
      std::abort();
  }
}

ScanOptions Cut(int parts, bool map = true) {
  ScanOptions o;
  o.parts = parts;
  o.minPartBytes = 1;
  o.map = map;
  return o;
}

ScanOptions StartingAt(std::vector<std::int64_t> starts, bool map = true) {
  ScanOptions o;
  o.starts = std::move(starts);
  o.map = map;
  return o;
}

std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603u;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("cache.njb", 0);
  if (ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
    std::abort();
  if (size < 2) return 0;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::int64_t S = static_cast<std::int64_t>(size);

  const Outcome one = Load(path, Cut(1));

  // Parts before the "CODEC"s nearest equal shares, as a large file is cut.
  for (int parts : {2, 3, 5}) ExpectSame(one, Load(path, Cut(parts)), false);

  // Parts that start at awkward places: on, just before and just after the
  // middle "CODEC", and at places the bytes themselves choose.
  const std::size_t middle = bytes.find("CODEC", size / 2);
  const std::uint64_t h = Hash(bytes);
  std::vector<std::vector<std::int64_t>> placements = {
      {static_cast<std::int64_t>(h % size)},
      {static_cast<std::int64_t>(h % size), static_cast<std::int64_t>((h >> 24) % size)},
      {S / 3, S / 3 + 1 + static_cast<std::int64_t>((h >> 40) % 1100), S - 1}};
  if (middle != std::string_view::npos) {
    for (std::int64_t shift : {-2, -1, 0, 1, 4, 5})
      placements.push_back({static_cast<std::int64_t>(middle) + shift});
  }
  for (auto& starts : placements) {
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::erase_if(starts, [&](std::int64_t s) { return s <= 0 || s >= S; });
    if (starts.empty()) continue;
    ExpectSame(one, Load(path, StartingAt(starts)));
  }
  // Parts whose rows are placed in the table anywhere, not where the file's
  // samples suggest: too low (they overrun the next part's place) or too high.
  for (bool map : {true, false}) {
    ScanOptions o = Cut(3, map);
    o.firstRow = [h](std::int64_t start) {
      return static_cast<std::size_t>((h ^ static_cast<std::uint64_t>(start) * 0x9E3779B97F4A7C15u) %
                                      (static_cast<std::uint64_t>(start) / 40 + 3));
    };
    ExpectSame(one, Load(path, o), false);
    if (middle != std::string_view::npos) {
      o = StartingAt({static_cast<std::int64_t>(middle) + static_cast<std::int64_t>(h % 7) - 3, S - 2}, map);
      o.firstRow = [](std::int64_t) { return std::size_t{0}; };
      o.starts.erase(std::remove_if(o.starts.begin(), o.starts.end(), [&](std::int64_t s) { return s <= 0; }),
                     o.starts.end());
      if (!o.starts.empty()) ExpectSame(one, Load(path, o), false);
    }
  }
  // The read path, for files that cannot be mapped.
  ExpectSame(one, Load(path, Cut(3, false)), false);
  ExpectSame(one, Load(path, StartingAt({S / 2}, false)));
  return 0;
}
