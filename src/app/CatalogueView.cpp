#include "app/CatalogueView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <numeric>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/CellDelegate.h"
#include "app/Commands.h"
#include "app/Cp1252.h"
#include "app/LongCommand.h"
#include "app/PageParts.h"
#include "app/TableModel.h"
#include "catalogue/TrackTable.h"
#include "views/Sorting.h"
#include "views/Summaries.h"

namespace quenlor::app {

namespace {

// The C library keeps freed blocks of a large copy for later use, where the
// process stays larger than it needs to be: they go back to the system.
void ReleaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

QString PageCaption(Page page) {
  return FromCp1252(PageInfoOf(page).caption);
}

}  // namespace

QString TableText(const TableModel& model, std::span<const int> rows) {
  const int columns = model.columnCount();
  QString text;
  for (int c = 0; c < columns; ++c) {
    if (c > 0) text += QLatin1Char('\t');
    text += model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  text += QLatin1Char('\n');
  for (const int row : rows) {
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += QLatin1Char('\t');
      text += model.data(model.index(row, c), kWholeTextRole).toString();
    }
    text += QLatin1Char('\n');
  }
  return text;
}

CatalogueView::CatalogueView(TableModel& model, LongCommandRunner& runner, QWidget* parent)
    : QTableView(parent), model_(model), runner_(runner) {
  setModel(&model);
  setItemDelegate(new CellDelegate(this));
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);  // the header click sorts the core table itself
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  // Fixed, uniform row heights: the view never measures rows, so a catalogue
  // of 100,000 tracks shows at once.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // Any width a user drags to or the settings file holds, 0 included, stands
  // as it is.
  header->setMinimumSectionSize(0);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const auto columns = model.ColumnList();
  for (std::size_t c = 0; c < columns.size(); ++c)
    header->resizeSection(static_cast<int>(c), columns[c].width);
  // Tab moves on to the next control rather than from cell to cell.
  setTabKeyNavigation(false);
  connect(header, &QHeaderView::sectionClicked, this, &CatalogueView::SortRequested);
  // The header's own context menu is the plain sort menu.
  header->viewport()->installEventFilter(this);
  setAccessibleName(PageCaption(model.PageOf()));
  setAccessibleDescription(DescriptionOf(Command::SortMenu));
}

TablePage MakeTablePage(Page page, QObject* owner, LongCommandRunner& runner) {
  const TablePageLook& look = LookOf(page);
  TablePage p;
  p.TabSheet = PageWithBorder(look.tabSheetName);
  p.Model = new TableModel(page,
                           page == Page::Tracks ? std::unique_ptr<TextTable>(std::make_unique<TrackTable>())
                                                : std::make_unique<SummaryTable>(),
                           owner);
  p.ListView = new CatalogueView(*p.Model, runner, p.TabSheet);
  p.ListView->setObjectName(QString::fromLatin1(look.listViewName));
  p.TabSheet->layout()->addWidget(p.ListView);
  return p;
}

Page CatalogueView::PageOf() const {
  return model_.PageOf();
}

