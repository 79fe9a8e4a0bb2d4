// How the user moves through the catalogue: the find field's query and the
// group a summary row was opened into narrow every page through the one
// filter over the tracks; Enter on a summary row shows its tracks, Alt+Left
// or Backspace goes back to the row. The active page follows at once, the
// others in idle turns, so a keystroke waits for one page only.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "app/CatalogueFilter.h"
#include "app/TablePage.h"

class QTabWidget;
class QTimer;

namespace quenlor::app {

class FindBar;
class LongCommandRunner;
class StatisticsPage;
class WindowStatusBar;

// The line above the Statistics page's figures while a find narrows the
// tracks: how many were found, and with is:dup how many are duplicates and
// what their extra copies take.
QString FoundScope(std::size_t found, const std::optional<DuplicateFigures>& duplicates);

class CatalogueExplorer : public QObject {
  Q_OBJECT
 public:
  // Tables this large get their folded copy for the find on a worker, and a
  // search waits for it (checking every kFindWaitMs) rather than blocking.
  static constexpr std::size_t kFindBusyRows = 100000;
  static constexpr int kFindWaitMs = 20;

  struct Parts {
    QWidget& window;
    LongCommandRunner& runner;
    std::span<const TablePage, kTablePageCount> pages;
    QTabWidget& pageControl;
    FindBar& findField;
    StatisticsPage& statistics;
    WindowStatusBar& status;
    // While the settings page is open the drill-down keys do nothing.
    std::function<bool()> settingsOpen;
  };
  // A child of `window`, named "CatalogueExplorer". Every part must outlive
  // the explorer, which the window deletes before
  // the tables (the filter's workers read them).
  explicit CatalogueExplorer(Parts parts);
  ~CatalogueExplorer() override;

  CatalogueFilter& Filter() { return *filter_; }
  const CatalogueFilter& Filter() const { return *filter_; }

  // Before a load: the filter reads the old tracks, the condition named one
  // of their rows; both go.
  void Forget();

  // Sets the filter of every page from the find field's query and the
  // condition beside it: the active page follows at once, the others when
  // the window is idle. A query that cannot be read marks the field instead.
  void ApplyFind();
  // Shows All Tracks with the tracks of a row of a summary page, as a
  // condition beside the find field.
  void ShowGroupTracks(int pageIndex, int row);
  // Back from the tracks of a summary row to that row on its page; the
  // condition goes.
  void GoBackToSummary();
  // Finds the duplicate tracks (is:dup) with whatever else the field holds.
  void FindDuplicates();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RemoveCondition();
  void FollowRestOfPages();
  // Runs a step of the filter; when memory runs out every page is shown
  // whole again and the user told.
  void Filtering(const std::function<void()>& work);
  void ShowFoundStatistics();
  const TablePage& PageAt(Page page) const { return parts_.pages[static_cast<std::size_t>(page)]; }
  std::size_t TrackCount() const;

  Parts parts_;
  std::unique_ptr<CatalogueFilter> filter_;
  std::optional<GroupCondition> condition_;  // beside the find field
  QTimer* restTimer_ = nullptr;
};

}  // namespace quenlor::app
