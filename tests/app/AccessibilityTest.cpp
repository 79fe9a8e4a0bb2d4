// The window as a screen reader meets it through Qt's accessibility
// interfaces: names, descriptions, roles, key bindings, and the progress bar's
// value during a load.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "AppTestSupport.h"
#include "app/TabLabel.h"
#include "app/TableModel.h"
#include "controls/AccessibleEvents.h"
#include "controls/HBitBtn.h"
#include "controls/ProgBar.h"

namespace quenlor::app {
namespace {

using testing::WindowUnderTest;

QAccessibleInterface* Accessible(QObject* object) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
  EXPECT_NE(a, nullptr) << object->objectName().toStdString();
  return a;
}

QString Name(QObject* object) {
  QAccessibleInterface* a = Accessible(object);
  return a ? a->text(QAccessible::Name) : QString();
}

TEST(AccessibilityTest, ToolbarButtonsAreNamedByTheirHintsAndCarryTheirKeys) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  struct Case {
    QToolButton* button;
    const char* name;
    const char* key;  // empty: none
  } cases[] = {
      {ui.LoadSB, "Open", "Ctrl+O"},
      {ui.ExportSB, "Export to TXT", "Ctrl+E"},
      {ui.HTMLSB, "Export to HTML", "Ctrl+Shift+E"},
      {ui.SettingsSB, "Settings", "Ctrl+,"},
      {ui.InfoSB, "Info", "Ctrl+I"},
      {ui.HelpSB, "Help", "F1"},
      {ui.ExitSB, "Exit Program", "Ctrl+Q"},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* a = Accessible(c.button);
    ASSERT_NE(a, nullptr);
    // Open carries the recent files' menu, which a screen reader announces.
    EXPECT_EQ(a->role(), c.button == ui.LoadSB ? QAccessible::ButtonDropDown : QAccessible::Button) << c.name;
    EXPECT_EQ(a->text(QAccessible::Name), c.name);
    EXPECT_FALSE(a->text(QAccessible::Description).isEmpty()) << c.name;
    EXPECT_NE(a->text(QAccessible::Description), c.name);
    // The hint a mouse user sees names the key; without a key it is the
    // name alone.
    const QString hint = *c.key ? QStringLiteral("%1 (%2)").arg(c.name, c.key) : QString::fromLatin1(c.name);
    EXPECT_EQ(c.button->toolTip(), hint);
    EXPECT_EQ(c.button->shortcut().toString(QKeySequence::PortableText), c.key);
    ASSERT_NE(a->actionInterface(), nullptr) << c.name;
    const QStringList keys =
        a->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    if (*c.key) {
      EXPECT_TRUE(keys.contains(QString::fromLatin1(c.key))) << c.name << " " << keys.join(',').toStdString();
    }
  }
}

TEST(AccessibilityTest, TheWindowToolbarAndStatusBarHaveTheRolesTheyPlay) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  QAccessibleInterface* window = Accessible(&f);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name).trimmed(), "Quenlor");
  EXPECT_EQ(Accessible(ui.ToolbarPanel)->role(), QAccessible::ToolBar);
  EXPECT_EQ(Accessible(ui.ToolbarPanel)->text(QAccessible::Name), "Toolbar");
  EXPECT_EQ(Accessible(ui.Tool2Panel)->role(), QAccessible::Client);
  EXPECT_EQ(Accessible(ui.StatusBar)->role(), QAccessible::StatusBar);
  EXPECT_EQ(Accessible(ui.StatusBar)->text(QAccessible::Name), "Status bar");
  // The buttons are found inside the toolbar.
  QAccessibleInterface* toolbar = Accessible(ui.ToolbarPanel);
  QAccessibleInterface* panel = toolbar->child(1);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->childCount(), 2);
  EXPECT_EQ(panel->child(0)->text(QAccessible::Name), "Export to TXT");
  EXPECT_EQ(panel->child(1)->text(QAccessible::Name), "Export to HTML");
}

