/*
 * Keeps a list of paths and rebuilds its entries from it whenever the menu is about to open,
 * looking at the disk at that moment. SetFiles only replaces the list, so a change shows at the
 * next opening. Choosing a file or the clear entry just emits a signal; the list itself stays as
 * it is until SetFiles is called.
 */
#include "app/RecentFilesMenu.h"

#include <QDir>
#include <QFileInfo>

#include "app/LocalPath.h"

namespace quenlor::app {

namespace {

QString ForMenu(QString text) {
  for (QChar& c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar::ReplacementCharacter;
  // A doubled ampersand is shown as a single one, so "R&B" becomes "R&&B" and sets no access key.
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

RecentFilesMenu::RecentFilesMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("RecentFiles"));
  setTitle(QStringLiteral("Recent files"));
  setAccessibleName(QStringLiteral("Recent files"));
  setToolTipsVisible(true);
  // Built as it opens, so a file removed meanwhile shows as missing.
  connect(this, &QMenu::aboutToShow, this, &RecentFilesMenu::Fill);
  Fill();
}

// The entries are made anew when the menu opens, never here: this may run
// from an entry's own signal.
void RecentFilesMenu::SetFiles(const std::vector<std::string>& files) {
  files_ = files;
}

QString RecentFilesMenu::EntryText(int number, const QString& path, bool missing) {
  const QFileInfo info(path);
  // Name and folder go in through one arg call, so a "%3" inside a file name is not taken for a
  // placeholder.
  QString text = QStringLiteral("&%1 %2 (%3)")
                     .arg(number)
                     .arg(ForMenu(info.fileName()), ForMenu(QDir::toNativeSeparators(info.path())));
  if (missing) text += QStringLiteral(", not found");
  return text;
}

void RecentFilesMenu::Fill() {
  clear();
  int number = 0;
  for (const std::string& file : files_) {
    const QString path = FromLocal(file);
    // A folder that now bears the name counts as missing too.
    const bool missing = !QFileInfo(path).isFile();
    QAction* entry = addAction(EntryText(++number, path, missing));
    entry->setToolTip(QDir::toNativeSeparators(path));
    connect(entry, &QAction::triggered, this, [this, path] { emit FileChosen(path); });
  }
  if (files_.empty()) addAction(QStringLiteral("No recent files"))->setEnabled(false);
  addSeparator();
  QAction* clearList = addAction(QStringLiteral("&Clear list"));
  clearList->setObjectName(QStringLiteral("ClearRecentFiles"));
  clearList->setEnabled(!files_.empty());
  connect(clearList, &QAction::triggered, this, &RecentFilesMenu::ClearChosen);
}

}  // namespace quenlor::app
