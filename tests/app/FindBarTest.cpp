// The find field as a widget of its own: the pause before a search, its
// keys, the condition beside it, the completion of field names and the mark
// of a query that cannot be read.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "AppTestSupport.h"
#include "app/FindBar.h"

namespace quenlor::app {
namespace {

class FindBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quenlor::testing::EnsureApplication();
    bar = std::make_unique<FindBar>();
    bar->resize(400, 30);
    bar->show();
    bar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    bar->Edit()->setFocus();
  }
  // Made once the application is there: a test may run alone.
  std::unique_ptr<FindBar> bar;
};

TEST_F(FindBarTest, TypingWaitsForThePauseEscapeAndReturnSearchAtOnce) {
  QSignalSpy changed(bar.get(), &FindBar::Changed);
  QTest::keyClicks(bar->Edit(), QStringLiteral("ab"));
  // Cheap searches so far: no pause, but not inside the keystroke either.
  EXPECT_EQ(changed.count(), 0);
  ASSERT_TRUE(changed.wait(1000));
  EXPECT_EQ(changed.count(), 1);  // one search for the two letters
  // After a costly search the next one waits about as long.
  bar->SetSearchCost(120);
  QTest::keyClicks(bar->Edit(), QStringLiteral("c"));
  QTest::qWait(60);
  EXPECT_EQ(changed.count(), 1);
  ASSERT_TRUE(changed.wait(1000));
  EXPECT_EQ(changed.count(), 2);
  QTest::keyClick(bar->Edit(), Qt::Key_Return);
  EXPECT_EQ(changed.count(), 3);
  QTest::keyClick(bar->Edit(), Qt::Key_Escape);
  EXPECT_EQ(changed.count(), 4);
  EXPECT_TRUE(bar->Edit()->text().isEmpty());
  QTest::qWait(FindBar::kDelayMs + 50);
  EXPECT_EQ(changed.count(), 4);  // nothing left pending
}

