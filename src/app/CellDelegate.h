// The cells of a report table: a text cut at its column's width shows whole
// in a tooltip, and only there, so a hover over a cell that is read whole
// shows nothing.
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace quenlor::app {

class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Whether the cell's text is wider than the room its column leaves it in
  // `view`.
  static bool IsCut(const QAbstractItemView& view, const QModelIndex& index);
  // The tooltip the cell shows: its whole text where it is cut, with its
  // own line breaks; empty where the cell shows it all.
  static QString ToolTipOf(const QAbstractItemView& view, const QModelIndex& index);

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace quenlor::app
