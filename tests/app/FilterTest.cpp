// One filter over the tracks in the window: the summary pages and the
// Statistics page follow the found tracks, a summary row opens into its
// tracks and back, field queries and their errors, duplicates, and exports
// of a filter equal to the exporter's.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cctype>
#include <optional>
#include <set>

#include "AppTestSupport.h"
#include "GenCache.h"
#include "app/CatalogueExplorer.h"
#include "app/TabLabel.h"
#include "app/TableModel.h"
#include "app/WindowBounds.h"
#include "views/CellValues.h"

namespace quenlor::app {
namespace {

using testing::PageColumn;
using testing::ReadBytes;
using testing::Record;
using testing::WindowUnderTest;

// One source row for SongFile; seconds of 0 stands for a song without a length.
struct Song {
  const char* codec;
  const char* title;
  const char* album;
  const char* genre;
  const char* artist;
  int seconds;
  int bytes;
  int year;
};

// Copies of two songs (one with another capital and album), a third take
// four seconds longer (no copy), two songs without a length (never copies).
constexpr Song kSongs[] = {
    {"mp3", "Yesterday", "Help", "Pop", "Beatles", 125, 2000000, 1965},
    {"mp3", "Love Me Do", "Please", "Pop", "Beatles", 142, 2200000, 1963},
    {"wma", "YESTERDAY", "Best Of", "Pop", "beatles", 126, 2100000, 1990},
    {"mp3", "Yesterday", "Live", "Rock", "Beatles", 130, 2300000, 1995},
    {"mp3", "Love Song", "Ballads", "Rock", "Cure", 200, 3000000, 1992},
    {"mp3", "Love Me Do", "Please", "Pop", "Beatles", 143, 2200000, 1963},
    {"mp3", "Intro", "Ballads", "Rock", "Cure", 0, 100000, 1992},
    {"mp3", "Intro", "Ballads", "Rock", "Cure", 0, 100000, 1992},
};

// Builds the file contents from kSongs, one record per song in table order. The running number
// also goes into the file name, so the first song is f1.mp3 and the third f3.wma; this tells apart
// rows whose titles are equal, such as the two Intros.
std::string SongFile() {
  std::string bytes;
  int n = 0;
  for (const Song& s : kSongs) {
    ++n;
    bytes += Record({s.codec, s.title, s.album, s.genre, s.artist, s.seconds, s.bytes, n, s.year,
                     "f" + std::to_string(n) + "." + s.codec});
  }
  return bytes;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Loads the eight songs of kSongs into an active window. Find stands in for typing a query, while
// ColumnNamed and RowOf look positions up by caption, so that a test need not know column numbers
// or the current sort.
class WindowFilterTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    // Key and focus checks need the window to be active; in an inactive one no widget holds the
    // keyboard focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    w.Open(w.folder.Write("songs.njb", SongFile()));
    ASSERT_EQ(f.Tracks().RowCount(), std::size(kSongs));
  }

  // Puts `text` into the field and lets the pause and the idle turns pass.
  void Find(const QString& text) {
    ui.FindEdit->setText(text);
    // The filter starts only kDelayMs after the text changes, so the wait runs 50 ms past it, and
    // the call below gives queued work a turn. Tables that are built later still need a qWaitFor
    // in the test.
    QTest::qWait(FindBar::kDelayMs + 50);
    QCoreApplication::processEvents();
  }
  static int ColumnNamed(const TableModel& model, const QString& caption) {
    for (int c = 0; c < model.columnCount(); ++c)
      if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed() == caption) return c;
    return -1;
  }
  // Gives the first row whose first cell equals the caption, or -1. The answer holds only for the
  // current sort and filter, so look it up again after either changes.
  int RowOf(Page page, const QString& caption) const {
    const QStringList captions = Column(page, 0);
    return static_cast<int>(captions.indexOf(caption));
  }
};

