#include "app/FileChangedBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "app/AccessibleRole.h"

namespace quenlor::app {

FileChangedBar::FileChangedBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("FileChangedBar"));
  setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  setAutoFillBackground(true);
  // The colour of a hint, so it reads as news rather than as an error.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(255, 255, 225));
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);

  Message = new QLabel(QStringLiteral("The file changed on disk."), this);
  Message->setObjectName(QStringLiteral("FileChangedMessage"));
  Message->setTextFormat(Qt::PlainText);
  ReloadButton = new QPushButton(QStringLiteral("&Reload"), this);
  ReloadButton->setObjectName(QStringLiteral("FileChangedReload"));
  ReloadButton->setAccessibleDescription(QStringLiteral("Reads the file again"));
  CloseButton = new QToolButton(this);
  CloseButton->setObjectName(QStringLiteral("FileChangedClose"));
  CloseButton->setAutoRaise(true);
  CloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  CloseButton->setToolTip(QStringLiteral("Close"));
  CloseButton->setAccessibleName(QStringLiteral("Close"));
  CloseButton->setAccessibleDescription(QStringLiteral("Hides this bar; the tables stay as they are"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 2, 2);
  row->addWidget(Message, 1);
  row->addWidget(ReloadButton);
  row->addWidget(CloseButton);
  connect(ReloadButton, &QPushButton::clicked, this, [this] {
    hide();
    emit ReloadChosen();
  });
  connect(CloseButton, &QToolButton::clicked, this, &QWidget::hide);
  // Said as it appears, as an alert is.
  SetAccessibleRole(this, QAccessible::AlertMessage);
  setAccessibleName(Message->text());
  hide();
}

// Escape on the bar's buttons closes it, as on other bars of its kind.
void FileChangedBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    hide();
    return;
  }
  QFrame::keyPressEvent(event);
}

}  // namespace quenlor::app
