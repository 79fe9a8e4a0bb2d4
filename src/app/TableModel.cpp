#include "app/TableModel.h"

#include "app/Cp1252.h"
#include "app/Pictures.h"
#include "views/Sorting.h"

namespace quenlor::app {

TableModel::TableModel(Page page, std::unique_ptr<TextTable> table, QObject* parent)
    : QAbstractTableModel(parent),
      table_(std::move(table)),
      page_(page),
      columns_(Columns(page)),
      headerImages_(columns_.size(), kNoImage) {}

int TableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_->RowCount());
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
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return FromCp1252(table_->Text(static_cast<std::size_t>(index.row()), index.column()));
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
  if (stored == image) return;
  stored = image;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void TableModel::ClearHeaderImages() {
  for (int c = 0; c < columnCount(); ++c) SetHeaderImage(c, kNoImage);
}

void TableModel::Sort(int sortCode) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint32_t> order;
  try {
    order = SortTable(*table_, columns_, sortCode);
  } catch (...) {
    // The sort leaves the table as it was when it fails (memory ran out);
    // the views must hear that the change is over.
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    throw;
  }
  // The row now at i stood at order[i] (nothing moved when it is empty).
  if (!order.empty() && !before.isEmpty()) {
    std::vector<std::uint32_t> placeOf(order.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) placeOf[order[i]] = i;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
      after.append(
          createIndex(static_cast<int>(placeOf[static_cast<std::size_t>(index.row())]), index.column()));
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace quenlor::app
