// The settings page: the four HTML tag edits, the window and path check
// boxes and the Default, OK and Abort buttons, in a scroll box, with their
// names for screen readers, their Tab order, Enter and Escape. What the buttons do
// to the window (closing the page, the settings file) is the window's: the
// page only says which was pressed.
#pragma once

#include <QWidget>
#include <array>

#include "settings/Settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace quenlor {
class THBitBtn;
}

namespace quenlor::app {

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(QWidget* parent = nullptr);

  QLineEdit* Edit(TagEdit edit) const { return edits_[static_cast<std::size_t>(edit)]; }
  QCheckBox* Box(SettingsCheck box) const { return boxes_[static_cast<std::size_t>(box)]; }

  // Enter on the page: the focused button of the page if one has the focus,
  // else OK, the page's default button.
  void PressButton();

  // The controls, named as the form names them.
  QScrollArea* ScrollBox1 = nullptr;
  QGroupBox* HTMLGroupBox = nullptr;
  QLabel* TABLELabel = nullptr;
  QLabel* THLabel = nullptr;
  QLabel* TRLabel = nullptr;
  QLabel* TDLabel = nullptr;
  QLineEdit* TABLEEdit = nullptr;
  QLineEdit* THEdit = nullptr;
  QLineEdit* TREdit = nullptr;
  QLineEdit* TDEdit = nullptr;
  QGroupBox* WindowGroupBox = nullptr;
  QCheckBox* PosCheckBox = nullptr;
  QCheckBox* ColCheckBox = nullptr;
  QGroupBox* PathGroupBox = nullptr;
  QCheckBox* TxtPathCheckBox = nullptr;
  QCheckBox* HTMLPathCheckBox = nullptr;
  THBitBtn* DefaultHBitBtn = nullptr;
  THBitBtn* OKHBitBtn = nullptr;
  THBitBtn* AbortHBitBtn = nullptr;

 signals:
  void DefaultClicked();
  void OKClicked();
  void AbortClicked();

 private:
  void NameForAssistiveTools();

  std::array<QLineEdit*, 4> edits_{};  // by TagEdit
  std::array<QCheckBox*, 4> boxes_{};  // by SettingsCheck
};

}  // namespace quenlor::app
