// Small cache files scanned in tests: the file is written to a fresh folder and
// read with LoadCacheFile, its progress reports collected.
#pragma once

#include <string>
#include <vector>

#include "GenCache.h"
#include "catalogue/CacheScanner.h"
#include "support/CacheRecords.h"
#include "support/TableTexts.h"
#include "support/TempFolder.h"

namespace quenlor::testing {

using gencache::AppendNumberFrame;
using gencache::AppendTextFrame;

struct ScanResult {
  TrackTable table;
  Status status;
  std::vector<int> progress;
};

inline ScanResult ScanBytes(const std::string& bytes) {
  TempFolder dir;
  ScanResult r;
  r.status = LoadCacheFile(dir.Write("c.njb", bytes), r.table, [&](int p) { r.progress.push_back(p); });
  return r;
}

}  // namespace quenlor::testing
