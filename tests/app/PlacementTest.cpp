// Where the windows appear and who has the focus: a stored size never larger
// than the screen, the Info dialog in the middle of the desktop, and the focus
// back on the main window after each message box.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "AppTestSupport.h"
#include "app/Info.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {
namespace {

using testing::TempFolder;
using testing::WindowUnderTest;

std::unique_ptr<WindowUnderTest> WindowWithWindowSection(const TempFolder& folder, const std::string& lines) {
  folder.Write("Quenlor.ini", "[Window]\r\n" + lines);
  return std::make_unique<WindowUnderTest>(folder.Folder());
}

TEST(PlacementTest, AStoredSizeLargerThanTheScreenShrinksToItsFreeArea) {
  WindowUnderTest probe;
  const QWidget& w0 = *probe.form;
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  struct Case {
    const char* what;
    std::string lines;
    QRect expected;
  } cases[] = {
      {"both 5000", "Left=0\r\nTop=0\r\nWidth=5000\r\nHeight=5000\r\n",
       QRect(0, 0, free.width(), free.height())},
      {"width only", "Left=0\r\nTop=0\r\nWidth=5000\r\n", QRect(0, 0, free.width(), -1)},
      {"height only", "Left=0\r\nTop=0\r\nHeight=5000\r\n", QRect(0, 0, -1, free.height())},
      {"one pixel too many", "Left=0\r\nTop=0\r\nWidth=" + std::to_string(free.width() + 1) + "\r\n",
       QRect(0, 0, free.width(), -1)},
      {"exactly the free area",
       "Left=0\r\nTop=0\r\nWidth=" + std::to_string(free.width()) +
           "\r\nHeight=" + std::to_string(free.height()) + "\r\n",
       QRect(0, 0, free.width(), free.height())},
      // Kept where it stands, it shrinks to the room right of and below it.
      {"at 300, 200", "Left=300\r\nTop=200\r\nWidth=5000\r\nHeight=5000\r\n",
       QRect(300, 200, free.right() + 1 - 300, free.bottom() + 1 - 200)},
      {"near the right edge", "Left=" + std::to_string(screen.width() - 50) + "\r\nTop=0\r\nWidth=5000\r\n",
       QRect(screen.width() - 50, 0, 372 + (w0.frameGeometry().width() - w0.width()), -1)},
      // Off every edge: the top and left rules bring the window back.
      {"off the right", "Left=" + std::to_string(screen.width() + 100) + "\r\nTop=10\r\nWidth=5000\r\n",
       QRect(0, 10, free.width(), -1)},
      {"off the bottom", "Left=10\r\nTop=" + std::to_string(screen.height() + 100) + "\r\nHeight=5000\r\n",
       QRect(10, 0, -1, free.height())},
      {"off the left", "Left=-6000\r\nTop=10\r\nWidth=5000\r\n", QRect(0, 10, free.width(), -1)},
      {"off the top", "Left=10\r\nTop=-6000\r\nHeight=5000\r\n", QRect(10, 0, -1, free.height())},
      {"off the top left, huge", "Left=-99999\r\nTop=-99999\r\nWidth=99999\r\nHeight=99999\r\n",
       QRect(0, 0, free.width(), free.height())},
  };
  for (const Case& c : cases) {
    TempFolder program;
    auto w = WindowWithWindowSection(program, c.lines);
    const QRect bounds = w->form->frameGeometry();
    EXPECT_EQ(bounds.topLeft(), c.expected.topLeft()) << c.what;
    if (c.expected.width() >= 0) {
      EXPECT_EQ(bounds.width(), c.expected.width()) << c.what;
    }
    if (c.expected.height() >= 0) {
      EXPECT_EQ(bounds.height(), c.expected.height()) << c.what;
    }
    EXPECT_LE(bounds.width(), free.width()) << c.what;
    EXPECT_LE(bounds.height(), free.height()) << c.what;
  }
}

TEST(PlacementTest, TheMinimumSizeStillHoldsAgainstTheScreen) {
  TempFolder program;
  auto w = WindowWithWindowSection(program, "Width=1\r\nHeight=1\r\n");
  EXPECT_EQ(w->form->size(), QSize(372, 173));
}

TEST(PlacementTest, TheInfoDialogIsCentredOnTheDesktopNotOnTheMainWindow) {
  WindowUnderTest w;
  TInfoForm info(w.dialogs, w.form.get());
  w.form->SetInfoForm(&info);
  const QRect desktop = w.form->screen()->availableGeometry();
  for (QPoint mainAt :
       {QPoint(0, 0), QPoint(desktop.width() - 520, desktop.height() - 490), QPoint(37, 211)}) {
    w.form->move(mainAt);
    QPoint shownCentre;
    QTimer::singleShot(0, [&] {
      shownCentre = info.frameGeometry().center();
      info.HBitBtn1->click();
    });
    QTimer::singleShot(5000, &info, [&] { info.reject(); });
    w.form->InfoSB->click();
    EXPECT_LE(std::abs(shownCentre.x() - desktop.center().x()), 1) << mainAt.x();
    EXPECT_LE(std::abs(shownCentre.y() - desktop.center().y()), 1) << mainAt.y();
  }
}

// Closes the message box that the next event loop turn shows.
void AnswerTheNextBox() {
  QTimer::singleShot(0, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
}

TEST(PlacementTest, TheFocusComesBackToTheMainWindowAfterEachBox) {
  WindowUnderTest w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
  QtDialogs real;
  struct Case {
    const char* what;
    std::function<void()> show;
  } cases[] = {
      {"warning", [&] { real.Warning(w.form.get(), QStringLiteral("\"Quenlor.ini\" not found !")); }},
      {"error", [&] { real.Error(w.form.get(), QStringLiteral("Cannot find the help file")); }},
      {"confirmation", [&] { real.ConfirmOverwrite(w.form.get(), QStringLiteral("x already exists")); }},
  };
  for (const Case& c : cases) {
    AnswerTheNextBox();
    c.show();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.what;
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.form.get(), 1000)) << c.what;
    EXPECT_EQ(QApplication::activeWindow(), w.form.get()) << c.what;
  }
}

TEST(PlacementTest, FocusReturnGoesBackToTheWindowActiveBefore) {
  WindowUnderTest w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
  QWidget other;
  other.resize(100, 100);
  {
    const FocusReturn focus(w.form.get());
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  }
  EXPECT_TRUE(QTest::qWaitForWindowActive(w.form.get(), 1000));
}

}  // namespace
}  // namespace quenlor::app
