// A report table's model over one core table: display text decoded from
// Windows-1252, the column captions, alignments and widths of the page, and
// the header image (sort mark) of every column. The core table stays the
// owner of the rows; whoever changes it tells the model with one reset or
// one layout change, never a signal per row.
#pragma once

#include <QAbstractTableModel>
#include <functional>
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
  TableModel(const TextTable& table, Page page, QObject* parent = nullptr);

  Page PageOf() const { return page_; }
  std::span<const ColumnInfo> ColumnList() const { return columns_; }
  const TextTable& Table() const { return *table_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  int HeaderImage(int column) const;
  void SetHeaderImage(int column, int image);
  void ClearHeaderImages();

  // Brackets a change of the table's rows (content and count).
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  // Runs `reorder`, which must only permute the rows, as one layout change.
  // `newRowOf` maps an old row to its new place, for the rows a view keeps
  // (selection, current row); it is called before `reorder`. Without it
  // those rows are dropped.
  // Runs `sort`, which reorders the table and returns the order it applied
  // (the row now at i stood at order[i]); selections follow their rows.
  void Reorder(const std::function<std::vector<std::uint32_t>()>& sort);

 private:
  const TextTable* table_;
  Page page_;
  std::span<const ColumnInfo> columns_;
  std::vector<int> headerImages_;
};

}  // namespace quenlor::app
