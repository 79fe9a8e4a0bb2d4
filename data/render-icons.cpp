// Writes the desktop's icons of the program, the player picture of the Info
// dialog at each size, as hicolor/SIZExSIZE/apps/NAME.png below a folder.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "app/Pictures.h"

namespace {

// The picture inside a transparent margin of a sixteenth of the size, as the
// desktop's icon sizes expect: a picture to the edge looks larger than its
// neighbours and touches them in docks and launchers.
QImage Icon(int size) {
  const int margin = size / 16;
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.drawImage(margin, margin, quenlor::app::DrawPlayer(size - 2 * margin));
  return icon;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fputs("usage: render-icons FOLDER NAME SIZE...\n", stderr);
    return 2;
  }
  // Painting needs no screen; the build machine may have none.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1) {
      std::fprintf(stderr, "render-icons: bad size %s\n", argv[i]);
      return 2;
    }
    const QString subfolder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    const QString file = QStringLiteral("%1/%2.png").arg(subfolder, name);
    if (!QDir().mkpath(subfolder) || !Icon(size).save(file, "PNG")) {
      std::fprintf(stderr, "render-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
