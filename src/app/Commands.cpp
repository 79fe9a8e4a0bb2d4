/*
 * Keeps the commands in one constant table and answers questions about their texts and keys from
 * it. A Command is the index of its row, which is checked at compile time. Keys take two paths:
 * for window-wide commands CommandActions turns the rows into QActions with shortcuts, and for the
 * others a control can test its key events with IsKeyOf or PressesKeyOf. LetWindowKeysThrough
 * links the two, stopping a line edit from claiming a key that belongs to a window shortcut.
 */
#include "app/Commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace quenlor::app {

namespace {

// Zero and UnknownKey mark an unused field. Where a row has a standard key, KeysOf and the two key
// tests read only that, so a row fills in one or the other.
constexpr QKeyCombination kNoKey = QKeyCombination::fromCombined(0);
constexpr QKeySequence::StandardKey kNoStandardKey = QKeySequence::UnknownKey;

// The usual desktop keys: Ctrl+O open, Ctrl+E export (with Shift for the
// other format), Ctrl+, preferences, Ctrl+I information, F1 help, Ctrl+Q
// quit. None is a key the tables use. Help keeps Shift+F1 as well, its key
// before F1 was the desktop's help key here too.
constexpr CommandInfo kCommands[] = {
    {Command::Open, "LoadSB", "Open", "Opens an NJB cache file and shows its tracks", Qt::CTRL | Qt::Key_O,
     kNoStandardKey, KeyScope::Window},
    {Command::ExportText, "ExportSB", "Export to TXT", "Saves the table of this page as tab-separated text",
     Qt::CTRL | Qt::Key_E, kNoStandardKey, KeyScope::Window},
    {Command::ExportHtml, "HTMLSB", "Export to HTML", "Saves the table of this page as an HTML table",
     Qt::CTRL | Qt::SHIFT | Qt::Key_E, kNoStandardKey, KeyScope::Window},
    {Command::Settings, "SettingsSB", "Settings", "Shows the settings page", Qt::CTRL | Qt::Key_Comma,
     kNoStandardKey, KeyScope::Window},
    {Command::Info, "InfoSB", "Info", "Shows the program's version and maker", Qt::CTRL | Qt::Key_I,
     kNoStandardKey, KeyScope::Window},
    {Command::Help, "HelpSB", "Help", "Opens the help file", QKeyCombination(Qt::Key_F1), kNoStandardKey,
     KeyScope::Window, Qt::SHIFT | Qt::Key_F1},
    {Command::Exit, "ExitSB", "Exit Program", "Closes Quenlor", Qt::CTRL | Qt::Key_Q, kNoStandardKey,
     KeyScope::Window},
    {Command::Find, "FindEdit", "Find",
     "Shows only the rows of this page's table that contain every word typed", Qt::CTRL | Qt::Key_F,
     kNoStandardKey, KeyScope::Window},
    {Command::CopyRow, "CopyRow", "Copy row", "Copies the selected rows to the clipboard", kNoKey,
     QKeySequence::Copy, KeyScope::Table},
    {Command::CopyTable, "CopyTable", "Copy table", "Copies the whole table to the clipboard",
     Qt::CTRL | Qt::SHIFT | Qt::Key_C, kNoStandardKey, KeyScope::Table},
    {Command::SortMenu, "SortMenu", "Sort", "The Menu key or Shift+F10 sorts a column",
     Qt::SHIFT | Qt::Key_F10, kNoStandardKey, KeyScope::Table},
    {Command::HelpFromInfo, "HelpFromInfo", "Help", "Opens the help file", QKeyCombination(Qt::Key_F1),
     kNoStandardKey, KeyScope::Info},
    // F5 reads the open file again, as browsers and file managers reload.
    {Command::Reload, "ReloadFile", "Reload", "Reads the open file again", QKeyCombination(Qt::Key_F5),
     kNoStandardKey, KeyScope::Window},
    {Command::RecentFiles, "RecentFiles", "Open recent", "Offers the files opened last",
     Qt::CTRL | Qt::SHIFT | Qt::Key_O, kNoStandardKey, KeyScope::Window},
    {Command::SelectAll, "SelectAll", "Select all", "Selects every row of the table", kNoKey,
     QKeySequence::SelectAll, KeyScope::Table},
    {Command::BackToSummary, "BackToSummary", "Back to the summary",
     "Goes back from the tracks of an album, artist or genre to its row", Qt::ALT | Qt::Key_Left,
     kNoStandardKey, KeyScope::Window},
    {Command::FindDuplicates, "FindDuplicates", "Find duplicates",
     "Shows only the tracks that have another copy of the same song (is:dup)", Qt::CTRL | Qt::Key_D,
     kNoStandardKey, KeyScope::Window},
    // Backspace goes back as a browser's page does, on the tracks only:
    // elsewhere it is the find field's own key.
    {Command::BackFromTracks, "BackFromTracks", "Back to the summary",
     "Goes back from the tracks of an album, artist or genre to its row", QKeyCombination(Qt::Key_Backspace),
     kNoStandardKey, KeyScope::Table},
    // Escape in the field, or on a table that a find narrows, brings every
    // row back at once.
    {Command::ClearFind, "ClearFind", "Clear find", "Empties the find field and shows every row",
     QKeyCombination(Qt::Key_Escape), kNoStandardKey, KeyScope::FindField},
    {Command::RemoveCondition, "RemoveCondition", "Remove this condition",
     "Removes this condition and shows every track found", QKeyCombination(Qt::Key_Delete), kNoStandardKey,
     KeyScope::FindField, QKeyCombination(Qt::Key_Backspace)},
    // Enter and Escape on the settings page, as in a dialog.
    {Command::SettingsOK, "SettingsOK", "OK", "Saves the tags and closes the page",
     QKeyCombination(Qt::Key_Return), kNoStandardKey, KeyScope::SettingsPage, QKeyCombination(Qt::Key_Enter)},
    {Command::SettingsAbort, "SettingsAbort", "Abort", "Closes the page and restores the boxes",
     QKeyCombination(Qt::Key_Escape), kNoStandardKey, KeyScope::SettingsPage},
    {Command::HideFileBar, "HideFileBar", "Close", "Hides this bar; the tables stay as they are",
     QKeyCombination(Qt::Key_Escape), kNoStandardKey, KeyScope::FileBar},
};

// The table is in the order of Command, so a command is found by its index.
constexpr bool InCommandOrder() {
  for (std::size_t i = 0; i < std::size(kCommands); ++i)
    if (kCommands[i].command != static_cast<Command>(i)) return false;
  return true;
}
static_assert(InCommandOrder());
// The order check alone would pass with rows left off the end, and a lookup would then read past
// the table. kCommandCount is taken from HideFileBar, so a command added after it must take over
// that place.
static_assert(std::size(kCommands) == kCommandCount);

}  // namespace

