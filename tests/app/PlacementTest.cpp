// Where the windows appear and who has the focus: a stored size never larger
// than the screen, the Info dialog in the middle of the desktop, and the focus
// back on the main window after each message box.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <climits>
#include <optional>

#include "AppTestSupport.h"
#include "app/Info.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {
namespace {

using testing::TempFolder;
using testing::WindowUnderTest;

// The file has to be there before the window is built, since the stored bounds are read at its
// start. The caller keeps the folder alive for as long as the window, which writes the file again
// when it is destroyed.
std::unique_ptr<WindowUnderTest> WindowWithWindowSection(const TempFolder& folder, const std::string& lines) {
  folder.Write("Quenlor.ini", "[Window]\r\n" + lines);
  return std::make_unique<WindowUnderTest>(folder.Folder());
}

// Takes long long so that INT_MIN, INT_MAX and screen sizes pass through the same call unchanged.
// The line ends in CRLF, so lines can simply be joined.
std::string Line(const char* key, long long value) {
  return std::string(key) + "=" + std::to_string(value) + "\r\n";
}

// Stored bounds off each edge, partly and wholly, larger than the screen
// and at the ends of the integer range: the window is moved onto the free
// area first and shrunk only where it is larger than that area.
TEST(PlacementTest, AStoredWindowIsMovedOntoTheScreenAndShrunkOnlyWhereLarger) {
  quenlor::testing::EnsureApplication();
  // The expected rectangles below start at 0, 0, so they describe a screen whose free area begins
  // at its origin.
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // Leaves room for the 400 by 300 windows and their offsets; on a smaller screen they would be
  // shrunk and the expected values would not apply.
  ASSERT_GE(free.width(), 600);
  ASSERT_GE(free.height(), 500);
  // QRect::right() is the last column inside, one less than left plus width. On an area 800 wide
  // starting at 0 it is 799, and the edge needed here is 800.
  const int right = free.right() + 1, bottom = free.bottom() + 1;
  // A window partly off the screen is slid in just far enough: with a free area 800 wide, Left 720
  // and Width 400 end at Left 400. One stored wholly off goes to 0 on that axis instead. A size is
  // cut only where it exceeds the free area, and each axis is treated on its own.
  struct Case {
    const char* what;
    std::string lines;
    QRect expected;
  } cases[] = {
      {"inside", Line("Left", 30) + Line("Top", 20) + Line("Width", 400) + Line("Height", 300),
       QRect(30, 20, 400, 300)},
      {"both 5000", "Left=0\r\nTop=0\r\nWidth=5000\r\nHeight=5000\r\n",
       QRect(0, 0, free.width(), free.height())},
      {"one pixel too wide",
       Line("Left", 0) + Line("Top", 0) + Line("Width", free.width() + 1) + Line("Height", 300),
       QRect(0, 0, free.width(), 300)},
      {"exactly the free area",
       Line("Left", 0) + Line("Top", 0) + Line("Width", free.width()) + Line("Height", free.height()),
       QRect(0, 0, free.width(), free.height())},
      {"partly off the right",
       Line("Left", right - 80) + Line("Top", 10) + Line("Width", 400) + Line("Height", 300),
       QRect(right - 400, 10, 400, 300)},
      {"partly off the bottom",
       Line("Left", 10) + Line("Top", bottom - 60) + Line("Width", 400) + Line("Height", 300),
       QRect(10, bottom - 300, 400, 300)},
      {"partly off the left", Line("Left", -300) + Line("Top", 10) + Line("Width", 400) + Line("Height", 300),
       QRect(0, 10, 400, 300)},
      {"partly off the top", Line("Left", 10) + Line("Top", -100) + Line("Width", 400) + Line("Height", 300),
       QRect(10, 0, 400, 300)},
      {"wholly off the right",
       Line("Left", screen.width() + 100) + Line("Top", 10) + Line("Width", 400) + Line("Height", 300),
       QRect(0, 10, 400, 300)},
      {"wholly off the bottom",
       Line("Left", 10) + Line("Top", screen.height() + 100) + Line("Width", 400) + Line("Height", 300),
       QRect(10, 0, 400, 300)},
      {"wholly off the left",
       Line("Left", -6000) + Line("Top", 10) + Line("Width", 400) + Line("Height", 300),
       QRect(0, 10, 400, 300)},
      {"off every edge and larger", "Left=-400\r\nTop=-300\r\nWidth=5000\r\nHeight=5000\r\n",
       QRect(0, 0, free.width(), free.height())},
      {"at 300, 200 and larger", "Left=300\r\nTop=200\r\nWidth=5000\r\nHeight=5000\r\n",
       QRect(0, 0, free.width(), free.height())},
      {"wider near the right edge",
       Line("Left", screen.width() - 50) + Line("Top", 0) + Line("Width", 5000) + Line("Height", 300),
       QRect(0, 0, free.width(), 300)},
      // The top rule brings the top edge to 0 first.
      {"extremes",
       Line("Left", INT_MIN) + Line("Top", INT_MAX) + Line("Width", INT_MAX) + Line("Height", INT_MIN),
       QRect(0, 0, free.width(), 200)},
      {"extremes the other way",
       Line("Left", INT_MAX) + Line("Top", INT_MIN) + Line("Width", INT_MIN) + Line("Height", INT_MAX),
       QRect(0, 0, 380, free.height())},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so the file one window writes on closing cannot reach the next.
    // It is declared before the window and therefore outlives it.
    TempFolder program;
    auto w = WindowWithWindowSection(program, c.lines);
    // The frame counts towards the stored bounds, so the outer geometry is compared, not the
    // client area.
    EXPECT_EQ(w->form->frameGeometry(), c.expected) << c.what;
    EXPECT_TRUE(free.contains(w->form->frameGeometry())) << c.what;
  }
}

TEST(PlacementTest, TheMinimumIsTheOuterSize) {
  TempFolder program;
  auto w = WindowWithWindowSection(program, "Left=-295\r\nWidth=1\r\nHeight=1\r\n");
  EXPECT_EQ(w->form->frameGeometry().size(), QSize(380, 200));
  // resize() sets the client area, so this asks for less than the minimum once more, now on a live
  // window. The outer size must stay at 380 by 200.
  w->form->resize(1, 1);
  EXPECT_EQ(w->form->frameGeometry().size(), QSize(380, 200));
}

// What the next start reads back: the stored place and size wherever the
// program alone moved or shrank the window, the user's own wherever they
// moved or resized it.
TEST(PlacementTest, ASizeTheProgramShrankIsNotWrittenBackUnlessTheUserChangedIt) {
  quenlor::testing::EnsureApplication();
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const int right = free.right() + 1;
  // An untouched window writes back what it read, even where it is shown smaller: Width 5000 stays
  // 5000. Values corrected on reading are stored as corrected, so a negative Top becomes 0 and a
  // size of 1 by 1 becomes 380 by 200. Left -295 stays because -295 + 380 = 85 pixels still reach
  // onto the screen, whereas INT_MIN + INT_MAX = -1 leaves nothing showing and gives 0.
  struct Case {
    const char* what;
    std::string lines;
    // An empty initialiser makes an invalid QSize, which stands for no resize.
    QSize resizeTo;  // the user's resize, if valid
    long long left, top, width, height;
    // Optional because QPoint has no invalid value: 0, 0 is a place the user could really choose.
    std::optional<QPoint> moveTo = {};  // the user's move, if any
  } cases[] = {
      {"moved, place and size kept",
       Line("Left", right - 80) + Line("Top", 10) + Line("Width", 400) + Line("Height", 300),
       {},
       right - 80,
       10,
       400,
       300},
      // The left rule keeps a negative edge that still shows 80 pixels of the
      // outer minimum; the top rule's 0 is what was asked for.
      {"left edge kept by the left rule",
       "Left=-295\r\nTop=5\r\nWidth=1\r\nHeight=1\r\n",
       {},
       -295,
       5,
       380,
       200},
      {"shrunk, stored place and size kept",
       "Left=-400\r\nTop=-300\r\nWidth=5000\r\nHeight=5000\r\n",
       {},
       -400,
       0,
       5000,
       5000},
      {"shrunk in width only",
       Line("Left", 10) + Line("Top", 10) + Line("Width", 5000) + Line("Height", 300),
       {},
       10,
       10,
       5000,
       300},
      {"shrunk, then resized by the user",
       "Left=0\r\nTop=0\r\nWidth=5000\r\nHeight=5000\r\n",
       {450, 350},
       0,
       0,
       450,
       350},
      {"moved by the program, then by the user",
       Line("Left", right - 80) + Line("Top", 10) + Line("Width", 400) + Line("Height", 300),
       {},
       20,
       30,
       400,
       300,
       QPoint(20, 30)},
      {"below the minimum", "Left=5\r\nTop=5\r\nWidth=1\r\nHeight=1\r\n", {}, 5, 5, 380, 200},
      {"extremes",
       Line("Left", INT_MIN) + Line("Top", INT_MAX) + Line("Width", INT_MAX) + Line("Height", INT_MIN),
       {},
       0,
       0,
       INT_MAX,
       200},
  };
  for (const Case& c : cases) {
    TempFolder program;
    auto w = WindowWithWindowSection(program, c.lines);
    if (c.resizeTo.isValid()) {
      // Outer sizes: the frame's share comes off the client.
      w->form->resize(c.resizeTo - (w->form->frameGeometry().size() - w->form->size()));
      // Lets pending events reach the window before it closes, so that the change is known when
      // the bounds are saved.
      QCoreApplication::processEvents();
    }
    if (c.moveTo) {
      // move() places the outer frame, so unlike the resize above it needs no correction for the
      // frame.
      w->form->move(*c.moveTo);
      QCoreApplication::processEvents();
    }
    // Destroying the window writes the file, so it must go before the file is read, while the
    // folder still exists.
    w.reset();
    const std::string ini = testing::ReadBytes(program.File("Quenlor.ini"));
    // Searched for as one block, so the four lines must stand together in this order, whatever
    // else the file holds.
    const std::string expected =
        Line("Left", c.left) + Line("Top", c.top) + Line("Width", c.width) + Line("Height", c.height);
    EXPECT_NE(ini.find(expected), std::string::npos) << c.what << "\n" << ini;
  }
}

TEST(PlacementTest, TheInfoDialogIsCentredOnTheDesktopNotOnTheMainWindow) {
  WindowUnderTest w;
  TInfoForm info(w.dialogs, w.form.get());
  // Makes the Info button open this dialog, which lets the test read its place and press its
  // button.
  w.form->SetInfoForm(&info);
  const QRect desktop = w.form->screen()->availableGeometry();
  // The far corner, the origin and an uneven place between them: a dialog centred on the main
  // window would land somewhere else each time.
  for (QPoint mainAt :
       {QPoint(0, 0), QPoint(desktop.width() - 520, desktop.height() - 490), QPoint(37, 211)}) {
    w.form->move(mainAt);
    QPoint shownCentre;
    // Set before the click, because the click does not return until the dialog closes; the timer
    // fires inside the dialog's own event loop. If it never ran there, the centre would stay at 0,
    // 0 and fail the checks.
    QTimer::singleShot(0, [&] {
      shownCentre = info.frameGeometry().center();
      info.HBitBtn1->click();
    });
    // Ends the dialog after five seconds should its button not close it, so that the test fails
    // instead of hanging.
    QTimer::singleShot(5000, &info, [&] { info.reject(); });
    w.ui.InfoSB->click();
    // One pixel is allowed for rounding: on a desktop 800 wide the centre is 399, and a dialog 301
    // wide can have its centre at 399 or 400.
    EXPECT_LE(std::abs(shownCentre.x() - desktop.center().x()), 1) << mainAt.x();
    EXPECT_LE(std::abs(shownCentre.y() - desktop.center().y()), 1) << mainAt.y();
  }
}

// Closes the message box that the next event loop turn shows.
void AnswerTheNextBox() {
  // Has to be called before the box is shown, since showing it blocks the caller. If no modal
  // widget is up when the timer fires, nothing happens.
  QTimer::singleShot(0, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
}

TEST(PlacementTest, TheFocusComesBackToTheMainWindowAfterEachBox) {
  WindowUnderTest w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
  // Shows real message boxes, because only these take the focus away from the main window.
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
    // The window system hands activation back with a delay, so the test waits up to a second
    // before it looks at the active window.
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
    // Created while the main window is active; the end of this block destroys it and must bring
    // the focus back.
    const FocusReturn focus(w.form.get());
    other.show();
    other.activateWindow();
    // Proves that the focus really moved away; otherwise the last check would pass without any
    // return.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  }
  // The other window is still open here, so the main window does not become active merely because
  // its rival was closed.
  EXPECT_TRUE(QTest::qWaitForWindowActive(w.form.get(), 1000));
}

}  // namespace
}  // namespace quenlor::app
