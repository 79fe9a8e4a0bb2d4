// The command table: each window key runs its command wherever the focus is
// (the find field and a table included), the table keys stay the table's,
// and the key lists of the help and the README agree with the table.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <set>
#include <string>

#include "AppTestSupport.h"
#include "app/Commands.h"
#include "app/Info.h"

namespace quenlor::app {
namespace {

using testing::Key;
using testing::WindowUnderTest;

void PressKeyOf(TMainForm& f, Command command) {
  const QKeyCombination key = KeyOf(command)[0];
  Key(f, key.key(), key.keyboardModifiers());
}

// Where the focus is when a command's key is pressed.
enum class FocusPlace { FindField, Table };

class CommandKeyTest : public ::testing::TestWithParam<FocusPlace> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QTest::qWaitForWindowActive(w_.form.get()));
    w_.Open(w_.folder.Write("three.njb", testing::ThreeTrackFile()));
    ASSERT_EQ(w_.form->Tracks().RowCount(), 3u);
    w_.ui.FindEdit->setText(QStringLiteral("a"));
    w_.ui.FindEdit->deselect();
  }
  void PutFocus() {
    QWidget* target =
        GetParam() == FocusPlace::FindField ? static_cast<QWidget*>(w_.ui.FindEdit) : w_.ui.TrackListView;
    target->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, 2000));
  }
  // Presses the command's key and waits for what the command does.
  void RunByKey(Command command) {
    TMainForm& f = *w_.form;
    const testing::WindowParts& ui = w_.ui;
    PutFocus();
    const std::string name = CommandOf(command).name;
    switch (command) {
      case Command::Open: {
        const std::size_t before = w_.dialogs.openSetups.size();
        w_.dialogs.openAnswers.push_back(std::nullopt);
        PressKeyOf(f, command);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w_.dialogs.openSetups.size() == before + 1; }, 2000))
            << name;
        return;
      }
      case Command::ExportText:
      case Command::ExportHtml: {
        const std::size_t before = w_.dialogs.saveSetups.size();
        w_.dialogs.saveAnswers.push_back(std::nullopt);
        PressKeyOf(f, command);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w_.dialogs.saveSetups.size() == before + 1; }, 2000))
            << name;
        EXPECT_EQ(w_.dialogs.saveSetups.back().defaultExtension,
                  command == Command::ExportText ? QStringLiteral("txt") : QStringLiteral("htm"));
        return;
      }
      case Command::Settings:
        PressKeyOf(f, command);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return ui.PageControl->currentWidget() == ui.SettingsTabSheet; }, 2000));
        f.AbortHBitBtnClick();
        EXPECT_EQ(ui.PageControl->currentWidget(), ui.TrackTabSheet);
        return;
      case Command::Info: {
        TInfoForm info(w_.dialogs, &f);
        f.SetInfoForm(&info);
        const testing::WhenModalShows answer(info, [&] { info.accept(); });
        PressKeyOf(f, command);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.Shown() && !info.isVisible(); }, 3000));
        f.SetInfoForm(nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        return;
      }
      case Command::Help:
        // No help beside the test's program: the viewer says so, for F1 and
        // for Shift+F1.
        ASSERT_EQ(KeysOf(CommandOf(command)).size(), 2);
        for (const QKeySequence& key : KeysOf(CommandOf(command))) {
          SCOPED_TRACE(key.toString().toStdString());
          PutFocus();
          const std::size_t before = w_.dialogs.errors.size();
          Key(f, key[0].key(), key[0].keyboardModifiers());
          ASSERT_TRUE(QTest::qWaitFor([&] { return w_.dialogs.errors.size() == before + 1; }, 2000));
          EXPECT_NE(w_.dialogs.errors.back().indexOf("\"index.html\""), -1);
          ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        }
        return;
      case Command::Exit:
        PressKeyOf(f, command);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 2000));
        return;
      case Command::Find:
        PressKeyOf(f, command);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.FindEdit->hasFocus(); }, 2000));
        // Selected for overtyping: not the field's own Ctrl+F, which moves
        // the cursor on.
        EXPECT_EQ(ui.FindEdit->selectedText(), QStringLiteral("a"));
        return;
      case Command::Reload: {
        // The file as it is now, one track shorter: the tables show that.
        const std::string all = testing::ThreeTrackFile();
        w_.folder.Write("three.njb", all.substr(0, all.rfind("CODEC")));
        PressKeyOf(f, command);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.Tracks().RowCount() == 2u; }, 2000));
        // The whole file again, for the commands after this one.
        w_.folder.Write("three.njb", testing::ThreeTrackFile());
        f.ReloadFile();
        EXPECT_EQ(f.Tracks().RowCount(), 3u);
        return;
      }
      case Command::RecentFiles: {
        QString shown;
        testing::WhenMenuShows([&](QMenu* menu) {
          shown = menu->objectName();
          menu->close();
        });
        PressKeyOf(f, command);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 3000));
        EXPECT_EQ(shown, QString::fromLatin1(name));
        // A closed popup hands the activation back only with a window manager.
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        return;
      }
      case Command::FindDuplicates:
        PressKeyOf(f, command);
        EXPECT_EQ(ui.FindEdit->text(), QStringLiteral("a is:dup"));
        ui.FindEdit->setText(QStringLiteral("a"));
        f.ApplyFind();
        return;
      case Command::BackToSummary: {
        f.ShowGroupTracks(TabIndexOf(Page::Albums), 0);
        ASSERT_EQ(ui.PageControl->currentWidget(), ui.TrackTabSheet);
        ASSERT_TRUE(ui.FindField->HasCondition());
        PutFocus();
        PressKeyOf(f, command);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return ui.PageControl->currentWidget() == ui.AlbumTabSheet; }, 2000));
        EXPECT_FALSE(ui.FindField->HasCondition());
        ui.PageControl->setCurrentWidget(ui.TrackTabSheet);
        return;
      }
      case Command::CopyRow:
      case Command::CopyTable:
      case Command::SelectAll:
      case Command::SortMenu:
      case Command::HelpFromInfo:
      case Command::BackFromTracks:
      case Command::ClearFind:
      case Command::RemoveCondition:
      case Command::SettingsOK:
      case Command::SettingsAbort:
      case Command::HideFileBar:
        break;
    }
    ADD_FAILURE() << name << " has no window key";
  }

  WindowUnderTest w_;
};

