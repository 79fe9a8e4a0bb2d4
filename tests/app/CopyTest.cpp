// Copying a table's selected row or the whole table to the clipboard: by
// Ctrl+C and Ctrl+Shift+C on a table, and by the rows' context menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "AppTestSupport.h"
#include "app/Cp1252.h"
#include "app/TableModel.h"
#include "export/ExportFormats.h"
#include "export/Writers.h"
#include "support/StatusChecks.h"

namespace quenlor::app {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WhenMenuShows;
using testing::WindowUnderTest;

QString Clipboard() {
  return QGuiApplication::clipboard()->text();
}

// The text export of what a page shows, as clipboard text: decoded from
// Windows-1252, lines ending in a line feed.
QString TextExportOf(const TMainForm& f, int page) {
  const testing::WindowParts ui(f);
  TempFolder scratch;
  const TableModel& model = *ui.ModelOfPage(page);
  const Status s = WriteExport(scratch.File("t.txt"), WriteText, {model.Table(), model.PageOf()});
  EXPECT_OK(s);
  QString text = FromCp1252(ReadBytes(scratch.File("t.txt")));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// The header line and line `row` (zero-based, after the header) of a text.
QString HeaderAndLine(const QString& text, int row) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  return lines[0] + QLatin1Char('\n') + lines[row + 1] + QLatin1Char('\n');
}

QStringList Entries(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) texts << (action->isSeparator() ? "-" : action->text());
  return texts;
}

class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w.form->windowHandle(), key, modifiers);
  }
  // Shows page `page` with the keyboard in its table.
  QTableView* Focus(int page) {
    w.ui.PageControl->setCurrentIndex(page);
    QTableView* view = w.ui.ViewOfPage(page);
    view->setFocus();
    return view;
  }
  // A context menu asked for as the platform asks for it: the Menu key on
  // the focused table, or a right click at a place.
  static void MenuEvent(QWidget* on, QContextMenuEvent::Reason reason, QPoint at) {
    QContextMenuEvent event(reason, at, on->mapToGlobal(at));
    QApplication::sendEvent(on, &event);
  }

  WindowUnderTest w;
};

TEST_F(CopyTest, CtrlCCopiesTheSelectedRowWithTheHeaderLine) {
  TMainForm& f = *w.form;
  QTableView* view = Focus(TabIndexOf(Page::Tracks));
  view->selectRow(1);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(
      Clipboard(),
      "Album\tTitle\tArtist\tGenre\tTrack\tLength\tFilesize [kB]\tCodec\tBitrate [kb/s] \tYear\tFilename\n"
      "Caf\u00E9 Nights\tBeta\tBob\tJazz\t2\t01:01:01\t2\tWMA\t0\t2001\tb.wma\n");
  EXPECT_EQ(Clipboard(), HeaderAndLine(TextExportOf(f, TabIndexOf(Page::Tracks)), 1));

  // After a sort the selection follows its row; the copy too.
  emit view->horizontalHeader()->sectionClicked(1);
  emit view->horizontalHeader()->sectionClicked(1);  // Title descending: Beta, Alpha, (none)
  ASSERT_EQ(view->selectionModel()->selectedRows().value(0).row(), 0);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), HeaderAndLine(TextExportOf(f, TabIndexOf(Page::Tracks)), 0));
  EXPECT_TRUE(Clipboard().contains(QStringLiteral("\tBeta\t")));

  // A summary page, its row worked out by hand.
  view = Focus(TabIndexOf(Page::Albums));
  view->selectRow(1);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(),
            "Album\tArtist\tGenre\tTracks\tLength\tFilesize [kB]\nZed\tAnn\tRock\t1\t(none)\t1\n");
}

TEST_F(CopyTest, CtrlShiftCCopiesTheWholeTableAsShown) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  for (int page = TabIndexOf(Page::Tracks); page <= TabIndexOf(Page::Genres); ++page) {
    QTableView* view = Focus(page);
    emit view->horizontalHeader()->sectionClicked(0);
    emit view->horizontalHeader()->sectionClicked(0);  // descending: not the file's order
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Clipboard(), TextExportOf(f, page)) << page;
    EXPECT_EQ(Clipboard().count(QLatin1Char('\n')), ui.ModelOfPage(page)->rowCount() + 1) << page;
  }
  // The track table as it now stands, by hand: Album descending.
  EXPECT_EQ(TextExportOf(f, TabIndexOf(Page::Tracks)).section(QLatin1Char('\n'), 1, 1).left(4), "Zed\t");
}

