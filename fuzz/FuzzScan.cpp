// The cache scan with row decoding over arbitrary bytes: no crash, no read
// outside the window, and the same rows, totals and progress as the plain
// reading of the rules in tests/support/ReferenceScan.h, with either record
// walk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/CacheScanner.h"
#include "support/ReferenceScan.h"

using namespace quenlor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("cache.njb", 0);
  if (ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
    std::abort();
  const reference::Rows expected =
      reference::Scan(std::string_view(reinterpret_cast<const char*>(data), size));
  // The record walk with the processor's widest vectors and 16 bytes at a
  // time: both must give the same rows.
  for (bool wide : {true, false}) {
    ScanOptions options;
    options.wideWalk = wide;
    TrackTable table;
    std::vector<int> progress;
    Status s = LoadCacheFile(
        "/proc/self/fd/" + std::to_string(fd), table, [&](int p) { progress.push_back(p); }, {}, options);
    if (!s) std::abort();
    if (table.RowCount() != expected.rows.size() || table.TotalSeconds != expected.totalSeconds ||
        table.TotalBytes != expected.totalBytes || progress != expected.progress)
      std::abort();
    for (std::size_t r = 0; r < table.RowCount(); ++r)
      for (int c = 0; c < table.ColumnCount(); ++c)
        if (table.Text(r, c) != expected.rows[r][c]) std::abort();
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
      for (int c = 0; c < table.ColumnCount(); ++c)
        if (table.Text(r, c).empty() || table.Text(r, c).size() > 256) std::abort();
      if (table.Cell(r, kLengthCell) != "(none)" && table.Cell(r, kLengthCell).size() != 8) std::abort();
    }
    if (table.TotalSeconds < 0 || table.TotalBytes < 0) std::abort();
  }
  return 0;
}
