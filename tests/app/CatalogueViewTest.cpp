// The catalogue table on its own, without the window: several rows selected
// by mouse and keys and copied in the order shown, the keys it leaves to the
// window, its menu's copy entries; and TableModel under Qt's model tester
// through refills, sorts and finds.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/CatalogueView.h"
#include "app/Commands.h"
#include "app/LongCommand.h"
#include "app/TableModel.h"
#include "controls/ProgBar.h"
#include "views/FindQuery.h"
#include "views/Sorting.h"
#include "views/Summaries.h"

namespace quenlor::app {
namespace {

using testing::WhenMenuShows;

const char* const kHeader = "Genre\tArtist\tAlbum\tTracks\tLength\tFilesize [kB]\n";

// A genre table of `rows` rows; row i reads "G<i>", "A<i>", ... so a copied
// line names its row.
// Shows the rows whose caption starts with `prefix`, in the table's order,
// as the filter narrows a table.
void Narrow(TableModel& model, std::string_view prefix) {
  std::vector<std::uint32_t> rows;
  for (std::uint32_t row = 0; row < model.Table().RowCount(); ++row)
    if (model.Table().Text(row, 0).starts_with(prefix)) rows.push_back(row);
  model.ShowRows(std::move(rows));
}

std::unique_ptr<TableModel> GenreModel(int rows) {
  auto model = std::make_unique<TableModel>(Page::Genres, std::make_unique<SummaryTable>());
  model->Refill<SummaryTable>([rows](SummaryTable& table) {
    for (int i = 0; i < rows; ++i) {
      const std::string n = std::to_string(i);
      const std::string cells[] = {"G" + n, "A" + n, "L" + n, n, "00:0" + n, n};
      const std::string_view texts[] = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
      table.AppendRow(texts);
    }
  });
  return model;
}

QString Line(int row) {
  const QString n = QString::number(row);
  return QStringLiteral("G%1\tA%1\tL%1\t%1\t00:0%1\t%1\n").arg(n);
}

QString Clipboard() {
  return QGuiApplication::clipboard()->text();
}

// A parent that notes the keys the table leaves to it.
class KeyWitness : public QWidget {
 public:
  std::vector<QKeyCombination> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Alt) keys.push_back(event->keyCombination());  // not the modifier alone
  }
};

class CatalogueViewTest : public ::testing::Test {
 public:
  void SetUp() override {
    model = GenreModel(5);
    auto* layout = new QVBoxLayout(&parent);
    view = new CatalogueView(*model, runner, &parent);
    layout->addWidget(view);
    parent.resize(600, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    view->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  }
  void Click(int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                      view->visualRect(model->index(row, 1)).center());
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(view, key, modifiers); }

  const bool application = (testing::EnsureApplication(), true);  // before the first widget
  std::unique_ptr<TableModel> model;
  KeyWitness parent;
  testing::ScriptedDialogs dialogs;
  TProgBar bar;
  LongCommandRunner runner{parent, dialogs, bar};
  CatalogueView* view = nullptr;
};

// How the rows come to be selected, and what Ctrl+C then copies: the rows in
// the order the table shows them, whatever order they were chosen in.
struct SelectionCase {
  const char* name;
  std::function<void(CatalogueViewTest&)> select;
  std::vector<int> copied;  // the lines' rows as first filled; empty: nothing copied
};

class SelectionCopyTest : public CatalogueViewTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionCopyTest, CtrlCCopiesTheSelectedRowsInTheOrderShown) {
  GetParam().select(*this);
  Key(Qt::Key_C, Qt::ControlModifier);
  if (GetParam().copied.empty()) {
    EXPECT_EQ(Clipboard(), "before");
    return;
  }
  QString expected = QString::fromLatin1(kHeader);
  for (int row : GetParam().copied) expected += Line(row);
  EXPECT_EQ(Clipboard(), expected);
  std::vector<int> selected = view->SelectedRows();
  EXPECT_EQ(selected.size(), GetParam().copied.size());
}

