#include "app/Toolbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include "app/AccessibleRole.h"
#include "app/FindBar.h"
#include "app/Pictures.h"

namespace quenlor::app {

namespace {

constexpr int kFindFieldMargin = 6;
constexpr int kFindFieldMaxWidth = 260;

QFrame* RaisedPanel(QWidget* parent, const char* name, int width) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  panel->setFixedHeight(WindowToolbar::kHeight);
  if (width > 0) panel->setFixedWidth(width);
  SetAccessibleRole(panel, QAccessible::Client);
  return panel;
}

// "Open (Ctrl+O)": the command's text and its key as the desktop writes it.
QString WithKey(const QString& text, const QKeySequence& key) {
  return key.isEmpty() ? text : text + QStringLiteral(" (%1)").arg(key.toString(QKeySequence::NativeText));
}

}  // namespace

WindowToolbar::WindowToolbar(const CommandActions& actions, QWidget* parent)
    : QFrame(parent), actions_(actions) {
  setObjectName(QStringLiteral("ToolbarPanel"));
  setFrameStyle(QFrame::NoFrame);
  setFixedHeight(kHeight);
  SetAccessibleRole(this, QAccessible::ToolBar);
  setAccessibleName(QStringLiteral("Toolbar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  Tool1Panel = RaisedPanel(this, "Tool1Panel", 40);
  Tool2Panel = RaisedPanel(this, "Tool2Panel", 70);
  Tool3Panel = RaisedPanel(this, "Tool3Panel", 40);
  ToolMPanel = RaisedPanel(this, "ToolMPanel", 0);
  ToolR2Panel = RaisedPanel(this, "ToolR2Panel", 70);
  ToolR1Panel = RaisedPanel(this, "ToolR1Panel", 40);
  for (QFrame* panel : {Tool1Panel, Tool2Panel, Tool3Panel}) row->addWidget(panel);
  row->addWidget(ToolMPanel, 1);
  row->addWidget(ToolR2Panel);
  row->addWidget(ToolR1Panel);

  LoadSB = AddButton(Tool1Panel, Command::Open, 8, Picture::OpenFolder, true);
  ExportSB = AddButton(Tool2Panel, Command::ExportText, 8, Picture::ExportTxt, true);
  HTMLSB = AddButton(Tool2Panel, Command::ExportHtml, 38, Picture::ExportHtm, true);
  SettingsSB = AddButton(Tool3Panel, Command::Settings, 8, Picture::Tools, true);
  InfoSB = AddButton(ToolR2Panel, Command::Info, 8, Picture::Info, false);
  HelpSB = AddButton(ToolR2Panel, Command::Help, 38, Picture::Ambulance, false);
  ExitSB = AddButton(ToolR1Panel, Command::Exit, 8, Picture::OpenDoor, false);
  // Nothing to export before a file is open.
  ExportSB->setEnabled(false);
  HTMLSB->setEnabled(false);
}

QToolButton* WindowToolbar::AddButton(QFrame* panel, Command command, int left, Picture picture,
                                      bool withDisabledImage) {
  const CommandInfo& info = CommandOf(command);
  auto* button = new QToolButton(panel);
  button->setObjectName(QString::fromLatin1(info.name));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(left, 4, kButtonSize, kButtonSize);
  button->setIconSize(QSize(16, 16));
  button->setIcon(ToolIcon(picture, withDisabledImage));
  const QString text = TextOf(command);
  const QKeySequence key = KeyOf(command);
  button->setToolTip(WithKey(text, key));
  button->setShortcut(key);
  // A command's other keys press the button as its key does.
  if (const QList<QKeySequence> others = KeysOf(info).mid(1); !others.isEmpty()) {
    auto* shortcut = new QShortcut(button);
    shortcut->setKeys(others);
    connect(shortcut, &QShortcut::activated, button, &QAbstractButton::animateClick);
  }
  button->setAccessibleName(text);
  button->setAccessibleDescription(DescriptionOf(command));
  connect(button, &QToolButton::clicked, actions_.Of(command), &QAction::trigger);
  return button;
}

QToolButton* WindowToolbar::Button(Command command) const {
  for (QToolButton* button : {LoadSB, ExportSB, HTMLSB, SettingsSB, InfoSB, HelpSB, ExitSB})
    if (button->objectName() == QLatin1String(CommandOf(command).name)) return button;
  return nullptr;
}

// The field gives up width as the window narrows (never below what the
// panel has, so no button moves), and takes no more than a line of words
// needs.
FindBar* WindowToolbar::AddFindField(QWidget* pages) {
  auto* room = new QHBoxLayout(ToolMPanel);
  // Centred: 4 below the top, as the buttons.
  room->setContentsMargins(kFindFieldMargin, 0, kFindFieldMargin, 0);
  room->setSpacing(0);
  FindField = new FindBar(ToolMPanel);
  FindField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FindField->SetPages(pages);
  FindEdit = FindField->Edit();
  FindEdit->setFixedHeight(kButtonSize);
  FindEdit->setMinimumWidth(0);
  FindEdit->setMaximumWidth(kFindFieldMaxWidth);
  FindEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FindField->ConditionButton()->setFixedHeight(kButtonSize);
  FindEdit->setToolTip(WithKey(TextOf(Command::Find), KeyOf(Command::Find)));
  FindEdit->setAccessibleName(TextOf(Command::Find));
  FindEdit->setAccessibleDescription(DescriptionOf(Command::Find));
  // The field's clear button is a tool button of the line edit's own.
  for (QToolButton* clear : FindEdit->findChildren<QToolButton*>()) {
    clear->setAccessibleName(TextOf(Command::ClearFind));
    clear->setAccessibleDescription(DescriptionOf(Command::ClearFind));
  }
  room->addStretch(1);
  room->addWidget(FindField, 1);
  // Beside a condition the field takes the panel's room before the space
  // at its left does.
  connect(FindField, &FindBar::ConditionShown, this, [room](bool shown) {
    room->setStretch(0, shown ? 0 : 1);
    room->activate();  // the condition fits itself to the new width at once
  });
  LetWindowKeysThrough(FindEdit, this);
  return FindField;
}

}  // namespace quenlor::app
