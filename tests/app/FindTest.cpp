// The find field: where it sits, its keys, the pages it takes part in, and
// how it narrows the tables, their status texts and their exports.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/Cp1252.h"
#include "app/FindPause.h"
#include "app/TabLabel.h"
#include "app/TableModel.h"
#include "controls/HBitBtn.h"
#include "controls/ProgBar.h"
#include "views/FindIndex.h"
#include "views/FindQuery.h"

namespace quenlor::app {
namespace {

using testing::Key;
using testing::PageColumn;
using testing::ReadBytes;
using testing::WindowUnderTest;

// The rectangle of `widget` in the toolbar's coordinates.
QRect InToolbar(const TMainForm& f, const QWidget* widget) {
  const testing::WindowParts ui(f);
  return QRect(widget->mapTo(ui.ToolbarPanel, QPoint(0, 0)), widget->size());
}

TEST(FindFieldTest, SitsInTheFreeSpaceAndShrinksWithTheWindowWithoutCoveringAButton) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ASSERT_NE(ui.FindEdit, nullptr);
  EXPECT_EQ(ui.FindEdit->parentWidget(), ui.FindField);
  EXPECT_EQ(ui.FindField->parentWidget(), ui.ToolMPanel);
  EXPECT_EQ(ui.FindEdit->placeholderText(), "Find");
  EXPECT_TRUE(ui.FindEdit->text().isEmpty());
  EXPECT_TRUE(ui.FindEdit->isEnabled());
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(ui.FindEdit);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_EQ(a->text(QAccessible::Name), "Find");
  EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());

  const QToolButton* buttons[] = {ui.LoadSB, ui.ExportSB, ui.HTMLSB, ui.SettingsSB,
                                  ui.InfoSB, ui.HelpSB,   ui.ExitSB};
  int previousWidth = -1;
  for (int width : {1400, 700, 504, 380}) {
    f.resize(width, f.height());
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.ToolbarPanel->width(), width);
    const QRect field = InToolbar(f, ui.FindEdit);
    EXPECT_TRUE(field.isValid()) << width;
    EXPECT_GE(field.width(), 40) << width;  // still usable at the smallest window
    EXPECT_TRUE(InToolbar(f, ui.ToolMPanel).contains(field)) << width;
    EXPECT_GE(field.left(), ui.Tool3Panel->geometry().right() + 1) << width;
    EXPECT_LE(field.right(), ui.ToolR2Panel->x() - 1) << width;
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
  EXPECT_EQ(ui.Tool3Panel->geometry(), QRect(110, 0, 40, 32));
  EXPECT_EQ(ui.ToolMPanel->x(), 150);
  EXPECT_EQ(ui.ToolR1Panel->geometry().right(), ui.ToolbarPanel->width() - 1);
  // The outer minimum, with the frame the window has.
  EXPECT_EQ(f.minimumSize() + (f.frameGeometry().size() - f.size()), QSize(380, 200));
}

TEST(FindFieldTest, CtrlFFocusesTheFieldAndEscapeClearsIt) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  ui.TrackListView->setFocus();
  ui.FindEdit->setText(QStringLiteral("old words"));
  Key(f, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), ui.FindEdit);
  // All of it selected, so typing replaces the last search.
  EXPECT_EQ(ui.FindEdit->selectedText(), "old words");
  QTest::keyClicks(ui.FindEdit, QStringLiteral("new"));
  EXPECT_EQ(ui.FindEdit->text(), "new");
  Key(f, Qt::Key_Escape);
  EXPECT_TRUE(ui.FindEdit->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), ui.FindEdit);
  // Ctrl+Tab changes pages from the field as from a table, and the field
  // keeps the focus.
  Key(f, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(ui.PageControl->currentIndex(), TabIndexOf(Page::Albums));
  Key(f, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ui.PageControl->currentIndex(), TabIndexOf(Page::Tracks));
  EXPECT_EQ(QApplication::focusWidget(), ui.FindEdit);
}

