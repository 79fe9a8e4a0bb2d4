#include "catalogue/CacheScanner.h"

#include <algorithm>
#include <vector>

#include "catalogue/ScanBytes.h"
#include "catalogue/ScanParts.h"
#include "catalogue/ScanRules.h"
#include "platform/Cores.h"
#include "platform/Mapping.h"

namespace quenlor {

namespace {

using namespace scan;

// Accepted records are at least 50 bytes apart, which bounds the number of
// rows in `bytes` of file: reserving that much address space up front spares
// the row index its copies as it grows (untouched pages cost no memory).
void ReserveRows(TrackTable& table, std::int64_t bytes) {
  const auto rows = static_cast<std::size_t>(std::min<std::int64_t>(bytes / 50 + 2, 1 << 22));
  table.Reserve(table.RowCount() + rows);
  table.Amounts.reserve(table.Amounts.size() + rows);
}

// The plain scan of the whole file on this thread, reporting after every
// window.
template <typename Bytes>
Status ScanInOne(Bytes& bytes, std::int64_t size, TrackTable& table, const ProgressFn& progress,
                 const FileMapping* mapping, bool wide) {
  ReserveRows(table, size);
  Status error;
  std::int64_t P = 0, released = 0;
  Percentages percent(size);
  RunWindows(bytes, size, P, kNoBound, table, wide, error, [&](std::int64_t at) {
    if (mapping && at - released >= kReleaseEvery) {
      mapping->Release(released, at);
      released = at;
    }
    if (progress) progress(percent.Of(at));
    return true;
  });
  return error;
}

}  // namespace

Status ScanCacheFile(const InputFile& file, std::int64_t size, TrackTable& table, const ProgressFn& progress,
                     const ScanOptions& options) {
  if (size <= 0) {
    if (progress) progress(0);
    return Status::Ok();
  }
  int parts = options.parts > 0 ? options.parts : UsableCores();
  parts = std::clamp(parts, 1, kMaxScanParts);
  if (options.starts.empty())
    parts = static_cast<int>(
        std::min<std::int64_t>(parts, std::max<std::int64_t>(size / options.minPartBytes, 1)));

  FileMapping mapping;
  if (options.map && mapping.Map(file, size)) {
    MappedBytes bytes(mapping);
    std::vector<std::int64_t> starts;
    if (!options.starts.empty()) {
      for (std::int64_t s : options.starts)
        if (s > (starts.empty() ? 0 : starts.back()) && s < size) starts.push_back(s);
    } else if (parts > 1) {
      starts = SplitStarts(bytes, size, parts);
    }
    const std::size_t rowsBefore = table.RowCount();
    const std::int64_t secondsBefore = table.TotalSeconds, bytesBefore = table.TotalBytes;
    int reported = -1;
    const ProgressFn noted = [&](int p) {
      reported = p;
      if (progress) progress(p);
    };
    Status scanned = starts.empty() ? ScanInOne(bytes, size, table, noted, &mapping, options.wideWalk)
                                    : ScanInParts<MappedBytes>(
                                          bytes, size, table, noted, starts, &mapping,
                                          [&] { return MappedBytes(mapping); }, options);
    if (!mapping.Damaged()) return scanned;
    // The file became shorter while it was scanned: what was made from the
    // pages past its end is thrown away, and the file is read again a window
    // at a time, which keeps the row of every window still wholly in the
    // file and says what happened at the first that is not. The bar does not
    // go back meanwhile.
    table.Truncate(rowsBefore);
    if (table.Amounts.size() > rowsBefore) table.Amounts.resize(rowsBefore);
    table.TotalSeconds = secondsBefore;
    table.TotalBytes = bytesBefore;
    ReadBytes again(file, size, kScanWindow);
    return ScanInOne(
        again, size, table,
        [&](int p) {
          if (p > reported && progress) progress(reported = p);
        },
        nullptr, options.wideWalk);
  }

  ReadBytes bytes(file, size);
  std::vector<std::int64_t> starts = options.starts;
  if (options.starts.empty() && parts > 1) starts = SplitStarts(bytes, size, parts);
  std::erase_if(starts, [&](std::int64_t s) { return s <= 0 || s >= size; });
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  if (starts.empty()) return ScanInOne(bytes, size, table, progress, nullptr, options.wideWalk);
  return ScanInParts<ReadBytes>(
      bytes, size, table, progress, starts, nullptr, [&] { return ReadBytes(file, size); }, options);
}

Status LoadCacheFile(const std::string& path, TrackTable& table, const ProgressFn& progress,
                     const std::function<void()>& opened, const ScanOptions& options) {
  table.Clear();
  table.Amounts.clear();
  InputFile file;
  if (Status s = file.Open(path); !s) return s;
  std::int64_t size = 0;
  if (Status s = file.Size(size); !s) return s;
  table.ResetTotals();
  if (opened) opened();
  Status scanned = ScanCacheFile(file, size, table, progress, options);
  Status closed = file.Close();
  return scanned ? closed : scanned;
}

}  // namespace quenlor
