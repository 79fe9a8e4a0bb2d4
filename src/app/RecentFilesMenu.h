// The menu of the Open button: the cache files opened last, newest first,
// each under its number (the access key), then an entry that empties the
// list. A file that is no longer there is marked so when the menu opens.
#pragma once

#include <QMenu>
#include <string>
#include <vector>

namespace quenlor::app {

class RecentFilesMenu : public QMenu {
  Q_OBJECT
 public:
  explicit RecentFilesMenu(QWidget* parent = nullptr);

  // The files to offer, as the file system's bytes, newest first.
  void SetFiles(const std::vector<std::string>& files);

  // An entry's text: "&1 sample.njb (/home/ann/Music)", ", not found"
  // added for a missing file; ampersands and control characters of the name
  // cannot act as access keys or break the line.
  static QString EntryText(int number, const QString& path, bool missing);

 signals:
  void FileChosen(const QString& path);
  void ClearChosen();

 private:
  void Fill();

  std::vector<std::string> files_;
};

}  // namespace quenlor::app