TEST_F(FindBarTest, CtrlTabInTheFieldGoesToThePages) {
  QTabWidget pages;
  pages.addTab(new QWidget, "One");
  pages.addTab(new QWidget, "Two");
  bar->SetPages(&pages);
  QTest::keyClick(bar->Edit(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages.currentIndex(), 1);
  EXPECT_TRUE(bar->Edit()->hasFocus());
}

TEST_F(FindBarTest, TheConditionIsShownNamedAndRemovedByClickKeyOrEscapeOnAnEmptyField) {
  QSignalSpy removed(bar.get(), &FindBar::ConditionRemoved);
  EXPECT_FALSE(bar->HasCondition());
  enum class How { Click, Delete, Backspace, Escape };
  for (How how : {How::Click, How::Delete, How::Backspace, How::Escape}) {
    bar->SetCondition(QStringLiteral("Album: Abbey Road"));
    ASSERT_TRUE(bar->HasCondition());
    QToolButton* chip = bar->ConditionButton();
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->text(), QString::fromUtf8("Album: Abbey Road \u00D7"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(chip);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Album: Abbey Road");
    EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(chip->focusPolicy(), Qt::StrongFocus);  // reachable by Tab
    const int before = removed.count();
    switch (how) {
      case How::Click:
        QTest::mouseClick(chip, Qt::LeftButton);
        break;
      case How::Delete:
      case How::Backspace:
        chip->setFocus();
        QTest::keyClick(chip, how == How::Delete ? Qt::Key_Delete : Qt::Key_Backspace);
        EXPECT_TRUE(bar->Edit()->hasFocus());  // the focus stays in the bar
        break;
      case How::Escape:
        // The first Escape empties the field, the next removes the condition.
        bar->Edit()->setText(QStringLiteral("words"));
        bar->Edit()->setFocus();
        QTest::keyClick(bar->Edit(), Qt::Key_Escape);
        EXPECT_TRUE(bar->HasCondition());
        QTest::keyClick(bar->Edit(), Qt::Key_Escape);
        break;
    }
    EXPECT_FALSE(bar->HasCondition()) << static_cast<int>(how);
    EXPECT_EQ(removed.count(), before + 1) << static_cast<int>(how);
  }
}

// The condition takes what room the field leaves it and is cut short to it;
// its whole text stays its name. Widened again, the bar shows it whole.
TEST_F(FindBarTest, ANarrowBarCutsTheConditionShortAndKeepsTheFieldsRoom) {
  const QString longName = QStringLiteral("Album: The Very Long Title of a Double Record");
  const QString shortName = QStringLiteral("Genre: Pop");
  const QString mark = QStringLiteral(" \u00D7");
  struct Case {
    QString condition;
    int width;
    bool whole;
  };
  const Case cases[] = {
      {shortName, 400, true}, {shortName, 100, false}, {longName, 400, true},
      {longName, 220, false}, {longName, 140, false},  {longName, 100, false},
  };
  for (const Case& c : cases) {
    bar->resize(c.width, 30);
    bar->SetCondition(c.condition);
    QCoreApplication::processEvents();
    const QString what = c.condition + QStringLiteral(" at %1").arg(c.width);
    ASSERT_EQ(bar->width(), c.width) << what.toStdString();
    const QToolButton* chip = bar->ConditionButton();
    const QLineEdit* edit = bar->Edit();
    EXPECT_GE(edit->width(), FindBar::kMinEditWidth) << what.toStdString();
    EXPECT_GE(chip->width(), FindBar::kMinConditionWidth) << what.toStdString();
    EXPECT_LT(chip->geometry().right(), edit->x()) << what.toStdString();
    EXPECT_LE(edit->geometry().right(), bar->width() - 1) << what.toStdString();
    EXPECT_LE(chip->fontMetrics().horizontalAdvance(chip->text()), chip->width()) << what.toStdString();
    EXPECT_TRUE(chip->text().endsWith(mark)) << what.toStdString();
    if (c.whole) {
      EXPECT_EQ(chip->text(), c.condition + mark) << what.toStdString();
    } else {
      EXPECT_LT(chip->text().size(), (c.condition + mark).size()) << chip->text().toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<QToolButton*>(chip))->text(QAccessible::Name),
              c.condition);
    bar->resize(400, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(chip->text(), c.condition + mark) << what.toStdString();
  }
}

TEST_F(FindBarTest, FieldNamesCompleteWhereAFieldNameCanStand) {
  struct Case {
    QString typed;
    QString first;     // the first name offered, "" for no popup
    QString accepted;  // the field's text once it is taken
  } cases[] = {
      {"ye", "year:", "year:"},
      {"rock AR", "artist:", "rock artist:"},
      {"-ti", "title:", "-title:"},
      {"is", "is:dup", "is:dup"},
      {"title:ye", "", ""},  // after a colon: a word, not a field
      {"zz", "", ""},
      {"x-ye", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    bar->Edit()->clear();
    QTest::keyClicks(bar->Edit(), c.typed);
    QAbstractItemView* popup = bar->Completer()->popup();
    if (c.first.isEmpty()) {
      EXPECT_FALSE(popup->isVisible());
      continue;
    }
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(bar->Completer()->currentCompletion(), c.first);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(bar->Edit()->text(), c.accepted);
    EXPECT_EQ(bar->Edit()->cursorPosition(), c.accepted.size());
  }
}

TEST_F(FindBarTest, AnErrorMarksTheFieldAndSaysWhyUntilItGoes) {
  bar->Edit()->setToolTip(QStringLiteral("Find (Ctrl+F)"));
  bar->Edit()->setAccessibleDescription(QStringLiteral("Shows only the rows"));
  const QColor base = bar->Edit()->palette().color(QPalette::Base);
  const qsizetype actions = bar->Edit()->actions().size();
  bar->ShowError(QStringLiteral("\"colour:\": unknown field"));
  EXPECT_TRUE(bar->Marked());
  EXPECT_EQ(bar->Edit()->toolTip(), "\"colour:\": unknown field");
  EXPECT_EQ(bar->Edit()->accessibleDescription(), "\"colour:\": unknown field");
  EXPECT_NE(bar->Edit()->palette().color(QPalette::Base), base);
  EXPECT_EQ(bar->Edit()->actions().size(), actions + 1);  // the warning sign in the field
  // A second error replaces the reason, and the first clean query restores
  // the field's own texts.
  bar->ShowError(QStringLiteral("another"));
  EXPECT_EQ(bar->Edit()->toolTip(), "another");
  bar->ShowError(std::nullopt);
  EXPECT_FALSE(bar->Marked());
  EXPECT_EQ(bar->Edit()->toolTip(), "Find (Ctrl+F)");
  EXPECT_EQ(bar->Edit()->accessibleDescription(), "Shows only the rows");
  EXPECT_EQ(bar->Edit()->palette().color(QPalette::Base), base);
  EXPECT_EQ(bar->Edit()->actions().size(), actions);
}

}  // namespace
}  // namespace quenlor::app
