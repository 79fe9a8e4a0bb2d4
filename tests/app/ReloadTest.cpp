// A reload (F5, the bar's Reload) that cannot read the open file keeps the
// catalogue shown whole and says why; an open of a file without track
// records says so and leaves the recent files alone; Close on the bar of a
// file that is gone empties the window as at start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/FileChangedBar.h"
#include "app/TabLabel.h"
#include "app/TableModel.h"
#include "support/CaseName.h"
#include "support/Files.h"
#include "support/OrdinaryUser.h"
#include "support/TableTexts.h"

namespace quenlor::app {
namespace {

using testing::Key;
using testing::ThreeTrackFile;
using testing::WindowUnderTest;
using News = FileChangedBar::News;

const std::string kPicture = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01", 20);

// Everything the window shows of its catalogue.
struct Shown {
  std::array<std::vector<std::vector<std::string>>, 4> rows;
  std::vector<std::string> statusTexts;
  std::vector<std::string> statistics;
  std::string title;
  std::string find;
  int page = -1;
};

// Field by field, so that a failure names what changed.
void ExpectSame(const Shown& now, const Shown& before) {
  for (std::size_t page = 0; page < now.rows.size(); ++page)
    EXPECT_EQ(now.rows[page], before.rows[page]) << page;
  EXPECT_EQ(now.statusTexts, before.statusTexts);
  EXPECT_EQ(now.statistics, before.statistics);
  EXPECT_EQ(now.title, before.title);
  EXPECT_EQ(now.find, before.find);
  EXPECT_EQ(now.page, before.page);
}

Shown WhatIsShown(const TMainForm& f) {
  const testing::WindowParts ui(f);
  Shown s;
  const std::array<TableModel*, 4> models{ui.TrackModel, ui.AlbumModel, ui.ArtistModel, ui.GenreModel};
  for (std::size_t i = 0; i < models.size(); ++i)
    for (int row = 0; row < models[i]->rowCount(); ++row)
      s.rows[i].push_back(quenlor::testing::RowTexts(models[i]->Table(), models[i]->TableRow(row)));
  for (int panel = 0; panel < 4; ++panel) s.statusTexts.push_back(ui.StatusText(panel).toStdString());
  for (int label = 0; label < static_cast<int>(kStatisticsLabelCount); ++label)
    s.statistics.push_back(ui.StatisticsLabel(label)->text().toStdString());
  s.title = f.windowTitle().toStdString();
  s.find = ui.FindEdit->text().toStdString();
  s.page = ui.PageControl->currentIndex();
  return s;
}

// The bar's buttons that are offered.
std::vector<std::string> Offered(const FileChangedBar& bar) {
  std::vector<std::string> offered;
  if (bar.ReloadButton->isVisibleTo(&bar)) offered.push_back("Reload");
  if (bar.OpenButton->isVisibleTo(&bar)) offered.push_back("Open");
  if (bar.CloseFileButton->isVisibleTo(&bar)) offered.push_back("Close");
  return offered;
}

struct FailedReload {
  const char* name;
  // Makes the open file unreadable as a catalogue; returns nothing.
  std::function<void(const std::string& path, quenlor::testing::TempFolder& folder)> spoil;
  News news;
  const char* message;  // on the bar
  bool errorBox;        // the reason comes in the error box
};

constexpr const char* kGone = "\"cat.njb\" is no longer there (deleted or moved).";
constexpr const char* kNoTracks = "No track records found in \"cat.njb\"; the tables show it as it was.";
constexpr const char* kNotRead = "\"cat.njb\" could not be read again; the tables show it as it was.";

// A catalogue of three tracks, sorted by title and narrowed by a find, on
// the Albums page; the file then spoiled and F5 pressed.
void CheckFailedReload(const FailedReload& c) {
  SCOPED_TRACE(c.name);
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string path = w.folder.Write("cat.njb", ThreeTrackFile());
  w.Open(path);
  ASSERT_EQ(f.Tracks().RowCount(), 3u);
  const int noMark = ui.TrackModel->HeaderImage(1);
  f.TrackListViewColumnClick(1);
  ui.FindEdit->setText(QStringLiteral("ann"));
  f.ApplyFind();
  // The found tracks' summaries and statistics are built aside.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return ui.StatusText(2) == QStringLiteral("Artists: 1 of 2") &&
               ui.StatisticsLabel(1)->text().contains(QStringLiteral("50.00"));
      },
      5000));
  ui.PageControl->setCurrentWidget(ui.AlbumTabSheet);
  const Shown before = WhatIsShown(f);
  ASSERT_EQ(before.rows[0].size(), 2u);  // the find holds
  ASSERT_EQ(before.title, "cat.njb - Quenlor");
  const int sortMark = ui.TrackModel->HeaderImage(1);
  ASSERT_NE(sortMark, noMark);
  const std::size_t errors = w.dialogs.errors.size();

  c.spoil(path, w.folder);
  Key(f, Qt::Key_F5);

  ExpectSame(WhatIsShown(f), before);
  EXPECT_EQ(f.Tracks().RowCount(), 3u);
  EXPECT_EQ(ui.TrackModel->HeaderImage(1), sortMark);
  EXPECT_EQ(w.dialogs.errors.size(), errors + (c.errorBox ? 1 : 0));
  if (c.errorBox && w.dialogs.errors.size() > errors) {
    EXPECT_TRUE(w.dialogs.errors.back().startsWith(QStringLiteral("Cannot open \"")))
        << w.dialogs.errors.back().toStdString();
  }
  const FileChangedBar& bar = *ui.ChangedBar;
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.Shown(), c.news);
  EXPECT_EQ(bar.Message->text(), QString::fromUtf8(c.message));
  const std::vector<std::string> gone{"Open", "Close"}, again{"Reload"};
  EXPECT_EQ(Offered(bar), c.news == News::Gone ? gone : again);
  // F5 still reads the same file: once it is a catalogue again, it is shown.
  std::remove(path.c_str());
  quenlor::testing::WriteBytes(path, ThreeTrackFile());
  Key(f, Qt::Key_F5);
  EXPECT_FALSE(bar.isVisible());
  // The same find, the sorts gone as after any open.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ui.TrackModel->rowCount() == 2; }, 5000));
  EXPECT_EQ(ui.TrackModel->HeaderImage(1), noMark);
  EXPECT_EQ(ui.PageControl->currentWidget(), ui.AlbumTabSheet);
}