TEST(FindFieldTest, IsOffOnTheStatisticsAndSettingsPagesAndKeepsItsText) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  ui.FindEdit->setText(QStringLiteral("jazz"));
  for (int page = TabIndexOf(Page::Tracks); page <= kStatisticPage; ++page) {
    ui.PageControl->setCurrentIndex(page);
    EXPECT_EQ(ui.FindEdit->isEnabled(), page != kStatisticPage) << page;
  }
  // Ctrl+F does not reach a field that is off.
  ui.PageControl->setCurrentIndex(kStatisticPage);
  ui.ScrollBox2->setFocus();
  Key(f, Qt::Key_F, Qt::ControlModifier);
  EXPECT_NE(QApplication::focusWidget(), ui.FindEdit);

  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Albums));
  ui.SettingsSB->click();
  EXPECT_FALSE(ui.FindEdit->isEnabled());
  Key(f, Qt::Key_F, Qt::ControlModifier);
  EXPECT_NE(QApplication::focusWidget(), ui.FindEdit);
  ui.AbortHBitBtn->click();
  EXPECT_EQ(ui.PageControl->currentIndex(), TabIndexOf(Page::Albums));
  EXPECT_TRUE(ui.FindEdit->isEnabled());
  EXPECT_EQ(ui.FindEdit->text(), "jazz");
}

// Six tracks whose texts differ in case and accents, spread over the
// columns: the finds below are worked out by hand from them.
std::string SixTrackFile() {
  using testing::Record;
  return Record({"mp3", "J\xF3ga", "Homogenic", "Pop", "Bj\xF6rk", 305, 5000000, 1, 1997, "joga.mp3"}) +
         Record({"mp3", "Hunter", "Homogenic", "Pop", "Bj\xF6rk", 255, 4000000, 2, 1997, "hunter.mp3"}) +
         Record({"WMA", "Caf\xE9 del Mar", "Chill Out", "Ambient", "Various", 400, 6000000, 1, 2001,
                 "cafe.wma"}) +
         Record(
             {"wav", "So What", "Kind of Blue", "Jazz", "Miles Davis", 545, 9000000, 1, 1959, "sowhat.wav"}) +
         Record({"mp3", "Blue in Green", "Kind of Blue", "Jazz", "Miles Davis", 337, 5500000, 3, 1959,
                 "blue.mp3"}) +
         Record({"mp3", "CAFE SOCIETY", "Jazz Caf\xE9", "Jazz", "Ann", 200, 3000000, 2, 2010, "society.mp3"});
}

class FindTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    w.Open(w.folder.Write("six.njb", SixTrackFile()));
    ASSERT_EQ(f.Tracks().RowCount(), 6u);
  }

  // Types `text` into the field and lets the pause before the search pass,
  // as a user's typing would.
  void Type(const QString& text) {
    ui.FindEdit->setFocus();
    ui.FindEdit->selectAll();
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (text.isEmpty()) {
      QTest::keyClick(ui.FindEdit, Qt::Key_Backspace);
    } else if (ascii) {
      QTest::keyClicks(ui.FindEdit, text);
    } else {
      ui.FindEdit->insert(text);  // as an input method puts in what has no key
    }
    ASSERT_EQ(ui.FindEdit->text(), text);
    QTest::qWait(FindBar::kDelayMs + 50);
    QCoreApplication::processEvents();
  }

  void Export(bool html, const std::string& path) {
    w.dialogs.saveAnswers.push_back(QString::fromStdString(path));
    (html ? ui.HTMLSB : ui.ExportSB)->click();
  }
};

TEST_F(FindTest, EveryWordMustStandInSomeCellWhateverItsCaseAndAccents) {
  const QStringList all = {QString::fromLatin1("J\xF3ga"),
                           "Hunter",
                           QString::fromLatin1("Caf\xE9 del Mar"),
                           "So What",
                           "Blue in Green",
                           "CAFE SOCIETY"};
  ASSERT_EQ(Titles(), all);
  struct Case {
    QString typed;
    QStringList titles;  // in the table's order
  } cases[] = {
      {"bjork", {all[0], all[1]}},                          // ö in the artist
      {QString::fromLatin1("BJ\xD6RK"), {all[0], all[1]}},  // the accent typed too
      {"cafe", {all[2], all[5]}},  // é in a title, CAFE in another, Café in an album
      {QString::fromLatin1("caf\xC9"), {all[2], all[5]}},
      {"JOGA", {all[0]}},
      {"jazz blue", {all[3], all[4]}},    // genre and album
      {"green  davis   blue", {all[4]}},  // any order, any blanks
      {"jazz cafe", {all[5]}},
      {"1959", {all[3], all[4]}},  // the year
      {"wma", {all[2]}},           // codec and file name
      {"mp3 pop", {all[0], all[1]}},
      {"in gr", {all[4]}},  // parts of words
      {"zzz", {}},
      {"jazz zzz", {}},
      {QString::fromUtf8("\xE6\x97\xA5"), {}},  // no Windows-1252 byte: it stands in no cell
      {"?", {}},                                // not every text, as a "?" in its place would
  };
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(Titles(), c.titles) << c.typed.toStdString();
    EXPECT_EQ(ui.StatusText(0), QStringLiteral("Tracks: %1 of 6").arg(c.titles.size()))
        << c.typed.toStdString();
  }
  // Blanks alone find everything: the table and its text are as before.
  Type("   ");
  EXPECT_EQ(Titles(), all);
  EXPECT_EQ(ui.StatusText(0), "Tracks: 6");
}

