/*
 * Drives the main window's text and HTML export buttons with scripted dialog answers, and compares
 * the files they leave with the export writers' own output or with literal bytes. A test queues an
 * answer, clicks the button, then reads the file, the recorded dialogs and the window's state.
 * Those records belong to one window object per test, so dialog counts and remembered folders
 * build up from click to click. Further checks cover overwriting, cancelling, the progress bar, a
 * failed write and when the buttons are enabled.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/TableModel.h"
#include "controls/ProgBar.h"
#include "export/Writers.h"
#include "support/StatusChecks.h"

namespace quenlor::app {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WindowUnderTest;

// The file the core's writer makes of the table a page shows.
std::string WriterOutput(const TMainForm& f, int page, bool html) {
  const testing::WindowParts ui(f);
  TempFolder scratch;
  const std::string path = scratch.File("expected");
  // Reads the live model, so call it while the page still has the rows and sort it had when
  // exported; a later sort or filter would change the expected bytes.
  const TableModel& model = *ui.ModelOfPage(page);
  const Status s =
      WriteExport(path, html ? WriteHtml : WriteText, {model.Table(), model.PageOf()}, {f.Tags()});
  EXPECT_OK(s);
  return ReadBytes(path);
}

// Starts each test with a three-track file loaded, because the export buttons stay off until
// tracks have been read.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override { w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile())); }

  // Exports the active page through its button to `path`.
  void Export(bool html, const std::string& path) {
    // The answer must be queued before the click, since the save dialog asks for it while the
    // click is being handled.
    w.dialogs.saveAnswers.push_back(QString::fromStdString(path));
    (html ? w.ui.HTMLSB : w.ui.ExportSB)->click();
  }

  WindowUnderTest w;
};

TEST_F(ExportTest, EveryTablePageWritesWhatTheWritersWriteForItsTable) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  // Two clicks on one header sort and then reverse; the assertion below makes sure the order took
  // hold before anything is exported.
  emit ui.TrackListView->horizontalHeader()->sectionClicked(1);  // exports follow the shown order
  emit ui.TrackListView->horizontalHeader()->sectionClicked(1);
  ASSERT_EQ(ui.TrackModel->index(0, 1).data().toString(), "Beta");
  for (int page = TabIndexOf(Page::Tracks); page <= TabIndexOf(Page::Genres); ++page) {
    ui.PageControl->setCurrentIndex(page);
    for (bool html : {false, true}) {
      const std::string name = "page" + std::to_string(page);
      Export(html, w.folder.File(name));  // the dialog adds the extension
      const std::string written = ReadBytes(w.folder.File(name + (html ? ".htm" : ".txt")));
      // Without this, two files that both came out empty would pass as equal.
      EXPECT_FALSE(written.empty());
      EXPECT_EQ(written, WriterOutput(f, page, html)) << "page " << page << (html ? " html" : " txt");
    }
  }
  EXPECT_TRUE(w.dialogs.errors.empty());
  EXPECT_TRUE(w.dialogs.confirmations.empty());
}

TEST_F(ExportTest, AlbumsAsTextAndGenresAsHtmlByteForByte) {
  const testing::WindowParts& ui = w.ui;
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Albums));
  Export(false, w.folder.File("albums.txt"));
  // The expected text is spelled out here, so a change in the writer itself shows up, which a
  // comparison with WriterOutput would miss. Lines end in CRLF, and \xE9 is a single windows-1252
  // byte.
  EXPECT_EQ(ReadBytes(w.folder.File("albums.txt")),
            "Album\tArtist\tGenre\tTracks\tLength\tFilesize [kB]\r\n"
            "Caf\xE9 Nights\t<Various>\tJazz\t2\t01:04:06\t2932\r\n"
            "Zed\tAnn\tRock\t1\t(none)\t1\r\n");
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Genres));
  Export(true, w.folder.File("genres.htm"));
  // The same artist cell reads [Various] here, where the text export puts it in angle brackets.
  // The comparison is bytewise, so even the case of the tags counts.
  EXPECT_EQ(ReadBytes(w.folder.File("genres.htm")),
            "<html><head><meta charset=\"windows-1252\"><TITLE>Content of NJB  -  Genres</TITLE></head>\r\n"
            "<body>\r\n"
            "<TABLE Border=1>\r\n"
            "<TR><TH>Genre</th><TH>Artist</th><TH>Album</th><TH>Tracks</th><TH>Length</th><TH>Filesize "
            "[kB]</th></tr>\r\n"
            "<TR><TD>Jazz</td><TD>[Various]</td><TD>Caf\xE9 "
            "Nights</td><TD>2</td><TD>01:04:06</td><TD>2932</td></tr>\r\n"
            "<TR><TD>Rock</td><TD>Ann</td><TD>Zed</td><TD>1</td><TD>(none)</td><TD>1</td></tr>\r\n"
            "</table>\r\n"
            "</body></html>\r\n");
}

TEST_F(ExportTest, TheSaveDialogIsPreparedAfreshAndTheFolderRemembered) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string program = w.folder.Folder();
  TempFolder elsewhere;
  // One export in a sequence. The steps share the window, so the initial folder depends on where
  // the last export of the same kind went: the fourth step starts in elsewhere because of c.htm,
  // although the last text export, b.txt, went to the program's folder.
  struct Step {
    bool html;
    bool rememberBox;
    std::string target;           // chosen file
    std::string expectedInitial;  // dialog's initial folder
  } steps[] = {
      {false, true, elsewhere.File("a.txt"), program},
      {false, true, w.folder.File("b.txt"), elsewhere.Folder()},
      {true, true, elsewhere.File("c.htm"), program},  // the HTML folder is its own
      {true, true, w.folder.File("d.htm"), elsewhere.Folder()},
      {false, false, elsewhere.File("e.txt"), program},           // box unticked: the program's folder
      {false, true, w.folder.File("f.txt"), elsewhere.Folder()},  // ... though the folder was kept
  };
  for (const Step& s : steps) {
    (s.html ? ui.HTMLPathCheckBox : ui.TxtPathCheckBox)->setChecked(s.rememberBox);
    Export(s.html, s.target);
    ASSERT_FALSE(w.dialogs.saveSetups.empty());
    const FileDialogSetup& setup = w.dialogs.saveSetups.back();
    EXPECT_EQ(setup.initialFolder.toStdString(), s.expectedInitial) << s.target;
    EXPECT_EQ(setup.fileName, s.html ? "NJB.htm" : "NJB.txt");
    EXPECT_EQ(setup.defaultExtension, s.html ? "htm" : "txt");
    EXPECT_EQ(setup.filter, s.html ? "HTML files (*.htm)|*.htm"
                                   : "Textfiles (*.txt)|*.txt|CSV, UTF-8 (*.csv)|*.csv|JSON (*.json)|*.json");
    // Cutting after the last slash keeps the slash: /x/a.txt gives /x/. The folder is stored
    // whether or not the box is ticked, as the fifth step shows.
    EXPECT_EQ(s.html ? f.HtmlFolder() : f.TxtFolder(), s.target.substr(0, s.target.rfind('/') + 1));
  }
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterYes) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  TempFolder other;
  const std::string path = other.Write("NJB.txt", "old contents\n");
  const std::string before = f.TxtFolder();
  w.dialogs.log.clear();
  // Starts as true so that the check below fails if the hook never runs while the question is up.
  bool busyAtQuestion = true;
  w.dialogs.whileMessage = [&] { busyAtQuestion = QApplication::overrideCursor() != nullptr; };

  // No: nothing written, the folder remembered all the same.
  w.dialogs.confirmAnswers.push_back(false);
  Export(false, path);
  EXPECT_EQ(ReadBytes(path), "old contents\n");
  EXPECT_EQ(f.TxtFolder(), other.Folder());
  EXPECT_NE(f.TxtFolder(), before);
  ASSERT_EQ(w.dialogs.confirmations.size(), 1u);
  EXPECT_EQ(w.dialogs.confirmations[0],
            QString::fromStdString(path) + QStringLiteral(" already exists\n\r\rDelete and create new ?"));
  EXPECT_EQ(w.dialogs.log, (std::vector<std::string>{"save", "beep", "confirm"}));
  EXPECT_FALSE(busyAtQuestion);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Yes: the whole file is replaced, never appended to.
  w.dialogs.confirmAnswers.push_back(true);
  Export(false, path);
  EXPECT_EQ(ReadBytes(path), WriterOutput(f, TabIndexOf(Page::Tracks), false));
  w.dialogs.confirmAnswers.push_back(true);
  // This Yes overwrites a file that already holds the same export, so appending would show as
  // doubled contents.
  Export(false, path);
  EXPECT_EQ(ReadBytes(path), WriterOutput(f, TabIndexOf(Page::Tracks), false));
  EXPECT_EQ(w.dialogs.confirmations.size(), 3u);

  // Cancel: nothing asked, nothing written, the folder kept.
  const std::string kept = f.TxtFolder();
  // An empty optional stands for a cancelled dialog; the button is clicked directly because Export
  // would queue a path.
  w.dialogs.saveAnswers.push_back(std::nullopt);
  ui.HTMLSB->click();
  EXPECT_EQ(f.HtmlFolder(), w.folder.Folder());
  EXPECT_EQ(f.TxtFolder(), kept);
  EXPECT_EQ(w.dialogs.confirmations.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(other.File("NJB.htm")));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExportTest, TheProgressBarRunsRedToGreenPerRowAndEndsEmpty) {
  const testing::WindowParts& ui = w.ui;
  struct Paint {
    int lo, hi;
    TColor c1, c2;
    bool busy;
  };
  std::vector<Paint> paints;
  struct Filter : QObject {
    std::function<void()> onPaint;
    // Runs before the bar handles the event, so it samples the values about to be painted;
    // returning false lets the painting go on.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) onPaint();
      return false;
    }
  } filter;
  filter.onPaint = [&] {
    paints.push_back({ui.ProgBar->PosLo(), ui.ProgBar->PosHi(), ui.ProgBar->Color1(), ui.ProgBar->Color2(),
                      QApplication::overrideCursor() != nullptr});
  };
  ui.ProgBar->installEventFilter(&filter);
  Export(false, w.folder.File("tracks.txt"));
  ui.ProgBar->removeEventFilter(&filter);

  // Three rows: 0 after the first (no change, so no paint), then 33, 66;
  // never 100; then emptied.
  std::vector<int> his;
  // Keeps only red-to-lime paints under the busy cursor and folds repeats, because one position
  // can be painted more than once. For three rows the steps are 1/3 and 2/3 rounded down, 33 and
  // 66, and the last 0 comes while the cursor is still busy.
  for (const Paint& p : paints)
    if (p.c1 == clRed && p.c2 == clLime && p.busy && (his.empty() || his.back() != p.hi)) his.push_back(p.hi);
  EXPECT_EQ(his, (std::vector<int>{33, 66, 0}));
  EXPECT_EQ(ui.ProgBar->PosLo(), 0);
  EXPECT_EQ(ui.ProgBar->PosHi(), 0);
  EXPECT_EQ(ui.ProgBar->Color1(), clRed);
  EXPECT_EQ(ui.ProgBar->Color2(), clLime);
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedAndTheWindowRecovers) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string path = w.folder.File("no-such-folder/out.htm");
  // Starts as false, so a hook that never ran fails the check. The busy cursor has to be gone
  // before the message appears, not just afterwards.
  bool normalAtError = false;
  w.dialogs.whileMessage = [&] { normalAtError = QApplication::overrideCursor() == nullptr; };
  Export(true, path);
  ASSERT_EQ(w.dialogs.errors.size(), 1u);
  EXPECT_NE(w.dialogs.errors[0].toStdString().find("out.htm"), std::string::npos)
      << w.dialogs.errors[0].toStdString();
  EXPECT_TRUE(normalAtError);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ui.ProgBar->PosLo(), 0);
  EXPECT_EQ(ui.ProgBar->PosHi(), 0);
  // The folder of the chosen path is remembered even though writing there failed.
  EXPECT_EQ(f.HtmlFolder(), w.folder.Folder() + "no-such-folder/");
}

// Does without the ExportTest fixture, which would already have loaded tracks.
TEST(ExportButtonsTest, FollowThePageAndWhetherTracksWereRead) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  auto enabled = [&] {
    EXPECT_EQ(ui.ExportSB->isEnabled(), ui.HTMLSB->isEnabled());
    return ui.ExportSB->isEnabled();
  };
  // No track yet: table pages keep the buttons off.
  for (int page : {TabIndexOf(Page::Albums), kStatisticPage, TabIndexOf(Page::Tracks)}) {
    ui.PageControl->setCurrentIndex(page);
    EXPECT_FALSE(enabled()) << page;
  }
  // The loop above ended on the track page, so the load alone has to switch the buttons on, with
  // no page change to help.
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  EXPECT_TRUE(enabled());
  const std::pair<int, bool> walk[] = {{kStatisticPage, false},          {TabIndexOf(Page::Genres), true},
                                       {kStatisticPage, false},          {TabIndexOf(Page::Artists), true},
                                       {TabIndexOf(Page::Albums), true}, {TabIndexOf(Page::Tracks), true}};
  for (auto [page, expected] : walk) {
    ui.PageControl->setCurrentIndex(page);
    EXPECT_EQ(enabled(), expected) << page;
  }
  // A later load without tracks on a table page leaves them on.
  w.Open(w.folder.Write("none.njb", "xyz"));
  EXPECT_TRUE(enabled());
  // ... and on the statistics page they go off; back on a table page they
  // stay off, since the track table is empty now.
  ui.PageControl->setCurrentIndex(kStatisticPage);
  EXPECT_FALSE(enabled());
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
  EXPECT_FALSE(enabled());
}

}  // namespace
}  // namespace quenlor::app
