/*
 * Decides whether a cell's text fits its column and, when it does not, shows the whole text as a
 * tooltip. A hover reaches helpEvent, which asks ToolTipOf, which asks IsCut; an empty string
 * passed back along that path means there is nothing to show. The width is measured on the text as
 * displayed, while the tip comes from kWholeTextRole.
 */
#include "app/CellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include "app/TableModel.h"

namespace quenlor::app {

bool CellDelegate::IsCut(const QAbstractItemView& view, const QModelIndex& index) {
  if (!index.isValid()) return false;
  // The cast gives access to the protected initStyleOption below; an index served by another kind
  // of delegate counts as not cut.
  const auto* delegate = qobject_cast<const CellDelegate*>(view.itemDelegateForIndex(index));
  if (!delegate) return false;
  QStyleOptionViewItem option;
  option.initFrom(view.viewport());
  option.font = view.font();
  option.fontMetrics = view.fontMetrics();
  option.rect = view.visualRect(index);
  option.features |= QStyleOptionViewItem::HasDisplay;
  delegate->initStyleOption(&option, index);
  const QWidget* widget = &view;
  QStyle* style = widget->style();
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
  // The style keeps this margin free on both sides of the text it draws.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  // With a text rectangle 100 pixels wide and a margin of 3, 94 remain: a 94 pixel text fits, a 95
  // pixel one is cut.
  return option.fontMetrics.horizontalAdvance(option.text) > textRect.width() - 2 * margin;
}

QString CellDelegate::ToolTipOf(const QAbstractItemView& view, const QModelIndex& index) {
  if (!IsCut(view, index)) return {};
  // Rich text, so that the line breaks the cell marks are real breaks here
  // and nothing in the text is taken for markup.
  QString text = index.data(kWholeTextRole).toString().toHtmlEscaped();
  // The pair goes first; otherwise its two characters would each become a break.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  text.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
  text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text + QStringLiteral("</p>");
}

bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !view)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString tip = ToolTipOf(*view, index);
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return false;
  }
  QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
  return true;
}

}  // namespace quenlor::app