TEST_F(FindTest, StatusTextsCountTheShownRowsOfEveryTableAndReturnWhenTheFieldEmpties) {
  const QString before[] = {ui.StatusText(0), ui.StatusText(1), ui.StatusText(2), ui.StatusText(3),
                            ui.StatusText(4)};
  EXPECT_EQ(before[0], "Tracks: 6");
  EXPECT_EQ(before[1], "Albums: 4");
  EXPECT_EQ(before[2], "Artists: 4");
  EXPECT_EQ(before[3], "Genres: 3");
  Type("jazz");
  EXPECT_EQ(ui.StatusText(0), "Tracks: 3 of 6");
  // The tables of the other pages follow while the window is idle.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.StatusText(3) == "Genres: 1 of 3"; }, 2000));
  EXPECT_EQ(ui.StatusText(1), "Albums: 2 of 4");
  EXPECT_EQ(ui.StatusText(2), "Artists: 2 of 4");
  EXPECT_EQ(ui.StatusText(4), before[4]);
  Type("");
  QTest::qWait(50);
  for (int panel = 0; panel < 5; ++panel) EXPECT_EQ(ui.StatusText(panel), before[panel]) << panel;
  // The progress bar sits right of the panels, wide or narrow.
  int right = 0;
  for (int panel = 0; panel < 4; ++panel) right = std::max(right, ui.StatusPanels[panel]->geometry().right());
  EXPECT_GT(ui.ProgBar->x(), right);
}

TEST_F(FindTest, EscapeInTheFieldClearsTheFindAtOnce) {
  Type("homogenic");
  ASSERT_EQ(ui.ModelOfPage(0)->rowCount(), 2);
  QTest::keyClick(ui.FindEdit, Qt::Key_Escape);
  // No pause: the whole table is back before any timer could run.
  EXPECT_TRUE(ui.FindEdit->text().isEmpty());
  EXPECT_EQ(ui.ModelOfPage(0)->rowCount(), 6);
  EXPECT_EQ(ui.StatusText(0), "Tracks: 6");
}

TEST_F(FindTest, EscapeInANarrowedTableClearsTheFindAsInTheField) {
  Type("homogenic");
  ASSERT_EQ(ui.TrackModel->rowCount(), 2);
  ui.TrackListView->setFocus();
  QTest::keyClick(ui.TrackListView, Qt::Key_Escape);
  EXPECT_TRUE(ui.FindEdit->text().isEmpty());
  EXPECT_EQ(ui.TrackModel->rowCount(), 6);
  EXPECT_EQ(ui.StatusText(0), "Tracks: 6");
  EXPECT_EQ(QApplication::focusWidget(), ui.TrackListView);
  // On the other tables too, once the window is idle.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.ModelOfPage(TabIndexOf(Page::Genres))->Narrowed(); }, 2000));
  EXPECT_EQ(ui.StatusText(3), "Genres: 3");
}

// The title of the table's current row, and whether it is the one row
// selected; "" when no row is current.
QString CurrentTitle(const TMainForm& f) {
  const testing::WindowParts ui(f);
  const QModelIndex current = ui.TrackListView->currentIndex();
  if (!current.isValid()) return {};
  const QModelIndexList rows = ui.TrackListView->selectionModel()->selectedRows();
  if (rows.size() != 1 || rows[0].row() != current.row()) return QStringLiteral("(not selected)");
  return ui.TrackModel->index(current.row(), 1).data().toString();
}