TEST(AccessibilityTest, TablesEditsBoxesAndButtonsHaveNamesAListenerUnderstands) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  const std::pair<QTableView*, const char*> tables[] = {{ui.TrackListView, "All Tracks"},
                                                        {ui.AlbumListView, "Albums"},
                                                        {ui.ArtistListView, "Artists"},
                                                        {ui.GenreListView, "Genres"}};
  for (auto [view, name] : tables) {
    QAccessibleInterface* a = Accessible(view);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Table) << name;
    EXPECT_EQ(a->text(QAccessible::Name), name);
    EXPECT_NE(a->text(QAccessible::Description).indexOf("sorts"), -1) << name;
  }
  const std::pair<QObject*, const char*> named[] = {
      {ui.TABLEEdit, "Table tag"},
      {ui.THEdit, "Header cell tag"},
      {ui.TREdit, "Row tag"},
      {ui.TDEdit, "Cell tag"},
      {ui.PosCheckBox, "Remember last window position and size"},
      {ui.ColCheckBox, "Remember columns width"},
      {ui.TxtPathCheckBox, "Remember last path of TXT-export"},
      {ui.HTMLPathCheckBox, "Remember last path of HTML-export"},
      {ui.DefaultHBitBtn, "Default"},
      {ui.OKHBitBtn, "OK"},
      {ui.AbortHBitBtn, "Abort"},
      {ui.HTMLGroupBox, "HTML"},
      {ui.WindowGroupBox, "Window"},
      {ui.PathGroupBox, "Path"},
      {ui.ScrollBox2, "Statistics"},
      {ui.ProgBar, "Progress"},
  };
  for (auto [object, name] : named) EXPECT_EQ(Name(object), name) << object->objectName().toStdString();
  EXPECT_EQ(Accessible(ui.TABLEEdit)->role(), QAccessible::EditableText);
  EXPECT_EQ(Accessible(ui.PosCheckBox)->role(), QAccessible::CheckBox);
  EXPECT_EQ(Accessible(ui.OKHBitBtn)->role(), QAccessible::Button);
  EXPECT_EQ(Accessible(ui.ProgBar)->role(), QAccessible::ProgressBar);
  // The edits keep their texts as their values.
  EXPECT_EQ(Accessible(ui.TABLEEdit)->text(QAccessible::Value), "<TABLE Border=1>");
}

TEST(AccessibilityTest, TheFindFieldsClearButtonIsANamedButton) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  ui.FindEdit->setText(QStringLiteral("jazz"));  // the button shows while there is text
  QAccessibleInterface* field = Accessible(ui.FindEdit);
  ASSERT_NE(field, nullptr);
  std::vector<QAccessibleInterface*> buttons;
  for (int i = 0; i < field->childCount(); ++i)
    if (field->child(i)->role() == QAccessible::Button) buttons.push_back(field->child(i));
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->text(QAccessible::Name), "Clear find");
  EXPECT_FALSE(buttons[0]->text(QAccessible::Description).isEmpty());
}