TEST_P(CommandKeyTest, EveryWindowKeyRunsItsCommand) {
  // Exit last: it closes the window.
  std::vector<Command> commands;
  for (const CommandInfo& info : Commands())
    if (info.scope == KeyScope::Window && info.command != Command::Exit) commands.push_back(info.command);
  ASSERT_EQ(CommandOf(Command::Exit).scope, KeyScope::Window);
  commands.push_back(Command::Exit);
  for (Command command : commands) {
    SCOPED_TRACE(CommandOf(command).name);
    RunByKey(command);
  }
}

void PrintTo(FocusPlace place, std::ostream* os) {
  *os << (place == FocusPlace::FindField ? "FindField" : "Table");
}

INSTANTIATE_TEST_SUITE_P(Focus, CommandKeyTest, ::testing::Values(FocusPlace::FindField, FocusPlace::Table),
                         [](const auto& info) {
                           return std::string(info.param == FocusPlace::FindField ? "FindField" : "Table");
                         });

// The copy keys are the table's: on a table they copy its rows, in the find
// field the field's own text.
TEST(CommandTableKeys, CopyKeysCopyRowsOnATableAndTextInTheFindField) {
  WindowUnderTest w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  ui.TrackListView->setFocus();
  ui.TrackListView->selectRow(1);
  QClipboard& clipboard = *QGuiApplication::clipboard();

  clipboard.clear();
  PressKeyOf(f, Command::CopyRow);
  EXPECT_EQ(clipboard.text().count(QLatin1Char('\n')), 2);
  EXPECT_NE(clipboard.text().indexOf(QStringLiteral("\tBeta\t")), -1) << clipboard.text().toStdString();

  clipboard.clear();
  PressKeyOf(f, Command::CopyTable);
  EXPECT_EQ(clipboard.text().count(QLatin1Char('\n')), 4);

  ui.FindEdit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.FindEdit->hasFocus(); }, 2000));
  ui.FindEdit->setText(QStringLiteral("Zed"));
  ui.FindEdit->selectAll();
  clipboard.clear();
  PressKeyOf(f, Command::CopyRow);
  EXPECT_EQ(clipboard.text(), QStringLiteral("Zed"));
}

TEST(CommandTable, NamesTextsAndKeysAreEachUsedOnce) {
  quenlor::testing::EnsureApplication();  // the standard keys come from the platform
  std::set<std::string> names;
  std::set<std::pair<QString, int>> keys;  // a key may come back in another scope only
  for (const CommandInfo& info : Commands()) {
    SCOPED_TRACE(info.name);
    EXPECT_TRUE(names.insert(info.name).second);
    EXPECT_NE(std::string(info.text), "");
    EXPECT_NE(std::string(info.description), "");
    ASSERT_FALSE(KeyOf(info.command).isEmpty());
    for (const QKeySequence& key : KeysOf(info))
      EXPECT_TRUE(
          keys.insert({key.toString(QKeySequence::PortableText), static_cast<int>(info.scope)}).second)
          << key.toString().toStdString();
  }
}

