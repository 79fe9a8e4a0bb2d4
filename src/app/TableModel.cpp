/*
 * Serves one text table to Qt's views through two levels of indirection: shown_ maps model rows to
 * table rows, and table_ may be a table of found rows while whole_ keeps the full one. Reads go
 * through TableRow, and ModelRowOf is the way back. Sort has to move the rows, shown_, chosen_ and
 * Qt's persistent indexes together between its two layout signals. Changing which rows or which
 * table is shown is a model reset instead.
 */
#include "app/TableModel.h"

#include <algorithm>
#include <new>

#include "app/Cp1252.h"
#include "app/Pictures.h"
#include "views/Sorting.h"

namespace quenlor::app {

// The members are initialised in the order the class declares them: columns_ must stay ahead of
// headerImages_, whose size is taken from it.
TableModel::TableModel(Page page, std::unique_ptr<TextTable> table, QObject* parent)
    : QAbstractTableModel(parent),
      table_(std::move(table)),
      page_(page),
      columns_(Columns(page)),
      headerImages_(columns_.size(), kNoImage) {}

int TableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no rows below them.
  if (parent.isValid()) return 0;
  return static_cast<int>(shown_ ? shown_->size() : table_->RowCount());
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

namespace {
Qt::Alignment AlignmentOf(const ColumnInfo& column) {
  return (column.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}
}  // namespace

QVariant TableModel::data(const QModelIndex& index, int role) const {
  // TableRow and columns_ are indexed unchecked below, so an index past the present rows or
  // columns must stop here.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      const std::string_view bytes = table_->Text(TableRow(index.row()), index.column());
      QString text = FromCp1252(bytes);
      if (bytes.find_first_of("\r\n") != std::string_view::npos) {
        const QString mark{QChar(kLineBreakMark)};
        // The pair goes first: replacing CR alone before it would turn one CR LF into two marks.
        text.replace(QStringLiteral("\r\n"), mark);
        text.replace(QLatin1Char('\r'), mark);
        text.replace(QLatin1Char('\n'), mark);
      }
      return text;
    }
    case kWholeTextRole:
      return FromCp1252(table_->Text(TableRow(index.row()), index.column()));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(AlignmentOf(columns_[static_cast<std::size_t>(index.column())]));
    default:
      return {};
  }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const ColumnInfo& column = columns_[static_cast<std::size_t>(section)];
  switch (role) {
    case Qt::DisplayRole:
      return FromCp1252(column.caption);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(AlignmentOf(column));
    case Qt::DecorationRole: {
      const int image = headerImages_[static_cast<std::size_t>(section)];
      // kNoImage and any other number outside the arrows give no decoration.
      if (image < 0 || image >= kHeaderImageCount) return {};
      return HeaderArrow(image);
    }
    case Qt::AccessibleDescriptionRole:
      // The arrow's meaning, for those who cannot see it.
      switch (headerImages_[static_cast<std::size_t>(section)]) {
        case kAscending:
          return QStringLiteral("sorted ascending");
        case kAscendingRunning:
          return QStringLiteral("sorting ascending");
        case kDescendingDone:
          return QStringLiteral("sorted descending");
        case kDescendingRunning:
          return QStringLiteral("sorting descending");
        default:
          return QStringLiteral("not sorted");
      }
    default:
      return {};
  }
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int TableModel::HeaderImage(int column) const {
  if (column < 0 || column >= columnCount()) return kNoImage;
  return headerImages_[static_cast<std::size_t>(column)];
}

void TableModel::SetHeaderImage(int column, int image) {
  if (column < 0 || column >= columnCount()) return;
  int& stored = headerImages_[static_cast<std::size_t>(column)];
  // An unchanged image sends no signal, so ClearHeaderImages signals only the columns that had a
  // mark.
  if (stored == image) return;
  stored = image;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void TableModel::ClearHeaderImages() {
  for (int c = 0; c < columnCount(); ++c) SetHeaderImage(c, kNoImage);
}

void TableModel::Sort(int sortCode) {
  if (beforeSort_) beforeSort_();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read after the signal, because views may make persistent indexes in answer to it, such as
  // those that keep the selection.
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint32_t> order;
  try {
    // The table kept aside sorts first: should memory run out, neither moved.
    if (whole_) {
      const std::vector<std::uint32_t> wholeOrder = SortTable(*whole_, columns_, sortCode);
      if (afterSort_) afterSort_(wholeOrder);
    }
    order = SortTable(*table_, columns_, sortCode);
  } catch (...) {
    // The sort leaves the table as it was when it fails (memory ran out);
    // the views must hear that the change is over.
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    throw;
  }
  // Reached only when the sorting succeeded, so a failed sort is not recorded.
  NoteSort(sortCode);
  // With no table aside, table_ is the whole table and the hook gets its order, even an empty one;
  // otherwise the hook has had wholeOrder already.
  if (!whole_ && afterSort_) afterSort_(order);
  // The row now at i stood at order[i] (nothing moved when it is empty).
  if (order.empty()) {
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return;
  }
  // The table row each kept model row showed, before the shown list follows
  // the table into its new order.
  std::vector<std::size_t> tableRowsBefore;
  tableRowsBefore.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before) tableRowsBefore.push_back(TableRow(index.row()));
  if (shown_) {
    // The same rows in the new order: walk it and keep those shown before.
    std::vector<bool> wasShown(order.size(), false);
    for (std::uint32_t row : *shown_) wasShown[row] = true;
    std::vector<std::uint32_t> reordered;
    reordered.reserve(shown_->size());
    // With order {2, 0, 1} and rows 0 and 2 shown before, places 0 and 1 are kept. Walking i
    // upwards makes the new list ascending, whatever order the old one had.
    for (std::uint32_t i = 0; i < order.size(); ++i)
      if (wasShown[order[i]]) reordered.push_back(i);
    *shown_ = std::move(reordered);
    shownAscending_ = true;
  }
  // The inverse of order: {2, 0, 1} gives {1, 2, 0}, so the row that stood at 0 is now at 1.
  std::vector<std::uint32_t> placeOf(order.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) placeOf[order[i]] = i;
  // chosen_ holds a table row, not a model row, so it follows the sort even while its row is
  // hidden.
  if (chosen_ && chosen_->row < placeOf.size()) chosen_->row = placeOf[chosen_->row];
  if (!before.isEmpty()) {
    QModelIndexList after;
    after.reserve(before.size());
    // ModelRowOf must see the reordered shown_ here. Entry i of both lists has to mean the same
    // cell, as Qt pairs them by position.
    for (qsizetype i = 0; i < before.size(); ++i)
      after.append(
          createIndex(ModelRowOf(placeOf[tableRowsBefore[static_cast<std::size_t>(i)]]), before[i].column()));
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The remainder by kDescending is the column, so an earlier code of the same column goes in either
// direction: columns 1, 2, then 1 descending leaves 2, 1 descending.
void TableModel::NoteSort(int sortCode) {
  const int column = sortCode % kDescending;
  std::erase_if(sortCodes_, [column](int code) { return code % kDescending == column; });
  sortCodes_.push_back(sortCode);
}

int TableModel::ModelRowOf(std::size_t tableRow) const {
  if (!shown_) return tableRow < table_->RowCount() ? static_cast<int>(tableRow) : -1;
  // ShowRows accepts a list in any order, and one that does not ascend has to be searched from end
  // to end.
  if (!shownAscending_) {
    const auto found = std::find(shown_->begin(), shown_->end(), tableRow);
    return found == shown_->end() ? -1 : static_cast<int>(found - shown_->begin());
  }
  // In {2, 5, 9}, table row 5 is found at 1, while 6 lands on the 9 and gives -1.
  const auto found = std::lower_bound(shown_->begin(), shown_->end(), tableRow);
  if (found == shown_->end() || *found != tableRow) return -1;
  return static_cast<int>(found - shown_->begin());
}

void TableModel::ShowRows(std::optional<std::vector<std::uint32_t>> rows) {
  // A reset makes the views drop their selection and current cell, so an equal list is left alone.
  if (rows == shown_) return;
  beginResetModel();
  shown_ = std::move(rows);
  shownAscending_ = !shown_ || std::is_sorted(shown_->begin(), shown_->end());
  endResetModel();
}

void TableModel::ShowFound(std::unique_ptr<TextTable> found) {
  beginResetModel();
  const ResetEnd end{*this};
  shown_.reset();
  shownAscending_ = true;
  chosen_.reset();  // a row of the other table
  // On a second find whole_ is already set and only the found table is replaced; moving table_
  // again would lose the full table.
  if (!whole_) whole_ = std::move(table_);
  table_ = std::move(found);
}

void TableModel::ShowWhole() {
  if (!whole_) return;
  beginResetModel();
  const ResetEnd end{*this};
  chosen_.reset();
  // The move destroys the found table and leaves whole_ null, which is how the other methods tell
  // that nothing is kept aside.
  table_ = std::move(whole_);
}

}  // namespace quenlor::app
