// The settings page as a mode of the window. SettingsSB enters it and only OK
// and Abort leave it; while it is open the catalogue's tabs are hidden (and
// off, so Ctrl+Tab, the wheel and the arrow keys on the tab bar step over
// them), and any other page change that would cross that line (a key, the
// wheel, an assistive tool pressing a tab) is turned back. It keeps the
// catalogue page the settings page replaced, and the boxes as they were when
// it opened, for Abort.
#pragma once

#include <QObject>

#include "settings/Settings.h"

class QTabWidget;
class QToolButton;
class QWidget;

namespace quenlor::app {

class SettingsPage;
class WindowSettingsHost;

class SettingsMode : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    QTabWidget& pageControl;
    SettingsPage& page;
    QToolButton& settingsButton;  // off while the page is open
    WindowSettingsHost& host;
    QWidget& firstPage;  // the catalogue page shown at start
  };
  // Every part must outlive the mode, a child of `parent`.
  SettingsMode(Parts parts, QObject* parent);

  bool IsOpen() const { return open_; }
  // The catalogue page the settings page replaced (or replaces next).
  QWidget* PreviousPage() const { return previousPage_; }
  const SavedChecks& SavedCheckStates() const { return savedChecks_; }

  // SettingsSB: the page opens with the tags in its edits.
  void Open();
  // The page was shown: its boxes are noted for Abort.
  void NoteChecks();
  // Default: the default tags, every box ticked.
  void Default();
  // OK: the tags are written and the page closes; a failed write keeps it
  // open.
  void OK();
  // Abort: the boxes as they were, the page closed.
  void Abort();

 signals:
  // Another page is shown (the settings page came or went): the page rules
  // apply to it.
  void PageChanged();

 private:
  void Close();
  void SetActivePage(QWidget* page);
  void ShowCatalogueTabs(bool show);
  void CurrentPageChanged(int index);

  Parts parts_;
  bool open_ = false;
  // The catalogue page shown last: where a stray page change is turned back
  // to while the settings page is closed.
  QWidget* cataloguePage_ = nullptr;
  QWidget* previousPage_ = nullptr;
  SavedChecks savedChecks_{true, true, true, true};
  int programmaticPageChange_ = 0;
};

}  // namespace quenlor::app