void PrintTo(const SelectionCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionCopyTest,
    ::testing::Values(
        SelectionCase{"OneClick", [](CatalogueViewTest& t) { t.Click(2); }, {2}},
        SelectionCase{"CtrlClicksBackwards",
                      [](CatalogueViewTest& t) {
                        t.Click(4);
                        t.Click(0, Qt::ControlModifier);
                        t.Click(2, Qt::ControlModifier);
                      },
                      {0, 2, 4}},
        SelectionCase{"CtrlClickTakesARowAwayAgain",
                      [](CatalogueViewTest& t) {
                        t.Click(1);
                        t.Click(3, Qt::ControlModifier);
                        t.Click(1, Qt::ControlModifier);
                      },
                      {3}},
        SelectionCase{"ShiftClickUpwards",
                      [](CatalogueViewTest& t) {
                        t.Click(3);
                        t.Click(1, Qt::ShiftModifier);
                      },
                      {1, 2, 3}},
        SelectionCase{"ShiftArrows",
                      [](CatalogueViewTest& t) {
                        t.Click(1);
                        t.Key(Qt::Key_Down, Qt::ShiftModifier);
                        t.Key(Qt::Key_Down, Qt::ShiftModifier);
                      },
                      {1, 2, 3}},
        SelectionCase{"AnArrowAloneSelectsOneRowAgain",
                      [](CatalogueViewTest& t) {
                        t.Click(0);
                        t.Click(2, Qt::ShiftModifier);
                        t.Key(Qt::Key_Down);
                      },
                      {3}},
        SelectionCase{
            "CtrlA", [](CatalogueViewTest& t) { t.Key(Qt::Key_A, Qt::ControlModifier); }, {0, 1, 2, 3, 4}},
        SelectionCase{"SortedDescendingAfterTheSelection",
                      [](CatalogueViewTest& t) {
                        t.Click(1);
                        t.Click(3, Qt::ControlModifier);
                        t.model->Sort(0 + kDescending);  // G4 .. G0: the selection follows its rows
                      },
                      {3, 1}},
        SelectionCase{"NothingSelected", [](CatalogueViewTest& t) { t.view->clearSelection(); }, {}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(CatalogueViewTest, CtrlShiftCCopiesEveryRowWhateverIsSelected) {
  Click(2);
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QString expected = QString::fromLatin1(kHeader);
  for (int row = 0; row < 5; ++row) expected += Line(row);
  EXPECT_EQ(Clipboard(), expected);
}

// The menu's first entry says what it copies and copies just that.
TEST_F(CatalogueViewTest, TheMenusCopyEntryFollowsTheSelection) {
  struct Case {
    std::vector<int> ctrlClicks;
    const char* entry;
    bool enabled;
  };
  const Case cases[] = {{{}, "Copy row", false}, {{3}, "Copy row", true}, {{0, 3, 4}, "Copy 3 rows", true}};
  for (const Case& c : cases) {
    view->clearSelection();
    for (int row : c.ctrlClicks) Click(row, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QString entry;
    bool enabled = !c.enabled;
    WhenMenuShows([&](QMenu* menu) {
      QAction* copy = menu->actions().at(0);
      entry = copy->text();
      enabled = copy->isEnabled();
      if (enabled)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
      else
        menu->close();
    });
    view->ShowMenu(view->mapToGlobal(QPoint(5, 5)), true);
    EXPECT_EQ(entry, c.entry);
    EXPECT_EQ(enabled, c.enabled) << c.entry;
    QString expected = c.ctrlClicks.empty() ? QStringLiteral("before") : QString::fromLatin1(kHeader);
    for (int row : c.ctrlClicks) expected += Line(row);
    EXPECT_EQ(Clipboard(), expected) << c.entry;
  }
}

// Enter and Return open a row (activated) and, as Backspace and Alt+Left,
// go on to the window, which gives them their meaning there; Escape too.
TEST_F(CatalogueViewTest, LeavesTheWindowsKeysToTheWindow) {
  QSignalSpy activated(view, &QAbstractItemView::activated);
  Click(2);
  const QKeyCombination keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::ALT | Qt::Key_Left,
                                  Qt::Key_Escape};
  for (QKeyCombination key : keys) Key(key.key(), key.keyboardModifiers());
  EXPECT_EQ(parent.keys, std::vector<QKeyCombination>(std::begin(keys), std::end(keys)));
  ASSERT_EQ(activated.count(), 2);
  EXPECT_EQ(activated.at(0).at(0).value<QModelIndex>().row(), 2);
  EXPECT_EQ(view->currentIndex().row(), 2);  // Alt+Left moved nothing

  const QPoint row4 = view->visualRect(model->index(4, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row4);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row4);
  EXPECT_GE(activated.count(), 3);
  EXPECT_EQ(activated.last().at(0).value<QModelIndex>().row(), 4);
}

TEST_F(CatalogueViewTest, HeaderClicksAndSortEntriesAskTheWindowToSort) {
  QSignalSpy sort(view, &CatalogueView::SortRequested);
  QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(view->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
  WhenMenuShows([](QMenu* menu) {
    for (QAction* action : menu->actions())
      if (action->text() == "Sort by Tracks") menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  Key(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(sort.count(), 2);
  EXPECT_EQ(sort.at(0).at(0).toInt(), 2);
  EXPECT_EQ(sort.at(1).at(0).toInt(), 3);
  EXPECT_EQ(model->HeaderImage(2), kNoImage);  // the view itself sorts nothing
}

// Qt's model tester checks the model's signals and answers after each change
// a user can cause; its complaints come as warnings, which fail the test.
TEST(TableModelTest, KeepsQtsModelRulesThroughRefillSortAndFind) {
  testing::EnsureApplication();
  static std::vector<std::string> complaints;
  complaints.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg) complaints.push_back(message.toStdString());
      });
  {
    std::unique_ptr<TableModel> model = GenreModel(12);
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    model->SetHeaderImage(1, kAscendingRunning);
    model->Sort(1);
    model->SetHeaderImage(1, kAscending);
    Narrow(*model, "G1");  // G1, G10, G11
    EXPECT_EQ(model->rowCount(), 3);
    model->Sort(0 + kDescending);  // narrowed: the same rows, in their new order
    EXPECT_EQ(model->index(0, 0).data().toString(), "G11");
    Narrow(*model, "nothing");
    EXPECT_EQ(model->rowCount(), 0);
    model->ShowRows(std::nullopt);
    EXPECT_EQ(model->rowCount(), 12);
    model->ClearHeaderImages();
    model->Refill<SummaryTable>([](SummaryTable& table) { table.Clear(); });
    EXPECT_EQ(model->rowCount(), 0);
    model->ShowRows(std::vector<std::uint32_t>{});
    model->Refill<SummaryTable>([](SummaryTable& table) {
      const std::string_view row[] = {"x", "y", "z", "1", "00:01", "1"};
      table.AppendRow(row);
    });
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_FALSE(model->Narrowed());  // a refill ends the find
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(complaints.empty()) << complaints.front();
}

}  // namespace
}  // namespace quenlor::app
