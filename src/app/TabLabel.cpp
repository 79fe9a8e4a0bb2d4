#include "app/TabLabel.h"

#include <QPainter>
#include <QTextOption>

namespace quenlor::app {

TabLabel::TabLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

void TabLabel::SetText(const QString& text) {
  setText(text);
  // Read as one piece: the tabs that line up the columns would be read as
  // pauses or not at all.
  setAccessibleName(text.simplified());
  resize(sizeHint());
}

int TabLabel::TabStop() const {
  return 8 * fontMetrics().averageCharWidth();
}

QSize TabLabel::sizeHint() const {
  if (text().isEmpty()) return {0, fontMetrics().height()};
  return fontMetrics().size(Qt::TextExpandTabs, text(), TabStop());
}

void TabLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setTabStopDistance(TabStop());
  option.setWrapMode(QTextOption::NoWrap);
  painter.drawText(QRectF(rect()), text(), option);
}

}  // namespace quenlor::app