class FailedReloadTest : public ::testing::TestWithParam<FailedReload> {};

TEST_P(FailedReloadTest, KeepsTheCatalogueShownAndSaysWhy) {
  CheckFailedReload(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Reload, FailedReloadTest,
    ::testing::Values(
        FailedReload{"deleted", [](const std::string& path, auto&) { std::remove(path.c_str()); }, News::Gone,
                     kGone, true},
        FailedReload{"renamed",
                     [](const std::string& path, quenlor::testing::TempFolder& folder) {
                       std::rename(path.c_str(), (folder.Folder() + "moved.njb").c_str());
                     },
                     News::Gone, kGone, true},
        FailedReload{"replaced by a picture",
                     [](const std::string& path, auto&) { quenlor::testing::WriteBytes(path, kPicture); },
                     News::NoTracks, kNoTracks, false},
        FailedReload{"emptied",
                     [](const std::string& path, auto&) { quenlor::testing::WriteBytes(path, ""); },
                     News::NoTracks, kNoTracks, false},
        FailedReload{"replaced by a folder",
                     [](const std::string& path, auto&) {
                       std::remove(path.c_str());
                       std::filesystem::create_directory(path);
                     },
                     News::NotReloaded, kNotRead, true}),
    [](const ::testing::TestParamInfo<FailedReload>& info) {
      return quenlor::testing::CaseName(info.index, info.param.name);
    });

// Root reads a file whatever its mode: this case runs as an ordinary user.
TEST(AsOrdinaryUser, AReloadOfAFileMadeUnreadableKeepsTheCatalogue) {
  QUENLOR_REQUIRE_ORDINARY_USER();
  CheckFailedReload({"unreadable",
                     [](const std::string& path, auto&) { ASSERT_EQ(::chmod(path.c_str(), 0), 0); },
                     News::NotReloaded, kNotRead, true});
}

QUENLOR_RUN_ORDINARY_USER_TESTS(Reload)

// The watch tells a file that is gone from one that changed.
TEST(Reload, TheBarSaysWhenTheFileIsGone) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const std::string path = w.folder.Write("cat.njb", ThreeTrackFile());
  w.Open(path);
  FileChangedBar& bar = *ui.ChangedBar;
  std::remove(path.c_str());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar.isVisible(); }, 5000));
  EXPECT_EQ(bar.Message->text(), QStringLiteral("\"cat.njb\" is no longer there (deleted or moved)."));
  EXPECT_EQ(Offered(bar), (std::vector<std::string>{"Open", "Close"}));
  EXPECT_EQ(f.Tracks().RowCount(), 3u);
  // Back again: the bar offers Reload.
  quenlor::testing::WriteBytes(path, ThreeTrackFile());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar.Shown() == News::Changed; }, 5000));
  EXPECT_EQ(bar.Message->text(), QStringLiteral("The file changed on disk."));
  EXPECT_EQ(Offered(bar), std::vector<std::string>{"Reload"});
}

