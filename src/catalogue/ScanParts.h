// The scan in parts: the file cut before the "CODEC"s nearest equal shares,
// each part scanned on a thread of its own into its place in the table, and
// the join that checks every seam against the scan in one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "catalogue/CacheScanner.h"
#include "catalogue/Progress.h"
#include "catalogue/TrackTable.h"
#include "platform/Mapping.h"
#include "platform/Status.h"

namespace quenlor::scan {

// Window starts for the parts after the first: the window before the first
// "CODEC" at or after each part's share of the file, as a sequential scan
// reaches it after every well-formed record. Starts that coincide are
// dropped.
template <typename Bytes>
std::vector<std::int64_t> SplitStarts(Bytes& bytes, std::int64_t size, int parts);

// Scans `bytes` in parts that start at `starts` (sorted, inside the file),
// the first on this thread, each other on a thread of its own with bytes of
// its own from `newBytes`, and joins their rows to `table` as the scan in
// one makes them. `mapping`, when given, is the mapped file, whose pages
// are given back behind each part.
template <typename Bytes>
Status ScanInParts(Bytes& bytes, std::int64_t size, TrackTable& table, const ProgressFn& progress,
                   std::vector<std::int64_t> starts, const FileMapping* mapping,
                   const std::function<Bytes()>& newBytes, const ScanOptions& options);

}  // namespace quenlor::scan
