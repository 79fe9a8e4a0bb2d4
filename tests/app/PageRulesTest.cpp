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
  const QPointF local = QRectF(widget->rect()).center();
  QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

// Every way but the toolbar and the page's buttons that moves between pages.
struct PageMove {
  const char* what;
  std::function<void(TMainForm&)> act;
};

std::vector<PageMove> PageMoves() {
  return {
      {"Ctrl+Tab to the page control",
       [](TMainForm& f) { QTest::keyClick(f.PageControl, Qt::Key_Tab, Qt::ControlModifier); }},
      {"Ctrl+Shift+Tab to the page control",
       [](TMainForm& f) {
         QTest::keyClick(f.PageControl, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
       }},
      {"Ctrl+Tab through the window",
       [](TMainForm& f) { QTest::keyClick(f.windowHandle(), Qt::Key_Tab, Qt::ControlModifier); }},
      {"Ctrl+Shift+Tab through the window",
       [](TMainForm& f) {
         QTest::keyClick(f.windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
       }},
      {"Ctrl+PageDown to the page control",
       [](TMainForm& f) { QTest::keyClick(f.PageControl, Qt::Key_PageDown, Qt::ControlModifier); }},
      {"Right arrow on the tab bar",
       [](TMainForm& f) { QTest::keyClick(f.PageControl->tabBar(), Qt::Key_Right); }},
      {"Left arrow on the tab bar",
       [](TMainForm& f) { QTest::keyClick(f.PageControl->tabBar(), Qt::Key_Left); }},
      {"End on the tab bar", [](TMainForm& f) { QTest::keyClick(f.PageControl->tabBar(), Qt::Key_End); }},
      {"Home on the tab bar", [](TMainForm& f) { QTest::keyClick(f.PageControl->tabBar(), Qt::Key_Home); }},
      {"wheel down over the tab bar", [](TMainForm& f) { Wheel(f.PageControl->tabBar(), -1); }},
      {"wheel up over the tab bar", [](TMainForm& f) { Wheel(f.PageControl->tabBar(), 1); }},
      {"three notches down over the tab bar", [](TMainForm& f) { Wheel(f.PageControl->tabBar(), -3); }},
      {"click on the first tab's place",
       [](TMainForm& f) { QTest::mouseClick(f.PageControl->tabBar(), Qt::LeftButton, {}, QPoint(20, 10)); }},
      {"an assistive tool pressing the settings tab",
       [](TMainForm& f) {
         QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f.PageControl->tabBar());
         ASSERT_NE(bar, nullptr);
         QAccessibleInterface* tab = bar->child(kSettingsPage);
         ASSERT_NE(tab, nullptr);
         ASSERT_NE(tab->actionInterface(), nullptr);
         tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
       }},
      {"an assistive tool pressing the All Tracks tab",
       [](TMainForm& f) {
         QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f.PageControl->tabBar());
         ASSERT_NE(bar, nullptr);
         QAccessibleInterface* tab = bar->child(TabIndexOf(Page::Tracks));
         ASSERT_NE(tab, nullptr);
         ASSERT_NE(tab->actionInterface(), nullptr);
         tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
       }},
  };
}

// The window's state with the settings page closed on `page`.
void ExpectClosedOn(TMainForm& f, QWidget* page, const char* what) {
  EXPECT_EQ(f.PageControl->currentWidget(), page) << what;
  EXPECT_TRUE(f.SettingsSB->isEnabled()) << what;
  for (int i = TabIndexOf(Page::Tracks); i <= kStatisticPage; ++i)
    EXPECT_TRUE(f.PageControl->isTabVisible(i)) << what << " " << i;
  EXPECT_FALSE(f.PageControl->isTabVisible(kSettingsPage)) << what;
  EXPECT_NE(f.PreviousPage(), f.SettingsTabSheet) << what;
}

void ExpectSettingsOpen(TMainForm& f, const char* what) {
  EXPECT_EQ(f.PageControl->currentWidget(), f.SettingsTabSheet) << what;
  EXPECT_FALSE(f.SettingsSB->isEnabled()) << what;
  for (int i = TabIndexOf(Page::Tracks); i <= kSettingsPage; ++i)
    EXPECT_FALSE(f.PageControl->isTabVisible(i)) << what << " " << i;
  EXPECT_FALSE(f.ExportSB->isEnabled()) << what;
  EXPECT_FALSE(f.HTMLSB->isEnabled()) << what;
  EXPECT_TRUE(f.SettingsTabSheet->isEnabled()) << what;
  EXPECT_TRUE(f.TABLEEdit->isEnabled()) << what;
}

class PageRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w_.folder.Write("t.njb", testing::ThreeTrackFile());
    w_.Open(w_.folder.File("t.njb"));
    ASSERT_EQ(w_.form->Tracks().RowCount(), 3u);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w_.form.get()));
  }
  WindowUnderTest w_;
};

TEST_F(PageRulesTest, NothingButOkAndAbortLeavesTheSettingsPage) {
  TMainForm& f = *w_.form;
  for (const PageMove& move : PageMoves()) {
    f.PageControl->setCurrentWidget(f.ArtistTabSheet);
    f.SettingsSB->click();
    f.TABLEEdit->setText(QStringLiteral("<TABLE typed>"));
    ExpectSettingsOpen(f, move.what);
    move.act(f);
    ExpectSettingsOpen(f, move.what);
    EXPECT_EQ(f.TABLEEdit->text(), "<TABLE typed>") << move.what;
    EXPECT_EQ(f.PreviousPage(), f.ArtistTabSheet) << move.what;
    f.AbortHBitBtn->click();
    ExpectClosedOn(f, f.ArtistTabSheet, move.what);
    EXPECT_TRUE(f.ExportSB->isEnabled()) << move.what;
  }
}

TEST_F(PageRulesTest, NothingButSettingsSBReachesTheSettingsPage) {
  TMainForm& f = *w_.form;
  for (const PageMove& move : PageMoves()) {
    // From the last tab, where stepping forward would reach the settings page
    // next, and from the first, where stepping back would wrap round to it.
    for (QWidget* from : {f.StatisticTabSheet, f.TrackTabSheet}) {
      f.PageControl->setCurrentWidget(from);
      move.act(f);
      EXPECT_NE(f.PageControl->currentWidget(), f.SettingsTabSheet) << move.what;
      ExpectClosedOn(f, f.PageControl->currentWidget(), move.what);
      EXPECT_EQ(f.ExportSB->isEnabled(), f.PageControl->currentIndex() < kStatisticPage) << move.what;
    }
  }
}

TEST_F(PageRulesTest, KeysAndTheWheelStillMoveBetweenTheCataloguePages) {
  TMainForm& f = *w_.form;
  f.PageControl->setCurrentWidget(f.TrackTabSheet);
  for (int expected : {TabIndexOf(Page::Albums), TabIndexOf(Page::Artists), TabIndexOf(Page::Genres),
                       kStatisticPage, TabIndexOf(Page::Tracks)}) {
    QTest::keyClick(f.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.PageControl->currentIndex(), expected);
  }
  QTest::keyClick(f.windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.PageControl->currentIndex(), kStatisticPage);
  EXPECT_FALSE(f.ExportSB->isEnabled());
  Wheel(f.PageControl->tabBar(), 1);
  EXPECT_EQ(f.PageControl->currentIndex(), TabIndexOf(Page::Genres));
  EXPECT_TRUE(f.ExportSB->isEnabled());
}

TEST_F(PageRulesTest, OkAndAbortReturnToThePageBeforeAndTheEditsAreRefilled) {
  TMainForm& f = *w_.form;
  f.PageControl->setCurrentWidget(f.StatisticTabSheet);
  Wheel(f.PageControl->tabBar(), -1);  // once took the user onto the settings page
  QTest::keyClick(f.PageControl, Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_NE(f.PageControl->currentWidget(), f.SettingsTabSheet);
  f.PageControl->setCurrentWidget(f.StatisticTabSheet);
  f.SettingsSB->click();
  EXPECT_EQ(f.PreviousPage(), f.StatisticTabSheet);
  EXPECT_EQ(f.TABLEEdit->text(), "<TABLE Border=1>");
  f.TABLEEdit->setText(QStringLiteral("<TABLE Border=2>"));
  f.OKHBitBtn->click();
  ExpectClosedOn(f, f.StatisticTabSheet, "OK");
  EXPECT_EQ(f.Tags().TableTag, "<TABLE Border=2>");

  f.TABLEEdit->setText(QStringLiteral("stale"));
  f.SettingsSB->click();
  EXPECT_EQ(f.TABLEEdit->text(), "<TABLE Border=2>");
  f.AbortHBitBtn->click();
  ExpectClosedOn(f, f.StatisticTabSheet, "Abort");
}

TEST_F(PageRulesTest, ThePageWidgetsStayEnabledWhileTheirTabsAreOff) {
  TMainForm& f = *w_.form;
  f.SettingsSB->click();
  f.AbortHBitBtn->click();
  for (int i = TabIndexOf(Page::Tracks); i <= kSettingsPage; ++i)
    EXPECT_TRUE(f.PageControl->widget(i)->isEnabled()) << i;
  EXPECT_TRUE(f.TrackListView->isEnabled());
}

}  // namespace
}  // namespace quenlor::app
