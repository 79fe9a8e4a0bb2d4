// The one filter over the tracks that every page of the window follows: the
// find field's query, and the group a summary row was opened into. The track
// page shows the found tracks; the Albums, Artists and Genres pages show the
// summaries of the found tracks in the page's sort; the Statistics page
// counts them. Without a query or a group every page shows its whole table,
// exactly as the load made it.
//
// Each page follows on its own call (UpdatePage), so the window can bring
// the active page up to date at once and the others in idle turns.
#pragma once

#include <array>
#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/TablePage.h"
#include "catalogue/TrackTable.h"
#include "views/Statistics.h"
#include "views/Summaries.h"
#include "views/TrackFilter.h"
#include "views/TrackQuery.h"

class QString;

namespace quenlor::app {

class WindowStatusBar;

// The tracks of one row of a summary page: the page and the bytes of the
// row's caption.
struct GroupCondition {
  Page page = Page::Albums;
  std::string key;
  bool operator==(const GroupCondition&) const = default;
};

// The condition's text beside the find field, "Album: Abbey Road".
QString GroupConditionText(const GroupCondition& group);

class CatalogueFilter {
 public:
  // The pages' models and views and the status bar must outlive the filter.
  CatalogueFilter(std::span<const TablePage, kTablePageCount> pages, WindowStatusBar& status);
  ~CatalogueFilter();

  // After a load: the filter over the new tracks is made on a worker, while
  // the user looks at the tables.
  void Loaded();
  // The Statistics page's figures of every track, as the load counted them.
  void SetWholeStatistics(const StatisticsFigures& whole) { whole_ = whole; }
  // Before the track table is refilled or emptied: the filter reads it.
  void Drop();
  // Whether a search can run now: the filter is made, or the track table is
  // small enough (under `busyRows`) to make it at once.
  bool CanRun(std::size_t busyRows) const;

  // What the pages follow from now on. A query with an error is not taken.
  // Returns whether anything changed.
  bool Set(const TrackQuery& query, std::optional<GroupCondition> group);
  bool Active() const { return !query_.Empty() || group_.has_value(); }
  // Drops the query and the group and shows every page whole at once (what
  // needs no memory, after memory ran out).
  void ShowEverything();
  const TrackQuery& Query() const { return query_; }
  const std::optional<GroupCondition>& Group() const { return group_; }
  // How many tracks are found (every track without a filter).
  std::size_t FoundCount() const;

  // Whether the page's table shows the current filter; UpdatePage makes it
  // so and writes its status count ("Albums: 41 of 47810" while filtered).
  bool Follows(Page page) const { return follows_[static_cast<std::size_t>(page)]; }
  void UpdatePage(Page page);
  // Starts building the summaries of the pages other than `active` that do
  // not follow, on workers, for UpdatePage to take when their turn comes.
  void PrepareOtherPages(Page active);
  // The status count of a page as the filter leaves it.
  void ShowRowCount(Page page);

  bool StatisticsFollow() const { return statisticsFollow_; }
  // The figures the Statistics page shows: of the found tracks, or of every
  // track; and, when the query asks for duplicates, how many the found
  // tracks hold and the extra copies.
  struct StatisticsView {
    StatisticsFigures figures;
    std::optional<std::size_t> found;  // the found tracks, while filtered
    std::optional<DuplicateFigures> duplicates;
  };
  StatisticsView Statistics();

  // Bytes the filter holds beside the tables (once the worker made it).
  std::size_t MemoryUsed();

 private:
  const TrackTable& Tracks() const;
  TrackFilter& Filter();
  void Reordered(std::span<const std::uint32_t> order);
  // Waits for the summaries being built aside and forgets them: they read
  // the found tracks and the table's order.
  void DropPrepared();

  std::span<const TablePage, kTablePageCount> pages_;
  WindowStatusBar& status_;
  std::optional<TrackFilter> filter_;
  // The filter being made aside; waited for before the table moves or goes.
  mutable std::future<TrackFilter> aside_;
  bool sorted_ = false;  // the track table was sorted since the load
  TrackQuery query_;
  std::optional<GroupCondition> group_;
  KeptTracks kept_;
  std::array<std::future<std::unique_ptr<SummaryTable>>, kTablePageCount> prepared_;
  std::array<bool, kTablePageCount> follows_{};
  bool statisticsFollow_ = true;
  StatisticsFigures whole_;
};

}  // namespace quenlor::app
