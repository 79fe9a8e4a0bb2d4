// The bar above the pages that tells about the open file: that it changed
// on disk (Reload), that it is gone (Open... or Close), that a reload could
// not read it, or that a file held no track records. It does not stop the
// user's work as a message box would: the tables stay as they are until the
// user acts.
#pragma once

#include <QFrame>
#include <QString>

#include "platform/Status.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace quenlor::app {

class FileChangedBar : public QFrame {
  Q_OBJECT
 public:
  enum class News {
    Changed,      // the file is not as it was read: Reload
    Gone,         // nothing at its place any more: Open... or Close
    NotReloaded,  // a reload failed; the tables show the last good read: Reload
    NoTracks,     // an open found no track records (not a cache file, or empty)
  };

  explicit FileChangedBar(QWidget* parent = nullptr);

  // Shows the bar with `news` about the file at `path`. `kept`, with
  // NoTracks: a reload found none, and the tables kept the earlier catalogue.
  void Tell(News news, const QString& path, bool kept = false);
  News Shown() const { return news_; }
  // The news after a reload of `path` that ended with `status` and, when it
  // ended well, found no track: Gone when the file is no longer there.
  static News AfterFailedReload(const QString& path, const Status& status);
  // The news after the watch saw the file at `path` change.
  static News AfterChange(const QString& path);
  // The message on the bar for `news` about the file at `path`.
  static QString MessageOf(News news, const QString& path, bool kept = false);

  QLabel* Message = nullptr;
  QPushButton* ReloadButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* CloseFileButton = nullptr;
  QToolButton* CloseButton = nullptr;

 signals:
  void ReloadChosen();
  void OpenChosen();
  void CloseFileChosen();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  News news_ = News::Changed;
};

}  // namespace quenlor::app
