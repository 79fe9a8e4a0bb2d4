// The find field: where it sits, its keys, the pages it takes part in, and
// how it narrows the tables, their status texts and their exports.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/TableModel.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {
namespace {

using testing::ReadBytes;
using testing::WindowUnderTest;

void Key(TMainForm& f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(f.windowHandle(), key, modifiers);
}

// The rectangle of `widget` in the toolbar's coordinates.
QRect InToolbar(const TMainForm& f, const QWidget* widget) {
  return QRect(widget->mapTo(f.ToolbarPanel, QPoint(0, 0)), widget->size());
}

TEST(FindFieldTest, SitsInTheFreeSpaceAndShrinksWithTheWindowWithoutCoveringAButton) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  ASSERT_NE(f.FindEdit, nullptr);
  EXPECT_EQ(f.FindEdit->parentWidget(), f.ToolMPanel);
  EXPECT_EQ(f.FindEdit->placeholderText(), "Find");
  EXPECT_TRUE(f.FindEdit->text().isEmpty());
  EXPECT_TRUE(f.FindEdit->isEnabled());
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.FindEdit);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_EQ(a->text(QAccessible::Name), "Find");
  EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());

  const QToolButton* buttons[] = {f.LoadSB, f.ExportSB, f.HTMLSB, f.SettingsSB, f.InfoSB, f.HelpSB, f.ExitSB};
  int previousWidth = -1;
  for (int width : {1400, 700, 504, 372}) {
    f.resize(width, f.height());
    QCoreApplication::processEvents();
    ASSERT_EQ(f.ToolbarPanel->width(), width);
    const QRect field = InToolbar(f, f.FindEdit);
    EXPECT_TRUE(field.isValid()) << width;
    EXPECT_GE(field.width(), 40) << width;  // still usable at the smallest window
    EXPECT_TRUE(InToolbar(f, f.ToolMPanel).contains(field)) << width;
    EXPECT_GE(field.left(), f.Tool3Panel->geometry().right() + 1) << width;
    EXPECT_LE(field.right(), f.ToolR2Panel->x() - 1) << width;
    EXPECT_EQ(field.top(), 4) << width;
    EXPECT_EQ(field.height(), 24) << width;
    for (const QToolButton* button : buttons)
      EXPECT_FALSE(field.intersects(InToolbar(f, button)))
          << width << " " << button->objectName().toStdString();
    if (previousWidth >= 0) {
      EXPECT_LE(field.width(), previousWidth) << width;
    }
    previousWidth = field.width();
  }
  // The panels keep their places: the field never pushes them about.
  EXPECT_EQ(f.Tool3Panel->geometry(), QRect(110, 0, 40, 32));
  EXPECT_EQ(f.ToolMPanel->x(), 150);
  EXPECT_EQ(f.ToolR1Panel->geometry().right(), f.ToolbarPanel->width() - 1);
  EXPECT_EQ(f.minimumSize(), QSize(372, 173));
}

TEST(FindFieldTest, CtrlFFocusesTheFieldAndEscapeClearsIt) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.TrackListView->setFocus();
  f.FindEdit->setText(QStringLiteral("old words"));
  Key(f, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), f.FindEdit);
  // All of it selected, so typing replaces the last search.
  EXPECT_EQ(f.FindEdit->selectedText(), "old words");
  QTest::keyClicks(f.FindEdit, QStringLiteral("new"));
  EXPECT_EQ(f.FindEdit->text(), "new");
  Key(f, Qt::Key_Escape);
  EXPECT_TRUE(f.FindEdit->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), f.FindEdit);
}

TEST(FindFieldTest, IsOffOnTheStatisticsAndSettingsPagesAndKeepsItsText) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.FindEdit->setText(QStringLiteral("jazz"));
  for (int page = kTrackPage; page <= kStatisticPage; ++page) {
    f.PageControl->setCurrentIndex(page);
    EXPECT_EQ(f.FindEdit->isEnabled(), page != kStatisticPage) << page;
  }
  // Ctrl+F does not reach a field that is off.
  f.PageControl->setCurrentIndex(kStatisticPage);
  f.ScrollBox2->setFocus();
  Key(f, Qt::Key_F, Qt::ControlModifier);
  EXPECT_NE(QApplication::focusWidget(), f.FindEdit);

  f.PageControl->setCurrentIndex(kAlbumPage);
  f.SettingsSB->click();
  EXPECT_FALSE(f.FindEdit->isEnabled());
  Key(f, Qt::Key_F, Qt::ControlModifier);
  EXPECT_NE(QApplication::focusWidget(), f.FindEdit);
  f.AbortHBitBtn->click();
  EXPECT_EQ(f.PageControl->currentIndex(), kAlbumPage);
  EXPECT_TRUE(f.FindEdit->isEnabled());
  EXPECT_EQ(f.FindEdit->text(), "jazz");
}

}  // namespace
}  // namespace quenlor::app
