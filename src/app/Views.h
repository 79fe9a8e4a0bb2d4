// The catalogue views as the window uses them: the three summary tables with
// their build parameters, and the statistics texts. Kept apart from the Qt
// code so that the window's units need not see the views' own headers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/Columns.h"
#include "catalogue/TextTable.h"
#include "catalogue/TrackTable.h"

namespace quenlor::app {

enum class SummaryOf { Albums, Artists, Genres };

// What the window does around one build: progress start value, direction and
// colours (red in the low byte), and its status panel.
struct SummaryRun {
  Page page;
  int startPosition;
  bool countsDown;
  std::uint32_t color1;
  std::uint32_t color2;
  int statusPanel;
  std::string statusPrefix;
};

SummaryRun SummaryRunFor(SummaryOf which);

class SummaryTables {
 public:
  SummaryTables();
  ~SummaryTables();
  SummaryTables(const SummaryTables&) = delete;
  SummaryTables& operator=(const SummaryTables&) = delete;

  TextTable& Table(SummaryOf which);
  // Rebuilds one table from `tracks`; `progress` receives PosHi after each
  // track.
  void Build(const TrackTable& tracks, SummaryOf which, const std::function<void(int position)>& progress);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

inline constexpr std::size_t kStatisticsLabels = 16;
// The label names in fill order, and the texts for a table of at least one row.
const std::array<std::string, kStatisticsLabels>& StatisticsLabelNames();
std::array<std::string, kStatisticsLabels> StatisticsTexts(const TrackTable& tracks);

// SortCode: the column, plus 100 for descending order.
int SortCodeOf(int column, bool descending);

// Stable sort of a table by SortCode (column, plus 100 for descending), with
// its page's comparer; and where row `row` stands once sorted so.
void SortRows(TextTable& table, Page page, int sortCode);
int SortedPlaceOf(const TextTable& table, Page page, int sortCode, std::size_t row);

}  // namespace quenlor::app
