/*
 * Replaces the accessible tree Qt builds for a tab bar. The factory at the end wraps each QTabBar
 * it is asked about in a list object, which makes one child object per tab on demand and then
 * passes on the bar's tool buttons. A tab object stores just the bar and an index and reads
 * captions, states and geometry from the bar at each call, so nothing has to be updated when a tab
 * changes. Qt's accessibility cache holds the tab objects, and the list object keeps their ids and
 * deletes them with itself.
 */
#include "app/TabBarAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>
#include <map>

namespace quenlor::app {

namespace {

// A caption as it is read: "&&" is an ampersand, a lone "&" marks the
// mnemonic and is not read.
QString WithoutMnemonic(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // The increment skips the marker and lets the character after it through unexamined: "R&&B
    // &Tag" gives "R&B Tag". A lone "&" at the very end is dropped, and the break keeps the next
    // line from reading past the end.
    if (caption[i] == QLatin1Char('&') && ++i == caption.size()) break;
    out += caption[i];
  }
  return out;
}

// One tab, known by its position and not its identity: after tabs move, the same object describes
// whichever tab now stands at the index. It has no QObject of its own.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  // The QPointer turns null when the bar is destroyed, and the count check covers tabs removed
  // since this object was made. The other methods rely on this before they use the index.
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    QWidget* top = bar_ ? bar_->window() : nullptr;
    return top ? top->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name: {
        const QString name = bar_->accessibleTabName(index_);
        return name.isEmpty() ? WithoutMnemonic(bar_->tabText(index_)) : name;
      }
      case QAccessible::Description:
        return bar_->tabToolTip(index_);
      case QAccessible::Help:
        return bar_->tabWhatsThis(index_);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!Shown()) return {};
    // tabRect is in the bar's coordinates, while accessibility clients expect screen coordinates.
    const QRect inBar = bar_->tabRect(index_);
    return QRect(bar_->mapToGlobal(inBar.topLeft()), inBar.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.invisible = !Shown();
    s.disabled = !bar_->isTabEnabled(index_);
    s.focusable = !s.invisible && !s.disabled;
    s.selectable = s.focusable;
    s.selected = index_ == bar_->currentIndex();
    s.focused = s.selected && bar_->hasFocus();
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters because the result is a void pointer: the action base lies at another
    // address than the object's first base, so a plain "this" would be misread by the caller.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    if (!Shown() || !bar_->isTabEnabled(index_)) return {};
    return {pressAction()};
  }
  void doAction(const QString& name) override {
    // Going through actionNames() applies the same shown and enabled test here, so a client
    // holding an old list of actions cannot switch to a hidden or disabled tab.
    if (name == pressAction() && actionNames().contains(name)) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  bool Shown() const { return isValid() && bar_->isTabVisible(index_) && bar_->isVisible(); }

  QPointer<QTabBar> bar_;
  int index_;
};

class TabBarAccessible : public QAccessibleWidget {
 public:
  explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~TabBarAccessible() override {
    // The tab objects were registered by child(), so they must be removed here or they would stay
    // in Qt's cache after the bar's own object is gone.
    for (const auto& [index, id] : tabs_) QAccessible::deleteAccessibleInterface(id);
  }

  // The tabs, then the bar's scroll buttons.
  int childCount() const override { return Bar()->count() + static_cast<int>(Buttons().size()); }
  QAccessibleInterface* child(int index) const override {
    if (index >= Bar()->count()) {
      const QList<QToolButton*> buttons = Buttons();
      // Buttons are numbered on from the tabs: with three tabs and two buttons, children 3 and 4
      // are the buttons and 5 gives null.
      const qsizetype at = index - Bar()->count();
      return at < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[at]) : nullptr;
    }
    if (index < 0) return nullptr;
    if (auto known = tabs_.find(index); known != tabs_.end())
      return QAccessible::accessibleInterface(known->second);
    auto* tab = new TabAccessible(Bar(), index);
    tabs_[index] = QAccessible::registerAccessibleInterface(tab);
    return tab;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : tabs_)
      if (QAccessible::accessibleInterface(id) == child) return index;
    // Tab objects were matched by id above. Anything else is looked up by its QObject, and a child
    // without one, or that is no tool button, ends as -1.
    const qsizetype button = child ? Buttons().indexOf(qobject_cast<QToolButton*>(child->object())) : -1;
    return button < 0 ? -1 : Bar()->count() + static_cast<int>(button);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const int index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 && Bar()->isTabVisible(index) ? child(index) : nullptr;
  }

  // A bar whose tabs are all hidden (while the settings page is open) shows
  // nothing, though the widget itself stays.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (!AnyTabShown()) {
      s.invisible = true;
      s.focusable = false;
    }
    return s;
  }
  QRect rect() const override { return AnyTabShown() ? QAccessibleWidget::rect() : QRect(); }

 private:
  bool AnyTabShown() const {
    for (int i = 0; i < Bar()->count(); ++i)
      if (Bar()->isTabVisible(i)) return true;
    return false;
  }
  QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }
  QList<QToolButton*> Buttons() const {
    // childCount, child and indexOfChild all number the buttons by this list's order, so they have
    // to keep using the same search.
    return Bar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
  }
  // The tabs' descriptions, made when first asked for and kept, so a screen
  // reader sees the same object each time it asks.
  mutable std::map<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* TabBarFactory(const QString&, QObject* object) {
  if (auto* bar = qobject_cast<QTabBar*>(object)) return new TabBarAccessible(bar);
  // Null tells Qt to try its other factories, so other widgets keep their usual description.
  return nullptr;
}

}  // namespace

void InstallTabBarAccessibility() {
  // The static makes repeated calls harmless, as its initialiser runs once. The comma supplies a
  // value because installFactory returns none.
  static const bool installed = (QAccessible::installFactory(TabBarFactory), true);
  Q_UNUSED(installed);
}

}  // namespace quenlor::app
