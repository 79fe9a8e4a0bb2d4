/*
 * Filters the window's drag and drop events, checking the dragged data afresh at each stage and
 * agreeing only to a copy or link. A drop that passes is announced through the Dropped signal from
 * a later turn of the event loop.
 */
#include "app/CacheFileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace quenlor::app {

namespace {

// One local cache file, the only thing the window takes.
QString DroppedCacheFile(const QDropEvent& event) {
  const QList<QUrl> urls = event.mimeData()->urls();
  // Several files at once are refused, even if each is a cache file.
  if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
  const QString path = urls.first().toLocalFile();
  return path.endsWith(QStringLiteral(".njb"), Qt::CaseInsensitive) ? path : QString();
}

// The window only reads the file: a drop is a copy (or a link), never a
// move.
bool AcceptAsCopy(QDropEvent& event) {
  const Qt::DropActions possible = event.possibleActions();
  // Copy is preferred when the source offers both.
  if (possible & Qt::CopyAction)
    event.setDropAction(Qt::CopyAction);
  else if (possible & Qt::LinkAction)
    event.setDropAction(Qt::LinkAction);
  else
    return false;
  event.accept();
  return true;
}

}  // namespace

CacheFileDrop::CacheFileDrop(QWidget& window) : QObject(&window) {
  window.setAcceptDrops(true);
  window.installEventFilter(this);
}

// Returning true for the three drag events keeps them from the window's own handlers, refused or
// not.
bool CacheFileDrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto& enter = static_cast<QDragEnterEvent&>(*event);
      if (!DroppedCacheFile(enter).isEmpty()) AcceptAsCopy(enter);
      return true;
    }
    case QEvent::DragMove: {
      auto& move = static_cast<QDragMoveEvent&>(*event);
      if (DroppedCacheFile(move).isEmpty() || !AcceptAsCopy(move)) move.ignore();
      return true;
    }
    case QEvent::Drop: {
      auto& drop = static_cast<QDropEvent&>(*event);
      const QString path = DroppedCacheFile(drop);
      if (path.isEmpty() || !AcceptAsCopy(drop)) return true;
      // The path is captured by value because the event is gone by then; with this as context,
      // nothing is emitted once the object is destroyed.
      QTimer::singleShot(0, this, [this, path] { emit Dropped(path); });
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace quenlor::app
