// Tells when the open cache file changes on disk: written in place, replaced
// (removed and made anew, or another file renamed over it, as programs that
// save safely do) or removed. The system watches a file by its identity, so
// a replaced file would be lost from the watch: the folder is watched too,
// and the file is taken into the watch again whenever it is there.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class QFileSystemWatcher;

namespace quenlor::app {

class FileWatch : public QObject {
  Q_OBJECT
 public:
  explicit FileWatch(QObject* parent = nullptr);

  // Watches `path` from now on, taking the file as it is now as unchanged;
  // an empty path ends the watch.
  void Watch(const QString& path);
  const QString& Path() const { return path_; }

 signals:
  // The file is no longer as it was when it was last seen: once for each
  // change noticed.
  void Changed();

 private:
  // What tells one state of the file from another.
  struct Stamp {
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const QString& path);
  void Check();

  QFileSystemWatcher* watcher_;
  QString path_;
  Stamp seen_;
};

}  // namespace quenlor::app