// The toolbar buttons show what the table says.
TEST(CommandTable, ToolbarButtonsTakeTextKeyAndDescriptionFromTheTable) {
  WindowUnderTest w({}, false);
  int buttons = 0;
  for (const CommandInfo& info : Commands()) {
    auto* button = w.form->findChild<QToolButton*>(QString::fromLatin1(info.name));
    if (!button) continue;
    ++buttons;
    SCOPED_TRACE(info.name);
    EXPECT_EQ(button->accessibleName(), QString::fromLatin1(info.text));
    EXPECT_EQ(button->accessibleDescription(), QString::fromLatin1(info.description));
    EXPECT_EQ(button->shortcut(), KeyOf(info.command));
    EXPECT_EQ(button->toolTip(), QString::fromLatin1(info.text) + QStringLiteral(" (") +
                                     KeyOf(info.command).toString(QKeySequence::NativeText) +
                                     QStringLiteral(")"));
  }
  EXPECT_EQ(buttons, 7);
  // The window's other commands work by the window's own actions, each with
  // the command's keys; the controls answer their keys themselves.
  for (const CommandInfo& info : Commands()) {
    SCOPED_TRACE(info.name);
    const bool button = w.ui.ToolbarPanel->Button(info.command) != nullptr;
    QAction* action = nullptr;
    for (QAction* held : w.form->actions())
      if (held->objectName() == QLatin1String(info.name)) action = held;
    EXPECT_EQ(action != nullptr, info.scope == KeyScope::Window && !button);
    if (action) {
      EXPECT_EQ(action->shortcuts(), KeysOf(info));
    }
  }
  EXPECT_EQ(w.ui.FindEdit->accessibleDescription(),
            QString::fromLatin1(CommandOf(Command::Find).description));
}

QString ReadSource(const char* relative) {
  QFile file(QStringLiteral(QUENLOR_SOURCE_DIR "/") + QString::fromLatin1(relative));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The keys a text names: "Ctrl+O", "Ctrl+Shift+E", "Ctrl+,", "F5".
std::set<QString> KeysNamedIn(const QString& text) {
  std::set<QString> keys;
  static const QRegularExpression key(
      QStringLiteral("(?:(?:Ctrl|Shift|Alt)\\+)+(?:,|[A-Za-z0-9]+)|\\bF[0-9]{1,2}\\b"));
  for (const QRegularExpressionMatch& m : key.globalMatch(text)) keys.insert(m.captured());
  return keys;
}

// The commands the help's key table lists: the window's, and the copies on
// a table. The keys of the controls themselves (a table's menu and
// selection, Backspace on the tracks, the find field's, the settings page's
// and the bar's keys) are told in the help's text.
bool InKeyTable(const CommandInfo& info) {
  return info.scope == KeyScope::Window || info.command == Command::CopyRow ||
         info.command == Command::CopyTable;
}

std::set<QString> KeyTexts(bool keyTableOnly) {
  std::set<QString> keys;
  for (const CommandInfo& info : Commands())
    if (info.scope != KeyScope::Info && (!keyTableOnly || InKeyTable(info)))
      for (const QString& key : KeyTexts(info.command)) keys.insert(key);
  return keys;
}

// The help's key table lists every command the window runs, each with its
// keys ("F1 or Shift+F1"), and nothing else; its text names the table's menu
// key.
TEST(CommandTable, TheHelpsKeyTableListsEveryCommandWithItsKey) {
  quenlor::testing::EnsureApplication();
  const QString help = ReadSource("doc/help/index.html");
  const qsizetype start = help.indexOf(QStringLiteral("id=\"window-keys\""));
  ASSERT_NE(start, -1);
  const qsizetype end = help.indexOf(QStringLiteral("<h2"), start);
  const QString section = help.mid(start, end - start);
  static const QRegularExpression row(
      QStringLiteral("<tr><td>([^<]*)</td><td>[^<]*</td><td>([^<]*)</td></tr>"));
  std::set<QString> rowKeys;
  for (const QRegularExpressionMatch& m : row.globalMatch(section)) {
    const QStringList keys = m.captured(2).split(QStringLiteral(" or "));
    for (const QString& key : keys) EXPECT_TRUE(rowKeys.insert(key).second) << key.toStdString();
    const CommandInfo* command = nullptr;
    for (const CommandInfo& info : Commands())
      if (InKeyTable(info) && KeyTexts(info.command) == keys) command = &info;
    ASSERT_NE(command, nullptr) << "the help names " << m.captured(2).toStdString() << " for no command";
    // The row names the command by the first word of its text.
    const QString firstWord = QString::fromLatin1(command->text).section(QLatin1Char(' '), 0, 0);
    EXPECT_NE(m.captured(1).indexOf(firstWord), -1) << m.captured(1).toStdString();
  }
  EXPECT_EQ(rowKeys, KeyTexts(true));
  EXPECT_TRUE(KeysNamedIn(section).contains(KeyText(Command::SortMenu)));
}

// The README's key sentence names every key of the window and its tables
// that has a modifier or is an F key, and no such key the program does not
// have (the tab widget's own page keys apart); the controls' plain keys
// (Escape, Delete, Backspace, Enter) it tells in words.
TEST(CommandTable, TheReadmesKeysAreTheTablesKeys) {
  quenlor::testing::EnsureApplication();
  const QString readme = ReadSource("README.md");
  ASSERT_FALSE(readme.isEmpty());
  std::set<QString> named = KeysNamedIn(readme);
  for (const char* pageKey : {"Ctrl+Tab", "Ctrl+Shift+Tab"}) named.erase(QString::fromLatin1(pageKey));
  std::set<QString> expected;
  for (const QString& key : KeyTexts(false))
    if (KeysNamedIn(key) == std::set<QString>{key}) expected.insert(key);
  EXPECT_EQ(named, expected);
}

}  // namespace
}  // namespace quenlor::app
