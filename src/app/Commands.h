// The window's commands and keys, each described once: its name, the text a
// user sees (hint, entry or accessible name), its key, the description a
// screen reader reads and where its key works. The toolbar, the tables and
// their menus, the find field and its condition, the settings page, the bar
// above the pages, the Info dialog and the help's key table take their keys
// and texts from here. The commands that work wherever the focus is in the
// window each have one QAction (CommandActions), which the window connects
// to the handler that does the command.
#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QObject>
#include <QStringList>
#include <array>
#include <span>

class QAction;
class QKeyEvent;
class QWidget;

namespace quenlor::app {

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
  BackFromTracks,
  ClearFind,
  RemoveCondition,
  SettingsOK,
  SettingsAbort,
  HideFileBar,
};
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::HideFileBar) + 1;

// Where a command's key works.
enum class KeyScope {
  Window,        // wherever the focus is in the main window, the find field included
  Table,         // on a focused table only (elsewhere the key is the control's own)
  FindField,     // in the find field, or on the condition beside it
  SettingsPage,  // on the settings page
  FileBar,       // on the bar above the pages
  Info,          // in the Info dialog
};

struct CommandInfo {
  Command command;
  const char* name;  // the object name of its button or action
  const char* text;
  const char* description;
  // Either one key or the platform's standard binding (the copy key, which
  // has several on some desktops).
  QKeyCombination key;
  QKeySequence::StandardKey standardKey;
  KeyScope scope;
  // A second key that does the same, for a command whose key users know
  // in two forms; none for most.
  QKeyCombination otherKey = QKeyCombination::fromCombined(0);
};

std::span<const CommandInfo> Commands();
const CommandInfo& CommandOf(Command command);
// The command's text and description, as the window shows them.
QString TextOf(Command command);
QString DescriptionOf(Command command);

// The command's keys as a shortcut: its key and its other key, or every
// binding of its standard key.
QList<QKeySequence> KeysOf(const CommandInfo& command);
QKeySequence KeyOf(Command command);
// Whether a key press is one of the command's keys.
bool IsKeyOf(const QKeyEvent& event, Command command);
// The same with any other modifiers held as well: Ctrl+Backspace is still
// Backspace to a table, which must leave it to the window.
bool PressesKeyOf(const QKeyEvent& event, Command command);
// The key as the help and the tool tips write it ("Ctrl+Shift+E").
QString KeyText(Command command);
// Every key the help and the README name for the command: KeyText, then the
// other key if it has one ("F1", "Shift+F1").
QStringList KeyTexts(Command command);

// Keeps the window's keys working while `edit` has the focus: a line edit
// otherwise takes some of them for its own editing (Ctrl+E moves to the
// line's end), and the command never runs. `owner` holds the filter.
void LetWindowKeysThrough(QWidget* edit, QObject* owner);

// The QAction of each command of KeyScope::Window, made once: named as the
// command, with its text and keys. The window
// connects each to its handler; a toolbar button triggers its command's
// action, and the window takes the actions of the other commands, so that
// their keys work wherever the focus is.
class CommandActions : public QObject {
 public:
  explicit CommandActions(QObject* parent);
  // Null for a command whose key a control answers itself.
  QAction* Of(Command command) const { return actions_[static_cast<std::size_t>(command)]; }

 private:
  std::array<QAction*, kCommandCount> actions_{};
};

}  // namespace quenlor::app
