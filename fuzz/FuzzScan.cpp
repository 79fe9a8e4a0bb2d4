// The cache scan with row decoding over arbitrary bytes: no crash, no read
// outside the window, and the table's invariants hold.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/CacheScanner.h"

using namespace quenlor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("cache.njb", 0);
  if (ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) std::abort();
  TrackTable table;
  int last = -1;
  Status s = LoadCacheFile("/proc/self/fd/" + std::to_string(fd), table, [&](int p) {
    if (p < last || p < 0 || p > 100) std::abort();  // progress only moves forward, within 0..100
    last = p;
  });
  if (!s) std::abort();
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    for (int c = 0; c < table.ColumnCount(); ++c)
      if (table.Text(r, c).empty() || table.Text(r, c).size() > 256) std::abort();
    if (table.Cell(r, kLengthCell) != "(none)" && table.Cell(r, kLengthCell).size() != 8) std::abort();
  }
  if (table.TotalSeconds < 0 || table.TotalBytes < 0) std::abort();
  return 0;
}
