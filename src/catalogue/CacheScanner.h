// The cache-file reader. The format as this reader sees it is written up in
// doc/cache-format.md.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Progress.h"
#include "catalogue/TrackTable.h"
#include "platform/File.h"
#include "platform/Status.h"

namespace quenlor {

// The window of the scan: at most this many bytes are looked at together.
inline constexpr int kScanWindow = 1024;

// At most this many parts of a file are scanned at once.
inline constexpr int kMaxScanParts = 8;

// What the join of a scan in parts met at each part's start.
struct ScanSeams {
  int held = 0;      // the scan before stood exactly on the part's start
  int repaired = 0;  // it did not; it went on until it landed on the part's way
  int dropped = 0;   // it went past the part without landing on its way
  // How the rows of the parts taken (the first included) reached the table.
  int inPlace = 0;  // filled in their place in its index, moved down there
  int copied = 0;   // filled elsewhere and copied
};

// How a scan is carried out; the rows, totals and outcome are the same
// whatever is chosen. Progress: a scan in one part reports after every
// window, trunc(P / size * 100); a scan in parts reports
// trunc(bytes behind all parts / size * 100) whenever that grows, each
// percentage in turn, and 100 at the end.
struct ScanOptions {
  // Parts scanned at once, on threads of their own; 0: one per core the
  // program may use.
  int parts = 0;
  // A file is cut into parts of at least this many bytes.
  std::int64_t minPartBytes = std::int64_t{4} << 20;
  // Where the parts after the first start, in place of the windows before
  // the "CODEC"s nearest their shares (tests put them anywhere).
  std::vector<std::int64_t> starts;
  // Where the part that starts at a given byte puts its first row in the
  // table (counted from the rows already there), in place of an estimate from
  // samples of the file; the result is the same wherever it is (tests put it
  // too low and too high).
  std::function<std::size_t(std::int64_t start)> firstRow;
  // Whether the file is mapped instead of read. Off by default: on the
  // virtual machines measured, the page faults of a mapping cost more than
  // the copy a read makes (see bench/README.md).
  bool map = false;
  // Whether the walk over each record may use the widest vector
  // instructions the processor has; off, it takes 16 bytes at a time as on
  // any x86-64 (tests compare the two).
  bool wideWalk = true;
  // When given, counts what the join met (tests look at it).
  ScanSeams* seams = nullptr;
};

// Scans an open file of `size` bytes, appending one row per record to `table`
// and growing its totals (neither is reset here). Calls `progress` after every
// window. A read failure ends the scan with its error; rows made until then
// stay in the table.
Status ScanCacheFile(const InputFile& file, std::int64_t size, TrackTable& table, const ProgressFn& progress,
                     const ScanOptions& options = {});

// Empties `table`, opens `path`, zeroes the totals, scans and closes: what the
// Open command does with a chosen file. The file is closed on every path.
// `opened`, when given, runs once the file is open and its size known, right
// before the scan; a file that cannot be opened never reaches it (the window
// clears its sort marks there, and keeps them when the open fails).
Status LoadCacheFile(const std::string& path, TrackTable& table, const ProgressFn& progress,
                     const std::function<void()>& opened = {}, const ScanOptions& options = {});

}  // namespace quenlor