TEST_F(FindTest, ClearingAFindKeepsTheUsersRowCurrentAndSelected) {
  const QString cafe = QString::fromLatin1("Caf\xE9 del Mar");
  struct Case {
    const char* what;
    QString chosenBefore;         // the row made current before the find
    QString chosenWhileNarrowed;  // "" for none
    bool sortWhileNarrowed;
    QString expected;
  } cases[] = {
      {"hidden by the find", cafe, "", false, cafe},
      {"hidden, the table sorted meanwhile", cafe, "", true, cafe},
      {"shown by the find", "So What", "", false, "So What"},
      {"another chosen while narrowed", cafe, "Blue in Green", false, "Blue in Green"},
      {"chosen while narrowed, then sorted", "Hunter", "CAFE SOCIETY", true, "CAFE SOCIETY"},
  };
  const auto makeCurrent = [&](const QString& title) {
    for (int row = 0; row < ui.TrackModel->rowCount(); ++row)
      if (ui.TrackModel->index(row, 1).data().toString() == title) {
        ui.TrackListView->selectionModel()->setCurrentIndex(
            ui.TrackModel->index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
      }
    FAIL() << title.toStdString();
  };
  for (const Case& c : cases) {
    Type("");
    makeCurrent(c.chosenBefore);
    ASSERT_EQ(CurrentTitle(f), c.chosenBefore) << c.what;
    Type("jazz");
    ASSERT_EQ(ui.TrackModel->rowCount(), 3) << c.what;
    if (c.chosenBefore == "So What") {
      ASSERT_EQ(CurrentTitle(f), "So What");
    }
    if (!c.chosenWhileNarrowed.isEmpty()) makeCurrent(c.chosenWhileNarrowed);
    if (c.sortWhileNarrowed) emit ui.TrackListView->horizontalHeader()->sectionClicked(1);
    ui.TrackListView->setFocus();
    QTest::keyClick(ui.TrackListView, Qt::Key_Escape);
    ASSERT_EQ(ui.TrackModel->rowCount(), 6) << c.what;
    EXPECT_EQ(CurrentTitle(f), c.expected) << c.what;
  }
}

TEST(FindSelectionTest, TheUsersRowComesBackIntoView) {
  using testing::Record;
  WindowUnderTest w;
  std::string tracks;
  for (int i = 0; i < 400; ++i) {
    const std::string title = "Song " + std::to_string(i);
    tracks +=
        Record({"mp3", title, i == 350 ? "Far Away" : "Near", "Pop", "Ann", 100, 1000, 1, 2000, "s.mp3"});
  }
  w.Open(w.folder.Write("many.njb", tracks));
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ASSERT_EQ(ui.TrackModel->rowCount(), 400);
  f.resize(700, 400);
  QCoreApplication::processEvents();
  const QModelIndex far = ui.TrackModel->index(350, 1);
  ui.TrackListView->selectionModel()->setCurrentIndex(
      far, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ui.TrackListView->scrollToTop();
  // A find that shows only other rows, the view scrolled to its top, then
  // the find cleared.
  ui.FindEdit->setText(QStringLiteral("near"));
  f.ApplyFind();
  ASSERT_LT(ui.TrackModel->rowCount(), 400);
  ui.TrackListView->scrollToTop();
  ui.FindEdit->setFocus();
  QTest::keyClick(ui.FindEdit, Qt::Key_Escape);
  ASSERT_EQ(ui.TrackModel->rowCount(), 400);
  QCoreApplication::processEvents();
  ASSERT_EQ(ui.TrackListView->currentIndex().row(), 350);
  const QRect cell = ui.TrackListView->visualRect(ui.TrackListView->currentIndex());
  EXPECT_TRUE(ui.TrackListView->viewport()->rect().contains(cell)) << cell.y();
}

TEST(FindPauseTest, NoPauseWhileSearchesAreCheapElseAboutWhatTheLastOneTook) {
  struct Case {
    int lastSearchMs, pauseMs;
  } cases[] = {{0, 0}, {kFindFastMs - 1, 0}, {kFindFastMs, kFindFastMs}, {80, 80}, {150, 150}, {400, 150}};
  for (const Case& c : cases) EXPECT_EQ(FindPauseMs(c.lastSearchMs, 150), c.pauseMs) << c.lastSearchMs;
}

TEST_F(FindTest, ACheapSearchFollowsTheKeyAtTheNextTurnWithoutAPause) {
  ui.FindEdit->setFocus();
  QTest::keyClicks(ui.FindEdit, QStringLiteral("jazz"));
  QCoreApplication::processEvents();
  EXPECT_EQ(ui.TrackModel->rowCount(), 3);
  EXPECT_EQ(ui.StatusText(0), "Tracks: 3 of 6");
  QTest::keyClicks(ui.FindEdit, QStringLiteral(" blue"));
  QCoreApplication::processEvents();
  EXPECT_EQ(ui.TrackModel->rowCount(), 2);
}

// Many tracks, so that the filter made aside after the load is still in the
// making when the table is sorted or loaded again.
std::string ManyTracks(int count, const std::string& genre) {
  using testing::Record;
  std::string tracks;
  for (int i = 0; i < count; ++i)
    tracks += Record({"mp3", "Song " + std::to_string(i * 7919 % count), "Album " + std::to_string(i % 97),
                      genre, "Artist " + std::to_string(i % 13), 100, 1000, 1, 1990 + i % 30, "s.mp3"});
  return tracks;
}

TEST(FindAsideTest, TheFilterMadeAfterTheLoadFollowsASortAndANewLoad) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string first = w.folder.Write("first.njb", ManyTracks(30000, "Pop"));
  const std::string second = w.folder.Write("second.njb", ManyTracks(20000, "Jazz"));
  const FindQuery query("song 12 artist 3");
  // The rows a search of the table as it stands finds.
  const auto expected = [&] {
    FindIndex fresh(f.Tracks());
    return fresh.Search(query).rows;
  };
  const auto found = [&] {
    const auto rows = ui.TrackModel->ShownRows();
    return rows ? std::vector<std::uint32_t>(rows->begin(), rows->end()) : std::vector<std::uint32_t>();
  };
  const auto find = [&](const char* text) {
    ui.FindEdit->setText(QString::fromLatin1(text));
    f.ApplyFind();
    const bool narrowed = *text != 0;
    return QTest::qWaitFor([&] { return ui.TrackModel->Narrowed() == narrowed; }, 5000);
  };
  w.Open(first);
  emit ui.TrackListView->horizontalHeader()->sectionClicked(1);  // Title, at once after the load
  ASSERT_EQ(ui.TrackModel->HeaderImage(1), kAscending);
  ASSERT_TRUE(find("song 12 artist 3"));
  ASSERT_FALSE(expected().empty());
  EXPECT_EQ(found(), expected());

  ASSERT_TRUE(find(""));
  w.Open(second);
  w.Open(first);  // a load at once after another
  ASSERT_TRUE(find("song 12 artist 3"));
  EXPECT_EQ(found(), expected());
  const auto* genres = ui.ModelOfPage(TabIndexOf(Page::Genres));
  EXPECT_EQ(genres->Table().RowCount(), 1u);
  EXPECT_EQ(genres->Table().Text(0, 0), "Pop");
}

TEST_F(FindTest, AHeaderClickSortsTheWholeTableAndTheFindStillApplies) {
  Type("jazz");
  ASSERT_EQ(Titles(), QStringList({"So What", "Blue in Green", "CAFE SOCIETY"}));
  // Select a row; it stays selected through the sort.
  ui.TrackListView->setCurrentIndex(ui.TrackModel->index(0, 1));
  emit ui.TrackListView->horizontalHeader()->sectionClicked(1);  // Title, ascending
  EXPECT_EQ(ui.TrackModel->HeaderImage(1), kAscending);
  EXPECT_EQ(Titles(), QStringList({"Blue in Green", "CAFE SOCIETY", "So What"}));
  EXPECT_EQ(ui.TrackListView->currentIndex().data().toString(), "So What");
  EXPECT_EQ(ui.StatusText(0), "Tracks: 3 of 6");
  emit ui.TrackListView->horizontalHeader()->sectionClicked(1);  // descending
  EXPECT_EQ(Titles(), QStringList({"So What", "CAFE SOCIETY", "Blue in Green"}));
  // A longer word narrows the sorted table and keeps its order.
  Type("jazz so");
  EXPECT_EQ(Titles(), QStringList({"So What", "CAFE SOCIETY"}));
  // The whole table was sorted, not only the rows shown.
  Type("");
  EXPECT_EQ(Titles(), QStringList({"So What", QString::fromLatin1("J\xF3ga"), "Hunter",
                                   QString::fromLatin1("Caf\xE9 del Mar"), "CAFE SOCIETY", "Blue in Green"}));
}

TEST_F(FindTest, ASwitchedToPageShowsTheSameFindOnItsTable) {
  QStringList statistics;
  for (int i = 0; i < static_cast<int>(kStatisticsLabelCount); ++i)
    statistics << ui.StatisticsLabel(i)->text();
  Type("jazz");
  struct Case {
    Page page;
    QStringList captions;
  } cases[] = {
      {Page::Albums, {"Kind of Blue", QString::fromLatin1("Jazz Caf\xE9")}},
      {Page::Artists, {"Miles Davis", "Ann"}},
      {Page::Genres, {"Jazz"}},
      {Page::Tracks, {"Kind of Blue", "Kind of Blue", QString::fromLatin1("Jazz Caf\xE9")}},
  };
  for (const Case& c : cases) {
    ui.PageControl->setCurrentIndex(TabIndexOf(c.page));
    // At once, without waiting for the window to be idle.
    EXPECT_EQ(Column(c.page, 0), c.captions) << static_cast<int>(c.page);
  }
  // A new text typed on another page reaches the track table too.
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Genres));
  Type("pop");
  EXPECT_EQ(Column(Page::Genres, 0), QStringList({"Pop"}));
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
  EXPECT_EQ(Titles(), QStringList({QString::fromLatin1("J\xF3ga"), "Hunter"}));
  // The statistics count the found tracks and say so; with the field empty
  // they are again the load's, label for label.
  ui.PageControl->setCurrentIndex(kStatisticPage);
  EXPECT_EQ(ui.StatisticsLabel(1)->text(), QStringLiteral("MP3: \t2 \t(100.00 %)   \tWMA: \t0 \t(0.00 %)"));
  EXPECT_TRUE(ui.StatisticsFoundLabel->isVisible());
  EXPECT_EQ(ui.StatisticsFoundLabel->text(), "Statistics of 2 found tracks");
  // Shown whole, with the figures moved below it.
  EXPECT_GE(ui.StatisticsFoundLabel->width(), ui.StatisticsFoundLabel->sizeHint().width());
  const QWidget* firstBox = ui.StatisticsLabel(1)->parentWidget();
  EXPECT_GT(firstBox->y(), ui.StatisticsFoundLabel->geometry().bottom());
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
  Type("");
  ui.PageControl->setCurrentIndex(kStatisticPage);
  for (int i = 0; i < static_cast<int>(kStatisticsLabelCount); ++i)
    EXPECT_EQ(ui.StatisticsLabel(i)->text(), statistics[i]) << i;
  EXPECT_FALSE(ui.StatisticsFoundLabel->isVisible());
}

