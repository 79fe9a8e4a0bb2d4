// Album, artist and genre summaries: one build, run by each summary page's rule.
#pragma once

#include <cstdint>
#include <functional>

#include "catalogue/Pages.h"
#include "catalogue/TextTable.h"
#include "catalogue/TrackTable.h"

namespace quenlor {

// A summary row: caption (the group's key) and five cells: the two other
// descriptive fields (or "<Various>"), Tracks, Length and Filesize [kB].
class SummaryTable : public TextTable {
 public:
  SummaryTable() : TextTable(6) {}
};

// Rebuilds `out` from `tracks` by the summary rule of `page`, in
// first-occurrence order of the keys, with byte-exact keys. `progress`
// receives the progress bar's PosHi after each track (consecutive equal values
// are left out). Throws std::invalid_argument for a page without a rule.
void BuildSummary(const TrackTable& tracks, Page page, SummaryTable& out,
                  const std::function<void(int position)>& progress = {});

}  // namespace quenlor
