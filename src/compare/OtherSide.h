// The other side of a comparison, read from whatever the user chose: a
// folder of music files, or else a cache file. The window and the exporter
// read it the same way.
#pragma once

#include <atomic>
#include <string>

#include "catalogue/Progress.h"
#include "catalogue/TrackTable.h"
#include "compare/ComparisonExport.h"
#include "compare/MusicFolder.h"
#include "platform/Status.h"

namespace quenlor {

struct OtherSide {
  TrackTable tracks;
  OtherKind kind = OtherKind::CacheFile;
  FolderReport report;  // a folder's: what was read, passed over or could not be read
};

// Reads `path` into `side` (emptied first): a folder with ReadMusicFolder
// (`cancel` stops it), anything else as a cache file with LoadCacheFile.
Status LoadOtherSide(const std::string& path, OtherSide& side, const ProgressFn& progress = {},
                     const std::atomic<bool>* cancel = nullptr);

}  // namespace quenlor
