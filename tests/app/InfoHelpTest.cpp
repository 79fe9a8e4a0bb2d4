/*
 * Drives the real Info dialog, help window and main window with clicks and keys, then reads their
 * widgets back. Help tests share two things that outlive a test body: the process environment,
 * which NoInstalledHelp redirects before the windows are built, and the open help window, which
 * ShownHelp looks up and CloseHelp disposes of. WriteHelp puts a page on disk, a click or key
 * opens it, and the checks read its address, scroll place and focus. Scripted dialogs collect
 * error messages in a list, so a missing help shows up as an entry there. HelpPlace is checked as
 * plain geometry, without any window.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/HelpWindow.h"
#include "app/Info.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {
namespace {

using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::WindowUnderTest;

// A date gives a month only when it is whole: month 13, month 00, a one-digit month, or a letter
// in the year or the day each give an empty text, and so does an empty date.
TEST(InfoTest, ReleaseMonthIsTheDatesMonthInEnglish) {
  const struct {
    const char* date;
    const char* text;
  } cases[] = {
      {"2026-12-15", "December 2026"},
      {"2027-01-01", "January 2027"},
      {"2030-09-30", "September 2030"},
      {"2026-13-01", ""},
      {"2026-00-10", ""},
      {"2026-1-15", ""},
      {"20x6-12-15", ""},
      {"2026-12-1x", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReleaseMonthText(c.date), QString::fromLatin1(c.text)) << c.date;
}

TEST(InfoTest, ShowsTitleVersionAndThePlayer) {
  testing::EnsureApplication();
  ScriptedDialogs dialogs;
  TInfoForm info(dialogs);
  EXPECT_EQ(info.objectName(), "InfoForm");
  EXPECT_EQ(info.windowTitle(), " Info");
  EXPECT_EQ(info.size(), QSize(348, 145));
  // Equal minimum and maximum sizes keep the user from resizing the dialog, which the fixed
  // geometries below depend on.
  EXPECT_EQ(info.minimumSize(), info.maximumSize());
  EXPECT_EQ(info.Panel1->text(), "Quenlor   " QUENLOR_TEST_VERSION);
  EXPECT_EQ(info.Panel2->text(), "Quenlor team, " + ReleaseMonthText(QUENLOR_TEST_RELEASE_DATE));
  // Guards the comparison above: with a malformed release date both of its sides would lack the
  // month and still be equal.
  EXPECT_FALSE(ReleaseMonthText(QUENLOR_TEST_RELEASE_DATE).isEmpty());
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
  // The point size shrinks as the screen's density grows, so the text keeps its height in pixels:
  // 960 / 96 is 10 points, 960 / 120 is 8 points, and both come to about 13 pixels.
  EXPECT_EQ(info.font().pointSize(), 960 / info.logicalDpiY());
  EXPECT_FALSE(info.isVisible());
}

// One dialog serves every case, so each round shows it again. Escape comes first and leaves it
// open; each later case hides it, and the next round's show brings it back.
TEST(InfoTest, EnterClosesEscapeDoesNothingTheCloseBoxCloses) {
  testing::EnsureApplication();
  ScriptedDialogs dialogs;
  TInfoForm info(dialogs);
  struct Case {
    const char* what;
    std::function<void()> act;
    // Whether the dialog is still visible after the action, true only for Escape.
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
  // Declared after the window that is its parent, so it is destroyed first and takes itself off
  // the parent's list of children. The other way round, the parent would delete an object living
  // on the stack.
  TInfoForm info(w.dialogs, w.form.get());
  w.form->SetInfoForm(&info);
  bool wasModal = false;
  // Queued before the click because the click does not return while the dialog is open; the timer
  // can fire only in the event loop that the dialog runs.
  QTimer::singleShot(0, [&] {
    wasModal = QApplication::activeModalWidget() == &info;
    info.HBitBtn1->click();
  });
  // The answer above comes from inside the dialog's own event loop; should it
  // not come, this closes the dialog so the test fails instead of hanging.
  QTimer::singleShot(5000, &info, [&] { info.reject(); });
  w.ui.InfoSB->click();
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(info.isVisible());
  // Tells OK from the emergency timer, whose reject() would leave Rejected here.
  EXPECT_EQ(info.result(), QDialog::Accepted);
}

// Points the desktop's data folders at an empty folder for one test, so a
// help installed on this machine does not count.
class NoInstalledHelp {
 public:
  // Saves both variables before changing either. They are pointed at folders rather than unset,
  // because an unset XDG_DATA_DIRS stands for the system's default share folders.
  NoInstalledHelp() {
    for (const char* name : kNames) saved_.push_back(qgetenv(name));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(empty_.File("home")));
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(empty_.File("dirs")));
  }
  ~NoInstalledHelp() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      // A null array means the variable was not set at all, which differs from one set to an empty
      // text, so it is removed again instead of being set to nothing.
      if (saved_[i].isNull())
        qunsetenv(kNames[i]);
      else
        qputenv(kNames[i], saved_[i]);
    }
  }
  // Lets a test put a help under "home" or "dirs" and so play an installed one.
  const TempFolder& Folder() const { return empty_; }

 private:
  // The order matters: saved_ holds the old values at the same indexes.
  static constexpr const char* kNames[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS"};
  TempFolder empty_;
  std::vector<QByteArray> saved_;
};

// A help whose topics lie far below its top, so a view opened at one must
// have scrolled.
void WriteHelp(const std::string& folder, const std::string& marker) {
  // Used twice: the first run pushes the "quenlor" heading far below the top, the second leaves
  // enough page under it for the view to scroll until the heading stands at its top edge.
  std::string filler;
  for (int i = 0; i < 200; ++i) filler += "<p>filler</p>";
  // Makes the parent folders too; the stream below creates a file but no folder.
  std::filesystem::create_directories(folder);
  // The stream is a temporary, so the file is written out and closed when this statement ends, and
  // a caller can open the help at once.
  std::ofstream(folder + "/index.html")
      << "<html><head><title>Help " << marker
      << "</title></head><body><p><a href=\"#sorting\">Sorting</a></p>" << filler
      << "<h1 id=\"quenlor\">Quenlor " << marker << "</h1>" << filler
      << "<h2 id=\"sorting\">Sorting</h2><p>Click a header.</p></body></html>";
}

// Gives null both when there is no help window and when there is one that is hidden, so a non-null
// result means it is on show.
HelpWindow* ShownHelp() {
  HelpWindow* help = OpenHelpWindow();
  return help && help->isVisible() ? help : nullptr;
}

// Does nothing when no help is open. Deferred deletes wait for the event loop, which a test body
// does not return to, so they are delivered here by name; otherwise a closed window could linger
// into the next test.
void CloseHelp() {
  if (HelpWindow* help = OpenHelpWindow()) help->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(HelpTest, AMissingHelpFileIsReportedAndAPresentOneIsOpenedAtItsTopic) {
  NoInstalledHelp noInstalled;
  WindowUnderTest w;
  w.ui.HelpSB->click();
  // Must stop the test on failure, since the first entry is read right after.
  ASSERT_EQ(w.dialogs.errors.size(), 1u);
  // The page the user can look for and every folder it was looked for in.
  const QString& missing = w.dialogs.errors[0];
  EXPECT_EQ(missing.indexOf("QUENLOR.HLP"), -1) << missing.toStdString();
  EXPECT_NE(missing.indexOf("\"index.html\""), -1) << missing.toStdString();
  // The help context is the program's own business.
  EXPECT_TRUE(missing.startsWith("Cannot find the help: its page")) << missing.toStdString();
  EXPECT_EQ(missing.indexOf("topic"), -1) << missing.toStdString();
  const QStringList looked = HelpFolderCandidates(QString::fromStdString(w.folder.Folder()));
  // At least the folder beside the program, the installed share folder and one data folder.
  ASSERT_GE(looked.size(), 3);
  EXPECT_TRUE(looked.contains(QString::fromStdString(w.folder.File("help"))))
      << looked.join(' ').toStdString();
  for (const QString& folder : looked) EXPECT_NE(missing.indexOf(folder), -1) << folder.toStdString();
  EXPECT_EQ(ShownHelp(), nullptr);

  // The help appears only after a failed try, so the second click has to search again; the error
  // count staying at 1 shows that it found the page.
  WriteHelp(w.folder.File("help"), "beside");
  w.ui.HelpSB->click();
  EXPECT_EQ(w.dialogs.errors.size(), 1u);
  HelpWindow* help = ShownHelp();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(
      help->Browser->source(),
      QUrl::fromLocalFile(QString::fromStdString(w.folder.File("help/index.html"))).toString() + "#quenlor");
  EXPECT_EQ(help->windowTitle(), "Help beside");
  // The topic's heading stands at the top of the view.
  const int topicPlace = help->Browser->verticalScrollBar()->value();
  // Zero would mean the page opened at its top and the anchor was ignored; it would also make the
  // return to this place below prove nothing.
  EXPECT_GT(topicPlace, 0);

  // Help again after reading elsewhere: back at the topic, in the same window.
  help->Browser->verticalScrollBar()->setValue(help->Browser->verticalScrollBar()->maximum());
  w.ui.HelpSB->click();
  EXPECT_EQ(ShownHelp(), help);
  EXPECT_EQ(help->Browser->verticalScrollBar()->value(), topicPlace);
  CloseHelp();
}

// Helps are written from the lowest rank to the highest and the earlier ones stay, so each new
// answer shows that the later folder wins over those already there.
TEST(HelpTest, BesideTheProgramFirstThenTheInstalledShareFolderThenTheDataFolders) {
  NoInstalledHelp noInstalled;
  TempFolder root;
  // The program's folder ends in a slash, and the share folder is sought next to it: bin/ leads to
  // share/quenlor/help under the same root.
  const QString bin = QString::fromStdString(root.File("bin") + "/");
  EXPECT_TRUE(FindHelpFolder(bin).isEmpty());
  WriteHelp(noInstalled.Folder().File("dirs/quenlor/help"), "data");
  EXPECT_EQ(FindHelpFolder(bin).toStdString(), noInstalled.Folder().File("dirs/quenlor/help"));
  WriteHelp(root.File("share/quenlor/help"), "share");
  EXPECT_EQ(FindHelpFolder(bin).toStdString(), root.File("share/quenlor/help"));
  WriteHelp(root.File("bin/help"), "beside");
  EXPECT_EQ(FindHelpFolder(bin).toStdString(), root.File("bin/help"));
}

TEST(HelpTest, TheHelpWindowGoesBackAndForwardAndFinds) {
  testing::EnsureApplication();
  TempFolder folder;
  WriteHelp(folder.File("help"), "x");
  HelpWindow help;
  help.ShowTopic(HelpTopicUrl(QString::fromStdString(folder.File("help")), kHelpContext));
  help.show();
  EXPECT_FALSE(help.BackButton->isEnabled());
  // An address with only a fragment is resolved against the page on show, so this moves within the
  // same file and still adds a step to the history.
  help.Browser->setSource(QUrl(QStringLiteral("#sorting")));
  EXPECT_TRUE(help.BackButton->isEnabled());
  help.BackButton->click();
  EXPECT_TRUE(help.Browser->source().toString().endsWith("#quenlor"));
  EXPECT_TRUE(help.ForwardButton->isEnabled());
  help.ForwardButton->click();
  EXPECT_TRUE(help.Browser->source().toString().endsWith("#sorting"));

  // Written in small letters while the page has "Click a header", so a match also shows that the
  // search ignores case.
  help.FindEdit->setText("click a header");
  // WriteHelp puts this sentence in the page once, so the second search can succeed only by
  // starting over from the top.
  EXPECT_TRUE(help.FindNext());
  EXPECT_EQ(help.Browser->textCursor().selectedText(), "Click a header");
  // Found again from the top after the last place.
  EXPECT_TRUE(help.FindNext());
  EXPECT_EQ(help.FindStatus->text(), "From the top");
  help.FindEdit->setText("nowhere in the help");
  EXPECT_FALSE(help.FindNext());
  EXPECT_EQ(help.FindStatus->text(), "Not found");
}

TEST(HelpTest, TheShippedHelpOpensAtTheProgramsTopicAndNamesEveryPage) {
  testing::EnsureApplication();
  const QString folder = QStringLiteral(QUENLOR_SOURCE_DIR "/doc/help");
  HelpWindow help;
  help.ShowTopic(HelpTopicUrl(folder, kHelpContext));
  const QString text = help.Browser->toPlainText();
  // The words are sought in the text as a reader sees it, with entities already decoded. For
  // "&amp;" to be found, the page's source must escape its ampersand once more.
  for (const char* words : {"All Tracks", "Albums", "Artists", "Genres", "Statistics", "Quenlor.ini",
                            "quenlor-export", "Remember TXT", "Tr0", "1048575", "windows-1252", "&amp;"})
    EXPECT_NE(text.indexOf(QString::fromLatin1(words)), -1) << words;
  EXPECT_TRUE(help.Browser->source().toString().endsWith("#quenlor"));
  EXPECT_FALSE(help.Browser->documentTitle().isEmpty());
}

TEST(HelpTest, F1OpensTheHelpFromTheInfoDialogAndFromTheMainWindow) {
  NoInstalledHelp noInstalled;
  WindowUnderTest w;
  TInfoForm info(w.dialogs, w.form.get());
  // The dialog looks for the help from this folder, so the page written into it further down is
  // the one F1 opens.
  info.SetProgramFolder(QString::fromStdString(w.folder.Folder()));
  info.show();
  QTest::keyClick(&info, Qt::Key_F1);
  ASSERT_EQ(w.dialogs.errors.size(), 1u);
  EXPECT_NE(w.dialogs.errors[0].indexOf("\"index.html\""), -1);
  EXPECT_TRUE(info.isVisible());

  WriteHelp(w.folder.File("help"), "beside");
  QTest::keyClick(&info, Qt::Key_F1);
  HelpWindow* help = ShownHelp();
  ASSERT_NE(help, nullptr);
  // A window of the modal dialog, so the dialog does not block it.
  EXPECT_EQ(help->parentWidget(), &info);
  EXPECT_TRUE(help->Browser->source().toString().endsWith("#quenlor"));
  // Closed before the dialog is hidden, so that the help found later is a new window, owned by the
  // main window.
  CloseHelp();
  info.hide();

  // From the settings page too, the focus in one of its edits.
  w.form->SettingsSBClick();
  w.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
  w.ui.TABLEEdit->setFocus();
  // The key goes to whichever widget has the focus, so the edit must really hold it before F1 is
  // sent.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.ui.TABLEEdit->hasFocus(); }, 2000));
  testing::Key(*w.form, Qt::Key_F1);
  ASSERT_TRUE(QTest::qWaitFor([] { return ShownHelp() != nullptr; }, 2000));
  EXPECT_EQ(ShownHelp()->parentWidget(), w.form.get());
  EXPECT_EQ(w.dialogs.errors.size(), 1u);
  CloseHelp();
}

TEST(HelpTest, TheHelpKeepsTheToolbarInSightAndEscapeGivesTheFocusBack) {
  NoInstalledHelp noInstalled;
  WindowUnderTest w;
  WriteHelp(w.folder.File("help"), "x");
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const QRect area = f.screen()->availableGeometry();
  // In the middle of the screen, where the help has room all round it.
  QRect middle = f.frameGeometry();
  middle.moveCenter(area.center());
  f.move(middle.topLeft());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  testing::Key(f, Qt::Key_F1, Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return ShownHelp() != nullptr; }, 2000));
  HelpWindow* help = ShownHelp();
  // In screen coordinates, as frame geometries are, so the two can be compared.
  const QRect toolbar(ui.ToolbarPanel->mapToGlobal(QPoint()), ui.ToolbarPanel->size());
  // The help's outer size: its design size and the frame the platform adds.
  const QSize outer = QSize(640, 560) + (help->frameGeometry().size() - help->size());
  // bottom() is the last row inside a QRect, so one is added to get the first row below the
  // toolbar. Less the frame's top, that is the height of title and toolbar which the help must
  // leave free.
  const QRect place =
      HelpPlace(outer, f.frameGeometry(), toolbar.bottom() + 1 - f.frameGeometry().top(), area);
  EXPECT_EQ(help->frameGeometry(), place);
  EXPECT_TRUE(area.contains(help->frameGeometry()));
  // The window's title and toolbar stay in sight.
  EXPECT_FALSE(help->frameGeometry().intersects(toolbar));
  // A help standing beside the window may start level with it; here there is no toolbar overlap
  // and the help starts lower, so it went below.
  EXPECT_GT(help->frameGeometry().top(), f.frameGeometry().top());
  ASSERT_TRUE(QTest::qWaitForWindowActive(help));
  QTest::keyClick(help, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(&f, 1000));
  EXPECT_EQ(QApplication::activeWindow(), &f);
  // The window's keys work at once: Ctrl+Q ends it.
  testing::Key(f, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 2000));
  CloseHelp();
}

TEST(HelpTest, HelpFromTheInfoDialogGivesTheFocusBackToItSoEnterClosesIt) {
  NoInstalledHelp noInstalled;
  WindowUnderTest w;
  WriteHelp(w.folder.File("help"), "x");
  TInfoForm info(w.dialogs, w.form.get());
  info.SetProgramFolder(QString::fromStdString(w.folder.Folder()));
  info.show();
  info.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&info));
  QTest::keyClick(&info, Qt::Key_F1);
  HelpWindow* help = ShownHelp();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(help));
  QTest::keyClick(help, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&info, 1000));
  EXPECT_EQ(QApplication::activeWindow(), &info);
  // Sent to the window and not to the button, so it closes the dialog only if the focus has truly
  // come back.
  QTest::keyClick(info.windowHandle(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !info.isVisible(); }, 2000));
  CloseHelp();
}

// The help (640 x 560) beside the main window (512 x 482, its title and
// toolbar 67 high) where the screen has room, else below that toolbar.
TEST(HelpTest, TheHelpStandsBesideItsOwnerOrBelowItsToolbar) {
  const QSize help(640, 560);
  // Height of the owner's top strip that is to stay visible. In the centred 1280 x 1024 case the
  // right side would need 896 + 640 = 1536 and the left 384 - 640, so the help goes below: top 271
  // + 67 = 338, left 384 + 256 - 320 = 320, centred on the owner.
  const int keep = 67;
  struct Case {
    const char* what;
    // The screen's usable part in global coordinates; it need not start at zero, as the second
    // screen and the top panel show.
    QRect area;
    QRect owner;
    // Worked by hand. On 1024 x 768 the top is 143 + 67 = 210, which leaves 558 rows, so the
    // height gives way. With the owner at 600 only 101 rows are left, so the full height is kept
    // and the top becomes 768 - 560 = 208.
    QRect place;
  } cases[] = {
      {"centred on a wide screen: on the right",
       {0, 0, 1920, 1080},
       {704, 299, 512, 482},
       {1216, 299, 640, 560}},
      {"at the left: on the right", {0, 0, 1280, 1024}, {0, 100, 512, 482}, {512, 100, 640, 560}},
      {"at the right: on the left", {0, 0, 1280, 1024}, {768, 100, 512, 482}, {128, 100, 640, 560}},
      {"beside, moved up off the screen's bottom",
       {0, 0, 1920, 1080},
       {100, 550, 512, 482},
       {612, 520, 640, 560}},
      {"beside on a second screen", {1920, 0, 1920, 1080}, {1920, 0, 512, 482}, {2432, 0, 640, 560}},
      {"centred on 1280 x 1024: below the toolbar",
       {0, 0, 1280, 1024},
       {384, 271, 512, 482},
       {320, 338, 640, 560}},
      {"below a panel at the top", {0, 32, 1280, 992}, {384, 32, 512, 482}, {320, 99, 640, 560}},
      {"centred on 1024 x 768: below the toolbar, shorter",
       {0, 0, 1024, 768},
       {256, 143, 512, 482},
       {192, 210, 640, 558}},
      {"too low to stay below it: over it, on the screen",
       {0, 0, 1024, 768},
       {256, 600, 512, 482},
       {192, 208, 640, 560}},
      {"a screen smaller than the help", {0, 0, 800, 600}, {0, 0, 512, 482}, {0, 67, 640, 533}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect place = HelpPlace(help, c.owner, keep, c.area);
    EXPECT_EQ(place, c.place);
    EXPECT_TRUE(c.area.contains(place));
    // The owner's title and toolbar stay in sight wherever the help fits.
    if (place.height() >= kShortestHelpHeight &&
        c.owner.top() + keep <= c.area.bottom() - kShortestHelpHeight) {
      // The case too low for this cannot pass it: its help covers rows 208 to 767 and the owner's
      // strip lies at 600 to 666, so the condition has to leave it out.
      EXPECT_FALSE(place.intersects(QRect(c.owner.topLeft(), QSize(c.owner.width(), keep))));
    }
  }
}

TEST(ExitTest, ExitClosesTheWindowWithoutAsking) {
  WindowUnderTest w;
  // Drops whatever the start of the window logged, so an entry found at the end can come only from
  // Exit.
  w.dialogs.log.clear();
  ASSERT_TRUE(w.form->isVisible());
  w.ui.ExitSB->click();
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
  // Queued before the key, since the answer must be ready when the open dialog asks; it holds no
  // value, so nothing is chosen.
  w.dialogs.openAnswers.push_back(std::nullopt);
  // A key presses its toolbar button visibly, which clicks a moment later.
  QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
  // Waiting for the request also keeps Ctrl+Q from being sent before Ctrl+O has had its effect.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.dialogs.openSetups.size() == 1; }, 2000));
  QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.form->isVisible(); }, 2000));
}

}  // namespace
}  // namespace quenlor::app