TEST_F(WindowFilterTest, ATitleWordOnASummaryPageShowsTheGroupsHoldingSuchATrackCountingOnlyThem) {
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Albums));
  const QString before[] = {ui.StatusText(0), ui.StatusText(1), ui.StatusText(2), ui.StatusText(3)};
  Find("love");
  const TableModel& albums = *ui.AlbumModel;
  const int tracks = ColumnNamed(albums, "Tracks");
  ASSERT_GE(tracks, 0);
  // Albums named after no track word at all; Ballads counts its one love
  // song, not its two intros.
  EXPECT_EQ(Column(Page::Albums, 0), QStringList({"Please", "Ballads"}));
  EXPECT_EQ(Column(Page::Albums, tracks), QStringList({"2", "1"}));
  EXPECT_EQ(ui.StatusText(1), "Albums: 2 of 5");
  // The page on show is filtered at once, but other tables may follow later. The panels for tracks
  // and artists are read right after this wait, without one of their own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.StatusText(3) == "Genres: 2 of 2"; }, 2000));
  EXPECT_EQ(ui.StatusText(0), "Tracks: 3 of 8");
  EXPECT_EQ(ui.StatusText(2), "Artists: 2 of 3");  // "beatles" is an artist of its own
  // An empty field brings back every table as the load made it.
  Find("");
  EXPECT_EQ(Column(Page::Albums, 0), QStringList({"Help", "Please", "Best Of", "Live", "Ballads"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.StatusText(3) == before[3]; }, 2000));
  for (int panel = 0; panel < 4; ++panel) EXPECT_EQ(ui.StatusText(panel), before[panel]) << panel;
}

TEST_F(WindowFilterTest, ASummaryPageKeepsItsSortThroughAFilter) {
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Albums));
  const int tracks = ColumnNamed(*ui.AlbumModel, "Tracks");
  f.AlbumListViewColumnClick(0);       // by name, ascending
  f.AlbumListViewColumnClick(tracks);  // then by tracks: ties stay by name
  // The album counts are 1 for Best Of, Help and Live, 2 for Please and 3 for Ballads.
  ASSERT_EQ(Column(Page::Albums, 0), QStringList({"Best Of", "Help", "Live", "Please", "Ballads"}));
  Find("-intro");
  // Without its two intros Ballads drops from 3 tracks to 1 and joins the ties, where the earlier
  // sort by name puts it first. So the filtered rows have to be sorted by both keys again, not
  // just picked from the old order.
  EXPECT_EQ(Column(Page::Albums, 0), QStringList({"Ballads", "Best Of", "Help", "Live", "Please"}));
  EXPECT_EQ(Column(Page::Albums, tracks), QStringList({"1", "1", "1", "1", "2"}));
  // A sort while filtered reaches the whole table as well.
  f.AlbumListViewColumnClick(0);
  f.AlbumListViewColumnClick(0);  // now by name, descending
  Find("");
  EXPECT_EQ(Column(Page::Albums, 0), QStringList({"Please", "Live", "Help", "Best Of", "Ballads"}));
}

TEST_F(WindowFilterTest, ASummarySortedWhileItsFoundRowsAreBuiltAsideShowsThemSorted) {
  ui.FindEdit->setText(QStringLiteral("-intro"));
  // Calling ApplyFind directly skips the typing delay, and the test processes no events before the
  // page switch, so the sort clicks come while the album rows are still pending.
  f.ApplyFind();  // the track page now, the summaries aside
  f.AlbumListViewColumnClick(0);
  f.AlbumListViewColumnClick(0);  // by name, descending
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Albums));
  EXPECT_EQ(Column(Page::Albums, 0), QStringList({"Please", "Live", "Help", "Best Of", "Ballads"}));
  EXPECT_EQ(Column(Page::Albums, ColumnNamed(*ui.AlbumModel, "Tracks")),
            QStringList({"2", "1", "1", "1", "1"}));
}

