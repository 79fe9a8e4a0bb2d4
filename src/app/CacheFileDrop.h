// Takes a cache file dropped on the window: one local file ending in ".njb",
// taken as a copy (or a link), never a move, which would let the program it
// came from delete the user's cache file. Everything else is refused.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace quenlor::app {

class CacheFileDrop : public QObject {
  Q_OBJECT
 public:
  // Watches `window`'s drags and drops; a child of it.
  explicit CacheFileDrop(QWidget& window);

 signals:
  // After the drop has finished: the program the file came from waits for
  // the drop, and a long load would hold it as well.
  void Dropped(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quenlor::app
