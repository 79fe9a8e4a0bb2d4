// Listens to what the program tells assistive tools, as a screen reader would
// hear it: while a Listener lives, the platform's accessibility counts as
// active (a tool is connected) and every value change is recorded.
#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessible>
#include <QElapsedTimer>
#include <vector>

namespace quenlor::testing {

struct Announcement {
  QObject* object;
  int value;
  qint64 atMs;
};

inline std::vector<Announcement>& Heard() {
  static std::vector<Announcement> heard;
  return heard;
}

inline QElapsedTimer& ListenClock() {
  static QElapsedTimer clock;
  return clock;
}

inline void Record(QAccessibleEvent* event) {
  if (event->type() == QAccessible::ValueChanged)
    Heard().push_back({event->object(), static_cast<QAccessibleValueChangeEvent*>(event)->value().toInt(),
                       ListenClock().elapsed()});
}

// No platform has its accessibility switched on by itself offscreen; this is
// what the platform does when a screen reader connects.
inline void SetAccessibilityActive(bool active) {
  if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
    platform->setActive(active);
}

class Listener {
 public:
  Listener() {
    Heard().clear();
    ListenClock().start();
    wasActive_ = QAccessible::isActive();
    SetAccessibilityActive(true);
    previous_ = QAccessible::installUpdateHandler(Record);
  }
  ~Listener() {
    QAccessible::installUpdateHandler(previous_);
    SetAccessibilityActive(wasActive_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // The values announced for `of`, in order.
  std::vector<int> Values(const QObject* of) const {
    std::vector<int> values;
    for (const Announcement& a : Heard())
      if (a.object == of) values.push_back(a.value);
    return values;
  }

 private:
  QAccessible::UpdateHandler previous_ = nullptr;
  bool wasActive_ = false;
};

}  // namespace quenlor::testing