TEST_F(FindTest, ANewLoadShowsTheFindOnTheNewCatalogue) {
  Type("jazz");
  ASSERT_EQ(ui.TrackModel->rowCount(), 3);
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));  // Jazz twice, Rock once
  EXPECT_EQ(ui.TrackModel->rowCount(), 2);
  EXPECT_EQ(ui.StatusText(0), "Tracks: 2 of 3");
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.StatusText(3) == "Genres: 1 of 2"; }, 2000));
}

// The lines of `bytes`, each with its line end.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return lines;
}

TEST_F(FindTest, ExportsWriteTheShownRowsInTheShownOrder) {
  emit ui.TrackListView->horizontalHeader()->sectionClicked(1);  // by Title
  // The whole table first, as it is exported without a find.
  Export(false, w.folder.File("whole.txt"));
  Export(true, w.folder.File("whole.htm"));
  const std::vector<std::string> wholeText = Lines(ReadBytes(w.folder.File("whole.txt")));
  const std::vector<std::string> wholeHtml = Lines(ReadBytes(w.folder.File("whole.htm")));
  ASSERT_EQ(wholeText.size(), 7u);  // the header and six rows

  Type("jazz");
  ASSERT_EQ(Titles(), QStringList({"Blue in Green", "CAFE SOCIETY", "So What"}));
  Export(false, w.folder.File("jazz.txt"));
  Export(true, w.folder.File("jazz.htm"));
  ASSERT_TRUE(w.dialogs.errors.empty());

  // The header, then the lines of the shown rows from the whole export, in
  // the order shown; nothing else.
  const char* const shown[] = {"Blue in Green", "CAFE SOCIETY", "So What"};
  std::string text = wholeText[0];
  for (const char* title : shown)
    for (const std::string& line : wholeText)
      if (line.find(std::string("\t") + title + "\t") != std::string::npos) text += line;
  EXPECT_EQ(ReadBytes(w.folder.File("jazz.txt")), text);
  // One row worked out in full: the cells as the table shows them.
  EXPECT_NE(text.find("Kind of Blue\tBlue in Green\tMiles Davis\tJazz\t3\t00:05:37\t5371\tmp3\t"),
            std::string::npos);

  std::string html;
  for (const std::string& line : wholeHtml) {
    const bool dataRow = line.rfind("<TR><TD>", 0) == 0;
    if (!dataRow) html += line;
    if (line.rfind("<TR><TH>Album</th><TH>Title</th>", 0) == 0)  // the header row
      for (const char* title : shown)
        for (const std::string& row : wholeHtml)
          if (row.rfind("<TR><TD>", 0) == 0 &&
              row.find(std::string("<TD>") + title + "</td>") != std::string::npos)
            html += row;
  }
  EXPECT_EQ(ReadBytes(w.folder.File("jazz.htm")), html);
  EXPECT_EQ(Lines(html).size(), wholeHtml.size() - 3);

  // The field emptied: the whole table again, byte for byte.
  Type("");
  Export(false, w.folder.File("again.txt"));
  EXPECT_EQ(ReadBytes(w.folder.File("again.txt")), ReadBytes(w.folder.File("whole.txt")));
}

