// A report table's model over one core table: display text decoded from
// Windows-1252, the column captions, alignments and widths of the page, and
// the header image (sort mark) of every column. The core table stays the
// owner of the rows; whoever changes it tells the model with one reset or
// one layout change, never a signal per row.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "catalogue/Columns.h"
#include "catalogue/TextTable.h"
#include "views/FindIndex.h"
#include "views/FindQuery.h"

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
  void BeginReset() {
    beginResetModel();
    shown_.reset();
    found_ = {};
    findIndex_.reset();
  }
  void EndReset() { endResetModel(); }
  // Runs `reorder`, which must only permute the rows, as one layout change.
  // `newRowOf` maps an old row to its new place, for the rows a view keeps
  // (selection, current row); it is called before `reorder`. Without it
  // those rows are dropped.
  // Runs `sort`, which reorders the table and returns the order it applied
  // (the row now at i stood at order[i]); selections follow their rows. A
  // narrowed model keeps the same rows, now in the table's new order.
  void Reorder(const std::function<std::vector<std::uint32_t>()>& sort);

  // The rows the model shows, as rows of the table in the table's order:
  // nothing when it shows the whole table. Exports and copies write these.
  std::optional<std::span<const std::uint32_t>> ShownRows() const {
    if (!shown_) return std::nullopt;
    return std::span<const std::uint32_t>(*shown_);
  }
  bool Narrowed() const { return shown_.has_value(); }
  // The table row that model row `row` shows.
  std::size_t TableRow(int row) const {
    return shown_ ? (*shown_)[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row);
  }
  // Shows only `rows` (table rows, ascending), or the whole table for
  // nothing. A reset
  // of the table (BeginReset) shows the whole table again. The views forget
  // their current row, as after any reset.
  void SetShownRows(std::optional<std::vector<std::uint32_t>> rows);
  // The model row showing table row `tableRow`, or -1 when it is not shown.
  int ModelRowOf(std::size_t tableRow) const;

  // Shows the rows holding every word of `query` (the whole table for the
  // empty query), in the table's order; a query equal to the one shown
  // changes nothing. The folded copy of the table that the search needs is
  // made at the first non-empty query after a reset, and follows sorts.
  void Find(const FindQuery& query);
  // Makes the folded copy now, if there is none.
  void PrepareFind() {
    if (!findIndex_) findIndex_.emplace(*table_);
  }
  bool FindReady() const { return findIndex_.has_value(); }
  // The query the shown rows answer (empty after a reset).
  const FindQuery& FoundQuery() const { return found_; }

 private:
  const TextTable* table_;
  Page page_;
  std::span<const ColumnInfo> columns_;
  std::vector<int> headerImages_;
  std::optional<std::vector<std::uint32_t>> shown_;
  FindQuery found_;
  std::optional<FindIndex> findIndex_;
};

}  // namespace quenlor::app
