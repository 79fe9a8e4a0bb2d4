// Album, artist and genre summaries: one build with three parameter sets.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "catalogue/Columns.h"
#include "catalogue/TextTable.h"
#include "catalogue/TrackTable.h"
#include "platform/Colors.h"

namespace quenlor {

// A summary row: caption (the group's key) and five cells: the two other
// descriptive fields (or "<Various>"), Tracks, Length and Filesize [kB].
class SummaryTable : public TextTable {
 public:
  SummaryTable() : TextTable(6) {}
};

enum class SummaryKind { Albums, Artists, Genres };

using Color = TColor;

struct SummaryParams {
  Page page;
  // Track table columns (0 the caption, c >= 1 cell c - 1) of the key and of
  // the fields feeding summary cells 0 and 1.
  int keyColumn, otherColumn0, otherColumn1;
  int startPosition;          // PosLo and PosHi before the first track
  bool countsDown;            // PosHi after track i: 100 - pct(i) when true, pct(i) otherwise
  Color color1, color2;
  int statusPanel;
  std::string_view statusPrefix;  // "Albums: " ...
};

const SummaryParams& SummaryParamsFor(SummaryKind kind);

// Rebuilds `out` from `tracks` in first-occurrence order of the keys, with
// byte-exact keys. `progress` receives the progress bar's PosHi after each
// track (consecutive equal values are left out).
void BuildSummary(const TrackTable& tracks, SummaryKind kind, SummaryTable& out,
                  const std::function<void(int position)>& progress = {});

}  // namespace quenlor
