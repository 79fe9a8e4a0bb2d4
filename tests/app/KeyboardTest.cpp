// Every command with the keyboard alone, keys sent to the window as the
// platform delivers them: the toolbar's keys, Tab through the settings page,
// the sort menu of a table, and the keys that stay inactive on the settings
// page.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "AppTestSupport.h"
#include "app/Info.h"
#include "app/TableModel.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {
namespace {

using testing::Key;
using testing::ReadBytes;
using testing::WhenMenuShows;
using testing::WindowUnderTest;

// The Menu key as the platform delivers it: X11 turns it into a context-menu
// event for the focused widget (the offscreen platform does not).
void MenuKey() {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), focus->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(focus, &event);
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QTest::qWaitForWindowActive(w_.form.get()));
    path_ = w_.folder.Write("three.njb", testing::ThreeTrackFile());
  }
  void OpenByKey() {
    w_.dialogs.openAnswers.push_back(QString::fromStdString(path_));
    Key(*w_.form, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w_.form->Tracks().RowCount() == 3; }, 2000));
  }
  WindowUnderTest w_;
  std::string path_;
};

TEST_F(KeyboardTest, OpenBothExportsSettingsInfoAndExitByKey) {
  TMainForm& f = *w_.form;
  const testing::WindowParts& ui = w_.ui;
  OpenByKey();
  Key(f, Qt::Key_Tab, Qt::ControlModifier);  // to Albums
  ASSERT_EQ(ui.PageControl->currentIndex(), TabIndexOf(Page::Albums));

  w_.dialogs.saveAnswers.push_back(QString::fromStdString(w_.folder.File("albums.txt")));
  Key(f, Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ReadBytes(w_.folder.File("albums.txt")).empty(); }, 2000));
  EXPECT_EQ(ReadBytes(w_.folder.File("albums.txt")).substr(0, 6), "Album\t");
  w_.dialogs.saveAnswers.push_back(QString::fromStdString(w_.folder.File("albums.htm")));
  Key(f, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ReadBytes(w_.folder.File("albums.htm")).empty(); }, 2000));
  EXPECT_EQ(ReadBytes(w_.folder.File("albums.htm")).substr(0, 6), "<html>");
  EXPECT_EQ(w_.dialogs.saveSetups.size(), 2u);

  Key(f, Qt::Key_Comma, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.PageControl->currentWidget() == ui.SettingsTabSheet; }, 2000));
  EXPECT_EQ(f.PreviousPage(), ui.AlbumTabSheet);
  EXPECT_TRUE(ui.TABLEEdit->hasFocus());
  Key(f, Qt::Key_Return);  // OK
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.AlbumTabSheet);

  TInfoForm info(w_.dialogs, &f);
  f.SetInfoForm(&info);
  const testing::WhenModalShows answer(info, [&] { QTest::keyClick(info.HBitBtn1, Qt::Key_Return); });
  Key(f, Qt::Key_I, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Shown() && !info.isVisible(); }, 3000));
  EXPECT_EQ(info.result(), QDialog::Accepted);

  // Help by F1, the desktop's help key, and by Shift+F1, once the window has
  // settled after the dialog (its activation comes back in steps).
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  QTest::qWait(200);
  Key(f, Qt::Key_F1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w_.dialogs.errors.size() == 1; }, 2000));
  EXPECT_NE(w_.dialogs.errors[0].indexOf("\"index.html\""), -1);
  Key(f, Qt::Key_F1, Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w_.dialogs.errors.size() == 2; }, 2000));

  Key(f, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 2000));
}