// Close leaves the window as it was at start; Open... shows the Open dialog.
TEST(Reload, CloseOnTheBarEmptiesTheWindowAsAtStart) {
  WindowUnderTest w;
  TMainForm& f = *w.form;
  const testing::WindowParts& ui = w.ui;
  const Shown atStart = WhatIsShown(f);
  const std::string path = w.folder.Write("cat.njb", ThreeTrackFile());
  w.Open(path);
  std::remove(path.c_str());
  Key(f, Qt::Key_F5);
  FileChangedBar& bar = *ui.ChangedBar;
  ASSERT_EQ(bar.Shown(), News::Gone);
  bar.CloseFileButton->click();
  EXPECT_FALSE(bar.isVisible());
  ExpectSame(WhatIsShown(f), atStart);
  EXPECT_EQ(f.OpenFilePath(), QString());
  // Nothing is open: F5 does nothing, and a file made at the old place is
  // no news.
  const std::size_t asked = w.dialogs.log.size();
  Key(f, Qt::Key_F5);
  EXPECT_EQ(w.dialogs.log.size(), asked);
  quenlor::testing::WriteBytes(path, ThreeTrackFile());
  QTest::qWait(300);
  EXPECT_FALSE(bar.isVisible());
  // The file is still on the list of recent files.
  EXPECT_EQ(f.RecentFiles().size(), 1u);

  std::remove(path.c_str());
  w.Open(path);  // a failed open: the bar stays hidden, the box says why
  const std::string other = w.folder.Write("other.njb", ThreeTrackFile());
  w.Open(other);
  std::remove(other.c_str());
  Key(f, Qt::Key_F5);
  ASSERT_EQ(bar.Shown(), News::Gone);
  w.dialogs.openAnswers.push_back(QString::fromStdString(w.folder.Write("third.njb", ThreeTrackFile())));
  bar.OpenButton->click();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("third.njb - Quenlor"));
  EXPECT_FALSE(bar.isVisible());
}

// An open of a file that holds no track record keeps the empty track table
// it gives, says so on the bar, leaves the title without a file and the
// recent files as they were.
TEST(Reload, AFileWithoutTrackRecordsSaysSoAndIsNoRecentFile) {
  for (const std::string& bytes : {kPicture, std::string()}) {
    WindowUnderTest w;
    TMainForm& f = *w.form;
    const testing::WindowParts& ui = w.ui;
    const std::string good = w.folder.Write("good.njb", ThreeTrackFile());
    w.Open(good);
    const std::string path = w.folder.Write("picture.njb", bytes);
    w.Open(path);
    EXPECT_TRUE(w.dialogs.errors.empty());
    EXPECT_EQ(f.Tracks().RowCount(), 0u);
    EXPECT_EQ(ui.StatusText(0), QStringLiteral("Tracks: 0"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Quenlor"));
    EXPECT_EQ(f.RecentFiles(), std::vector<std::string>{good});
    const FileChangedBar& bar = *ui.ChangedBar;
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.Message->text(), QStringLiteral("No track records found in \"picture.njb\"."));
    EXPECT_TRUE(Offered(bar).empty());
    // A cache file opened next takes the bar away.
    w.Open(good);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("good.njb - Quenlor"));
  }
}

}  // namespace
}  // namespace quenlor::app