std::vector<int> CatalogueView::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  // By ranges, not by index: a selection of every row of a large table is
  // one range, and a list of its indexes would be larger than the copy.
  const QItemSelection selection = selectionModel()->selection();
  for (const QItemSelectionRange& range : selection)
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void CatalogueView::Copy(bool wholeTable) {
  std::vector<int> rows;
  if (wholeTable) {
    rows.resize(static_cast<std::size_t>(model_.rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
  } else {
    rows = SelectedRows();
    if (rows.empty()) return;
  }
  LongCommand copy;
  copy.busy = rows.size() >= kBusyCopyRows;
  copy.outOfMemoryText = "Not enough memory to copy the table.";
  runner_.Run(copy, [&] {
    // The clipboard keeps its text for as long as it owns the clipboard: as
    // UTF-8 that is half of what the text took while it was made.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), TableText(model_, rows).toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
    return Status::Ok();
  });
  std::vector<int>().swap(rows);
  ReleaseFreedMemory();
}

void CatalogueView::SortByColumn(int column) {
  if (column < 0 || column >= model_.columnCount()) return;
  const bool descending = model_.HeaderImage(column) == kAscending;
  LongCommand sort;
  sort.outOfMemoryText = "Not enough memory to sort the table.";
  // The rows stay in their order; no arrow claims a sort.
  sort.outOfMemory = [this] { model_.ClearHeaderImages(); };
  runner_.Run(sort, [&] {
    model_.ClearHeaderImages();
    model_.SetHeaderImage(column, descending ? kDescendingRunning : kAscendingRunning);
    // Paints the grey arrow before the sort holds the window; clicks wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    model_.Sort(column + (descending ? kDescending : 0));
    model_.SetHeaderImage(column, descending ? kDescendingDone : kAscending);
    return Status::Ok();
  });
}

void CatalogueView::ShowMenu(const QPoint& at, bool withCopy) {
  if (!isVisible()) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("SortMenu"));
  menu.setAccessibleName(QStringLiteral("Sort %1 by").arg(PageCaption(PageOf())));
  QAction* copyRow = nullptr;
  QAction* copyTable = nullptr;
  if (withCopy) {
    menu.setAccessibleName(PageCaption(PageOf()) + QStringLiteral(": copy or sort"));
    // The entry says what Ctrl+C would copy: the row, or the rows selected.
    const std::size_t selected = SelectedRows().size();
    copyRow = menu.addAction(selected > 1 ? QStringLiteral("Copy %1 rows").arg(selected)
                                          : TextOf(Command::CopyRow));
    copyRow->setShortcuts(KeysOf(CommandOf(Command::CopyRow)));
    copyRow->setEnabled(selected > 0);
    copyTable = menu.addAction(TextOf(Command::CopyTable));
    copyTable->setShortcuts(KeysOf(CommandOf(Command::CopyTable)));
    // The keys belong to the table (keyPressEvent); the menu shows them.
    for (QAction* action : {copyRow, copyTable}) {
      action->setShortcutVisibleInContextMenu(true);
      action->setShortcutContext(Qt::WidgetShortcut);
    }
    menu.addSeparator();
  }
  const int current = currentIndex().isValid() ? currentIndex().column() : 0;

  QAction* active = nullptr;
  for (int c = 0; c < model_.columnCount(); ++c) {
    const QString caption = model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
    QAction* action = menu.addAction(QStringLiteral("Sort by %1").arg(caption));
    action->setData(c);
    const QVariant arrow = model_.headerData(c, Qt::Horizontal, Qt::DecorationRole);
    if (arrow.isValid()) action->setIcon(QIcon(arrow.value<QPixmap>()));
    if (c == current) active = action;
  }
  // Sizing columns from the keyboard as a double click on a header's edge
  // does; below the columns, so Up from the first still reaches the copies.
  QAction* fitColumn = nullptr;
  QAction* fitAll = nullptr;
  if (withCopy) {
    menu.addSeparator();
    fitColumn = menu.addAction(QStringLiteral("Fit column width"));
    fitAll = menu.addAction(QStringLiteral("Fit all columns"));
  }
  // Qt makes the first entry the active one when a menu opens from the
  // keyboard; the current column's entry takes over once the menu is up.
  QTimer::singleShot(0, &menu, [&menu, active] { menu.setActiveAction(active); });
  const QAction* chosen = menu.exec(at, active);
  if (!chosen) return;
  if (chosen == copyRow || chosen == copyTable) {
    Copy(chosen == copyTable);
    return;
  }
  if (chosen == fitColumn) {
    resizeColumnToContents(current);
    return;
  }
  if (chosen == fitAll) {
    resizeColumnsToContents();
    return;
  }
  emit SortRequested(chosen->data().toInt());
}

QPoint CatalogueView::KeyboardMenuPlace() const {
  const QModelIndex current = currentIndex();
  const int column = current.isValid() ? current.column() : 0;
  const QRect cell = visualRect(current);
  const QHeaderView* header = horizontalHeader();
  return current.isValid() && viewport()->rect().intersects(cell)
             ? viewport()->mapToGlobal(cell.bottomLeft())
             : header->mapToGlobal(
                   QPoint(std::max(0, header->sectionViewportPosition(column)), header->height()));
}

void CatalogueView::keyPressEvent(QKeyEvent* event) {
  if (IsKeyOf(*event, Command::CopyRow) || IsKeyOf(*event, Command::CopyTable)) {
    // Not the view's own copy, which takes the current cell alone.
    Copy(IsKeyOf(*event, Command::CopyTable));
    return;
  }
  if (IsKeyOf(*event, Command::SortMenu)) {
    ShowMenu(KeyboardMenuPlace(), true);
    return;
  }
  if (IsKeyOf(*event, Command::SelectAll)) {
    selectAll();
    return;
  }
  // Going back from a table (Backspace, Alt+Left) is the window's: the
  // view would search for a row or move the current cell.
  if (PressesKeyOf(*event, Command::BackFromTracks) || PressesKeyOf(*event, Command::BackToSummary)) {
    event->ignore();
    return;
  }
  QTableView::keyPressEvent(event);
}

// A right click on the rows (mouse) or the Menu key on the table: the sort
// menu with the copy commands above it.
void CatalogueView::contextMenuEvent(QContextMenuEvent* event) {
  ShowMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : KeyboardMenuPlace(), true);
  event->accept();
}

bool CatalogueView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport() && event->type() == QEvent::ContextMenu) {
    const auto* context = static_cast<QContextMenuEvent*>(event);
    ShowMenu(context->reason() == QContextMenuEvent::Mouse ? context->globalPos() : KeyboardMenuPlace(),
             false);
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

void CatalogueView::NoteChosenRow() {
  // A current row that is not selected is the view's own (it makes the first
  // row current when it takes the focus), not one the user chose.
  const QModelIndex current = currentIndex();
  if (current.isValid() && selectionModel()->isRowSelected(current.row()))
    model_.SetChosen({model_.TableRow(current.row()), current.column()});
}

void CatalogueView::ReturnToChosenRow() {
  const auto& chosen = model_.ChosenCell();
  if (!chosen || currentIndex().isValid()) return;
  const int row = model_.ModelRowOf(chosen->row);
  if (row < 0) return;
  const QModelIndex again = model_.index(row, chosen->column);
  selectionModel()->setCurrentIndex(again, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(again);
}

}  // namespace quenlor::app
