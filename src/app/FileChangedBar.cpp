#include "app/FileChangedBar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "app/AccessibleRole.h"
#include "app/Commands.h"

namespace quenlor::app {

namespace {

// The file's name in quotes, on one line as a bar's message is.
QString QuotedFileName(const QString& path) {
  QString name = QFileInfo(path).fileName();
  for (QChar& c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar::ReplacementCharacter;
  return QLatin1Char('"') + name + QLatin1Char('"');
}

}  // namespace

FileChangedBar::FileChangedBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("FileChangedBar"));
  setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  setAutoFillBackground(true);
  // The colour of a hint, so it reads as news rather than as an error.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(255, 255, 225));
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);

  Message = new QLabel(MessageOf(News::Changed, {}), this);
  Message->setObjectName(QStringLiteral("FileChangedMessage"));
  Message->setTextFormat(Qt::PlainText);
  // A long file name takes a second line rather than hiding the buttons.
  Message->setWordWrap(true);
  ReloadButton = new QPushButton(QStringLiteral("&Reload"), this);
  ReloadButton->setObjectName(QStringLiteral("FileChangedReload"));
  ReloadButton->setAccessibleDescription(QStringLiteral("Reads the file again"));
  OpenButton = new QPushButton(QStringLiteral("&Open\u2026"), this);
  OpenButton->setObjectName(QStringLiteral("FileChangedOpen"));
  OpenButton->setAccessibleDescription(QStringLiteral("Chooses a cache file to open"));
  CloseFileButton = new QPushButton(QStringLiteral("&Close"), this);
  CloseFileButton->setObjectName(QStringLiteral("FileChangedCloseFile"));
  CloseFileButton->setAccessibleDescription(
      QStringLiteral("Closes the file: the tables empty, as before the first open"));
  CloseButton = new QToolButton(this);
  CloseButton->setObjectName(QStringLiteral("FileChangedClose"));
  CloseButton->setAutoRaise(true);
  CloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  CloseButton->setToolTip(TextOf(Command::HideFileBar));
  CloseButton->setAccessibleName(TextOf(Command::HideFileBar));
  CloseButton->setAccessibleDescription(DescriptionOf(Command::HideFileBar));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 2, 2);
  row->addWidget(Message, 1);
  row->addWidget(ReloadButton);
  row->addWidget(OpenButton);
  row->addWidget(CloseFileButton);
  row->addWidget(CloseButton);
  // Each hides the bar first: what it starts may tell news of its own.
  const auto hideThen = [this](void (FileChangedBar::*chosen)()) {
    return [this, chosen] {
      hide();
      emit(this->*chosen)();
    };
  };
  connect(ReloadButton, &QPushButton::clicked, this, hideThen(&FileChangedBar::ReloadChosen));
  connect(OpenButton, &QPushButton::clicked, this, hideThen(&FileChangedBar::OpenChosen));
  connect(CloseFileButton, &QPushButton::clicked, this, hideThen(&FileChangedBar::CloseFileChosen));
  connect(CloseButton, &QToolButton::clicked, this, &QWidget::hide);
  // Said as it appears, as an alert is.
  SetAccessibleRole(this, QAccessible::AlertMessage);
  Tell(News::Changed, {});
  hide();
}

QString FileChangedBar::MessageOf(News news, const QString& path, bool kept) {
  switch (news) {
    case News::Changed:
      return QStringLiteral("The file changed on disk.");
    case News::Gone:
      return QuotedFileName(path) + QStringLiteral(" is no longer there (deleted or moved).");
    case News::NotReloaded:
      return QuotedFileName(path) + QStringLiteral(" could not be read again; the tables show it as it was.");
    case News::NoTracks:
      return QStringLiteral("No track records found in ") + QuotedFileName(path) +
             (kept ? QStringLiteral("; the tables show it as it was.") : QStringLiteral("."));
  }
  return {};
}

void FileChangedBar::Tell(News news, const QString& path, bool kept) {
  news_ = news;
  Message->setText(MessageOf(news, path, kept));
  setAccessibleName(Message->text());
  // Reload where reading again may help; a file that is gone can only be
  // looked for elsewhere or closed.
  ReloadButton->setVisible(news == News::Changed || news == News::NotReloaded ||
                           (news == News::NoTracks && kept));
  OpenButton->setVisible(news == News::Gone);
  CloseFileButton->setVisible(news == News::Gone);
  show();
}

FileChangedBar::News FileChangedBar::AfterFailedReload(const QString& path, const Status& status) {
  if (!QFileInfo::exists(path)) return News::Gone;
  return status ? News::NoTracks : News::NotReloaded;
}

FileChangedBar::News FileChangedBar::AfterChange(const QString& path) {
  return QFileInfo::exists(path) ? News::Changed : News::Gone;
}

// Escape on the bar's buttons closes it, as on other bars of its kind.
void FileChangedBar::keyPressEvent(QKeyEvent* event) {
  if (IsKeyOf(*event, Command::HideFileBar)) {
    hide();
    return;
  }
  QFrame::keyPressEvent(event);
}

}  // namespace quenlor::app
