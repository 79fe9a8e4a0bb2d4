// The window's toolbar: raised panels of buttons at both ends and the free
// middle panel that holds the find field. Each button is a command of the
// command table and triggers the command's action: its text is the hint and
// the name a screen reader says, its key the button's own shortcut (so it
// does nothing while the button is disabled) and part of the tool tip.
#pragma once

#include <QFrame>

#include "app/Commands.h"

class QLineEdit;
class QToolButton;

namespace quenlor::app {

class FindBar;
enum class Picture;

class WindowToolbar : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kHeight = 32;
  static constexpr int kButtonSize = 24;

  // `actions` must outlive the toolbar.
  explicit WindowToolbar(const CommandActions& actions, QWidget* parent = nullptr);

  // Makes the find field at the right of the middle panel; Ctrl+Tab in it
  // changes `pages`. Made after the pages, so that it comes after the tables
  // in the Tab order and the tab bar, not the field, has the focus when the
  // window opens.
  FindBar* AddFindField(QWidget* pages);
  // The button that runs `command`; null for a command without one.
  QToolButton* Button(Command command) const;

  // The panels and buttons, named as the form names them.
  QFrame* Tool1Panel = nullptr;
  QFrame* Tool2Panel = nullptr;
  QFrame* Tool3Panel = nullptr;
  QFrame* ToolMPanel = nullptr;
  QFrame* ToolR2Panel = nullptr;
  QFrame* ToolR1Panel = nullptr;
  QToolButton* LoadSB = nullptr;
  QToolButton* ExportSB = nullptr;
  QToolButton* HTMLSB = nullptr;
  QToolButton* SettingsSB = nullptr;
  QToolButton* InfoSB = nullptr;
  QToolButton* HelpSB = nullptr;
  QToolButton* ExitSB = nullptr;
  FindBar* FindField = nullptr;  // once AddFindField made it
  QLineEdit* FindEdit = nullptr;

 private:
  QToolButton* AddButton(QFrame* panel, Command command, int left, Picture picture, bool withDisabledImage);

  const CommandActions& actions_;
};

}  // namespace quenlor::app