TEST_F(WindowFilterTest, ASortedTrackTableShowsTheFoundTracksInItsSort) {
  f.TrackListViewColumnClick(1);
  f.TrackListViewColumnClick(1);  // by title, descending
  Find("love");
  EXPECT_EQ(Titles(), QStringList({"Love Song", "Love Me Do", "Love Me Do"}));
  Find("year:1992");
  EXPECT_EQ(Titles(), QStringList({"Love Song", "Intro", "Intro"}));
  // File names settle the order of the two Intros: equal titles keep load order, f7 before f8,
  // even in a descending sort.
  EXPECT_EQ(Column(Page::Tracks, 10), QStringList({"f5.mp3", "f7.mp3", "f8.mp3"}));
}

TEST_F(WindowFilterTest, EnterOnASummaryRowShowsItsTracksAsAConditionAndBackspaceReturnsToTheRow) {
  struct Case {
    Page page;
    QString caption;
    QString condition;
    bool doubleClick;
  } cases[] = {
      {Page::Albums, "Ballads", "Album: Ballads", false},
      {Page::Artists, "Beatles", "Artist: Beatles", true},
      {Page::Genres, "Pop", "Genre: Pop", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition.toStdString());
    ui.PageControl->setCurrentIndex(TabIndexOf(c.page));
    QTableView* view = ui.ViewOfPage(TabIndexOf(c.page));
    const TableModel& model = *ui.ModelOfPage(TabIndexOf(c.page));
    const int row = RowOf(c.page, c.caption);
    ASSERT_GE(row, 0);
    // Read before the row is opened, because opening it filters the summary tables too. It is 3
    // for Ballads and 4 for both Beatles and Pop; the lower-case beatles track belongs to another
    // artist row.
    const QString count = model.index(row, ColumnNamed(model, "Tracks")).data().toString();
    view->setFocus();
    view->selectionModel()->setCurrentIndex(model.index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (c.doubleClick) {
      const QPoint at = view->visualRect(model.index(row, 0)).center();
      // An item view reports a double click only on the cell that was last pressed, so a plain
      // click goes first.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    } else {
      QTest::keyClick(view, Qt::Key_Return);
    }
    ASSERT_EQ(ui.PageControl->currentWidget(), ui.TrackTabSheet);
    // Exactly the row's tracks: as many as its Tracks cell says.
    EXPECT_EQ(QString::number(ui.TrackModel->rowCount()), count);
    ASSERT_TRUE(ui.FindField->HasCondition());
    const QToolButton* chip = ui.FindField->ConditionButton();
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->text(), c.condition + QString(QChar(0xD7)).prepend(' '));
    // queryAccessibleInterface takes a non-const object, hence the cast. The accessible name
    // leaves out the multiplication sign that ends the visible text.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QToolButton*>(chip));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), c.condition);
    EXPECT_EQ(ui.StatusText(0), QStringLiteral("Tracks: %1 of 8").arg(count));
    EXPECT_EQ(QApplication::focusWidget(), ui.TrackListView);
    QTest::keyClick(ui.TrackListView, Qt::Key_Backspace);
    EXPECT_EQ(ui.PageControl->currentIndex(), TabIndexOf(c.page));
    EXPECT_FALSE(ui.FindField->HasCondition());
    // RowOf is asked again, since the summary was filtered in between and its rows may have moved.
    EXPECT_EQ(view->currentIndex().row(), RowOf(c.page, c.caption));
    EXPECT_TRUE(view->selectionModel()->isRowSelected(view->currentIndex().row()));
    EXPECT_EQ(QApplication::focusWidget(), view);
    // The track table follows once the window is idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.TrackModel->rowCount() == 8; }, 2000));
  }
}

