// The cache-file reader. The format as this reader sees it is written up in
// doc/cache-format.md.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "catalogue/Progress.h"
#include "catalogue/TrackTable.h"
#include "platform/File.h"
#include "platform/Status.h"

namespace quenlor {

// The window of the scan: at most this many bytes are looked at together.
inline constexpr int kScanWindow = 1024;

// Scans an open file of `size` bytes, appending one row per record to `table`
// and growing its totals (neither is reset here). Calls `progress` after every
// window. A read failure ends the scan with its error; rows made until then
// stay in the table.
Status ScanCacheFile(const InputFile& file, std::int64_t size, TrackTable& table, const ProgressFn& progress);

// Empties `table`, opens `path`, zeroes the totals, scans and closes: what the
// Open command does with a chosen file. The file is closed on every path.
// `opened`, when given, runs once the file is open and its size known, right
// before the scan; a file that cannot be opened never reaches it (the window
// clears its sort marks there, and keeps them when the open fails).
Status LoadCacheFile(const std::string& path, TrackTable& table, const ProgressFn& progress,
                     const std::function<void()>& opened = {});

}  // namespace quenlor