// A hidden tab stays in the bar; a screen reader must not offer it.
TEST(AccessibilityTest, HiddenTabsAreNeitherShowingNorPressable) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  QTabBar* bar = ui.PageControl->tabBar();
  QAccessibleInterface* list = Accessible(bar);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::PageTabList);
  ASSERT_GE(list->childCount(), bar->count());

  // What each tab tells, before and while the settings page is open.
  auto expectTabs = [&](const char* when) {
    for (int i = 0; i < bar->count(); ++i) {
      QAccessibleInterface* tab = list->child(i);
      ASSERT_NE(tab, nullptr) << when << ", tab " << i;
      EXPECT_EQ(tab->role(), QAccessible::PageTab);
      EXPECT_EQ(list->indexOfChild(tab), i);
      EXPECT_EQ(tab->parent(), list);
      EXPECT_EQ(tab->text(QAccessible::Name),
                i == kSettingsPage ? QStringLiteral("Settings") : bar->tabText(i).remove(QLatin1Char('&')));
      const bool shown = bar->isTabVisible(i);
      EXPECT_EQ(tab->state().invisible, !shown) << when << ", " << bar->tabText(i).toStdString();
      EXPECT_EQ(tab->rect().isEmpty(), !shown) << when << ", " << bar->tabText(i).toStdString();
      QAccessibleActionInterface* action = tab->actionInterface();
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->actionNames().isEmpty(), !(shown && bar->isTabEnabled(i)))
          << when << ", " << bar->tabText(i).toStdString();
    }
  };
  expectTabs("at start");
  ASSERT_FALSE(bar->isTabVisible(kSettingsPage));
  EXPECT_FALSE(list->state().invisible);
  EXPECT_FALSE(list->rect().isEmpty());
  // Pressing a hidden tab does nothing; pressing a shown one shows its page.
  list->child(kSettingsPage)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_NE(ui.PageControl->currentIndex(), kSettingsPage);
  list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(ui.PageControl->currentIndex(), 1);
  EXPECT_TRUE(list->child(1)->state().selected);

  // The settings page shows no tab at all, and so no tab list.
  f.SettingsSBClick();
  expectTabs("on the settings page");
  for (int i = 0; i < bar->count(); ++i) EXPECT_TRUE(list->child(i)->state().invisible) << i;
  EXPECT_TRUE(list->state().invisible);
  EXPECT_FALSE(list->state().focusable);
  EXPECT_TRUE(list->rect().isEmpty());
  f.AbortHBitBtnClick();
  EXPECT_FALSE(list->state().invisible);
}

// The page control and its pages are panels named for what they hold, not
// unnamed fillers beside the tab list.
TEST(AccessibilityTest, ThePagesAreNamedPanels) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  QAccessibleInterface* pages = Accessible(ui.PageControl);
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->role(), QAccessible::Pane);
  EXPECT_EQ(pages->text(QAccessible::Name), "Pages");
  const std::pair<QWidget*, const char*> named[] = {
      {ui.TrackTabSheet, "All Tracks"},     {ui.AlbumTabSheet, "Albums"},
      {ui.ArtistTabSheet, "Artists"},       {ui.GenreTabSheet, "Genres"},
      {ui.StatisticTabSheet, "Statistics"}, {ui.SettingsTabSheet, "Settings"}};
  for (auto [page, name] : named) {
    QAccessibleInterface* a = Accessible(page);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->role(), QAccessible::Pane) << name;
    EXPECT_EQ(a->text(QAccessible::Name), name);
  }
  // The tab list is still found inside the page control.
  bool tabList = false;
  for (int i = 0; i < pages->childCount(); ++i)
    tabList |= pages->child(i)->role() == QAccessible::PageTabList;
  EXPECT_TRUE(tabList);
}

TEST(AccessibilityTest, StatusPanelsAndStatisticsLabelsAreReadAsOnePiece) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  const char* panels[] = {"Tracks: 3", "Albums: 2", "Artists: 2", "Genres: 2"};
  for (std::size_t i = 0; i < 4; ++i) {
    QAccessibleInterface* a = Accessible(ui.StatusPanels[i]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), panels[i]);
    EXPECT_EQ(a->role(), QAccessible::StaticText);
    EXPECT_TRUE(a->text(QAccessible::Description).startsWith("Number of")) << i;
  }
  // The tabs that line up the figures become single blanks; the box title
  // tells which tag a line is about.
  QAccessibleInterface* codec = Accessible(ui.StatisticsLabel(1));
  ASSERT_NE(codec, nullptr);
  EXPECT_EQ(ui.StatisticsLabel(1)->text(), "MP3: \t1 \t(33.33 %)   \tWMA: \t1 \t(33.33 %)");
  EXPECT_EQ(codec->text(QAccessible::Name), "MP3: 1 (33.33 %) WMA: 1 (33.33 %)");
  EXPECT_EQ(codec->text(QAccessible::Description), "Codecs");
  QAccessibleInterface* albums = Accessible(ui.StatisticsLabel(0));
  ASSERT_NE(albums, nullptr);
  EXPECT_EQ(albums->text(QAccessible::Name), "Unknown: 0 (0.00 %)");
  EXPECT_EQ(albums->text(QAccessible::Description), "Album Tag");
  EXPECT_EQ(Name(ui.StatisticsLabel(15)), "Size: 2.9 MByte");
}