std::span<const CommandInfo> Commands() {
  return kCommands;
}

const CommandInfo& CommandOf(Command command) {
  // The value must be one of the enumerators, as it indexes the table directly.
  return kCommands[static_cast<std::size_t>(command)];
}

QString TextOf(Command command) {
  return QString::fromLatin1(CommandOf(command).text);
}

QString DescriptionOf(Command command) {
  return QString::fromLatin1(CommandOf(command).description);
}

QList<QKeySequence> KeysOf(const CommandInfo& command) {
  // The platform decides how many bindings a standard key has, possibly none. Otherwise key comes
  // before otherKey, so KeyOf, which takes the first, returns F1 for Help and not Shift+F1.
  if (command.standardKey != kNoStandardKey) return QKeySequence::keyBindings(command.standardKey);
  QList<QKeySequence> keys;
  for (QKeyCombination key : {command.key, command.otherKey})
    if (key.toCombined() != 0) keys << QKeySequence(key);
  return keys;
}

QKeySequence KeyOf(Command command) {
  const QList<QKeySequence> keys = KeysOf(CommandOf(command));
  return keys.isEmpty() ? QKeySequence() : keys.first();
}

// Compares modifiers exactly: Ctrl+Shift+E is ExportHtml here and not ExportText.
bool IsKeyOf(const QKeyEvent& event, Command command) {
  const CommandInfo& info = CommandOf(command);
  if (info.standardKey != kNoStandardKey) return event.matches(info.standardKey);
  for (QKeyCombination key : {info.key, info.otherKey})
    if (key.toCombined() != 0 && event.keyCombination() == key) return true;
  return false;
}

// For a key given in the table, only the modifiers it names are compared and the rest are masked
// out. Ctrl+Shift+E therefore matches ExportText as well as ExportHtml, so this test cannot tell
// such commands apart.
bool PressesKeyOf(const QKeyEvent& event, Command command) {
  const CommandInfo& info = CommandOf(command);
  if (info.standardKey != kNoStandardKey) return event.matches(info.standardKey);
  for (QKeyCombination key : {info.key, info.otherKey})
    if (key.toCombined() != 0 && event.key() == key.key() &&
        (event.modifiers() & key.keyboardModifiers()) == key.keyboardModifiers())
      return true;
  return false;
}

QString KeyText(Command command) {
  return KeyOf(command).toString(QKeySequence::PortableText);
}

QStringList KeyTexts(Command command) {
  // The first entry is there even for a command without a binding, and is then empty. Further
  // bindings of a standard key are not listed.
  QStringList texts{KeyText(command)};
  if (const QKeyCombination other = CommandOf(command).otherKey; other.toCombined() != 0)
    texts << QKeySequence(other).toString(QKeySequence::PortableText);
  return texts;
}

namespace {

// Event filter that answers a line edit's ShortcutOverride events. Qt sends one to the focused
// widget before trying shortcuts; if it is accepted, the key becomes ordinary input and the
// shortcut does not run.
class WindowKeysThrough : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    for (const CommandInfo& command : Commands()) {
      if (command.scope != KeyScope::Window || !IsKeyOf(key, command.command)) continue;
      // Left unaccepted, the key goes to the window's shortcut instead of
      // the edit.
      event->ignore();
      // Returning true keeps the event from the edit, which could otherwise accept it.
      return true;
    }
    // Other keys reach the edit as usual: Backspace belongs to a Table command and still deletes a
    // character.
    return false;
  }
};

}  // namespace

// The filter is a child of owner and stops working when owner is destroyed, so owner should live
// at least as long as the edit.
void LetWindowKeysThrough(QWidget* edit, QObject* owner) {
  edit->installEventFilter(new WindowKeysThrough(owner));
}

CommandActions::CommandActions(QObject* parent) : QObject(parent) {
  for (const CommandInfo& info : Commands()) {
    // Entries for the other scopes keep the null that actions_ was initialised with, which Of
    // hands out.
    if (info.scope != KeyScope::Window) continue;
    auto* action = new QAction(QString::fromLatin1(info.text), this);
    action->setObjectName(QString::fromLatin1(info.name));
    action->setShortcuts(KeysOf(info));
    // The shortcut works only once the action belongs to a widget of the window; creating it here
    // is not enough.
    action->setShortcutContext(Qt::WindowShortcut);
    actions_[static_cast<std::size_t>(info.command)] = action;
  }
}

}  // namespace quenlor::app