// In the smallest window the condition gives way to the field: cut short,
// never pushing the field to a few letters or over a button.
TEST_F(WindowFilterTest, AtTheSmallestWidthTheConditionIsCutShortAndTheFieldKeepsItsRoom) {
  f.resize(kMinimumOuterWidth, f.height());
  QCoreApplication::processEvents();
  ASSERT_EQ(ui.ToolbarPanel->width(), kMinimumOuterWidth);
  f.ShowGroupTracks(TabIndexOf(Page::Albums), RowOf(Page::Albums, "Ballads"));
  QCoreApplication::processEvents();
  const QToolButton* chip = ui.FindField->ConditionButton();
  ASSERT_TRUE(chip->isVisible());
  // Field and condition may have different parents, so both rectangles are mapped to ToolMPanel
  // before they are compared.
  const QRect field(ui.FindEdit->mapTo(ui.ToolMPanel, QPoint(0, 0)), ui.FindEdit->size());
  const QRect condition(chip->mapTo(ui.ToolMPanel, QPoint(0, 0)), chip->size());
  EXPECT_GE(field.width(), FindBar::kMinEditWidth);
  // QRect::right() is the last column inside the rectangle, so a strict less-than means the two
  // share no pixel column.
  EXPECT_LT(condition.right(), field.left());
  EXPECT_TRUE(ui.ToolMPanel->rect().contains(field));
  EXPECT_TRUE(ui.ToolMPanel->rect().contains(condition));
  EXPECT_NE(chip->text(), QStringLiteral("Album: Ballads \u00D7"));
  EXPECT_TRUE(chip->text().endsWith(QStringLiteral(" \u00D7")));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<QToolButton*>(chip))->text(QAccessible::Name),
            "Album: Ballads");
  f.resize(700, f.height());
  QCoreApplication::processEvents();
  EXPECT_EQ(chip->text(), QStringLiteral("Album: Ballads \u00D7"));
}

TEST_F(WindowFilterTest, AConditionCombinesWithTheFindAndGoesByClickKeyOrAltLeft) {
  f.ShowGroupTracks(TabIndexOf(Page::Albums), RowOf(Page::Albums, "Ballads"));
  ASSERT_EQ(ui.TrackModel->rowCount(), 3);
  Find("intro");
  EXPECT_EQ(Titles(), QStringList({"Intro", "Intro"}));
  // The summaries follow both: one album with its two intros.
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Albums));
  EXPECT_EQ(Column(Page::Albums, 0), QStringList({"Ballads"}));
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
  // A click removes it; the find stays.
  ui.FindField->ConditionButton()->click();
  EXPECT_FALSE(ui.FindField->HasCondition());
  // Both Intros are on Ballads, so the rows are the same with and without the condition;
  // HasCondition and the unchanged field text show what went.
  EXPECT_EQ(Titles(), QStringList({"Intro", "Intro"}));
  EXPECT_EQ(ui.FindEdit->text(), "intro");
  // Delete on the focused condition removes it too.
  Find("");
  f.ShowGroupTracks(TabIndexOf(Page::Genres), RowOf(Page::Genres, "Rock"));
  ASSERT_EQ(ui.TrackModel->rowCount(), 4);
  ui.FindField->ConditionButton()->setFocus();
  QTest::keyClick(ui.FindField->ConditionButton(), Qt::Key_Delete);
  EXPECT_FALSE(ui.FindField->HasCondition());
  EXPECT_EQ(ui.TrackModel->rowCount(), 8);
  // The focused condition button goes away, so the focus has to pass to the field and not get
  // lost.
  EXPECT_EQ(QApplication::focusWidget(), ui.FindEdit);
  // Alt+Left from the field goes back as Backspace on the table does.
  f.ShowGroupTracks(TabIndexOf(Page::Artists), RowOf(Page::Artists, "Cure"));
  ui.FindEdit->setFocus();
  testing::Key(f, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(ui.PageControl->currentIndex(), TabIndexOf(Page::Artists));
  EXPECT_EQ(ui.ArtistListView->currentIndex().row(), RowOf(Page::Artists, "Cure"));
}

