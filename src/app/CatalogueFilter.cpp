#include "app/CatalogueFilter.h"

#include <QItemSelectionModel>
#include <QString>
#include <QTableView>
#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "app/CatalogueView.h"
#include "app/Cp1252.h"
#include "app/StatusBar.h"
#include "app/TableModel.h"
#include "views/Sorting.h"
#include "views/Summaries.h"

namespace quenlor::app {

namespace {

bool AsksForDuplicates(const TrackQuery& query) {
  return std::any_of(query.Terms().begin(), query.Terms().end(), [](const QueryTerm& term) {
    return term.field == QueryField::Duplicate && !term.exclude;
  });
}

}  // namespace

QString GroupConditionText(const GroupCondition& group) {
  const char* name = group.page == Page::Albums ? "Album" : group.page == Page::Artists ? "Artist" : "Genre";
  return QString::fromLatin1(name) + QStringLiteral(": ") + FromCp1252(group.key);
}

CatalogueFilter::CatalogueFilter(std::span<const TablePage, kTablePageCount> pages, WindowStatusBar& status)
    : pages_(pages), status_(status) {
  follows_.fill(true);
  TableModel& tracks = *pages_[static_cast<std::size_t>(Page::Tracks)].Model;
  tracks.SetSortHooks(
      [this] {
        DropPrepared();
        if (aside_.valid()) filter_.emplace(aside_.get());
      },
      [this](std::span<const std::uint32_t> order) { Reordered(order); });
  // A summary sorted while its found rows are built aside takes them anew.
  for (const PageInfo& info : TablePages())
    if (info.summary)
      pages_[static_cast<std::size_t>(info.page)].Model->SetSortHooks([this] { DropPrepared(); }, {});
}

CatalogueFilter::~CatalogueFilter() {
  Drop();
}

const TrackTable& CatalogueFilter::Tracks() const {
  return pages_[static_cast<std::size_t>(Page::Tracks)].Model->TableAs<TrackTable>();
}

void CatalogueFilter::Loaded() {
  Drop();
  whole_ = {};
  sorted_ = false;
  // The worker only reads the table; a sort or a new load waits for it.
  aside_ = std::async(std::launch::async, [tracks = &Tracks()] {
    TrackFilter filter(*tracks);
    // Makes the folded texts of the words now rather than at the first key.
    if (tracks->RowCount() > 0) filter.Keep(*tracks, TrackQuery::Parse("e"));
    return filter;
  });
  // The load refilled every table whole; the window sets its query again.
  follows_.fill(true);
  statisticsFollow_ = true;
  query_ = {};
  group_.reset();
}

void CatalogueFilter::Drop() {
  DropPrepared();
  if (aside_.valid()) aside_.wait();
  aside_ = {};
  filter_.reset();
  kept_ = {};
}

bool CatalogueFilter::CanRun(std::size_t busyRows) const {
  if (filter_ || !aside_.valid()) return true;
  return aside_.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
         Tracks().RowCount() < busyRows;
}

TrackFilter& CatalogueFilter::Filter() {
  if (!filter_) {
    if (aside_.valid())
      filter_.emplace(aside_.get());
    else
      filter_.emplace(Tracks());
  }
  return *filter_;
}

void CatalogueFilter::Reordered(std::span<const std::uint32_t> order) {
  if (order.empty()) return;
  sorted_ = true;
  if (filter_) filter_->Reordered(order);
}

void CatalogueFilter::DropPrepared() {
  for (auto& prepared : prepared_) {
    if (prepared.valid()) prepared.wait();
    prepared = {};
  }
}

void CatalogueFilter::PrepareOtherPages(Page active) {
  if (!Active() || !filter_) return;
  for (const PageInfo& info : TablePages()) {
    const auto slot = static_cast<std::size_t>(info.page);
    if (!info.summary || info.page == active || follows_[slot] || prepared_[slot].valid()) continue;
    const TableModel& model = *pages_[slot].Model;
    prepared_[slot] = std::async(std::launch::async, [this, page = info.page, codes = model.SortCodes(),
                                                      columns = model.ColumnList()] {
      auto found = std::make_unique<SummaryTable>();
      filter_->BuildSummaryOf(Tracks(), kept_, page, *found);
      for (int code : codes) SortTable(*found, columns, code);
      return found;
    });
  }
}

bool CatalogueFilter::Set(const TrackQuery& query, std::optional<GroupCondition> group) {
  if (query.Error()) return false;
  if (query == query_ && group == group_) return false;
  DropPrepared();
  query_ = query;
  group_ = std::move(group);
  kept_ = {};
  if (Active()) {
    TrackFilter& filter = Filter();
    kept_ = filter.Keep(Tracks(), query_);
    if (group_) kept_ = filter.GroupTracks(group_->page, group_->key, kept_);
  }
  follows_.fill(false);
  statisticsFollow_ = false;
  return true;
}

void CatalogueFilter::ShowEverything() {
  DropPrepared();
  query_ = {};
  group_.reset();
  kept_ = {};
  for (std::size_t page = 0; page < kTablePageCount; ++page) UpdatePage(static_cast<Page>(page));
  statisticsFollow_ = false;
}

std::size_t CatalogueFilter::FoundCount() const {
  return kept_.Count(Tracks().RowCount());
}

void CatalogueFilter::UpdatePage(Page page) {
  const TablePage& table = pages_[static_cast<std::size_t>(page)];
  TableModel& model = *table.Model;
  follows_[static_cast<std::size_t>(page)] = true;
  if (page != Page::Tracks) {
    std::future<std::unique_ptr<SummaryTable>> prepared =
        std::move(prepared_[static_cast<std::size_t>(page)]);
    if (!Active()) {
      model.ShowWhole();
    } else if (prepared.valid()) {
      model.ShowFound(prepared.get());
    } else {
      auto found = std::make_unique<SummaryTable>();
      Filter().BuildSummaryOf(Tracks(), kept_, page, *found);
      // The page keeps its sort.
      for (int code : model.SortCodes()) SortTable(*found, model.ColumnList(), code);
      model.ShowFound(std::move(found));
    }
    ShowRowCount(page);
    return;
  }
  // The user's row stays current while it is shown, and becomes current
  // again (and comes into view) when a later find shows it once more.
  table.ListView->NoteChosenRow();
  std::optional<std::vector<std::uint32_t>> rows;
  if (Active()) {
    TrackFilter& filter = Filter();
    std::vector<std::uint32_t> shown = filter.ShownOrder(Tracks(), query_, kept_);
    if (sorted_) {
      // A sorted table keeps its sort (the copies of is:dup stand together
      // only in the load's order): the rows are marked, then read in order,
      // which costs less than sorting them.
      std::vector<std::uint64_t> marks((Tracks().RowCount() + 63) / 64);
      for (std::uint32_t id : shown) {
        const std::uint32_t row = filter.RowOf(id);
        marks[row / 64] |= std::uint64_t{1} << (row % 64);
      }
      shown.clear();
      for (std::size_t word = 0; word < marks.size(); ++word)
        for (std::uint64_t bits = marks[word]; bits != 0; bits &= bits - 1)
          shown.push_back(
              static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
    } else {
      for (std::uint32_t& id : shown) id = filter.RowOf(id);
    }
    rows = std::move(shown);
  }
  model.ShowRows(std::move(rows));
  table.ListView->ReturnToChosenRow();
  ShowRowCount(page);
}

// "Tracks: 1234 of 300000" while the filter narrows a table, or "1234/300000"
// where the panels are short of room; the count alone, as the load writes
// it, once it no longer does.
void CatalogueFilter::ShowRowCount(Page page) {
  const TableModel& model = *pages_[static_cast<std::size_t>(page)].Model;
  const std::size_t rows = model.WholeRowCount();
  const int panel = LookOf(page).statusPanel;
  // A panel stays empty until a load writes its count.
  if (status_.Text(panel).isEmpty()) return;
  // An empty table has nothing to narrow: "Tracks: 0", not "0 of 0".
  if (model.Narrowed() && rows > 0) {
    const auto shown = static_cast<std::size_t>(model.rowCount());
    const QString count = WindowStatusBar::CountText(page, shown);
    status_.SetText(panel, count + QStringLiteral(" of %1").arg(rows),
                    count + QStringLiteral("/%1").arg(rows));
  } else {
    status_.SetCount(page, rows);
  }
}

CatalogueFilter::StatisticsView CatalogueFilter::Statistics() {
  statisticsFollow_ = true;
  StatisticsView view;
  if (!Active() || Tracks().RowCount() == 0) {
    view.figures = whole_;
    return view;
  }
  TrackFilter& filter = Filter();
  view.figures = filter.StatisticsOf(Tracks(), kept_);
  view.found = FoundCount();
  if (AsksForDuplicates(query_)) view.duplicates = filter.DuplicateFiguresOf(Tracks(), kept_);
  return view;
}

std::size_t CatalogueFilter::MemoryUsed() {
  if (aside_.valid()) Filter();
  std::size_t bytes = filter_ ? filter_->MemoryUsed() : 0;
  bytes += kept_.rows.capacity() * sizeof(std::uint32_t);
  return bytes;
}

}  // namespace quenlor::app
