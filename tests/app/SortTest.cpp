/*
 * Sorts the window's tables by header clicks and checks row order, the arrow over each column and
 * the hourglass cursor. With the three-track file whole columns are compared; with 300 generated
 * tracks each row is checked against its neighbour. Clicks build on one another: a second click on
 * the same column reverses the order, another column starts ascending, and opening a file clears
 * the arrows.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "AppTestSupport.h"
#include "app/Pictures.h"
#include "app/TableModel.h"

namespace quenlor::app {
namespace {

using testing::WindowUnderTest;

std::vector<QString> Column(const TableModel& model, int column) {
  std::vector<QString> out;
  for (int r = 0; r < model.rowCount(); ++r) out.push_back(model.index(r, column).data().toString());
  return out;
}

std::vector<int> Images(const TableModel& model) {
  std::vector<int> out;
  for (int c = 0; c < model.columnCount(); ++c) out.push_back(model.HeaderImage(c));
  return out;
}

// The header as it should look with one arrow at most. A negative column means no arrow at all,
// and `image` is then ignored.
std::vector<int> OnlyImage(int columns, int column, int image) {
  std::vector<int> out(static_cast<std::size_t>(columns), kNoImage);
  if (column >= 0) out[static_cast<std::size_t>(column)] = image;
  return out;
}

// The header image of one column at every paint of a table's header, with
// whether the hourglass was up.
class HeaderPaints : public QObject {
 public:
  // The filter sits on the viewport because a header is a scroll area, whose paint events go
  // there.
  HeaderPaints(QTableView& view, TableModel& model, int column) : model_(model), column_(column) {
    view.horizontalHeader()->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const int image = model_.HeaderImage(column_);
      // Repeats are folded, since one state may be painted several times; `images` therefore lists
      // changes, not paints.
      if (images.empty() || images.back() != image) images.push_back(image);
      if (image == kAscendingRunning || image == kDescendingRunning)
        greyUnderHourglass = QApplication::overrideCursor() != nullptr;
    }
    // Returning false lets the event through, so the header still paints itself.
    return false;
  }
  std::vector<int> images;
  bool greyUnderHourglass = false;

 private:
  TableModel& model_;
  int column_;
};

// Emits the signal itself, so no mouse position is needed, then runs the event loop so that
// pending repaints arrive before the caller looks.
void ClickHeader(QTableView* view, int column) {
  emit view->horizontalHeader()->sectionClicked(column);
  QCoreApplication::processEvents();
}

TEST(SortTest, HeaderClicksAlternateTheOrderAndMoveTheArrow) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  const int n = 11;
  // Each case starts from the order the one before it left, so the cases cannot be rearranged.
  // Column 8 shows why: its rows arrive as (none), Beta, Alpha with bitrates 0, 0, 129. Descending
  // gives Alpha, (none), Beta, whereas simply reversing the rows would put Beta before (none).
  struct Click {
    int column;
    std::vector<QString> titles;
    int image;
  } clicks[] = {
      {1, {"(none)", "Alpha", "Beta"}, kAscending},       // Title, lowered text
      {1, {"Beta", "Alpha", "(none)"}, kDescendingDone},  // again: descending
      {1, {"(none)", "Alpha", "Beta"}, kAscending},       // third: ascending again
      {6, {"(none)", "Beta", "Alpha"}, kAscending},       // Filesize as numbers: 1, 2, 2930
      {8, {"(none)", "Beta", "Alpha"}, kAscending},       // Bitrate 0, 0, 129: equal rows keep their order
      {8, {"Alpha", "(none)", "Beta"}, kDescendingDone},  // descending; the equal rows still keep it
      {4, {"(none)", "Alpha", "Beta"}, kAscending},       // Track: "(none)" counts as 0
      {0, {"Alpha", "Beta", "(none)"}, kAscending},       // Album: bytes, "Caf\xE9..." before "Zed"
  };
  for (const Click& c : clicks) {
    ClickHeader(ui.TrackListView, c.column);
    EXPECT_EQ(Column(*ui.TrackModel, 1), c.titles) << "column " << c.column;
    EXPECT_EQ(Images(*ui.TrackModel), OnlyImage(n, c.column, c.image)) << "column " << c.column;
    // The hourglass must be gone once the click is handled, or it would stay over the whole
    // program.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  // The arrow image is what the header shows.
  const QPixmap shown = ui.TrackModel->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>();
  // Both images are brought to one format because QImage's comparison also counts images of
  // different formats as unequal.
  EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
            DrawHeaderArrow(kAscending).convertToFormat(QImage::Format_ARGB32));
}

TEST(SortTest, TheGreyArrowIsPaintedBeforeTheSortEnds) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  // Paints still pending from the load are delivered first, before the watcher is installed.
  QCoreApplication::processEvents();
  HeaderPaints paints(*ui.TrackListView, *ui.TrackModel, 2);
  ClickHeader(ui.TrackListView, 2);
  ClickHeader(ui.TrackListView, 2);
  const std::vector<int> expected = {kAscendingRunning, kAscending, kDescendingRunning, kDescendingDone};
  std::vector<int> seen;
  // Paints from before the first arrow appears are left out; the remaining four states must come
  // in exactly this order.
  for (int image : paints.images)
    if (image != kNoImage) seen.push_back(image);
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(paints.greyUnderHourglass);
}

TEST(SortTest, EachTableKeepsItsOwnArrowUntilItIsRebuilt) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  const std::string path = w.folder.Write("three.njb", testing::ThreeTrackFile());
  w.Open(path);
  ClickHeader(ui.TrackListView, 5);
  ClickHeader(ui.AlbumListView, 3);  // Tracks: Zed (1) before Café Nights (2)
  ClickHeader(ui.GenreListView, 0);
  ClickHeader(ui.GenreListView, 0);  // descending: Rock, Jazz
  EXPECT_EQ(Column(*ui.AlbumModel, 0), (std::vector<QString>{"Zed", "Café Nights"}));
  EXPECT_EQ(Column(*ui.GenreModel, 0), (std::vector<QString>{"Rock", "Jazz"}));
  EXPECT_EQ(Images(*ui.TrackModel), OnlyImage(11, 5, kAscending));
  EXPECT_EQ(Images(*ui.AlbumModel), OnlyImage(6, 3, kAscending));
  EXPECT_EQ(Images(*ui.ArtistModel), OnlyImage(6, -1, 0));
  EXPECT_EQ(Images(*ui.GenreModel), OnlyImage(6, 0, kDescendingDone));

  // Opening the same file again rebuilds the tables: the arrows go, and the albums return from Zed
  // first to the order of the load.
  w.Open(path);
  for (TableModel* model : {ui.TrackModel, ui.AlbumModel, ui.ArtistModel, ui.GenreModel})
    EXPECT_EQ(Images(*model), OnlyImage(model->columnCount(), -1, 0));
  EXPECT_EQ(Column(*ui.AlbumModel, 0), (std::vector<QString>{"Café Nights", "Zed"}));
  // After a load the first click sorts ascending again.
  ClickHeader(ui.GenreListView, 0);
  EXPECT_EQ(Images(*ui.GenreModel), OnlyImage(6, 0, kAscending));
}

// "Beta" goes from row 1 to 2, then 0, then 2. The selection and the current index are separate in
// Qt, and both must follow the row.
TEST(SortTest, TheSelectedRowStaysSelectedWhereverItMoves) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  ui.TrackListView->selectRow(1);  // "Beta"
  ASSERT_EQ(ui.TrackListView->currentIndex().row(), 1);
  for (int click = 0; click < 3; ++click) {
    ClickHeader(ui.TrackListView, 1);  // ascending, descending, ascending
    const QModelIndexList selected = ui.TrackListView->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(ui.TrackModel->index(selected[0].row(), 1).data().toString(), "Beta");
    EXPECT_EQ(ui.TrackListView->currentIndex().row(), selected[0].row());
  }
  EXPECT_EQ(ui.TrackListView->currentIndex().row(), 2);
}

// With no rows the clicks must still alternate the arrow and leave no hourglass behind.
TEST(SortTest, AnEmptyTableOnlyMovesTheArrow) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  ClickHeader(ui.TrackListView, 3);
  EXPECT_EQ(Images(*ui.TrackModel), OnlyImage(11, 3, kAscending));
  ClickHeader(ui.TrackListView, 3);
  EXPECT_EQ(Images(*ui.TrackModel), OnlyImage(11, 3, kDescendingDone));
  EXPECT_EQ(ui.TrackModel->rowCount(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(SortTest, AGeneratedCatalogueSortsAsTheCoreComparesIt) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  ASSERT_TRUE(w.OpenGenerated({.seed = 3, .tracks = 300}));
  ClickHeader(ui.TrackListView, 6);  // Filesize [kB], numbers
  // Below any file size, so the first row passes.
  long long previous = -1;
  for (int r = 0; r < ui.TrackModel->rowCount(); ++r) {
    const long long kb = ui.TrackModel->index(r, 6).data().toString().toLongLong();
    EXPECT_GE(kb, previous) << r;
    previous = kb;
  }
  ClickHeader(ui.TrackListView, 2);  // Artist, ASCII letters lowered
  ClickHeader(ui.TrackListView, 2);  // descending
  for (int r = 1; r < ui.TrackModel->rowCount(); ++r) {
    // Reads the core's table by the row number on screen, so the sort must have reordered the
    // core's rows as well. Its field 1 is the view's column 2.
    const std::string a(f.Tracks().Cell(static_cast<std::size_t>(r - 1), 1));
    const std::string b(f.Tracks().Cell(static_cast<std::size_t>(r), 1));
    auto lowered = [](std::string s) {
      for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      return s;
    };
    // Descending by unsigned bytes: no row sorts below the row after it.
    const std::string la = lowered(a), lb = lowered(b);
    // Compared as unsigned bytes, because where char is signed a byte such as 0xE9 is negative and
    // would sort before the letters.
    const bool bBeforeA = std::lexicographical_compare(
        lb.begin(), lb.end(), la.begin(), la.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    // Fails only when the two names differ and the later one is not the smaller; equal names may
    // follow each other.
    EXPECT_FALSE(!bBeforeA && la != lb) << r << ": " << la << " / " << lb;
  }
}

}  // namespace
}  // namespace quenlor::app
