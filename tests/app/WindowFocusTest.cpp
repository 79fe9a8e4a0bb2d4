// Where the window's start and its keyboard focus come from: the start comes
// once the window is on the screen even where the platform never activates
// it, and a window started with a file has the focus in its track table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <memory>

#include "AppTestSupport.h"
#include "app/WindowFocus.h"

namespace quenlor::app {
namespace {

using testing::Key;
using testing::WindowUnderTest;

TEST(WindowFocusTest, TheStartComesOnceAWhileAfterTheWindowIsOnTheScreen) {
  testing::EnsureApplication();
  QWidget window;
  new QLabel(QStringLiteral("a child, as every window has"), &window);
  window.show();
  int starts = 0;
  // Long enough that the check right after the exposure comes before it.
  StartWhenShownWithoutActivation(window, 1000, [&] { ++starts; });
  StartWhenShownWithoutActivation(window, 0, [&] { starts += 10; });  // the first call holds
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return starts != 0; }, 5000));
  EXPECT_EQ(starts, 1);
  // Shown again: no second start.
  window.hide();
  window.show();
  StartWhenShownWithoutActivation(window, 0, [&] { starts += 10; });
  QTest::qWait(100);
  EXPECT_EQ(starts, 1);
}

TEST(WindowFocusTest, AWindowGoneBeforeTheWaitEndsStartsNothing) {
  testing::EnsureApplication();
  int starts = 0;
  auto window = std::make_unique<QWidget>();
  window->show();
  StartWhenShownWithoutActivation(*window, 200, [&] { ++starts; });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window.reset();
  QTest::qWait(400);
  EXPECT_EQ(starts, 0);
}

// As `quenlor FILE` starts: the file is opened from the start hook; the
// focus is then in the track table, not on the tab bar, and Down moves to
// the next row.
TEST(WindowFocusTest, StartedWithAFileTheFocusIsInTheTrackTable) {
  WindowUnderTest w({}, false);
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string cache = w.folder.Write("three.njb", testing::ThreeTrackFile());
  f.SetAfterStart([&] { f.OpenCacheFile(QString::fromStdString(cache)); });
  f.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Tracks().RowCount() == 3; }, 5000));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_EQ(QApplication::focusWidget(), ui.TrackListView);
  Key(f, Qt::Key_Down);
  EXPECT_EQ(ui.TrackListView->currentIndex().row(), 1);
  EXPECT_EQ(ui.TrackListView->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(ui.PageControl->currentIndex(), TabIndexOf(Page::Tracks));
}

}  // namespace
}  // namespace quenlor::app