TEST_F(WindowFilterTest, FieldQueriesKeepTheirTracksAndAnUnreadableOneMarksTheField) {
  // The titles follow from kSongs. year:1990..1999 keeps the 1990 song, so the lower end counts,
  // while year:<1965 leaves out the 1965 one. 2:05..2:06 fits the songs of 125 and 126 seconds,
  // and codec:mp3 then drops the second, a wma.
  struct Case {
    QString query;
    QStringList titles;
  } cases[] = {
      {"year:1990..1999", {"YESTERDAY", "Yesterday", "Love Song", "Intro", "Intro"}},
      {"year:<1965", {"Love Me Do", "Love Me Do"}},
      {"title:love -artist:cure", {"Love Me Do", "Love Me Do"}},
      {"album:\"best of\"", {"YESTERDAY"}},
      {"length:2:05..2:06 codec:mp3", {"Yesterday"}},
      {"genre:rock length:>3:00", {"Love Song"}},
  };
  for (const Case& c : cases) {
    Find(c.query);
    EXPECT_EQ(Titles(), c.titles) << c.query.toStdString();
    EXPECT_FALSE(ui.FindField->Marked()) << c.query.toStdString();
  }
  const QString ownTip = ui.FindEdit->toolTip();
  const QString ownDescription = ui.FindEdit->accessibleDescription();
  // An unknown field, a range whose ends are the wrong way round, and a length given as a bare
  // number.
  for (const QString bad : {"colour:red", "year:1999..1990", "length:345"}) {
    Find(bad);
    EXPECT_TRUE(ui.FindField->Marked()) << bad.toStdString();
    // Says which term and why, to the eye and to a screen reader.
    EXPECT_FALSE(ui.FindEdit->toolTip().isEmpty());
    EXPECT_NE(ui.FindEdit->toolTip(), ownTip);
    // The same message goes to the tooltip and the accessible description, and the base colour
    // changes as well, so the error does not rest on colour alone.
    EXPECT_EQ(ui.FindEdit->accessibleDescription(), ui.FindEdit->toolTip());
    EXPECT_NE(ui.FindEdit->palette().color(QPalette::Base),
              QApplication::palette(ui.FindEdit).color(QPalette::Base));
    // Never quietly nothing: the table keeps what it showed.
    EXPECT_EQ(Titles(), cases[std::size(cases) - 1].titles) << bad.toStdString();
  }
  Find("year:1992");
  EXPECT_FALSE(ui.FindField->Marked());
  EXPECT_EQ(ui.FindEdit->toolTip(), ownTip);
  EXPECT_EQ(ui.FindEdit->accessibleDescription(), ownDescription);
  EXPECT_EQ(Titles(), QStringList({"Love Song", "Intro", "Intro"}));
}

