/*
 * Checks the main window's layout and start state, down to pixels, against tables of expected
 * values written into the tests. The tests that need the window build a fresh one, reach its
 * widgets through the parts it exposes, and compare geometry, captions, fonts and flags, so they
 * share no window and can run in any order. A test asserts whatever later lines index or
 * dereference, such as a page count or a found widget, and only expects the rest, so one run lists
 * as many mismatches as possible. The last test works on a tab-expanding label alone, without a
 * window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

#include "AppTestSupport.h"
#include "app/TabLabel.h"
#include "app/TableModel.h"
#include "controls/HBitBtn.h"
#include "controls/ProgBar.h"

namespace quenlor::app {
namespace {

using testing::WindowUnderTest;

// Nothing is opened here, so the enabled column is the state at start: both exports off, the other
// five buttons on. The panel geometry follows from the buttons: 8 pixels of margin, 24 of button,
// 6 between two buttons and 8 after the last, which gives 8 + 24 + 8 = 40 for one button and 8 +
// 24 + 6 + 24 + 8 = 70 for two.
TEST(LayoutTest, ToolbarButtonsSitInTheirPanelsWithHintsAndStartStates) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  EXPECT_EQ(f.objectName(), "MainForm");
  // The comparison is exact, so the leading space belongs to the title.
  EXPECT_EQ(f.windowTitle(), " Quenlor");
  struct Case {
    QToolButton* button;
    QFrame* panel;
    const char* name;
    int left;
    const char* hint;
    bool enabled;
  } cases[] = {
      {ui.LoadSB, ui.Tool1Panel, "LoadSB", 8, "Open", true},
      {ui.ExportSB, ui.Tool2Panel, "ExportSB", 8, "Export to TXT", false},
      {ui.HTMLSB, ui.Tool2Panel, "HTMLSB", 38, "Export to HTML", false},
      {ui.SettingsSB, ui.Tool3Panel, "SettingsSB", 8, "Settings", true},
      {ui.InfoSB, ui.ToolR2Panel, "InfoSB", 8, "Info", true},
      {ui.HelpSB, ui.ToolR2Panel, "HelpSB", 38, "Help", true},
      {ui.ExitSB, ui.ToolR1Panel, "ExitSB", 8, "Exit Program", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.button->objectName(), c.name);
    EXPECT_EQ(c.button->parentWidget(), c.panel) << c.name;
    // The left value is relative to the panel, not to the window, so moving a panel leaves this
    // check alone.
    EXPECT_EQ(c.button->geometry(), QRect(c.left, 4, 24, 24)) << c.name;
    // The hint as the button's name; the tool tip adds the key, if any.
    EXPECT_EQ(c.button->accessibleName(), c.hint) << c.name;
    // Either the bare hint or the hint followed by an opening bracket passes, so a key can be
    // added or changed without touching the table, while any other longer text fails.
    EXPECT_TRUE(c.button->toolTip() == c.hint || c.button->toolTip().startsWith(QString(c.hint) + " ("))
        << c.name;
    EXPECT_EQ(c.button->isEnabled(), c.enabled) << c.name;
    EXPECT_TRUE(c.button->autoRaise()) << c.name;
    EXPECT_FALSE(c.button->icon().isNull()) << c.name;
  }
  // Left panels first, the middle one fills, the right ones end at the edge.
  EXPECT_EQ(ui.Tool1Panel->geometry(), QRect(0, 0, 40, 32));
  EXPECT_EQ(ui.Tool2Panel->geometry(), QRect(40, 0, 70, 32));
  EXPECT_EQ(ui.Tool3Panel->geometry(), QRect(110, 0, 40, 32));
  // QRect::right() is x + width - 1, the last pixel inside, hence the - 1 here and the + 1
  // wherever a panel has to touch its right neighbour.
  EXPECT_EQ(ui.ToolR1Panel->geometry().right(), ui.ToolbarPanel->width() - 1);
  EXPECT_EQ(ui.ToolR1Panel->width(), 40);
  EXPECT_EQ(ui.ToolR2Panel->geometry().right() + 1, ui.ToolR1Panel->x());
  // The three left panels end at 40 + 70 + 40 = 150, where the filling panel begins.
  EXPECT_EQ(ui.ToolMPanel->x(), 150);
  EXPECT_EQ(ui.ToolMPanel->geometry().right() + 1, ui.ToolR2Panel->x());
  // The tool tip palette belongs to the application, not to a window, so this is read from
  // QToolTip itself.
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 0));
}

TEST(LayoutTest, PagesTablesAndTheirColumns) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  const char* captions[] = {"All Tracks", "Albums", "Artists", "Genres", "Statistics"};
  // Six pages, but only five captions: the settings page is in the tab control with its tab
  // hidden, and is checked apart from the loop.
  ASSERT_EQ(ui.PageControl->count(), 6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ui.PageControl->tabText(i), captions[i]);
    EXPECT_TRUE(ui.PageControl->isTabVisible(i));
  }
  EXPECT_FALSE(ui.PageControl->isTabVisible(kSettingsPage));
  EXPECT_EQ(ui.PageControl->widget(kSettingsPage), ui.SettingsTabSheet);
  EXPECT_EQ(ui.PageControl->currentIndex(), TabIndexOf(Page::Tracks));

  struct Column {
    const char* caption;
    int width;
    bool centred;
  };
  const std::vector<std::vector<Column>> tables = {
      {{"Album", 100, false},
       {"Title", 100, false},
       {"Artist", 100, false},
       {"Genre", 60, true},
       {"Track", 50, true},
       {"Length", 60, true},
       {"Filesize [kB]", 90, true},
       {"Codec", 60, true},
       {"Bitrate [kb/s] ", 90, true},
       {"Year", 60, true},
       {"Filename", 100, false}},
      {{"Album", 100, false},
       {"Artist", 100, false},
       {"Genre", 60, true},
       {"Tracks", 60, true},
       {"Length", 70, true},
       {"Filesize [kB]", 90, true}},
      {{"Artist", 100, false},
       {"Album", 100, false},
       {"Genre", 60, true},
       {"Tracks", 60, true},
       {"Length", 60, true},
       {"Filesize [kB]", 90, true}},
      {{"Genre", 100, false},
       {"Artist", 100, false},
       {"Album", 100, false},
       {"Tracks", 60, true},
       {"Length", 60, true},
       {"Filesize [kB]", 90, true}},
  };
  // The first four pages have a table; the fifth, Statistics, is left out. The order of the
  // expected tables must match the page order, since the page number indexes both.
  for (int page = 0; page < 4; ++page) {
    QTableView* view = ui.ViewOfPage(page);
    TableModel* model = ui.ModelOfPage(page);
    // Stops the test on a different column count, because the loop below uses the model's count to
    // index the expected columns.
    ASSERT_EQ(model->columnCount(), static_cast<int>(tables[page].size()));
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(view->showGrid());
    EXPECT_TRUE(view->horizontalHeader()->sectionsClickable());
    EXPECT_EQ(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    for (int c = 0; c < model->columnCount(); ++c) {
      const Column& expected = tables[page][static_cast<std::size_t>(c)];
      // Captions are compared whole, so the blank at the end of the bitrate caption counts.
      EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), expected.caption);
      EXPECT_EQ(view->horizontalHeader()->sectionSize(c), expected.width) << page << "/" << c;
      const auto align = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
      // Only the horizontal centring bit is tested; vertical alignment may be combined with it
      // freely.
      EXPECT_EQ(bool(align & Qt::AlignHCenter), expected.centred) << page << "/" << c;
      // No column has an arrow yet: an invalid value means that the header draws no icon.
      EXPECT_FALSE(model->headerData(c, Qt::Horizontal, Qt::DecorationRole).isValid());
    }
  }
}

TEST(LayoutTest, StatusBarPanelsAndTheProgressBarFollowTheWidth) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  EXPECT_EQ(ui.StatusBar->height(), 19);
  EXPECT_TRUE(ui.SizeGrip->isVisible());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ui.StatusText(i), "");
  EXPECT_EQ(ui.ProgBar->parentWidget(), ui.StatusBar);
  // Both ends of the bar at 0 make it empty at start.
  EXPECT_EQ(ui.ProgBar->PosLo(), 0);
  EXPECT_EQ(ui.ProgBar->PosHi(), 0);
  EXPECT_EQ(ui.ProgBar->Color1(), clYellow);
  EXPECT_EQ(ui.ProgBar->Color2(), clLime);
  EXPECT_EQ(ui.ProgBar->BackColor(), clBtnFace);
  EXPECT_EQ(ui.ProgBar->BlockSize(), 8);
  EXPECT_EQ(ui.ProgBar->BlockLine(), 2);
  EXPECT_TRUE(ui.ProgBar->Blocks3D());
  EXPECT_FALSE(ui.ProgBar->ShowLabel());
  // Left W + 4 = 324, top 4, height 19 - 6, width client width - 320 - 20.
  for (int width : {504, 700, 380}) {
    // Only the width changes. At 504, 700 and 380 the bar must be 164, 360 and 40 pixels wide, so
    // it still has room at the smallest width.
    f.resize(width, f.height());
    // Lets pending resize and layout events run before the geometry is read.
    QCoreApplication::processEvents();
    // If the window did not take the requested width, the bar's expected width would mean nothing,
    // so the test ends here.
    ASSERT_EQ(ui.StatusBar->width(), width);
    EXPECT_EQ(ui.ProgBar->geometry(), QRect(324, 4, width - 340, 13)) << width;
    EXPECT_GT(ui.ProgBar->width(), 0);
  }
  // The outer minimum, with the frame the window has.
  EXPECT_EQ(f.minimumSize() + (f.frameGeometry().size() - f.size()), QSize(380, 200));
}

TEST(LayoutTest, FontsFollowTheScreenResolution) {
  WindowUnderTest w;
  // The point sizes shrink as the resolution grows, which keeps the text about equally tall in
  // pixels. The division drops the fraction: at 120 dpi, 960 / 120 gives 8 and 864 / 120 gives 7.
  // The progress bar's size stays 8 at any resolution.
  const int dpi = w.form->logicalDpiY();
  EXPECT_EQ(w.form->font().pointSize(), 960 / dpi);
  EXPECT_EQ(w.ui.StatusBar->font().pointSize(), 864 / dpi);
  EXPECT_EQ(w.ui.ProgBar->font().pointSize(), 8);
  // At 96 dpi the results are also pinned as plain numbers, independent of the formula.
  if (dpi == 96) {
    EXPECT_EQ(w.form->font().pointSize(), 10);
    EXPECT_EQ(w.ui.StatusBar->font().pointSize(), 9);
  }
}

TEST(LayoutTest, StatisticsPageHoldsElevenBoxesAndSixteenEmptyLabels) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  QWidget* content = ui.ScrollBox2->widget();
  // Direct children only, so a group box nested inside another would not be counted.
  const auto boxes = content->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(boxes.size(), 11);
  // Heights follow the number of labels: 47 for one and 20 more for each further one, so 67 for
  // two and 87 for three. Each box starts 3 pixels below the end of the one before, as 8 + 67 + 3
  // = 78.
  struct Box {
    const char* caption;
    int top, height;
    std::vector<const char*> labels;
  } expected[] = {
      {" Codecs ", 8, 67, {"CodecLabel", "Codec2Label"}},
      {" Album Tag ", 78, 47, {"AlbumsLabel"}},
      {" Title Tag ", 128, 47, {"TitleLabel"}},
      {" Artist Tag ", 178, 47, {"ArtistLabel"}},
      {" Genre Tag ", 228, 47, {"GenreLabel"}},
      {" Track Number  ", 278, 47, {"TrackLabel"}},
      {" Track Length (Time)  ", 328, 67, {"LengthLabel", "Length2Label"}},
      {" Filesize ", 398, 67, {"SizeLabel", "Size2Label"}},
      {" Year Tag ", 468, 47, {"YearLabel"}},
      {" Filename ", 518, 47, {"FileNameLabel"}},
      {" Total ", 568, 87, {"TotLengthLabel", "TotSizeLabel", "BitrateLabel"}},
  };
  for (const Box& b : expected) {
    QGroupBox* box = nullptr;
    // Boxes are found by caption, blanks included, so their order among the children does not
    // matter.
    for (QGroupBox* candidate : boxes)
      if (candidate->title() == b.caption) box = candidate;
    ASSERT_NE(box, nullptr) << b.caption;
    EXPECT_EQ(box->geometry(), QRect(10, b.top, 443, b.height)) << b.caption;
    // 20 pixels apart, from 20 below the box's top or from below its title
    // and frame line where the style draws those lower.
    int top = std::max(20, box->contentsRect().top() + 2);
    // The names are listed from top to bottom, as each one moves the expected position down by 20.
    // Where the contents start at 22, for example, the labels of a box are expected at 24, 44 and
    // 64.
    for (const char* name : b.labels) {
      auto* label = box->findChild<TabLabel*>(name);
      ASSERT_NE(label, nullptr) << name;
      EXPECT_EQ(label->pos(), QPoint(8, top)) << name;
      EXPECT_EQ(label->text(), "") << name;
      top += 20;
    }
  }
}

TEST(LayoutTest, TabLabelExpandsTabsToTheStandardStops) {
  // Widgets and font metrics need an application object, and no window is built here that could
  // bring one.
  testing::EnsureApplication();
  TabLabel label;
  label.SetText(QStringLiteral("a\tb"));
  // Taken from the label's own font, so the expected widths hold for whatever font the machine
  // provides.
  const int stop = 8 * label.fontMetrics().averageCharWidth();
  EXPECT_EQ(label.TabStop(), stop);
  // "a" ends before the first stop, so "b" starts there.
  // Advances are rounded per glyph, so allow a pixel.
  EXPECT_NEAR(label.width(), stop + label.fontMetrics().horizontalAdvance(QLatin1Char('b')), 1);
  // Two tabs in a row: the first goes to stop one, the second a full stop further, so the number
  // starts at twice the stop width.
  label.SetText(QStringLiteral("Size: \t\t2.9"));
  EXPECT_NEAR(label.width(), 2 * stop + label.fontMetrics().horizontalAdvance(QStringLiteral("2.9")), 1);
  // Text that passes a stop moves on to the next one.
  label.SetText(QStringLiteral("Average Bitrate: \t0.3"));
  // Whole division counts the stops already passed, and one more is the target. With a stop of 56
  // and text 95 wide, 95 / 56 is 1, so the number starts at 2 * 56 = 112.
  const int before = label.fontMetrics().horizontalAdvance(QStringLiteral("Average Bitrate: "));
  EXPECT_NEAR(label.width(),
              (before / stop + 1) * stop + label.fontMetrics().horizontalAdvance(QStringLiteral("0.3")), 1);
}

}  // namespace
}  // namespace quenlor::app
