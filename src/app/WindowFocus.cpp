/*
 * Runs a callback once a window has been exposed, and puts the focus back after a load.
 * StartWhenShownWithoutActivation makes one watcher per window; it filters the surface's events
 * until the surface is exposed, then starts a single-shot timer.
 */
#include "app/WindowFocus.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace quenlor::app {

namespace {

constexpr char kWatcherName[] = "FirstExposure";

// Watches the window's surface for its first exposure; a child of the
// widget, so it goes with it and a second call finds it by its name.
class FirstExposure : public QObject {
 public:
  FirstExposure(QWidget& window, int waitMs, std::function<void()> start)
      : QObject(&window), waitMs_(waitMs), start_(std::move(start)) {
    setObjectName(QString::fromLatin1(kWatcherName));
    QWindow* surface = window.windowHandle();
    if (surface && surface->isExposed())
      Wait();
    else if (surface)
      surface->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // An Expose event also comes when the surface stops being exposed, so the state is checked
    // too.
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      Wait();
    }
    return false;
  }

 private:
  void Wait() {
    // With the watcher as context, the timer's call is dropped if the window goes first.
    QTimer::singleShot(waitMs_, this, [this] { std::exchange(start_, {})(); });
  }

  int waitMs_;
  std::function<void()> start_;
};

}  // namespace

void StartWhenShownWithoutActivation(QWidget& window, int waitMs, std::function<void()> start) {
  if (window.findChild<QObject*>(QString::fromLatin1(kWatcherName), Qt::FindDirectChildrenOnly)) return;
  new FirstExposure(window, waitMs, std::move(start));
}

void FocusAfterLoad(QWidget* table, QWidget* before) {
  // Order is preference: the first non-null, visible and enabled widget wins.
  for (QWidget* target : {table, before})
    if (target && target->isVisible() && target->isEnabled()) {
      target->setFocus(Qt::OtherFocusReason);
      return;
    }
}

}  // namespace quenlor::app
