#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/Info.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {
namespace {

using testing::ScriptedDialogs;
using testing::TempDir;
using testing::WindowUnderTest;

TEST(InfoTest, ShowsTitleVersionAndThePlayer) {
  testing::EnsureApplication();
  ScriptedDialogs dialogs;
  TInfoForm info(dialogs);
  EXPECT_EQ(info.objectName(), "InfoForm");
  EXPECT_EQ(info.windowTitle(), " Info");
  EXPECT_EQ(info.size(), QSize(348, 145));
  EXPECT_EQ(info.minimumSize(), info.maximumSize());
  EXPECT_EQ(info.Panel1->text(), "Quenlor   1.04");
  EXPECT_FALSE(info.Panel2->text().isEmpty());
  EXPECT_FALSE(info.Panel3->text().isEmpty());
  EXPECT_EQ(info.Panel1->geometry(), QRect(114, 12, 220, 25));
  EXPECT_EQ(info.Panel2->geometry(), QRect(114, 44, 220, 25));
  EXPECT_EQ(info.Panel3->geometry(), QRect(114, 76, 220, 25));
  EXPECT_EQ(info.HBitBtn1->geometry(), QRect(114, 110, 220, 25));
  EXPECT_EQ(info.Panel4->geometry(), QRect(12, 12, 89, 89));
  EXPECT_EQ(info.HBitBtn1->text(), "OK");
  EXPECT_TRUE(info.HBitBtn1->isDefault());
  EXPECT_EQ(info.HBitBtn1->ColorHighlight(), clBlue);
  EXPECT_EQ(info.Image1->pixmap().size(), QSize(60, 60));
  EXPECT_EQ(info.font().pointSize(), 960 / info.logicalDpiY());
  EXPECT_FALSE(info.isVisible());
}

TEST(InfoTest, EnterClosesEscapeDoesNothingTheCloseBoxCloses) {
  testing::EnsureApplication();
  ScriptedDialogs dialogs;
  TInfoForm info(dialogs);
  struct Case {
    const char* what;
    std::function<void()> act;
    bool staysOpen;
  } cases[] = {
      {"Escape", [&] { QTest::keyClick(&info, Qt::Key_Escape); }, true},
      {"Enter", [&] { QTest::keyClick(info.HBitBtn1, Qt::Key_Return); }, false},
      {"keypad Enter", [&] { QTest::keyClick(info.HBitBtn1, Qt::Key_Enter); }, false},
      {"close box", [&] { info.close(); }, false},
      {"OK clicked", [&] { QTest::mouseClick(info.HBitBtn1, Qt::LeftButton); }, false},
  };
  for (const Case& c : cases) {
    info.show();
    info.HBitBtn1->setFocus();
    ASSERT_TRUE(info.isVisible());
    c.act();
    EXPECT_EQ(info.isVisible(), c.staysOpen) << c.what;
  }
}

TEST(InfoTest, InfoButtonShowsTheDialogModallyUntilOk) {
  WindowUnderTest w;
  TInfoForm info(w.dialogs, w.form.get());
  w.form->SetInfoForm(&info);
  bool wasModal = false;
  QTimer::singleShot(0, [&] {
    wasModal = QApplication::activeModalWidget() == &info;
    info.HBitBtn1->click();
  });
  // The answer above comes from inside the dialog's own event loop; should it
  // not come, this closes the dialog so the test fails instead of hanging.
  QTimer::singleShot(5000, &info, [&] { info.reject(); });
  w.form->InfoSB->click();
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(info.isVisible());
  EXPECT_EQ(info.result(), QDialog::Accepted);
}

TEST(HelpTest, AMissingHelpFileIsReportedAndAPresentOneIsOpened) {
  WindowUnderTest w;
  w.form->HelpSB->click();
  ASSERT_EQ(w.dialogs.errors.size(), 1u);
  EXPECT_NE(w.dialogs.errors[0].indexOf("QUENLOR.HLP"), -1) << w.dialogs.errors[0].toStdString();
  EXPECT_TRUE(w.dialogs.documents.empty());

  w.folder.Write("QUENLOR.HLP", "help");
  w.form->HelpSB->click();
  ASSERT_EQ(w.dialogs.documents.size(), 1u);
  EXPECT_EQ(w.dialogs.documents[0].toStdString(), w.folder.File("QUENLOR.HLP"));
  EXPECT_EQ(w.dialogs.errors.size(), 1u);

  w.dialogs.documentsOpen = false;  // no viewer takes it
  w.form->HelpSB->click();
  EXPECT_EQ(w.dialogs.errors.size(), 2u);
}

TEST(HelpTest, F1InTheInfoDialogOpensHelpAndInTheMainWindowDoesNothing) {
  WindowUnderTest w;
  TInfoForm info(w.dialogs, w.form.get());
  info.SetProgramFolder(QString::fromStdString(w.folder.Folder()));
  info.show();
  QTest::keyClick(&info, Qt::Key_F1);
  ASSERT_EQ(w.dialogs.errors.size(), 1u);
  EXPECT_NE(w.dialogs.errors[0].indexOf("QUENLOR.HLP"), -1);
  EXPECT_TRUE(info.isVisible());
  info.hide();

  QTest::keyClick(w.form.get(), Qt::Key_F1);
  EXPECT_EQ(w.dialogs.errors.size(), 1u);
  EXPECT_TRUE(w.dialogs.documents.empty());
}

TEST(ExitTest, ExitClosesTheWindowWithoutAsking) {
  WindowUnderTest w;
  w.dialogs.log.clear();
  ASSERT_TRUE(w.form->isVisible());
  w.form->ExitSB->click();
  EXPECT_FALSE(w.form->isVisible());
  EXPECT_TRUE(w.dialogs.log.empty());
}

}  // namespace
}  // namespace quenlor::app

namespace quenlor::app {
namespace {

TEST(KeysTest, CtrlOOpensAndCtrlQEnds) {
  testing::WindowUnderTest w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
  // Through the window, as the platform delivers keys, so shortcuts apply.
  QWindow* window = w.form->windowHandle();
  w.dialogs.openAnswers.push_back(std::nullopt);
  // A key presses its toolbar button visibly, which clicks a moment later.
  QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.dialogs.openSetups.size() == 1; }, 2000));
  QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.form->isVisible(); }, 2000));
}

}  // namespace
}  // namespace quenlor::app
