// A report table's model over one core table: display text decoded from
// Windows-1252, the column captions, alignments and widths of the page, and
// the header image (sort mark) of every column. The model owns its table, and
// the rows change only through it (a refill, a sort), each change told to the
// views as one reset or one layout change, never a signal per row.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <span>
#include <vector>

#include "catalogue/Columns.h"
#include "catalogue/TextTable.h"

namespace quenlor::app {

// Header image indexes: none, and the four arrows of the image list.
inline constexpr int kNoImage = -1;
inline constexpr int kAscending = 0;
inline constexpr int kAscendingRunning = 1;
inline constexpr int kDescendingDone = 2;
inline constexpr int kDescendingRunning = 3;

class TableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `table` holds the page's columns; the model keeps it for its lifetime.
  TableModel(Page page, std::unique_ptr<TextTable> table, QObject* parent = nullptr);

  Page PageOf() const { return page_; }
  std::span<const ColumnInfo> ColumnList() const { return columns_; }
  const TextTable& Table() const { return *table_; }
  // The table as the type it was made with (TrackTable, SummaryTable ...);
  // throws std::bad_cast for another type.
  template <class Table>
  const Table& TableAs() const {
    return dynamic_cast<const Table&>(*table_);
  }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  int HeaderImage(int column) const;
  void SetHeaderImage(int column, int image);
  void ClearHeaderImages();

  // Runs `fill` on the table (as the type it was made with) as one reset of
  // the model: rows, texts and the row count may all change. The reset ends
  // when `fill` throws as well; the exception goes on.
  template <class Table, class Fill>
  void Refill(Fill&& fill) {
    beginResetModel();
    const ResetEnd end{*this};
    fill(dynamic_cast<Table&>(*table_));
  }

  // Sorts the rows stably by `sortCode` (SortTable's code) as one layout
  // change; selections and the current row follow their rows. When the sort
  // fails (memory ran out) the rows keep their order and the exception goes
  // on.
  void Sort(int sortCode);

 private:
  struct ResetEnd {
    TableModel& model;
    ~ResetEnd() { model.endResetModel(); }
  };

  std::unique_ptr<TextTable> table_;
  Page page_;
  std::span<const ColumnInfo> columns_;
  std::vector<int> headerImages_;
};

}  // namespace quenlor::app