TEST_F(KeyboardTest, KeysThatWouldBreakTheSettingsPageRulesStayInactiveThere) {
  TMainForm& f = *w_.form;
  const testing::WindowParts& ui = w_.ui;
  OpenByKey();
  Key(f, Qt::Key_Comma, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.PageControl->currentWidget() == ui.SettingsTabSheet; }, 2000));
  ui.TDEdit->setFocus();  // out of the way of the edit's own Ctrl+E
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_E, Qt::ControlModifier},
      {Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier},
      {Qt::Key_Comma, Qt::ControlModifier},
      {Qt::Key_Tab, Qt::ControlModifier},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
      {Qt::Key_PageDown, Qt::ControlModifier},
      {Qt::Key_PageUp, Qt::ControlModifier},
      {Qt::Key_Menu, Qt::NoModifier},
      {Qt::Key_F10, Qt::ShiftModifier},
  };
  for (auto [key, modifiers] : keys) {
    ui.PosCheckBox->setFocus();
    Key(f, key, modifiers);
    if (key == Qt::Key_Menu) MenuKey();
    QTest::qWait(150);  // longer than a toolbar key's press
    EXPECT_EQ(ui.PageControl->currentWidget(), ui.SettingsTabSheet) << key;
    EXPECT_FALSE(ui.SettingsSB->isEnabled()) << key;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << key;
  }
  EXPECT_TRUE(w_.dialogs.saveSetups.empty());
  // Enter on Abort leaves it, and so does Escape, as Abort (Alt+A) does:
  // the boxes as they were when the page opened.
  ui.AbortHBitBtn->setFocus();
  Key(f, Qt::Key_Return);
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.TrackTabSheet);
  Key(f, Qt::Key_Comma, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.PageControl->currentWidget() == ui.SettingsTabSheet; }, 2000));
  const bool remembered = ui.PosCheckBox->isChecked();
  ui.PosCheckBox->setChecked(!remembered);
  ui.PosCheckBox->setFocus();
  Key(f, Qt::Key_Escape);
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.TrackTabSheet);
  EXPECT_EQ(ui.PosCheckBox->isChecked(), remembered);
  EXPECT_TRUE(ui.SettingsSB->isEnabled());
}

TEST_F(KeyboardTest, TabWalksTheSettingsPageInReadingOrderAndLeavesTheTables) {
  TMainForm& f = *w_.form;
  const testing::WindowParts& ui = w_.ui;
  OpenByKey();
  // From the tab bar Tab reaches the table, and the next Tab leaves it
  // rather than moving from cell to cell.
  ui.PageControl->tabBar()->setFocus();
  Key(f, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ui.TrackListView);
  const QModelIndex before = ui.TrackListView->currentIndex();
  Key(f, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), ui.TrackListView);
  EXPECT_EQ(ui.TrackListView->currentIndex(), before);

  // The page's own order is the page's (SettingsPageTest); in the window it
  // opens on its first edit.
  ui.SettingsSB->click();
  ASSERT_EQ(QApplication::focusWidget(), ui.TABLEEdit);
  // Past Abort, Tab goes round the window and back to the first box, every
  // stop one the user can see: the tab bar, all of whose tabs are hidden
  // now, is none of them.
  ui.AbortHBitBtn->setFocus();
  bool backAtTheStart = false;
  for (int i = 0; i < 20 && !backAtTheStart; ++i) {
    Key(f, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << i;
    EXPECT_NE(focus, ui.PageControl->tabBar()) << i;
    EXPECT_TRUE(focus->isVisible()) << focus->objectName().toStdString();
    backAtTheStart = focus == ui.TABLEEdit;
  }
  EXPECT_TRUE(backAtTheStart);
  // A check box is ticked with the space bar, a button pressed with it.
  ui.ColCheckBox->setFocus();
  Key(f, Qt::Key_Space);
  EXPECT_FALSE(ui.ColCheckBox->isChecked());
  ui.AbortHBitBtn->setFocus();
  Key(f, Qt::Key_Space);
  EXPECT_TRUE(ui.ColCheckBox->isChecked());
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.TrackTabSheet);
  // With the tabs back the bar is a Tab stop again.
  EXPECT_EQ(ui.PageControl->tabBar()->focusPolicy(), Qt::TabFocus);
}

// The rows' texts of one column, top to bottom.
std::vector<QString> Column(const TableModel& model, int column) {
  std::vector<QString> out;
  for (int r = 0; r < model.rowCount(); ++r) out.push_back(model.index(r, column).data().toString());
  return out;
}

