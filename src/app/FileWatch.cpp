/*
 * Turns the system's notices about a file and its folder into one signal for each change noticed.
 * Both kinds of notice lead to the same check, which compares a fresh stamp with the last one
 * seen. Watch must set the path and that first stamp before a check can report anything.
 */
#include "app/FileWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace quenlor::app {

FileWatch::FileWatch(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Check(); });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Check(); });
}

void FileWatch::Watch(const QString& path) {
  if (const QStringList files = watcher_->files(); !files.isEmpty()) watcher_->removePaths(files);
  if (const QStringList folders = watcher_->directories(); !folders.isEmpty()) watcher_->removePaths(folders);
  path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  seen_ = StampOf(path_);
  if (path_.isEmpty()) return;
  // The folder is watched even when the file is missing, so its first appearance is noticed too.
  watcher_->addPath(QFileInfo(path_).absolutePath());
  if (seen_.exists) watcher_->addPath(path_);
}

FileWatch::Stamp FileWatch::StampOf(const QString& path) {
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  if (!info.exists()) return {};
  return {true, info.size(), info.lastModified()};
}

void FileWatch::Check() {
  if (path_.isEmpty()) return;
  const Stamp now = StampOf(path_);
  // A file made anew is another file to the system: it joins the watch again.
  if (now.exists && !watcher_->files().contains(path_)) watcher_->addPath(path_);
  if (now == seen_) return;  // another file of the folder changed
  // Stored before the signal, so a slot that calls Watch keeps the stamp taken there.
  seen_ = now;
  emit Changed();
}

}  // namespace quenlor::app
