// Album, artist and genre summaries: one build, run by each summary page's rule.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// Writes the rows of a summary from its groups' figures, the same for every
// summary built: the group's caption, its two other cells ("<Various>"
// already chosen), then Tracks, Length and Filesize [kB]. A group of one
// track shows that track's own Length and Filesize cells, placeholder and
// all (`oneTrackRow`, its row in `tracks`).
class SummaryRowWriter {
 public:
  void Append(SummaryTable& out, std::string_view caption, std::string_view other0, std::string_view other1,
              std::uint64_t trackCount, std::int64_t seconds, std::uint64_t kilobytes,
              const TrackTable& tracks, std::size_t oneTrackRow);

 private:
  std::string tracksText_, lengthText_, sizeText_;
};

}  // namespace quenlor
