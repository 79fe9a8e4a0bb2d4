// A report table's model over one core table: display text decoded from
// Windows-1252, the column captions, alignments and widths of the page, and
// the header image (sort mark) of every column. The model owns its table, and
// the rows change only through it (a refill, a sort), each change told to the
// views as one reset or one layout change, never a signal per row. A find
// narrows the model to a list of the table's rows; the table itself stays
// whole.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// A cell's whole text with its own line breaks, which the shown text marks
// with a sign instead (a cell is one line high).
inline constexpr int kWholeTextRole = Qt::UserRole + 1;
// The sign a line break (CR, LF or CR LF) shows as in a cell.
inline constexpr char16_t kLineBreakMark = u'\u21B5';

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
  // A refill ends any narrowing: the model shows the whole new table.
  template <class Table, class Fill>
  void Refill(Fill&& fill) {
    beginResetModel();
    const ResetEnd end{*this};
    shown_.reset();
    shownAscending_ = true;
    chosen_.reset();
    sortCodes_.clear();
    if (whole_) table_ = std::move(whole_);
    fill(dynamic_cast<Table&>(*table_));
  }

  // Sorts the rows stably by `sortCode` (SortTable's code) as one layout
  // change; selections and the current row follow their rows. When the sort
  // fails (memory ran out) the rows keep their order and the exception goes
  // on. The whole table is sorted; a narrowed model keeps showing the same
  // rows, in their new order.
  void Sort(int sortCode);

  // The rows the model shows, as rows of the table in the table's order:
  // nothing when it shows the whole table. Exports and copies write these.
  std::optional<std::span<const std::uint32_t>> ShownRows() const {
    if (!shown_) return std::nullopt;
    return std::span<const std::uint32_t>(*shown_);
  }
  bool Narrowed() const { return shown_.has_value() || whole_ != nullptr; }
  // The table row that model row `row` shows.
  std::size_t TableRow(int row) const {
    return shown_ ? (*shown_)[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row);
  }
  // The model row showing table row `tableRow`, or -1 when it is not shown.
  int ModelRowOf(std::size_t tableRow) const;

  // Shows the listed table rows in the order given (nothing: every row), as
  // one reset unless they are the rows shown already.
  void ShowRows(std::optional<std::vector<std::uint32_t>> rows);
  // Shows `found` instead of the table (a summary of the found tracks): the
  // table itself is kept aside, follows every sort, and comes back with
  // ShowWhole. Table() is the table shown.
  void ShowFound(std::unique_ptr<TextTable> found);
  void ShowWhole();
  // Rows of the whole table, whichever table is shown.
  std::size_t WholeRowCount() const { return (whole_ ? *whole_ : *table_).RowCount(); }
  // The sorts since the last refill, as SortTable codes in the order to
  // apply them: each column once, at the place of its last sort.
  const std::vector<int>& SortCodes() const { return sortCodes_; }
  // Called around a sort that moves rows of the whole table: before it, and
  // after it with the order SortTable returned.
  void SetSortHooks(std::function<void()> before, std::function<void(std::span<const std::uint32_t>)> after) {
    beforeSort_ = std::move(before);
    afterSort_ = std::move(after);
  }

  // The cell the user last made current, as a table row and a column: kept
  // while a find hides its row, so the row can be made current again once a
  // find shows it. It follows sorts; a refill forgets it.
  struct Chosen {
    std::size_t row;
    int column;
  };
  void SetChosen(Chosen chosen) { chosen_ = chosen; }
  const std::optional<Chosen>& ChosenCell() const { return chosen_; }

 private:
  void NoteSort(int sortCode);

  struct ResetEnd {
    TableModel& model;
    ~ResetEnd() { model.endResetModel(); }
  };

  std::unique_ptr<TextTable> table_;
  Page page_;
  std::span<const ColumnInfo> columns_;
  std::vector<int> headerImages_;
  std::optional<std::vector<std::uint32_t>> shown_;  // nothing: every row
  bool shownAscending_ = true;                       // shown_ is in table order
  std::unique_ptr<TextTable> whole_;                 // the table, while ShowFound shows another
  std::vector<int> sortCodes_;
  std::function<void()> beforeSort_;
  std::function<void(std::span<const std::uint32_t>)> afterSort_;
  std::optional<Chosen> chosen_;
};

}  // namespace quenlor::app
