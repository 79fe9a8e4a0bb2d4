#include "app/SettingsMode.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/SettingsHost.h"
#include "app/SettingsPage.h"
#include "app/TablePage.h"

namespace quenlor::app {

SettingsMode::SettingsMode(Parts parts, QObject* parent)
    : QObject(parent), parts_(parts), cataloguePage_(&parts.firstPage), previousPage_(&parts.firstPage) {
  setObjectName(QStringLiteral("SettingsMode"));
  // The settings tab stays hidden and off until the page is opened.
  parts_.pageControl.setTabVisible(kSettingsPage, false);
  parts_.pageControl.tabBar()->setTabEnabled(kSettingsPage, false);
  connect(&parts_.pageControl, &QTabWidget::currentChanged, this,
          [this](int index) { CurrentPageChanged(index); });
}

void SettingsMode::SetActivePage(QWidget* page) {
  ++programmaticPageChange_;
  parts_.pageControl.setCurrentWidget(page);
  --programmaticPageChange_;
}

// A hidden tab is disabled as well: Qt steps over disabled tabs but not over
// hidden ones when Ctrl+Tab, the wheel or the arrow keys on the tab bar move
// to the next page. Only the tab is disabled, never its page.
void SettingsMode::ShowCatalogueTabs(bool show) {
  ++programmaticPageChange_;
  QTabWidget& pages = parts_.pageControl;
  QTabBar* tabs = pages.tabBar();
  if (!show) tabs->setTabEnabled(kSettingsPage, true);
  for (int page = 0; page <= kStatisticPage; ++page) {
    pages.setTabVisible(page, show);
    tabs->setTabEnabled(page, show);
  }
  if (show) tabs->setTabEnabled(kSettingsPage, false);
  // With every tab hidden the bar would still be a Tab stop nobody can see.
  tabs->setFocusPolicy(show ? Qt::TabFocus : Qt::NoFocus);
  --programmaticPageChange_;
}

void SettingsMode::CurrentPageChanged(int index) {
  if (programmaticPageChange_ != 0) return;
  if ((index == kSettingsPage) != open_) {
    SetActivePage(open_ ? static_cast<QWidget*>(&parts_.page) : cataloguePage_);
    return;
  }
  if (!open_) cataloguePage_ = parts_.pageControl.widget(index);
  emit PageChanged();
}

void SettingsMode::Open() {
  FillEdits(parts_.host, parts_.host.Tags());
  parts_.settingsButton.setEnabled(false);
  // The page to come back to is always a catalogue page.
  QWidget* current = parts_.pageControl.currentWidget();
  if (current != &parts_.page) previousPage_ = current;
  open_ = true;
  ShowCatalogueTabs(false);
  SetActivePage(&parts_.page);
  NoteChecks();
  emit PageChanged();
  parts_.page.TABLEEdit->setFocus();
}

void SettingsMode::NoteChecks() {
  savedChecks_ = SaveChecks(parts_.host);
}

void SettingsMode::Default() {
  ApplyDefaultSettings(parts_.host);
}

void SettingsMode::OK() {
  if (!parts_.host.WriteTags()) return;
  Close();
}

void SettingsMode::Abort() {
  RestoreChecks(parts_.host, savedChecks_);
  Close();
}

void SettingsMode::Close() {
  open_ = false;
  ShowCatalogueTabs(true);
  SetActivePage(previousPage_);
  cataloguePage_ = previousPage_;
  emit PageChanged();
  parts_.settingsButton.setEnabled(true);
}

}  // namespace quenlor::app