TEST_F(FindTest, AFindThatShowsNoRowExportsTheHeaderAlone) {
  ui.PageControl->setCurrentIndex(TabIndexOf(Page::Genres));
  Type("nothing like it");
  ASSERT_EQ(ui.ModelOfPage(TabIndexOf(Page::Genres))->rowCount(), 0);
  EXPECT_EQ(ui.StatusText(3), "Genres: 0 of 3");
  EXPECT_TRUE(ui.ExportSB->isEnabled());
  Export(false, w.folder.File("none.txt"));
  EXPECT_EQ(ReadBytes(w.folder.File("none.txt")), "Genre\tArtist\tAlbum\tTracks\tLength\tFilesize [kB]\r\n");
}

TEST_F(FindTest, CsvJsonAndTheClipboardTakeTheShownRowsToo) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  emit ui.TrackListView->horizontalHeader()->sectionClicked(1);  // by Title
  const auto exportAs = [&](const std::string& name, int filter) {
    w.dialogs.saveAnswers.push_back(QString::fromStdString(w.folder.File(name)));
    w.dialogs.saveFilters.push_back(filter);
    ui.ExportSB->click();
    return ReadBytes(w.folder.File(name));
  };
  const std::string wholeCsv = exportAs("whole.csv", 1);
  const QJsonArray wholeJson =
      QJsonDocument::fromJson(QByteArray::fromStdString(exportAs("whole.json", 2))).array();
  ASSERT_EQ(wholeJson.size(), 6);

  Type("jazz");
  const QStringList shown = {"Blue in Green", "CAFE SOCIETY", "So What"};
  ASSERT_EQ(Titles(), shown);
  // CSV: the header, then the whole export's lines of the shown rows in order.
  const std::vector<std::string> lines = Lines(wholeCsv);
  std::string csv = lines[0];
  for (const QString& title : shown)
    for (const std::string& line : lines)
      if (line.find("," + title.toStdString() + ",") != std::string::npos) csv += line;
  EXPECT_EQ(exportAs("jazz.csv", 1), csv);
  // JSON: the whole export's objects of the shown rows, in order.
  QJsonArray json;
  for (const QString& title : shown)
    for (const QJsonValue& row : wholeJson)
      if (row.toObject().value("Title").toString() == title) json.append(row);
  ASSERT_EQ(json.size(), 3);
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(exportAs("jazz.json", 2))).array(), json);

  // Copy table: what the text export of the shown rows holds, as clipboard
  // text.
  const std::string text = exportAs("jazz.txt", 0);
  QString expected = FromCp1252(text);
  expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ui.TrackListView->setFocus();
  QTest::keyClick(f.windowHandle(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
  EXPECT_EQ(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')), 4);  // the header and three rows
}

}  // namespace
}  // namespace quenlor::app