// In the window too the table's keys reach it: Ctrl+A and Ctrl+C copy every
// row as shown, Shift+Down adds a row to the copy.
TEST_F(CopyTest, SeveralRowsByKeysInTheWindow) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  QTableView* view = Focus(TabIndexOf(Page::Tracks));
  emit view->horizontalHeader()->sectionClicked(1);
  emit view->horizontalHeader()->sectionClicked(1);  // Title descending: Beta, Alpha, (none)
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), TextExportOf(f, TabIndexOf(Page::Tracks)));

  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(ui.TrackModel->index(0, 0)).center());
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = TextExportOf(f, TabIndexOf(Page::Tracks)).split(QLatin1Char('\n'));
  EXPECT_EQ(Clipboard().toStdString(), (lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n").toStdString());
  EXPECT_TRUE(Clipboard().contains(QStringLiteral("\tBeta\t")));
}

TEST_F(CopyTest, WithoutASelectedRowCtrlCCopiesNothing) {
  QTableView* view = Focus(TabIndexOf(Page::Tracks));
  view->clearSelection();
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), "before");
  // Not even the current cell, which a table copies by itself.
  view->setCurrentIndex(w.ui.TrackModel->index(0, 1));
  view->clearSelection();
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), "before");
}

TEST_F(CopyTest, TheRowsMenuCopiesARowOrTheTableAndStillSorts) {
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  QTableView* view = Focus(TabIndexOf(Page::Artists));
  view->selectRow(1);  // Bob
  QStringList entries;
  bool copyRowEnabled = false;
  WhenMenuShows([&](QMenu* menu) {
    entries = Entries(menu);
    QAction* copyRow = menu->actions().at(0);
    copyRowEnabled = copyRow->isEnabled();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copyRow).center());
  });
  MenuEvent(view->viewport(), QContextMenuEvent::Mouse,
            view->visualRect(ui.ArtistModel->index(1, 0)).center());
  EXPECT_EQ(entries, (QStringList{"Copy row", "Copy table", "-", "Sort by Artist", "Sort by Album",
                                  "Sort by Genre", "Sort by Tracks", "Sort by Length",
                                  "Sort by Filesize [kB]", "-", "Fit column width", "Fit all columns"}));
  EXPECT_TRUE(copyRowEnabled);
  EXPECT_EQ(Clipboard(), HeaderAndLine(TextExportOf(f, TabIndexOf(Page::Artists)), 1));
  EXPECT_TRUE(
      Clipboard().startsWith(QStringLiteral("Artist\tAlbum\tGenre\tTracks\tLength\tFilesize [kB]\nBob\t")));

  // By keys: the Menu key opens on the current column's sort entry, the
  // first; Up goes over the separator to "Copy table".
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QString opened, active;
  WhenMenuShows([&](QMenu* menu) {
    opened = menu->activeAction() ? menu->activeAction()->text() : QString();
    QTest::keyClick(menu, Qt::Key_Up);
    active = menu->activeAction() ? menu->activeAction()->text() : QString();
    QTest::keyClick(menu, Qt::Key_Return);
  });
  MenuEvent(view, QContextMenuEvent::Keyboard, QPoint(5, 5));
  EXPECT_EQ(opened, "Sort by Artist");
  EXPECT_EQ(active, "Copy table");
  EXPECT_EQ(Clipboard(), TextExportOf(f, TabIndexOf(Page::Artists)));

  // Shift+F10, then a sort entry: the menu still sorts.
  WhenMenuShows([&](QMenu* menu) {
    for (QAction* action : menu->actions())
      if (action->text() == "Sort by Tracks") menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  Key(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(ui.ArtistModel->HeaderImage(3), kAscending);
}

TEST_F(CopyTest, TheHeaderKeepsThePlainSortMenuAndCopyRowWaitsForASelection) {
  const testing::WindowParts& ui = w.ui;
  QTableView* view = Focus(TabIndexOf(Page::Genres));
  QStringList headerEntries;
  WhenMenuShows([&](QMenu* menu) {
    headerEntries = Entries(menu);
    menu->close();
  });
  MenuEvent(view->horizontalHeader()->viewport(), QContextMenuEvent::Mouse, QPoint(5, 5));
  EXPECT_EQ(headerEntries.size(), 6);
  EXPECT_FALSE(headerEntries.contains("Copy row"));

  view->clearSelection();
  bool copyRowEnabled = true, copyTableEnabled = false;
  WhenMenuShows([&](QMenu* menu) {
    copyRowEnabled = menu->actions().at(0)->isEnabled();
    copyTableEnabled = menu->actions().at(1)->isEnabled();
    menu->close();
  });
  MenuEvent(view, QContextMenuEvent::Keyboard, QPoint(5, 5));
  EXPECT_FALSE(copyRowEnabled);
  EXPECT_TRUE(copyTableEnabled);
  EXPECT_EQ(Clipboard(), "before");
  EXPECT_EQ(ui.GenreModel->HeaderImage(0), kNoImage);
}

TEST(CopyBigTableTest, ShowsTheHourglassWhileCopying) {
  WindowUnderTest w;
  w.Open(w.folder.Write("big.njb", gencache::GenerateBytes({.seed = 3, .tracks = 12000})));
  ASSERT_EQ(w.ui.TrackModel->rowCount(), 12000);
  bool busy = false;
  const QMetaObject::Connection watch = QObject::connect(
      QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] { busy = QApplication::overrideCursor(); });
  w.form->CopyRows(TabIndexOf(Page::Tracks), true);
  QObject::disconnect(watch);
  EXPECT_TRUE(busy);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Clipboard(), TextExportOf(*w.form, TabIndexOf(Page::Tracks)));
}

}  // namespace
}  // namespace quenlor::app
