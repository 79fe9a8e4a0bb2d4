/*
 * Puts the open file's name, its control characters replaced, before the program's caption.
 */
#include "app/WindowTitle.h"

#include <QFileInfo>

namespace quenlor::app {

QString WindowTitle(const QString& openFile) {
  const QString caption = QString::fromLatin1(kMainFormCaption);
  if (openFile.isEmpty()) return caption;
  QString name = QFileInfo(openFile).fileName();
  // A title is one line.
  for (QChar& c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar::ReplacementCharacter;
  // The caption's leading space would otherwise double the separator's.
  return name + QStringLiteral(" - ") + caption.trimmed();
}

}  // namespace quenlor::app
