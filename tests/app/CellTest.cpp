// What a table's cells show of texts wider than their column or holding a
// line break: the whole text in a tooltip only where the cell is cut, a
// visible mark for a line break, and the menu entries that fit columns to
// their texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QTableView>
#include <QToolTip>

#include "AppTestSupport.h"
#include "app/CellDelegate.h"
#include "app/TableModel.h"

namespace quenlor::app {
namespace {

using testing::Record;
using testing::WhenMenuShows;
using testing::WindowUnderTest;

// Titles with each kind of line break, and one long title.
std::string BreakFile() {
  return Record({"mp3", "Line one\r\nLine two", "Caf\xE9 Nights", "Jazz", "Ann", 185, 3000000, 1, 2001,
                 "a.mp3"}) +
         Record({"mp3", "Up\nDown", "Caf\xE9 Nights", "Jazz", "Ann", 186, 3000000, 2, 2001, "b.mp3"}) +
         Record({"mp3", "Left\rRight", "Caf\xE9 Nights", "Jazz", "Ann", 187, 3000000, 3, 2001, "c.mp3"}) +
         Record({"mp3", "A title <b>far</b> too long & wide for its column", "Caf\xE9 Nights", "Jazz", "Ann",
                 188, 3000000, 4, 2001, "d.mp3"});
}

class CellTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    w.Open(w.folder.Write("breaks.njb", BreakFile()));
    ASSERT_EQ(f.Tracks().RowCount(), 4u);
  }
  QTableView& view() { return *ui.TrackListView; }
  QModelIndex Cell(int row, int column) { return ui.TrackModel->index(row, column); }
};

constexpr int kTitle = 1;

TEST_F(CellTest, ALineBreakShowsAsAMarkAndTheExportKeepsItsBytes) {
  const QString mark{QChar(kLineBreakMark)};
  EXPECT_EQ(Cell(0, kTitle).data().toString(), "Line one" + mark + "Line two");
  EXPECT_EQ(Cell(1, kTitle).data().toString(), "Up" + mark + "Down");
  EXPECT_EQ(Cell(2, kTitle).data().toString(), "Left" + mark + "Right");
  EXPECT_EQ(Cell(3, kTitle).data().toString(), "A title <b>far</b> too long & wide for its column");
  EXPECT_EQ(Cell(0, kTitle).data(kWholeTextRole).toString(), "Line one\r\nLine two");
  EXPECT_EQ(Cell(2, kTitle).data(kWholeTextRole).toString(), "Left\rRight");

  const std::string path = w.folder.File("tracks.txt");
  w.dialogs.saveAnswers.push_back(QString::fromStdString(path));
  ui.ExportSB->click();
  const std::string bytes = testing::ReadBytes(path);
  EXPECT_NE(bytes.find("Line one\r\nLine two"), std::string::npos);
  EXPECT_NE(bytes.find("Up\nDown"), std::string::npos);
  EXPECT_NE(bytes.find("Left\rRight"), std::string::npos);
  EXPECT_EQ(bytes.find("\xE2\x86\xB5"), std::string::npos);  // no mark in the bytes
}

// The tooltip a hover over the cell's centre brings up, or empty.
QString HoverTip(QTableView& view, const QModelIndex& index) {
  QToolTip::hideText();  // gone a moment later
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  const QPoint at = view.visualRect(index).center();
  QHelpEvent event(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(view.viewport(), &event);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(CellTest, OnlyACutCellShowsItsWholeTextInATooltip) {
  QHeaderView& header = *view().horizontalHeader();
  const QModelIndex longTitle = Cell(3, kTitle);
  view().resizeColumnToContents(kTitle);
  ASSERT_GT(header.sectionSize(kTitle), 100);
  EXPECT_FALSE(CellDelegate::IsCut(view(), longTitle));
  EXPECT_EQ(HoverTip(view(), longTitle), "");

  header.resizeSection(kTitle, header.sectionSize(kTitle) / 2);
  EXPECT_TRUE(CellDelegate::IsCut(view(), longTitle));
  const QString tip = HoverTip(view(), longTitle);
  EXPECT_EQ(tip, CellDelegate::ToolTipOf(view(), longTitle));
  // The markup in the title is text, shown as written.
  EXPECT_TRUE(tip.contains("A title &lt;b&gt;far&lt;/b&gt; too long &amp; wide for its column"))
      << tip.toStdString();
  // A short cell in the same narrowed column is read whole: no tooltip.
  header.resizeSection(kTitle, view().fontMetrics().horizontalAdvance("Up\u21B5Down") + 40);
  EXPECT_FALSE(CellDelegate::IsCut(view(), Cell(1, kTitle)));
  EXPECT_EQ(HoverTip(view(), Cell(1, kTitle)), "");
  // A cut title with a line break shows its two lines in the tooltip.
  EXPECT_TRUE(CellDelegate::IsCut(view(), Cell(0, kTitle)));
  EXPECT_TRUE(HoverTip(view(), Cell(0, kTitle)).contains("Line one<br>Line two"));
  QToolTip::hideText();
}

// The rows' menu, opened by the keyboard, runs the entry named `text`.
void RunMenuEntry(QTableView& view, const QString& text) {
  bool found = false;
  WhenMenuShows([&](QMenu* menu) {
    for (QAction* action : menu->actions())
      if (action->text() == text) {
        found = true;
        menu->setActiveAction(action);
      }
    QTest::keyClick(menu, Qt::Key_Return);
  });
  view.setFocus();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(&view, &event);
  EXPECT_TRUE(found) << text.toStdString();
}

TEST_F(CellTest, TheRowsMenuFitsTheCurrentColumnOrAllOfThem) {
  QHeaderView& header = *view().horizontalHeader();
  for (int c = 0; c < ui.TrackModel->columnCount(); ++c) header.resizeSection(c, 12);
  view().setCurrentIndex(Cell(0, kTitle));

  RunMenuEntry(view(), "Fit column width");
  for (int row = 0; row < 4; ++row) EXPECT_FALSE(CellDelegate::IsCut(view(), Cell(row, kTitle))) << row;
  EXPECT_EQ(header.sectionSize(0), 12);  // the others stay as they were
  EXPECT_EQ(header.sectionSize(2), 12);
  EXPECT_TRUE(CellDelegate::IsCut(view(), Cell(0, 0)));

  RunMenuEntry(view(), "Fit all columns");
  for (int c = 0; c < ui.TrackModel->columnCount(); ++c)
    for (int row = 0; row < 4; ++row)
      EXPECT_FALSE(CellDelegate::IsCut(view(), Cell(row, c))) << row << "," << c;
}

}  // namespace
}  // namespace quenlor::app
