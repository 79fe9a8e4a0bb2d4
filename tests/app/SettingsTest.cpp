/*
 * Runs a real window against settings files in temporary folders and checks what it takes from
 * them and what it writes back. A test puts a Quenlor.ini in a folder, or none, opens a window on
 * that folder and compares its bounds, column widths, folders and tags. Destroying the form writes
 * the file, so a test that starts a second run on the same folder must end the first window before
 * it, by a block or reset(). OK on the settings page writes too, which is why some tests read the
 * file while the window still lives.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WindowUnderTest;

// The outer index is the page number given to Widths() and the inner one the column number, so
// kDesignWidths[0][3], 60, is what the file holds as Tr3=60.
const std::vector<int> kDesignWidths[] = {
    {100, 100, 100, 60, 50, 60, 90, 60, 90, 60, 100},
    {100, 100, 60, 60, 70, 90},
    {100, 100, 60, 60, 60, 90},
    {100, 100, 100, 60, 60, 90},
};
// In the page order of kDesignWidths, which the two share by index. A key is the prefix and the
// column number counted from 0: Al5 belongs to kDesignWidths[1][5], 90.
const char* const kPrefixes[] = {"Tr", "Al", "Ar", "Ge"};

// Splits at CR LF only, so a lone LF would stay inside a line and spoil the comparison. Empty
// lines are dropped, and the expected lists need not say where the file has blank ones:
// "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string> NonBlankLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // A last line without CR LF runs to the end of the text. The step of two then puts start past
    // the size, and the loop ends before find or substr can see it.
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// sectionSize takes the logical column number, so the result lines up with the keys and with
// kDesignWidths.
std::vector<int> Widths(const TMainForm& f, int page) {
  const testing::WindowParts ui(f);
  std::vector<int> out;
  const QHeaderView* header = ui.ViewOfPage(page)->horizontalHeader();
  for (int c = 0; c < header->count(); ++c) out.push_back(header->sectionSize(c));
  return out;
}

// The outer rectangle, frame included, which is what Left, Top, Width and Height hold in the file.
// move() places this rectangle's corner, while resize() sets the size without the frame, so tests
// take the bounds from here and not from the numbers they passed to resize().
QRect Bounds(const TMainForm& f) {
  return f.frameGeometry();
}

// Where a shown window stands when no settings apply.
QRect DesignBounds() {
  WindowUnderTest w;
  return Bounds(*w.form);
}

// A window in `folder` whose Quenlor.ini holds `ini` (nothing written when
// `ini` is empty).
std::unique_ptr<WindowUnderTest> WindowWithSettings(const TempFolder& folder, const std::string& ini) {
  // An empty `ini` leaves a file that is already there alone. Second runs depend on this: they
  // pass "" to read what the first run wrote.
  if (!ini.empty()) folder.Write("Quenlor.ini", ini);
  return std::make_unique<WindowUnderTest>(folder.Folder());
}

// The whole file is compared as one list of lines, so a stray [HTML] section, an extra key or
// another order fails as surely as a missing line.
TEST(SettingsTest, AFirstRunWarnsUsesTheDesignAndWritesAllButTheHtmlSection) {
  TempFolder program;
  auto w = WindowWithSettings(program, "");
  TMainForm& f = *w->form;
  ASSERT_GE(w->dialogs.log.size(), 2u);
  EXPECT_EQ(w->dialogs.log[0], "beep");
  EXPECT_EQ(w->dialogs.log[1], "warning");
  ASSERT_EQ(w->dialogs.warnings.size(), 1u);
  EXPECT_EQ(w->dialogs.warnings[0], QStringLiteral("\"Quenlor.ini\" not found !\n\r\rUsing defaults."));
  EXPECT_EQ(f.Tags().TableTag, "<TABLE Border=1>");
  EXPECT_EQ(f.Tags().HeaderCellTag, "<TH>");
  EXPECT_EQ(f.Tags().RowTag, "<TR>");
  EXPECT_EQ(f.Tags().CellTag, "<TD>");
  EXPECT_EQ(f.TxtFolder(), program.Folder());
  EXPECT_EQ(f.HtmlFolder(), program.Folder());
  for (int page = 0; page < 4; ++page) EXPECT_EQ(Widths(f, page), kDesignWidths[page]);

  // Taken while the window lives: reset() ends the run, which writes the file, and leaves `f`
  // referring to a destroyed form.
  const QRect bounds = Bounds(f);
  w.reset();
  std::vector<std::string> expected = {
      "[Window]",
      "Remember=1",
      "Left=" + std::to_string(bounds.x()),
      "Top=" + std::to_string(bounds.y()),
      "Width=" + std::to_string(bounds.width()),
      "Height=" + std::to_string(bounds.height()),
      "[Path]",
      "Remember TXT=1",
      "Remember HTML=1",
      "TXT=" + program.Folder(),
      "HTML=" + program.Folder(),
      "[Columns]",
      "Remember=1",
  };
  // Keys follow page by page with columns counting up, Tr0 to Tr10 and then Al0 to Al5 and so on,
  // 29 lines in all.
  for (int page = 0; page < 4; ++page)
    for (std::size_t c = 0; c < kDesignWidths[page].size(); ++c)
      expected.push_back(kPrefixes[page] + std::to_string(c) + "=" + std::to_string(kDesignWidths[page][c]));
  const std::string written = ReadBytes(program.File("Quenlor.ini"));
  EXPECT_EQ(NonBlankLines(written), expected);
  // The first LF must stand right after the first CR. Without any line end the test compares npos
  // with npos + 1, which is 0, and fails as well.
  EXPECT_EQ(written.find('\n'), written.find("\r\n") + 1) << "lines end in CR LF";
}

// The first window lives in a block of its own because the file the second one reads is written
// only when the first is destroyed.
TEST(SettingsTest, BoundsWidthsAndFoldersComeBackAtTheNextRun) {
  TempFolder program, txt, html;
  QRect bounds;
  {
    auto w = WindowWithSettings(program, "");
    TMainForm& f = *w->form;
    const testing::WindowParts& ui = w->ui;
    f.move(120, 60);
    f.resize(600, 420);
    ui.TrackListView->horizontalHeader()->resizeSection(3, 77);
    ui.AlbumListView->horizontalHeader()->resizeSection(5, 33);
    ui.GenreListView->horizontalHeader()->resizeSection(0, 150);
    w->Open(program.Write("t.njb", testing::ThreeTrackFile()));
    // The answer has to be queued before the click that asks for it. The folder of the chosen file
    // is what must come back as TxtFolder(), and `txt` and `html` differ from the program's folder
    // so that a default cannot pass for a stored value.
    w->dialogs.saveAnswers.push_back(QString::fromStdString(txt.File("x.txt")));
    ui.ExportSB->click();
    w->dialogs.saveAnswers.push_back(QString::fromStdString(html.File("x.htm")));
    ui.HTMLSB->click();
    bounds = Bounds(f);
    // Makes sure the move took effect; otherwise the second run might match merely by opening at
    // its usual place.
    ASSERT_EQ(bounds.topLeft(), QPoint(120, 60));
  }
  auto w = WindowWithSettings(program, "");
  TMainForm& f = *w->form;
  const testing::WindowParts& ui = w->ui;
  EXPECT_TRUE(w->dialogs.warnings.empty());
  EXPECT_EQ(Bounds(f), bounds);
  // The expected widths start as full copies of the design with one entry changed, so a width
  // stored under a neighbour's key fails too. Artists was not touched and must come back at its
  // design widths.
  std::vector<int> tracks = kDesignWidths[0];
  tracks[3] = 77;
  std::vector<int> albums = kDesignWidths[1];
  albums[5] = 33;
  std::vector<int> genres = kDesignWidths[3];
  genres[0] = 150;
  EXPECT_EQ(Widths(f, TabIndexOf(Page::Tracks)), tracks);
  EXPECT_EQ(Widths(f, TabIndexOf(Page::Albums)), albums);
  EXPECT_EQ(Widths(f, TabIndexOf(Page::Artists)), kDesignWidths[2]);
  EXPECT_EQ(Widths(f, TabIndexOf(Page::Genres)), genres);
  EXPECT_EQ(f.TxtFolder(), txt.Folder());
  EXPECT_EQ(f.HtmlFolder(), html.Folder());
  // The export dialogs start there.
  w->Open(program.File("t.njb"));
  // No path is given, so nothing is exported; the check needs only the start folder recorded when
  // the dialog was set up.
  w->dialogs.saveAnswers.push_back(std::nullopt);
  ui.ExportSB->click();
  EXPECT_EQ(w->dialogs.saveSetups.back().initialFolder.toStdString(), txt.Folder());
}

// A box decides whether values are used at the next start, not whether they are written. The first
// run stores Left=150, Top=70 and Tr0=140 beside its zeros, and the second still opens with the
// design's bounds and widths and the program's folder.
TEST(SettingsTest, UntickedBoxesAreStoredButTheirValuesAreNotReadBack) {
  TempFolder program, txt;
  TMainForm* first = nullptr;
  {
    auto w = WindowWithSettings(program, "");
    first = w->form.get();
    const testing::WindowParts& ui = w->ui;
    first->move(150, 70);
    ui.TrackListView->horizontalHeader()->resizeSection(0, 140);
    for (QCheckBox* box : {ui.PosCheckBox, ui.ColCheckBox, ui.TxtPathCheckBox, ui.HTMLPathCheckBox})
      box->setChecked(false);
    w->Open(program.Write("t.njb", testing::ThreeTrackFile()));
    w->dialogs.saveAnswers.push_back(QString::fromStdString(txt.File("x.txt")));
    ui.ExportSB->click();
  }
  const std::string ini = ReadBytes(program.File("Quenlor.ini"));
  // The CR LF in the search fixes the end of the value, so that Left=150 is not found in
  // Left=1500.
  for (const char* line :
       {"Remember=0", "Remember TXT=0", "Remember HTML=0", "Left=150", "Top=70", "Tr0=140"})
    EXPECT_NE(ini.find(std::string(line) + "\r\n"), std::string::npos) << line;
  EXPECT_NE(ini.find("TXT=" + txt.Folder() + "\r\n"), std::string::npos);

  const QRect design = DesignBounds();
  auto w = WindowWithSettings(program, "");
  TMainForm& f = *w->form;
  const testing::WindowParts& ui = w->ui;
  for (QCheckBox* box : {ui.PosCheckBox, ui.ColCheckBox, ui.TxtPathCheckBox, ui.HTMLPathCheckBox})
    EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(Bounds(f), design);
  EXPECT_EQ(Widths(f, TabIndexOf(Page::Tracks)), kDesignWidths[0]);
  EXPECT_EQ(f.TxtFolder(), program.Folder());
  EXPECT_EQ(f.HtmlFolder(), program.Folder());
  w.reset();
  // This run's folder, the program's, replaces the stored one.
  EXPECT_NE(ReadBytes(program.File("Quenlor.ini")).find("TXT=" + program.Folder() + "\r\n"),
            std::string::npos);
}

// Each key stands alone: one that is missing, -9999 or not a number leaves that value at the
// design's, while the others still apply. Limits come after that, first the minimum size and then
// the place on the screen.
TEST(SettingsTest, WindowValuesAreAppliedOneByOneAndKeptOnTheScreen) {
  const QRect design = DesignBounds();
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // The area left for windows, which can be smaller than the screen. QRect::bottom() is the last
  // row inside, so bottom() + 1 minus the height is the top of a window that just fits: with a
  // last row of 599 and a height of 400 that is 200.
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const int minWidth = 380, minHeight = 200;  // outer, the frame included
  // The cases need this room: "all four" reaches x 700 and y 450, and on a smaller screen it would
  // be moved.
  ASSERT_GT(screen.width(), 700);
  ASSERT_GT(screen.height(), 500);
  // Pairs of cases sit on either side of a limit. A top at the screen height less 50 is kept and
  // then moved up, one at the height less 49 becomes 0. A left of -520 with a width of 600 leaves
  // 80 showing and -521 leaves 79; both end at 0, by different rules. 0x64 is 100 and 0X20 is 32.
  struct Case {
    const char* what;
    std::string window;  // lines of the [Window] section
    QRect expected;
  } cases[] = {
      {"all four", "Left=100\r\nTop=50\r\nWidth=600\r\nHeight=400\r\n", QRect(100, 50, 600, 400)},
      {"-9999 and missing keys", "Left=-9999\r\nWidth=600\r\nHeight=-9999\r\n",
       QRect(design.x(), design.y(), 600, design.height())},
      {"hexadecimal and blanks", "Left = 0x64 \r\nTop=0X20\r\n",
       QRect(100, 32, design.width(), design.height())},
      {"not numbers", "Left=abc\r\nTop=12px\r\nWidth=\r\n", design},
      {"below the minimum size", "Width=100\r\nHeight=50\r\n",
       QRect(design.x(), design.y(), minWidth, minHeight)},
      {"negative top", "Left=10\r\nTop=-5\r\n", QRect(10, 0, design.width(), design.height())},
      {"top below the screen", "Top=" + std::to_string(screen.height() - 49) + "\r\n",
       QRect(design.x(), 0, design.width(), design.height())},
      // Kept by the top rule, then moved up until its bottom edge is on the
      // screen.
      {"top just on the screen", "Top=" + std::to_string(screen.height() - 50) + "\r\n",
       QRect(design.x(), free.bottom() + 1 - design.height(), design.width(), design.height())},
      // Kept by the left rule, then moved right onto the screen.
      {"negative left still showing 80", "Left=-520\r\nWidth=600\r\n",
       QRect(0, design.y(), 600, design.height())},
      {"negative left showing less", "Left=-521\r\nWidth=600\r\n",
       QRect(0, design.y(), 600, design.height())},
      {"left past the screen", "Left=" + std::to_string(screen.width() - 49) + "\r\n",
       QRect(0, design.y(), design.width(), design.height())},
      {"box unticked", "Remember=0\r\nLeft=100\r\nTop=50\r\nWidth=600\r\nHeight=400\r\n", design},
  };
  for (const Case& c : cases) {
    // A new folder for each case, since a window writes its bounds at its end and the next case
    // would read them. It is declared before the window and so outlives it, leaving that last
    // write a folder to go to.
    TempFolder program;
    auto w = WindowWithSettings(program, "[Window]\r\n" + c.window);
    EXPECT_EQ(Bounds(*w->form), c.expected) << c.what;
  }
}

// The stored widths lie around the limit: one above it, the largest 32-bit int, the limit itself,
// and one below, which must survive unchanged. Tr0 has no key and keeps its design width.
TEST(SettingsTest, ColumnWidthsWiderThanTheTableAllowsAreClampedToTheWidest) {
  TempFolder program;
  auto w = WindowWithSettings(program,
                              "[Columns]\r\nTr1=1048576\r\nTr2=2147483647\r\nTr3=1048575\r\nAl0=1048574\r\n");
  const QHeaderView* header = w->ui.ViewOfPage(0)->horizontalHeader();
  const int widest = header->maximumSectionSize();
  // Ties the numbers in the settings text to the header's real limit. If that limit changed, they
  // would no longer lie on both sides of it, and the test stops here.
  ASSERT_EQ(widest, 1048575);
  EXPECT_EQ(header->sectionSize(1), widest);
  EXPECT_EQ(header->sectionSize(2), widest);
  EXPECT_EQ(header->sectionSize(3), widest);
  EXPECT_EQ(w->ui.ViewOfPage(1)->horizontalHeader()->sectionSize(0), 1048574);
  EXPECT_EQ(header->sectionSize(0), kDesignWidths[0][0]);
}

// Section and key names match in either case, as [columns] and TR0 show, and 0x20 is read as 32.
// Tr0=0, Tr1=-5 and Al0=abc leave the design's 100, and Ge6 names a seventh column that Genres
// does not have.
TEST(SettingsTest, ColumnWidthsByKeyWithZeroAndNegativesKeepingTheirWidth) {
  TempFolder program;
  auto w = WindowWithSettings(program,
                              "[columns]\r\nTR0=0\r\nTr1=-5\r\nTr2=0x20\r\nTr10=250\r\nAl0=abc\r\nAl1=44\r\n"
                              "Ar5=91\r\nGe5=7\r\nGe6=99\r\n");
  std::vector<std::vector<int>> expected(std::begin(kDesignWidths), std::end(kDesignWidths));
  expected[0][2] = 32;
  expected[0][10] = 250;
  expected[1][1] = 44;
  expected[2][5] = 91;
  expected[3][5] = 7;
  for (int page = 0; page < 4; ++page)
    EXPECT_EQ(Widths(*w->form, page), expected[static_cast<std::size_t>(page)]) << page;
  // A column dragged to 0 is stored as 0 and comes back at its design width.
  w->ui.ArtistListView->horizontalHeader()->resizeSection(1, 0);
  // Read before reset(), as the header goes with the window. The assertion that it is 0 gives the
  // last check its meaning: Ar1=0 is in the file, and the column still opens at 100.
  const int stored = w->ui.ArtistListView->horizontalHeader()->sectionSize(1);
  w.reset();
  EXPECT_NE(ReadBytes(program.File("Quenlor.ini")).find("Ar1=" + std::to_string(stored) + "\r\n"),
            std::string::npos);
  ASSERT_EQ(stored, 0);
  auto again = WindowWithSettings(program, "");
  EXPECT_EQ(Widths(*again->form, TabIndexOf(Page::Artists))[1], 100);
}

TEST(SettingsTest, TheSettingsPageOpensAloneAndOkOrAbortLeaveIt) {
  TempFolder program;
  auto w = WindowWithSettings(program, "");
  TMainForm& f = *w->form;
  const testing::WindowParts& ui = w->ui;
  w->Open(program.Write("t.njb", testing::ThreeTrackFile()));
  // A page other than the first, so that returning to it shows the earlier page was remembered and
  // not just tab 0 chosen.
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Albums));
  // Export must be enabled beforehand, which is why a file is open; otherwise finding it disabled
  // on the settings page would prove nothing.
  ASSERT_TRUE(ui.ExportSB->isEnabled());

  for (bool ok : {true, false}) {
    ui.SettingsSB->click();
    EXPECT_EQ(ui.PageControl->currentWidget(), ui.SettingsTabSheet);
    // Every tab is hidden, the settings page's own included, though that page is the current one.
    // Only the five ordinary tabs come back afterwards.
    for (int i = 0; i < ui.PageControl->count(); ++i) EXPECT_FALSE(ui.PageControl->isTabVisible(i)) << i;
    EXPECT_FALSE(ui.SettingsSB->isEnabled());
    EXPECT_FALSE(ui.ExportSB->isEnabled());
    EXPECT_FALSE(ui.HTMLSB->isEnabled());
    EXPECT_TRUE(ui.LoadSB->isEnabled());
    EXPECT_EQ(f.PreviousPage(), ui.AlbumTabSheet);
    (ok ? ui.OKHBitBtn : ui.AbortHBitBtn)->click();
    EXPECT_EQ(ui.PageControl->currentWidget(), ui.AlbumTabSheet) << ok;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(ui.PageControl->isTabVisible(i)) << i;
    EXPECT_FALSE(ui.PageControl->isTabVisible(kSettingsPage));
    EXPECT_TRUE(ui.SettingsSB->isEnabled());
    EXPECT_TRUE(ui.ExportSB->isEnabled());
    EXPECT_TRUE(ui.HTMLSB->isEnabled());
  }

  // Enter in an edit is OK.
  ui.SettingsSB->click();
  ui.TREdit->setText(QStringLiteral("<TR class=\"r\">"));
  ui.TREdit->setFocus();
  QTest::keyClick(ui.TREdit, Qt::Key_Return);
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.AlbumTabSheet);
  EXPECT_EQ(f.Tags().RowTag, "<TR class=\"r\">");
}

// The starting file unticks one box and leaves the others ticked, so Abort has to restore each
// box's own state and cannot pass by setting them all alike.
TEST(SettingsTest, DefaultFillsThePageAbortUndoesTheBoxesOkAppliesAndWrites) {
  TempFolder program;
  auto w =
      WindowWithSettings(program, "[HTML]\r\nTABLE=<TABLE x>\r\nTD=<TD y>\r\n[Window]\r\nRemember=0\r\n");
  TMainForm& f = *w->form;
  const testing::WindowParts& ui = w->ui;
  EXPECT_EQ(f.Tags().TableTag, "<TABLE x>");
  EXPECT_EQ(f.Tags().CellTag, "<TD y>");
  EXPECT_FALSE(ui.PosCheckBox->isChecked());

  // Default, then Abort: tags, boxes and file as they were.
  ui.SettingsSB->click();
  ui.DefaultHBitBtn->click();
  EXPECT_EQ(ui.TABLEEdit->text(), "<TABLE Border=1>");
  EXPECT_EQ(ui.TDEdit->text(), "<TD>");
  EXPECT_TRUE(ui.PosCheckBox->isChecked());
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.SettingsTabSheet);
  // Default changes only what the page shows. The tags in force and the file wait for OK.
  EXPECT_EQ(f.Tags().TableTag, "<TABLE x>");
  ui.AbortHBitBtn->click();
  EXPECT_FALSE(ui.PosCheckBox->isChecked());
  EXPECT_TRUE(ui.ColCheckBox->isChecked());
  EXPECT_EQ(f.Tags().TableTag, "<TABLE x>");
  EXPECT_EQ(ReadBytes(program.File("Quenlor.ini")).find("<TABLE Border=1>"), std::string::npos);
  // What was typed and aborted is gone when the page opens again.
  ui.SettingsSB->click();
  EXPECT_EQ(ui.TABLEEdit->text(), "<TABLE x>");

  // Default, then OK: the defaults in force and in the file; the boxes ticked.
  ui.DefaultHBitBtn->click();
  ui.OKHBitBtn->click();
  EXPECT_EQ(f.Tags().TableTag, "<TABLE Border=1>");
  EXPECT_EQ(f.Tags().CellTag, "<TD>");
  for (QCheckBox* box : {ui.PosCheckBox, ui.ColCheckBox, ui.TxtPathCheckBox, ui.HTMLPathCheckBox})
    EXPECT_TRUE(box->isChecked());
  const std::vector<std::string> lines = NonBlankLines(ReadBytes(program.File("Quenlor.ini")));
  // The heading and four tags must be the first five lines: [HTML] stays at the top, where the
  // starting text had it, and TH and TR, which that text lacked, follow TD.
  const std::vector<std::string> html(lines.begin(), lines.begin() + 5);
  EXPECT_EQ(html,
            (std::vector<std::string>{"[HTML]", "TABLE=<TABLE Border=1>", "TD=<TD>", "TH=<TH>", "TR=<TR>"}));
}

// The blanks around a tag last only for the run in which it was typed. The file keeps them, but
// reading drops them, so the next run has the tag without them in force and in the edit.
TEST(SettingsTest, TagsAreStoredWithTheirBlanksAndReadBackWithout) {
  TempFolder program;
  {
    auto w = WindowWithSettings(program, "");
    TMainForm& f = *w->form;
    const testing::WindowParts& ui = w->ui;
    ui.SettingsSB->click();
    ui.TREdit->setText(QStringLiteral("  <TR bgcolor=\"#eeeeee\"> "));
    ui.TDEdit->setText(QStringLiteral("<TD>\u00e9"));  // one Windows-1252 byte in the file
    ui.OKHBitBtn->click();
    EXPECT_EQ(f.Tags().RowTag, "  <TR bgcolor=\"#eeeeee\"> ");
    // Tags() holds file bytes, one for each character here, while the edit holds Unicode text. The
    // last check, after a restart, covers the way back from \xE9 to the letter.
    EXPECT_EQ(f.Tags().CellTag, "<TD>\xE9");
    const std::string ini = ReadBytes(program.File("Quenlor.ini"));
    EXPECT_NE(ini.find("TR=  <TR bgcolor=\"#eeeeee\"> \r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("TD=<TD>\xE9\r\n"), std::string::npos) << ini;
  }
  auto w = WindowWithSettings(program, "");
  EXPECT_EQ(w->form->Tags().RowTag, "<TR bgcolor=\"#eeeeee\">");
  EXPECT_EQ(w->ui.TREdit->text(), "<TR bgcolor=\"#eeeeee\">");
  EXPECT_EQ(w->ui.TDEdit->text(), QStringLiteral("<TD>\u00e9"));
}

TEST(SettingsTest, ASettingsFileThatCannotBeWrittenKeepsThePageOpenAndChangesNothing) {
  TempFolder program;
  // A folder in the file's place makes the write fail even for root, whom permission bits would
  // not stop.
  std::filesystem::create_directory(program.File("Quenlor.ini"));  // a folder of that name
  auto w = WindowWithSettings(program, "");
  TMainForm& f = *w->form;
  const testing::WindowParts& ui = w->ui;
  // Errors are counted from here, so whatever the start reported does not matter.
  const std::size_t errorsBefore = w->dialogs.errors.size();
  ui.SettingsSB->click();
  ui.TABLEEdit->setText(QStringLiteral("<TABLE new>"));
  ui.OKHBitBtn->click();
  ASSERT_EQ(w->dialogs.errors.size(), errorsBefore + 1);
  EXPECT_NE(w->dialogs.errors.back().indexOf(QStringLiteral("Quenlor.ini")), -1)
      << w->dialogs.errors.back().toStdString();
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.SettingsTabSheet);
  EXPECT_FALSE(ui.SettingsSB->isEnabled());
  EXPECT_FALSE(ui.PageControl->isTabVisible(TabIndexOf(Page::Tracks)));
  // After the failed write the tag typed on the page must not be in force: the window and the file
  // may not disagree.
  EXPECT_EQ(f.Tags().TableTag, "<TABLE Border=1>");
  ui.AbortHBitBtn->click();
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.TrackTabSheet);
  EXPECT_TRUE(ui.SettingsSB->isEnabled());
  // The save at the end fails the same way and says so.
  const std::size_t errorsAtEnd = w->dialogs.errors.size();
  auto& dialogs = w->dialogs;
  // Only the form is destroyed. The dialogs belong to *w, which has to stay alive to record the
  // error the closing save reports.
  w->form.reset();
  EXPECT_EQ(dialogs.errors.size(), errorsAtEnd + 1);
  EXPECT_TRUE(std::filesystem::is_directory(program.File("Quenlor.ini")));
}

}  // namespace
}  // namespace quenlor::app
