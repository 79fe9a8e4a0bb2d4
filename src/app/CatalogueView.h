// A catalogue page's table: report style over a TableModel, whole rows
// selected (several at once with Shift and Ctrl), the header's sort offered
// as a context menu with the copy and column-fit commands, and the copy of
// the selected rows or the whole table to the clipboard, and the sort. The
// view owns its menu and its keys; a header click or a sort entry goes to
// the window's column-click handlers first (SortRequested), which sort.
#pragma once

#include <QString>
#include <QTableView>
#include <cstddef>
#include <span>
#include <vector>

#include "app/TablePage.h"
#include "catalogue/Pages.h"

namespace quenlor::app {

class LongCommandRunner;
class TableModel;

// Rows of a model as text for the clipboard: a header line of the column
// captions, then one line per row (model rows, in the order given), cells
// separated by tabs, each line ending in a line feed; the cells of the text
// export, as Unicode.
QString TableText(const TableModel& model, std::span<const int> rows);

class CatalogueView : public QTableView {
  Q_OBJECT
 public:
  // Copies of this many rows or more show the hourglass.
  static constexpr std::size_t kBusyCopyRows = 10000;

  // `model` and `runner`, which runs the copies and the sorts, must outlive
  // the view.
  CatalogueView(TableModel& model, LongCommandRunner& runner, QWidget* parent = nullptr);

  TableModel& Model() const { return model_; }
  Page PageOf() const;

  // The selected rows, as model rows from top to bottom.
  std::vector<int> SelectedRows() const;
  // Copies the selected rows in the order shown, or the whole table as
  // shown, to the clipboard (see TableText). Nothing is copied without a
  // selected row.
  void Copy(bool wholeTable);

  // Sorts the table by `column`: ascending, or descending when it is sorted
  // ascending by that column already. The header's arrow is grey while the
  // sort runs (through the runner, with the busy cursor).
  void SortByColumn(int column);

  // The sort as a menu of the page's columns. The entry of the table's
  // current column is the active one, so Enter sorts that column; an entry
  // does what a click on its header does. With `withCopy` (a menu on the
  // rows rather than on the header) the menu begins with the copy commands
  // and ends with the column fits. `at` is in screen coordinates.
  void ShowMenu(const QPoint& at, bool withCopy);

  // A find is about to change the rows shown: the user's current row is
  // noted (as a table row) so that it can come back.
  void NoteChosenRow();
  // After the rows changed: the noted row becomes current and selected again
  // (and comes into view) when it is shown and nothing else is current.
  void ReturnToChosenRow();

 signals:
  // A click on a column's header or a sort entry of the menu.
  void SortRequested(int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Below the current cell, or below its column's header when the cell is
  // out of sight: where a menu asked for from the keyboard opens.
  QPoint KeyboardMenuPlace() const;

  TableModel& model_;
  LongCommandRunner& runner_;
};

// A table page of the window: its bordered tab sheet (parentless until it
// is added to the pages), the model that owns its table (a child of
// `owner`) and the view.
TablePage MakeTablePage(Page page, QObject* owner, LongCommandRunner& runner);

}  // namespace quenlor::app
