/*
 * Fills an OtherSide from one path: rows, totals and report of an earlier load go first, then
 * whether the path leads to a folder picks the reader.
 */
#include "compare/OtherSide.h"

#include "catalogue/CacheScanner.h"

namespace quenlor {

Status LoadOtherSide(const std::string& path, OtherSide& side, const ProgressFn& progress,
                     const std::atomic<bool>* cancel) {
  side.tracks.Clear();
  side.tracks.ResetTotals();
  side.report = {};
  if (IsFolder(path)) {
    side.kind = OtherKind::Folder;
    return ReadMusicFolder(path, side.tracks, side.report, progress, {.cancel = cancel});
  }
  side.kind = OtherKind::CacheFile;
  return LoadCacheFile(path, side.tracks, progress);
}

}  // namespace quenlor
