#include "app/Application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <algorithm>

#include "app/Pictures.h"

namespace quenlor::app {

namespace {
QString& Title() {
  static QString title;
  return title;
}
QString& HelpFile() {
  static QString file;
  return file;
}
}  // namespace

void InitApplication() {
  // Not applicationDisplayName: Qt would append it to every window title.
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  // The desktop entry's name, so the desktop shows the entry's icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quenlor.Quenlor"));
  QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(DrawPlayer())));
  Title() = QString::fromLatin1(kApplicationTitle);
  HelpFile() = QString::fromLatin1(kHelpFile);
}

QString ApplicationTitle() {
  return Title();
}
QString ApplicationHelpFile() {
  return HelpFile();
}

QFont ProgramFont(int points) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(std::max(1, points));
  return font;
}

}  // namespace quenlor::app