TEST_F(KeyboardTest, TheSortMenuSortsTheCurrentColumnAsAHeaderClickDoes) {
  TMainForm& f = *w_.form;
  const testing::WindowParts& ui = w_.ui;
  OpenByKey();
  // The same table sorted by clicks, in a second window that stays hidden,
  // so this one keeps the keyboard.
  WindowUnderTest clicked({}, false);
  clicked.Open(path_);
  TableModel& reference = *clicked.ui.TrackModel;

  ui.TrackListView->setFocus();
  ui.TrackListView->setCurrentIndex(ui.TrackModel->index(0, 0));
  Key(f, Qt::Key_Right);  // to the Title column
  ASSERT_EQ(ui.TrackListView->currentIndex().column(), 1);

  const std::pair<const char*, std::function<void()>> pressMenuKeys[] = {
      {"Menu", [] { MenuKey(); }}, {"Shift+F10", [&] { Key(f, Qt::Key_F10, Qt::ShiftModifier); }}};
  for (const auto& [keyName, press] : pressMenuKeys) {
    QString active;
    int entries = 0;
    WhenMenuShows([&](QMenu* menu) {
      active = menu->activeAction() ? menu->activeAction()->text() : QString();
      // The sort entries, after the copy commands.
      for (const QAction* action : menu->actions()) entries += action->text().startsWith("Sort by ") ? 1 : 0;
      QTest::keyClick(menu, Qt::Key_Return);
    });
    press();
    EXPECT_EQ(active, "Sort by Title") << keyName;
    EXPECT_EQ(entries, 11);
    emit clicked.ui.TrackListView->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(Column(*ui.TrackModel, 1), Column(reference, 1)) << keyName;
    for (int c = 0; c < 11; ++c) EXPECT_EQ(ui.TrackModel->HeaderImage(c), reference.HeaderImage(c)) << c;
  }
  EXPECT_EQ(ui.TrackModel->HeaderImage(1), kDescendingDone);

  // Another column through the menu: Down moves from the current column's
  // entry to the next one. Each entry shows the column's arrow.
  QIcon titleIcon;
  WhenMenuShows([&](QMenu* menu) {
    for (const QAction* action : menu->actions())
      if (action->text() == "Sort by Title") titleIcon = action->icon();
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  MenuKey();
  EXPECT_FALSE(titleIcon.isNull());
  emit clicked.ui.TrackListView->horizontalHeader()->sectionClicked(2);
  EXPECT_EQ(Column(*ui.TrackModel, 2), Column(reference, 2));
  EXPECT_EQ(ui.TrackModel->HeaderImage(2), kAscending);
  EXPECT_EQ(ui.TrackModel->HeaderImage(1), kNoImage);

  // Escape closes the menu and sorts nothing.
  const std::vector<QString> unchanged = Column(*ui.TrackModel, 0);
  WhenMenuShows([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); });
  MenuKey();
  EXPECT_EQ(Column(*ui.TrackModel, 0), unchanged);
  EXPECT_EQ(ui.TrackModel->HeaderImage(2), kAscending);
}

TEST_F(KeyboardTest, EverySummaryTableHasTheMenuToo) {
  const testing::WindowParts& ui = w_.ui;
  OpenByKey();
  for (int page : {TabIndexOf(Page::Albums), TabIndexOf(Page::Artists), TabIndexOf(Page::Genres)}) {
    ui.PageControl->setCurrentIndex(page);
    QTableView* view = ui.ViewOfPage(page);
    view->setFocus();
    view->setCurrentIndex(ui.ModelOfPage(page)->index(0, 3));  // Tracks
    QString active;
    WhenMenuShows([&](QMenu* menu) {
      active = menu->activeAction() ? menu->activeAction()->text() : QString();
      QTest::keyClick(menu, Qt::Key_Return);
    });
    MenuKey();
    EXPECT_EQ(active, "Sort by Tracks") << page;
    EXPECT_EQ(ui.ModelOfPage(page)->HeaderImage(3), kAscending) << page;
  }
}

// The tables are hidden while a file loads, and the next control (Find) takes
// the focus meanwhile. After any load, whether it read the file or not, the
// focus is in the table of the active page, wherever it was before (the tab
// bar too, where Down would do nothing and Right change pages), so the arrow
// keys move through the rows at once; on the Statistics page, which has no
// table, it goes back where it was.
enum class FocusBefore { Table, FindField, TabBar };
enum class LoadBy { OpenKey, ReloadKey, RecentFile };
struct FocusAfterLoadCase {
  const char* name;
  int page;
  FocusBefore before;
  LoadBy by;
  bool loads;  // otherwise the file is missing
};

TEST_F(KeyboardTest, AfterAnyLoadTheFocusIsInTheActiveTable) {
  const int tracks = TabIndexOf(Page::Tracks);
  const FocusAfterLoadCase cases[] = {
      {"Ctrl+O from the table", tracks, FocusBefore::Table, LoadBy::OpenKey, true},
      {"Ctrl+O from the table, fails", tracks, FocusBefore::Table, LoadBy::OpenKey, false},
      {"Ctrl+O from the find field", tracks, FocusBefore::FindField, LoadBy::OpenKey, true},
      {"Ctrl+O from the tab bar", tracks, FocusBefore::TabBar, LoadBy::OpenKey, true},
      {"F5 from the tab bar on Albums", TabIndexOf(Page::Albums), FocusBefore::TabBar, LoadBy::ReloadKey,
       true},
      {"F5 from the find field on Genres", TabIndexOf(Page::Genres), FocusBefore::FindField,
       LoadBy::ReloadKey, true},
      {"a recent file from the tab bar on Artists", TabIndexOf(Page::Artists), FocusBefore::TabBar,
       LoadBy::RecentFile, true},
      {"F5 from the tab bar on Statistics", kStatisticPage, FocusBefore::TabBar, LoadBy::ReloadKey, true},
  };
  for (const FocusAfterLoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowUnderTest& w = w_;
    TMainForm& f = *w.form;
    const testing::WindowParts& ui = w.ui;
    // The key clicks its button a moment later; the open runs whole inside
    // that click, which takes the dialog's answer.
    const auto openByKey = [&](const std::string& path) {
      w.dialogs.openAnswers.push_back(QString::fromStdString(path));
      Key(f, Qt::Key_O, Qt::ControlModifier);
      return QTest::qWaitFor([&] { return w.dialogs.openAnswers.empty(); }, 2000);
    };
    ASSERT_TRUE(openByKey(path_));
    ASSERT_EQ(f.Tracks().RowCount(), 3u);
    ui.PageControl->setCurrentIndex(c.page);
    const std::size_t errorsBefore = w.dialogs.errors.size();
    QWidget* const before = c.before == FocusBefore::Table ? static_cast<QWidget*>(ui.ViewOfPage(c.page))
                            : c.before == FocusBefore::FindField ? static_cast<QWidget*>(ui.FindEdit)
                                                                 : ui.PageControl->tabBar();
    before->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), before);

    switch (c.by) {
      case LoadBy::OpenKey:
        ASSERT_TRUE(openByKey(c.loads ? path_ : w.folder.File("missing.njb")));
        break;
      case LoadBy::ReloadKey:
        // The file as it is now, one track shorter; then whole again.
        {
          const std::string all = testing::ThreeTrackFile();
          w.folder.Write("three.njb", all.substr(0, all.rfind("CODEC")));
        }
        Key(f, Qt::Key_F5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Tracks().RowCount() == 2; }, 2000));
        w.folder.Write("three.njb", testing::ThreeTrackFile());
        before->setFocus();
        Key(f, Qt::Key_F5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Tracks().RowCount() == 3; }, 2000));
        break;
      case LoadBy::RecentFile:
        f.OpenRecentFile(QString::fromStdString(path_));
        break;
    }
    ASSERT_EQ(f.Tracks().RowCount(), c.loads ? 3u : 0u);
    EXPECT_EQ(w.dialogs.errors.size() - errorsBefore, c.loads ? 0u : 1u);
    EXPECT_EQ(ui.PageControl->currentIndex(), c.page);
    QTableView* table = ui.ViewOfPage(c.page);
    EXPECT_EQ(QApplication::focusWidget(), table ? static_cast<QWidget*>(table) : before);
    if (table && c.loads) {
      Key(f, Qt::Key_Down);
      EXPECT_EQ(table->currentIndex().row(), 1);
      EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    }
  }
}

}  // namespace
}  // namespace quenlor::app
