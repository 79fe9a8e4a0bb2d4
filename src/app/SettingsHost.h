// The main window as the settings load and save see it: the settings page's
// edits and boxes, the window's outer bounds, the tables' column widths, the
// screen, the beep and the warning. The Qt-free settings logic works through
// this; tests give it a fake instead.
#pragma once

#include <QHeaderView>
#include <QMargins>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/WindowBounds.h"
#include "settings/Settings.h"

class QWidget;

namespace quenlor::app {

class Dialogs;
class SettingsPage;

class WindowSettingsHost : public SettingsHost {
 public:
  // All must outlive the host; `header` gives a table page's header.
  WindowSettingsHost(QWidget& window, Dialogs& dialogs, SettingsPage& page,
                     std::function<QHeaderView*(Page)> header);

  void Beep() override;
  void ShowWarning(const std::string& text) override;

  std::string EditText(TagEdit edit) const override;
  void SetEditText(TagEdit edit, const std::string& text) override;
  bool Checked(SettingsCheck box) const override;
  void SetChecked(SettingsCheck box, bool checked) override;

  // While the settings load runs, the bounds it sets are only noted; once it
  // is done FitOntoScreen places the window. At the end a place or size the
  // program had to change is reported as stored until the user moves or
  // resizes the window, so fitting onto a smaller screen never loses them.
  int WindowLeft() const override;
  int WindowTop() const override;
  int WindowWidth() const override;
  int WindowHeight() const override;
  void SetWindowLeft(int left) override;
  void SetWindowTop(int top) override;
  // The minimum size holds at once, so the left rule judges the real width.
  void SetWindowWidth(int width) override;
  void SetWindowHeight(int height) override;

  // Moves the window onto the free area of its screen, shrinking only what
  // is larger than that area, with the frame the window really has.
  void FitOntoScreen();

  int ColumnCount(Page page) const override;
  int ColumnWidth(Page page, int column) const override;
  void SetColumnWidth(Page page, int column, int width) override;

  int ScreenWidth() const override;
  int ScreenHeight() const override;

 private:
  QMargins Frame() const;
  StoredBounds Current() const;
  StoredBounds& Pending();

  QWidget& window_;
  Dialogs& dialogs_;
  SettingsPage& page_;
  std::function<QHeaderView*(Page)> header_;
  std::optional<StoredBounds> pending_;  // bounds noted by the settings load
  StoredBounds kept_;                    // what the load asked for
  FittedBounds fitted_;                  // where the window was put
};

}  // namespace quenlor::app