TEST(AccessibilityTest, TheHeaderTellsWhichColumnIsSortedAndHow) {
  WindowUnderTest w;
  const testing::WindowParts& ui = w.ui;
  w.Open(w.folder.Write("three.njb", testing::ThreeTrackFile()));
  const auto description = [&](int column) {
    return ui.TrackModel->headerData(column, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString();
  };
  EXPECT_EQ(description(1), "not sorted");
  emit ui.TrackListView->horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(description(1), "sorted ascending");
  EXPECT_EQ(description(0), "not sorted");
  emit ui.TrackListView->horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(description(1), "sorted descending");
}

TEST(AccessibilityTest, ALoadIsHeardAdvancingAndEndsAtZero) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  // Big enough that the scan takes several windows and the summaries many
  // steps; the announcements are still few.
  std::string file;
  for (int i = 0; i < 3000; ++i)
    file += testing::Record({"mp3", "T" + std::to_string(i), "A" + std::to_string(i / 10), "G",
                             "R" + std::to_string(i / 50), 200, 4000000, i % 10 + 1, 2000, "f.mp3"});
  const std::string path = w.folder.Write("big.njb", file);
  QAccessibleInterface* bar = Accessible(ui.ProgBar);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->valueInterface(), nullptr);
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
  EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);

  // What an assistive tool reading the value would find at every drawing of
  // the bar during the load.
  class ValueAtPaint : public QObject {
   public:
    explicit ValueAtPaint(QAccessibleInterface* bar) : bar_(bar) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        const int value = bar_->valueInterface()->currentValue().toInt();
        if (values.empty() || values.back() != value) values.push_back(value);
      }
      return false;
    }
    std::vector<int> values;

   private:
    QAccessibleInterface* bar_;
  } atPaint(bar);
  ui.ProgBar->installEventFilter(&atPaint);
  ::quenlor::testing::Listener listener;
  w.Open(path);
  ui.ProgBar->removeEventFilter(&atPaint);
  ASSERT_EQ(f.Tracks().RowCount(), 3000u);
  // The scan rises to 100, the album and genre summaries fall from 100, the
  // artist summary rises again, and the bar is emptied at the end.
  ASSERT_GE(atPaint.values.size(), 10u);
  EXPECT_NE(std::find(atPaint.values.begin(), atPaint.values.end(), 100), atPaint.values.end());
  EXPECT_EQ(atPaint.values.back(), 0);
  const auto rising =
      std::adjacent_find(atPaint.values.begin(), atPaint.values.end(), [](int a, int b) { return b > a; });
  EXPECT_NE(rising, atPaint.values.end());

  // Right after the load the first change has gone out at once; the last
  // one, the emptied bar, follows when the interval is over.
  std::vector<int> heard = listener.Values(ui.ProgBar);
  ASSERT_FALSE(heard.empty());
  EXPECT_LT(heard.size(), atPaint.values.size());
  QTest::qWait(TProgBar::kAnnounceIntervalMs + 150);
  heard = listener.Values(ui.ProgBar);
  EXPECT_EQ(heard.back(), 0);
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
  // A few per second at most, however many positions the load set.
  for (std::size_t i = 1; i < ::quenlor::testing::Heard().size(); ++i)
    EXPECT_GE(::quenlor::testing::Heard()[i].atMs - ::quenlor::testing::Heard()[i - 1].atMs,
              TProgBar::kAnnounceIntervalMs);
}

}  // namespace
}  // namespace quenlor::app
