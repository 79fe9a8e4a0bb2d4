// The settings page is reached only through SettingsSB and left only through
// OK and Abort, whatever keys, the wheel, the tab bar or an assistive tool do;
// PreviousPage is never the settings page.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

#include "AppTestSupport.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {
namespace {

using testing::WindowUnderTest;

// One notch of the wheel over `widget`'s middle; negative `notches` turn it
// towards the user.
void Wheel(QWidget* widget, int notches) {
  // The middle is taken in floating point because QRect::center() would round it to a whole pixel.
  // Qt counts 120 units of angle per notch, so -3 notches arrive as a single event of -360, not as
  // three events. The pixel delta stays null, which leaves the angle as the sole measure of the
  // turn.
  const QPointF local = QRectF(widget->rect()).center();
  QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers before it returns, so the event can live on the stack and callers may check
  // the page straight afterwards.
  QApplication::sendEvent(widget, &event);
}

// Every way but the toolbar and the page's buttons that moves between pages.
struct PageMove {
  // Printed with every failed check, since one loop runs all the moves and the source line alone
  // would not tell which one failed.
  const char* what;
  // Takes the window's parts as an argument instead of capturing them, so the same list serves
  // whichever window a test has built.
  std::function<void(const testing::WindowParts&)> act;
};

// The moves assume nothing about the page they start from. The tests choose the starting page and
// decide what each move may change.
std::vector<PageMove> PageMoves() {
  return {
      {"Ctrl+Tab to the page control",
       [](const testing::WindowParts& ui) {
         // Sent to the page control itself, wherever the focus happens to be.
         QTest::keyClick(ui.PageControl, Qt::Key_Tab, Qt::ControlModifier);
       }},
      {"Ctrl+Shift+Tab to the page control",
       [](const testing::WindowParts& ui) {
         // Qt reports Tab with Shift held as Key_Backtab, so Key_Tab with a Shift modifier would
         // not stand for the real key press.
         QTest::keyClick(ui.PageControl, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
       }},
      {"Ctrl+Tab through the window",
       [](const testing::WindowParts& ui) {
         // Given to the native window, the key goes on to the widget that has the focus, as a
         // user's key would. The window handle exists only once the window has been created, which
         // SetUp ensures by waiting for it to become active.
         QTest::keyClick(ui.Form->windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
       }},
      {"Ctrl+Shift+Tab through the window",
       [](const testing::WindowParts& ui) {
         QTest::keyClick(ui.Form->windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
       }},
      {"Ctrl+PageDown to the page control",
       [](const testing::WindowParts& ui) {
         QTest::keyClick(ui.PageControl, Qt::Key_PageDown, Qt::ControlModifier);
       }},
      {"Right arrow on the tab bar",
       [](const testing::WindowParts& ui) { QTest::keyClick(ui.PageControl->tabBar(), Qt::Key_Right); }},
      {"Left arrow on the tab bar",
       [](const testing::WindowParts& ui) { QTest::keyClick(ui.PageControl->tabBar(), Qt::Key_Left); }},
      {"End on the tab bar",
       [](const testing::WindowParts& ui) { QTest::keyClick(ui.PageControl->tabBar(), Qt::Key_End); }},
      {"Home on the tab bar",
       [](const testing::WindowParts& ui) { QTest::keyClick(ui.PageControl->tabBar(), Qt::Key_Home); }},
      {"wheel down over the tab bar",
       [](const testing::WindowParts& ui) { Wheel(ui.PageControl->tabBar(), -1); }},
      {"wheel up over the tab bar",
       [](const testing::WindowParts& ui) { Wheel(ui.PageControl->tabBar(), 1); }},
      {"three notches down over the tab bar",
       [](const testing::WindowParts& ui) { Wheel(ui.PageControl->tabBar(), -3); }},
      {"click on the first tab's place",
       [](const testing::WindowParts& ui) {
         // A fixed point near the bar's top left corner. While the settings page is open no tab is
         // visible there, yet the click must still do nothing.
         QTest::mouseClick(ui.PageControl->tabBar(), Qt::LeftButton, {}, QPoint(20, 10));
       }},
      {"an assistive tool pressing the settings tab",
       [](const testing::WindowParts& ui) {
         QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(ui.PageControl->tabBar());
         // A failed ASSERT leaves this lambda only. The calling test goes on with its own checks,
         // so one broken move does not hide the others.
         ASSERT_NE(bar, nullptr);
         // The bar's accessible children are numbered like its tabs, so the page index finds the
         // tab even while it is hidden.
         QAccessibleInterface* tab = bar->child(kSettingsPage);
         ASSERT_NE(tab, nullptr);
         ASSERT_NE(tab->actionInterface(), nullptr);
         // The action changes the tab without any key or mouse event, so a guard that filters
         // input events alone would not stop it.
         tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
       }},
      {"an assistive tool pressing the All Tracks tab",
       [](const testing::WindowParts& ui) {
         QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(ui.PageControl->tabBar());
         ASSERT_NE(bar, nullptr);
         // With the settings page open this tries to leave it; from any other page it is an
         // ordinary move to the first tab and must be allowed.
         QAccessibleInterface* tab = bar->child(TabIndexOf(Page::Tracks));
         ASSERT_NE(tab, nullptr);
         ASSERT_NE(tab->actionInterface(), nullptr);
         tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
       }},
  };
}

// The window's state with the settings page closed on `page`.
void ExpectClosedOn(TMainForm& f, QWidget* page, const char* what) {
  const testing::WindowParts ui(f);
  EXPECT_EQ(ui.PageControl->currentWidget(), page) << what;
  EXPECT_TRUE(ui.SettingsSB->isEnabled()) << what;
  // Relies on the page indexes being consecutive, with the settings page directly after
  // kStatisticPage.
  for (int i = TabIndexOf(Page::Tracks); i <= kStatisticPage; ++i)
    EXPECT_TRUE(ui.PageControl->isTabVisible(i)) << what << " " << i;
  EXPECT_FALSE(ui.PageControl->isTabVisible(kSettingsPage)) << what;
  EXPECT_NE(f.PreviousPage(), ui.SettingsTabSheet) << what;
}

// The opposite state to ExpectClosedOn: all tabs are hidden, the settings tab included, and the
// buttons that open or export are off.
void ExpectSettingsOpen(TMainForm& f, const char* what) {
  const testing::WindowParts ui(f);
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.SettingsTabSheet) << what;
  EXPECT_FALSE(ui.SettingsSB->isEnabled()) << what;
  for (int i = TabIndexOf(Page::Tracks); i <= kSettingsPage; ++i)
    EXPECT_FALSE(ui.PageControl->isTabVisible(i)) << what << " " << i;
  EXPECT_FALSE(ui.ExportSB->isEnabled()) << what;
  EXPECT_FALSE(ui.HTMLSB->isEnabled()) << what;
  // Disabling a tab through QTabWidget also disables its page, which would leave the edits dead.
  // The page and one edit on it are therefore checked separately from the tabs.
  EXPECT_TRUE(ui.SettingsTabSheet->isEnabled()) << what;
  EXPECT_TRUE(ui.TABLEEdit->isEnabled()) << what;
}

// Each test gets its own fixture object, and so a fresh window with three tracks loaded.
class PageRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w_.folder.Write("t.njb", testing::ThreeTrackFile());
    w_.Open(w_.folder.File("t.njb"));
    ASSERT_EQ(w_.form->Tracks().RowCount(), 3u);
    // Keys sent through the window handle need an active window with a focus widget; without this
    // wait they could be lost and the tests would pass or fail by timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w_.form.get()));
  }
  WindowUnderTest w_;
};

TEST_F(PageRulesTest, NothingButOkAndAbortLeavesTheSettingsPage) {
  TMainForm& f = *w_.form;
  const testing::WindowParts& ui = w_.ui;
  for (const PageMove& move : PageMoves()) {
    // A middle page, so there is a neighbour on either side, and a fallback to the first tab could
    // not be mistaken for a correct return.
    ui.PageControl->setCurrentWidget(ui.ArtistTabSheet);
    ui.SettingsSB->click();
    // Opening the page refills the edits, so this text survives only if the move neither left the
    // page nor filled it again.
    ui.TABLEEdit->setText(QStringLiteral("<TABLE typed>"));
    // Checked before the move as well, so that a failure after it can be put down to the move.
    ExpectSettingsOpen(f, move.what);
    move.act(ui);
    ExpectSettingsOpen(f, move.what);
    EXPECT_EQ(ui.TABLEEdit->text(), "<TABLE typed>") << move.what;
    EXPECT_EQ(f.PreviousPage(), ui.ArtistTabSheet) << move.what;
    ui.AbortHBitBtn->click();
    ExpectClosedOn(f, ui.ArtistTabSheet, move.what);
    // The Artists page can be exported, so closing the settings must also switch the export button
    // back on.
    EXPECT_TRUE(ui.ExportSB->isEnabled()) << move.what;
  }
}

TEST_F(PageRulesTest, NothingButSettingsSBReachesTheSettingsPage) {
  TMainForm& f = *w_.form;
  const testing::WindowParts& ui = w_.ui;
  for (const PageMove& move : PageMoves()) {
    // From the last tab, where stepping forward would reach the settings page
    // next, and from the first, where stepping back would wrap round to it.
    for (QWidget* from : {ui.StatisticTabSheet, ui.TrackTabSheet}) {
      ui.PageControl->setCurrentWidget(from);
      move.act(ui);
      EXPECT_NE(ui.PageControl->currentWidget(), ui.SettingsTabSheet) << move.what;
      // Passes whatever page is current, because the moves end on different pages; what counts is
      // that the tabs, the button and PreviousPage are in their closed state.
      ExpectClosedOn(f, ui.PageControl->currentWidget(), move.what);
      // Pages below kStatisticPage can be exported and the statistics page cannot, so the button
      // has to follow every move. Ctrl+Tab from the statistics page, for example, wraps to the
      // tracks and must enable it.
      EXPECT_EQ(ui.ExportSB->isEnabled(), ui.PageControl->currentIndex() < kStatisticPage) << move.what;
    }
  }
}

TEST_F(PageRulesTest, KeysAndTheWheelStillMoveBetweenTheCataloguePages) {
  TMainForm& f = *w_.form;
  const testing::WindowParts& ui = w_.ui;
  ui.PageControl->setCurrentWidget(ui.TrackTabSheet);
  // One full round: five steps from the tracks lead back to the tracks, passing from the
  // statistics page over the hidden settings tab.
  for (int expected : {TabIndexOf(Page::Albums), TabIndexOf(Page::Artists), TabIndexOf(Page::Genres),
                       kStatisticPage, TabIndexOf(Page::Tracks)}) {
    QTest::keyClick(f.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(ui.PageControl->currentIndex(), expected);
  }
  // Stepping back from the first page wraps to the statistics page, again skipping the settings
  // tab.
  QTest::keyClick(f.windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ui.PageControl->currentIndex(), kStatisticPage);
  EXPECT_FALSE(ui.ExportSB->isEnabled());
  Wheel(ui.PageControl->tabBar(), 1);
  EXPECT_EQ(ui.PageControl->currentIndex(), TabIndexOf(Page::Genres));
  EXPECT_TRUE(ui.ExportSB->isEnabled());
}

TEST_F(PageRulesTest, OkAndAbortReturnToThePageBeforeAndTheEditsAreRefilled) {
  TMainForm& f = *w_.form;
  const testing::WindowParts& ui = w_.ui;
  ui.PageControl->setCurrentWidget(ui.StatisticTabSheet);
  Wheel(ui.PageControl->tabBar(), -1);  // once took the user onto the settings page
  QTest::keyClick(ui.PageControl, Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_NE(ui.PageControl->currentWidget(), ui.SettingsTabSheet);
  // The moves above may have ended on another page, so the start is set again before the settings
  // are opened.
  ui.PageControl->setCurrentWidget(ui.StatisticTabSheet);
  ui.SettingsSB->click();
  EXPECT_EQ(f.PreviousPage(), ui.StatisticTabSheet);
  EXPECT_EQ(ui.TABLEEdit->text(), "<TABLE Border=1>");
  ui.TABLEEdit->setText(QStringLiteral("<TABLE Border=2>"));
  ui.OKHBitBtn->click();
  ExpectClosedOn(f, ui.StatisticTabSheet, "OK");
  EXPECT_EQ(f.Tags().TableTag, "<TABLE Border=2>");

  // Written while the page is closed. Opening it must replace this with the tag accepted by OK.
  ui.TABLEEdit->setText(QStringLiteral("stale"));
  ui.SettingsSB->click();
  EXPECT_EQ(ui.TABLEEdit->text(), "<TABLE Border=2>");
  ui.AbortHBitBtn->click();
  ExpectClosedOn(f, ui.StatisticTabSheet, "Abort");
}

TEST_F(PageRulesTest, ThePageWidgetsStayEnabledWhileTheirTabsAreOff) {
  const testing::WindowParts& ui = w_.ui;
  ui.SettingsSB->click();
  ui.AbortHBitBtn->click();
  for (int i = TabIndexOf(Page::Tracks); i <= kSettingsPage; ++i)
    EXPECT_TRUE(ui.PageControl->widget(i)->isEnabled()) << i;
  // A widget inside a disabled parent reports itself disabled too, so the list also vouches for
  // the widgets that contain it.
  EXPECT_TRUE(ui.TrackListView->isEnabled());
}

}  // namespace
}  // namespace quenlor::app
