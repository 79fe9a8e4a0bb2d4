// The window's commands, each described once: its name, the text a user sees
// (hint and accessible name), its key, the description a screen reader
// reads, where its key works and the handler that runs it. The toolbar, the
// tables' menus, the find field, the Info dialog and the help's key table
// take their keys from here.
#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QStringList>
#include <array>
#include <span>

class QKeyEvent;
class QObject;
class QWidget;

namespace quenlor::app {

class TMainForm;

enum class Command {
  Open,
  ExportText,
  ExportHtml,
  Settings,
  Info,
  Help,
  Exit,
  Find,
  CopyRow,
  CopyTable,
  SortMenu,
  HelpFromInfo,
  Reload,
  RecentFiles,
  SelectAll,
  BackToSummary,
  FindDuplicates,
};

// Where a command's key works.
enum class KeyScope {
  Window,  // wherever the focus is in the main window, the find field included
  Table,   // on a focused table only (elsewhere the key is the control's own)
  Info,    // in the Info dialog
};

struct CommandInfo {
  Command command;
  const char* name;  // the object name of its button or menu entry
  const char* text;
  const char* description;
  // Either one key or the platform's standard binding (the copy key, which
  // has several on some desktops).
  QKeyCombination key;
  QKeySequence::StandardKey standardKey;
  KeyScope scope;
  // The window's handler; null where the key is the table's own (its
  // context menu, its selection) or the dialog's own.
  void (TMainForm::*run)();
  // A second key that does the same, for a command whose key users know
  // in two forms; none for most.
  QKeyCombination otherKey = QKeyCombination::fromCombined(0);
};

std::span<const CommandInfo> Commands();
const CommandInfo& CommandOf(Command command);

// The command's keys as a shortcut: its key and its other key, or every
// binding of its standard key.
QList<QKeySequence> KeysOf(const CommandInfo& command);
QKeySequence KeyOf(Command command);
// Whether a key press is one of the command's keys.
bool IsKeyOf(const QKeyEvent& event, Command command);
// The key as the help and the tool tips write it ("Ctrl+Shift+E").
QString KeyText(Command command);
// Every key the help and the README name for the command: KeyText, then the
// other key if it has one ("F1", "Shift+F1").
QStringList KeyTexts(Command command);

// Keeps the window's keys working while `edit` has the focus: a line edit
// otherwise takes some of them for its own editing (Ctrl+E moves to the
// line's end), and the command never runs. `owner` holds the filter.
void LetWindowKeysThrough(QWidget* edit, QObject* owner);

}  // namespace quenlor::app