TEST_F(WindowFilterTest, DuplicatesStandTogetherAndTheStatisticsCountTheirExtraCopies) {
  // Worked out here pair by pair: same folded artist and title, a length
  // on both, at most 2 seconds apart.
  std::set<std::size_t> duplicates;
  // Indexes count from 0. Lengths of 125 and 126 seconds pair songs 0 and 2, and 142 and 143 pair
  // 1 and 5. The 130-second take is 5 and 4 seconds away from the other two Yesterdays, and the
  // Intros have no length.
  for (std::size_t i = 0; i < std::size(kSongs); ++i)
    for (std::size_t j = 0; j < std::size(kSongs); ++j)
      if (i != j && kSongs[i].seconds > 0 && kSongs[j].seconds > 0 &&
          Lower(kSongs[i].artist) == Lower(kSongs[j].artist) &&
          Lower(kSongs[i].title) == Lower(kSongs[j].title) &&
          std::abs(kSongs[i].seconds - kSongs[j].seconds) <= 2)
        duplicates.insert(i);
  ASSERT_EQ(duplicates, (std::set<std::size_t>{0, 1, 2, 5}));

  ui.TrackListView->setFocus();
  testing::Key(f, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(ui.FindEdit->text(), "is:dup");
  // The copies of each song together, the songs in the order of their first.
  EXPECT_EQ(Titles(), QStringList({"Yesterday", "YESTERDAY", "Love Me Do", "Love Me Do"}));
  EXPECT_EQ(ui.StatusText(0), "Tracks: 4 of 8");
  ui.PageControl->setCurrentIndex(kStatisticPage);
  ASSERT_TRUE(ui.StatisticsFoundLabel->isVisible());
  // The extra copies: the second Yesterday and the second Love Me Do; their
  // space is their Filesize cells added up, as the pages add them.
  const auto kB = [&](int row) { return ParseIntegerCell(f.Tracks().Cell(row, kFilesizeCell)); };
  // Each size is rounded to whole kB before adding: 2100000 / 1024 is about 2050.8 and gives 2051,
  // 2200000 / 1024 is about 2148.4 and gives 2148, together 4199.
  EXPECT_EQ(kB(2) + kB(5), 2051 + 2148);
  EXPECT_EQ(
      ui.StatisticsFoundLabel->text(),
      QStringLiteral("Statistics of 4 found tracks\nDuplicates: 4 tracks; the 2 extra copies take %1 kB")
          .arg(kB(2) + kB(5)));
  // Added once, after what the field holds.
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
  Find("beatles");
  f.FindDuplicates();
  // The second call finds is:dup already in the field and must not add it again.
  f.FindDuplicates();
  EXPECT_EQ(ui.FindEdit->text(), "beatles is:dup");
}

TEST_F(WindowFilterTest, OneFoundTrackIsCountedInTheSingular) {
  // The word cure fits the artist and the quoted phrase the title, so terms may match in different
  // fields, but a track has to fit both; only the fifth song does. Without is:dup the label has no
  // line about duplicates.
  Find("cure \"love song\"");
  ui.PageControl->setCurrentIndex(kStatisticPage);
  EXPECT_EQ(ui.StatisticsFoundLabel->text(), "Statistics of 1 found track");
}

TEST(FoundScopeTest, CountsReadAsTheStatusBarWritesThem) {
  struct Case {
    std::size_t found;
    std::optional<DuplicateFigures> duplicates;
    QString text;
  };
  // DuplicateFigures lists the duplicate tracks, the extra copies and their kB. Nouns and verb
  // follow their own counts: 1 extra copy takes, while 0 or 1500 extra copies take. Large numbers
  // are written without separators.
  const Case cases[] = {
      {1, std::nullopt, "Statistics of 1 found track"},
      {0, std::nullopt, "Statistics of 0 found tracks"},
      {119015, std::nullopt, "Statistics of 119015 found tracks"},
      {5000, DuplicateFigures{4000, 1500, 2345678},
       "Statistics of 5000 found tracks\nDuplicates: 4000 tracks; the 1500 extra copies take 2345678 kB"},
      {2, DuplicateFigures{2, 1, 2048},
       "Statistics of 2 found tracks\nDuplicates: 2 tracks; the 1 extra copy takes 2048 kB"},
      {1, DuplicateFigures{1, 0, 0},
       "Statistics of 1 found track\nDuplicates: 1 track; the 0 extra copies take 0 kB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FoundScope(c.found, c.duplicates), c.text) << c.text.toStdString();
}

// The exporter's bytes for `cache` with a query.
std::string ExporterOutput(const std::string& cache, const QString& page, const QString& format,
                           const QString& find, const std::string& out) {
  // Runs the exporter as a separate process, so its result owes nothing to the window's state. A
  // run longer than one minute or a non-zero exit fails the test, but the function still goes on
  // to read the output file.
  QProcess exporter;
  exporter.start(QStringLiteral(QUENLOR_EXPORT_EXE),
                 {"--page", page, "--format", format, "--find", find, "-o", QString::fromStdString(out),
                  QString::fromStdString(cache)});
  EXPECT_TRUE(exporter.waitForFinished(60000));
  EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
  return ReadBytes(out);
}

TEST(FilterExportTest, TheWindowsExportsOfAFilterAreTheExportersBytes) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  const std::string cache = w.folder.File("gen.njb");
  ASSERT_TRUE(gencache::WriteFile(cache, {.seed = 5, .tracks = 1500}));
  w.Open(cache);
  ASSERT_EQ(f.Tracks().RowCount(), 1500u);
  int n = 0;
  for (const QString query : {"e", "year:1990..1999 -rock", "artist:a length:>3:00"}) {
    ui.FindEdit->setText(query);
    f.ApplyFind();
    // An unreadable query would leave the earlier rows in place, and the comparison would then be
    // about another filter.
    ASSERT_FALSE(ui.FindField->Marked()) << query.toStdString();
    for (const auto& [page, name] : {std::pair{Page::Tracks, "tracks"}, {Page::Albums, "albums"}}) {
      ui.PageControl->setCurrentIndex(TabIndexOf(page));
      // Makes sure the page shows found rows only, so a whole table is not compared by mistake.
      ASSERT_TRUE(ui.ModelOfPage(TabIndexOf(page))->Narrowed());
      for (const bool html : {false, true}) {
        SCOPED_TRACE(query.toStdString() + " " + name + (html ? " html" : " txt"));
        // The number grows with every export, so each file name is new and no overwrite question
        // comes up; the exporter's file below uses the same number.
        const std::string mine = w.folder.File("window" + std::to_string(++n) + (html ? ".htm" : ".txt"));
        w.dialogs.saveAnswers.push_back(QString::fromStdString(mine));
        (html ? ui.HTMLSB : ui.ExportSB)->click();
        const std::string theirs = ExporterOutput(cache, QString::fromLatin1(name), html ? "html" : "txt",
                                                  query, w.folder.File("exporter" + std::to_string(n)));
        // Two missing or empty files would compare equal, so the exporter's output must have some
        // size.
        EXPECT_GT(theirs.size(), 100u);
        EXPECT_TRUE(ReadBytes(mine) == theirs);
      }
    }
  }
}

TEST(FilterExportTest, TheStatisticsOfAFilterAreTheExportersStatistics) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  const std::string cache = w.folder.File("gen.njb");
  ASSERT_TRUE(gencache::WriteFile(cache, {.seed = 7, .tracks = 800}));
  w.Open(cache);
  const QString query = QStringLiteral("year:1980..1999 -genre:pop");
  ui.FindEdit->setText(query);
  f.ApplyFind();
  ui.PageControl->setCurrentIndex(kStatisticPage);
  const std::string theirs = ExporterOutput(cache, "statistics", "txt", query, w.folder.File("stats.txt"));
  // Every label's text stands in the exporter's statistics, as the same
  // figures.
  int found = 0;
  for (int i = 0; i < static_cast<int>(kStatisticsLabelCount); ++i) {
    const QString label = ui.StatisticsLabel(i)->text();
    ASSERT_FALSE(label.isEmpty()) << i;
    // Tabs are removed on both sides, so the labels and the exporter may space their columns
    // differently, while text and figures must still match in sequence.
    QString flat = label;
    flat.replace(QLatin1Char('\t'), QString());
    QString exported = QString::fromLatin1(theirs);
    exported.replace(QLatin1Char('\t'), QString());
    if (exported.contains(flat))
      ++found;
    else
      ADD_FAILURE() << label.toStdString() << " not in\n" << theirs;
  }
  EXPECT_EQ(found, static_cast<int>(kStatisticsLabelCount));
  EXPECT_TRUE(ui.StatisticsFoundLabel->text().startsWith("Statistics of "));
}

}  // namespace
}  // namespace quenlor::app
