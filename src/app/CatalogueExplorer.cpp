#include "app/CatalogueExplorer.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <string>
#include <utility>

#include "app/CatalogueView.h"
#include "app/Commands.h"
#include "app/Cp1252.h"
#include "app/FindBar.h"
#include "app/LongCommand.h"
#include "app/StatisticsPage.h"
#include "app/TableModel.h"
#include "views/TrackQuery.h"

namespace quenlor::app {

namespace {

// The typed text as the table's bytes. A character Windows-1252 has no byte
// for cannot stand in any cell; it becomes a zero byte, which no cell holds
// either, so a word with one finds nothing (rather than every "?").
std::string FindBytes(const QString& typed) {
  std::string bytes = ToCp1252(typed);
  qsizetype i = 0;
  std::size_t b = 0;
  for (; i < typed.size() && b < bytes.size(); ++i, ++b) {
    if (typed[i].isHighSurrogate() && i + 1 < typed.size()) ++i;  // one byte for the pair
    if (bytes[b] == '?' && typed[i] != QLatin1Char('?')) bytes[b] = '\0';
  }
  return bytes;
}

}  // namespace

QString FoundScope(std::size_t found, const std::optional<DuplicateFigures>& duplicates) {
  // Counts are written without separators, as the status bar and the tables
  // write them, so a page reads one way.
  QString text = found == 1 ? QStringLiteral("Statistics of 1 found track")
                            : QStringLiteral("Statistics of %1 found tracks").arg(qulonglong{found});
  if (!duplicates) return text;
  const DuplicateFigures& d = *duplicates;
  text += d.duplicates == 1 ? QStringLiteral("\nDuplicates: 1 track; ")
                            : QStringLiteral("\nDuplicates: %1 tracks; ").arg(qulonglong{d.duplicates});
  text += d.extraCopies == 1 ? QStringLiteral("the 1 extra copy takes %1 kB").arg(qlonglong{d.extraKilobytes})
                             : QStringLiteral("the %1 extra copies take %2 kB")
                                   .arg(qulonglong{d.extraCopies})
                                   .arg(qlonglong{d.extraKilobytes});
  return text;
}

CatalogueExplorer::CatalogueExplorer(Parts parts)
    : QObject(&parts.window),
      parts_(std::move(parts)),
      filter_(std::make_unique<CatalogueFilter>(parts_.pages, parts_.status)) {
  setObjectName(QStringLiteral("CatalogueExplorer"));
  restTimer_ = new QTimer(this);
  restTimer_->setSingleShot(true);
  restTimer_->setInterval(0);
  connect(restTimer_, &QTimer::timeout, this, [this] { FollowRestOfPages(); });
  FindBar& field = parts_.findField;
  connect(&field, &FindBar::Changed, this, [this] { ApplyFind(); });
  connect(&field, &FindBar::ConditionRemoved, this, [this] { RemoveCondition(); });
  connect(&field, &FindBar::DuplicatesWanted, this, [this] { FindDuplicates(); });
  for (const PageInfo& info : TablePages()) {
    CatalogueView* view = PageAt(info.page).ListView;
    // Escape on a narrowed table clears the find; Backspace goes back.
    view->installEventFilter(this);
    if (!info.summary) continue;
    // Enter or a double click on a summary row shows its tracks.
    const int pageIndex = TabIndexOf(info.page);
    connect(view, &QAbstractItemView::activated, this,
            [this, pageIndex](const QModelIndex& index) { ShowGroupTracks(pageIndex, index.row()); });
  }
}

CatalogueExplorer::~CatalogueExplorer() = default;

std::size_t CatalogueExplorer::TrackCount() const {
  return PageAt(Page::Tracks).Model->Table().RowCount();
}

void CatalogueExplorer::Forget() {
  filter_->Drop();
  condition_.reset();
  parts_.findField.SetCondition({});
}

void CatalogueExplorer::ApplyFind() {
  FindBar& field = parts_.findField;
  field.StopPause();
  const std::string typed = FindBytes(field.Edit()->text());
  const TrackQuery query = TrackQuery::Parse(typed);
  if (const auto& error = query.Error()) {
    // The pages keep what they showed until the query can be read.
    const std::string term = typed.substr(error->begin, error->end - error->begin);
    field.ShowError(FromCp1252("\"" + term + "\": " + error->message));
    return;
  }
  field.ShowError(std::nullopt);
  // A large table's filter is made on a worker after the load: until it is
  // there the window keeps taking keys, and the search runs once it is.
  if (!filter_->CanRun(kFindBusyRows)) {
    field.ChangedIn(kFindWaitMs);
    return;
  }
  QElapsedTimer took;
  took.start();
  Filtering([&] {
    filter_->Set(query, condition_);
    const int active = parts_.pageControl.currentIndex();
    // The other summaries are built aside while this page follows.
    filter_->PrepareOtherPages(active < kStatisticPage ? static_cast<Page>(active) : Page::Tracks);
    if (active < kStatisticPage && !filter_->Follows(static_cast<Page>(active)))
      filter_->UpdatePage(static_cast<Page>(active));
    else if (active == kStatisticPage && !filter_->StatisticsFollow())
      ShowFoundStatistics();
  });
  field.SetSearchCost(static_cast<int>(took.elapsed()));
  // The other pages follow one at a time when the window is idle, so a
  // keystroke waits for one page only, and a page switch finds its table
  // ready.
  restTimer_->start(0);
}

void CatalogueExplorer::FollowRestOfPages() {
  for (const PageInfo& info : TablePages()) {
    if (filter_->Follows(info.page)) continue;
    Filtering([&] { filter_->UpdatePage(info.page); });
    restTimer_->start(0);  // the next one on the next idle turn
    return;
  }
  if (!filter_->StatisticsFollow()) Filtering([this] { ShowFoundStatistics(); });
}

void CatalogueExplorer::Filtering(const std::function<void()>& work) {
  LongCommand find;
  find.busy = false;  // a keystroke's search: no hourglass
  find.outOfMemoryText = "Not enough memory to find the tracks.";
  find.outOfMemory = [this] {
    filter_->ShowEverything();
    if (parts_.pageControl.currentIndex() == kStatisticPage) ShowFoundStatistics();
  };
  parts_.runner.Run(find, [&] {
    work();
    return Status::Ok();
  });
}

// The Statistics page of the found tracks says how many they are, and with
// is:dup how many are duplicates and what their extra copies take.
void CatalogueExplorer::ShowFoundStatistics() {
  const CatalogueFilter::StatisticsView view = filter_->Statistics();
  StatisticsPage& page = parts_.statistics;
  if (TrackCount() > 0) page.ShowFigures(view.figures);
  page.SetScope(view.found ? FoundScope(*view.found, view.duplicates) : QString());
}

void CatalogueExplorer::ShowGroupTracks(int pageIndex, int row) {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(kTablePageCount)) return;
  const TableModel& model = *parts_.pages[static_cast<std::size_t>(pageIndex)].Model;
  if (model.PageOf() == Page::Tracks || row < 0 || row >= model.rowCount()) return;
  // The row's caption, as the summaries group the tracks by it.
  const std::string_view key = model.Table().Text(model.TableRow(row), 0);
  condition_ = GroupCondition{model.PageOf(), std::string(key)};
  parts_.findField.SetCondition(GroupConditionText(*condition_));
  const TablePage& tracks = PageAt(Page::Tracks);
  parts_.pageControl.setCurrentWidget(tracks.TabSheet);
  ApplyFind();
  tracks.ListView->setFocus(Qt::OtherFocusReason);
  if (tracks.Model->rowCount() > 0)
    tracks.ListView->selectionModel()->setCurrentIndex(
        tracks.Model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CatalogueExplorer::GoBackToSummary() {
  if (!condition_ || parts_.settingsOpen()) return;
  const GroupCondition group = *std::exchange(condition_, std::nullopt);
  parts_.findField.SetCondition({});
  const TablePage& summary = PageAt(group.page);
  parts_.pageControl.setCurrentWidget(summary.TabSheet);
  ApplyFind();
  QTableView* view = summary.ListView;
  const TableModel& model = *summary.Model;
  view->setFocus(Qt::OtherFocusReason);
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.Table().Text(model.TableRow(row), 0) != group.key) continue;
    const QModelIndex index = model.index(row, 0);
    view->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
    break;
  }
}

void CatalogueExplorer::RemoveCondition() {
  condition_.reset();
  parts_.findField.SetCondition({});
  ApplyFind();
}

void CatalogueExplorer::FindDuplicates() {
  if (parts_.settingsOpen()) return;
  parts_.findField.AddTerm(QStringLiteral("is:dup"));
}

// Escape on a table that a find narrows clears the find, as in the field;
// Backspace on the tracks of a summary row goes back to that row.
bool CatalogueExplorer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int active = parts_.pageControl.currentIndex();
  if (active >= static_cast<int>(kTablePageCount)) return false;
  const TablePage& page = parts_.pages[static_cast<std::size_t>(active)];
  if (watched != page.ListView) return false;
  if (IsKeyOf(*key, Command::BackFromTracks) && condition_ && active == TabIndexOf(Page::Tracks)) {
    GoBackToSummary();
    return true;
  }
  QLineEdit* edit = parts_.findField.Edit();
  if (!IsKeyOf(*key, Command::ClearFind) || !page.Model->Narrowed() || edit->text().isEmpty()) return false;
  edit->clear();
  ApplyFind();
  return true;
}

}  // namespace quenlor::app
