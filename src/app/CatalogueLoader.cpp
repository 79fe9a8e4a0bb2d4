#include "app/CatalogueLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTabWidget>
#include <optional>
#include <utility>

#include "app/CatalogueExplorer.h"
#include "app/CatalogueView.h"
#include "app/Dialogs.h"
#include "app/FileWatch.h"
#include "app/LocalPath.h"
#include "app/LongCommand.h"
#include "app/StatisticsPage.h"
#include "app/StatusBar.h"
#include "app/TableModel.h"
#include "app/WindowFocus.h"
#include "catalogue/CacheScanner.h"
#include "settings/RecentFiles.h"
#include "views/Statistics.h"
#include "views/Summaries.h"

namespace quenlor::app {

CatalogueLoader::CatalogueLoader(Parts parts) : QObject(&parts.window), parts_(std::move(parts)) {
  setObjectName(QStringLiteral("CatalogueLoader"));
  watch_ = new FileWatch(this);
  connect(watch_, &FileWatch::Changed, this,
          [this] { emit Tell(FileChangedBar::AfterChange(watch_->Path()), watch_->Path(), false); });
}

const TrackTable& CatalogueLoader::Tracks() const {
  return PageAt(Page::Tracks).Model->TableAs<TrackTable>();
}

void CatalogueLoader::ChooseAndOpen(const std::string& folder) {
  const FileDialogSetup setup{FromLocal(folder), QStringLiteral("njb"), QString(),
                              QStringLiteral("NJB Cache File|*.njb")};
  const std::optional<QString> chosen = parts_.dialogs.OpenFile(&parts_.window, setup);
  if (!chosen) {
    Finish();
    return;
  }
  Open(*chosen);
}

void CatalogueLoader::Open(const QString& path, OpenKind kind) {
  // Lets the closed dialog leave the screen before the window stops answering.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The tables are hidden during the load and the next control (Find) takes
  // the focus: once the load is over it goes to the active table (or back
  // where it was, where the page has none).
  const QPointer<QWidget> focused = parts_.window.focusWidget();
  const bool reload = kind == OpenKind::Reload;
  // Whether the catalogue shown was touched: a reload leaves it alone until
  // the file has been read whole and holds tracks.
  bool replaced = false;
  LongCommand open;
  open.progress = LongCommand::Progress{LookOf(Page::Tracks).color1, LookOf(Page::Tracks).color2};
  open.outOfMemoryText =
      "Not enough memory to open " + QuotedName(ToLocal(path)) + ": its catalogue is too large.";
  // Nothing half-built stays: all tables empty, the memory given back.
  open.outOfMemory = [this, &replaced, reload] {
    if (replaced || !reload) Clear();
  };
  open.finish = [this] { Finish(); };
  TableModel& trackModel = *PageAt(Page::Tracks).Model;
  const Status opened = parts_.runner.Run(open, [&] {
    const auto progress = [this](int percent) { parts_.runner.ShowProgress(percent); };
    std::optional<TrackTable> fresh;
    if (reload) {
      fresh.emplace();
      if (Status read = LoadCacheFile(ToLocal(path), *fresh, progress); !read || fresh->RowCount() == 0)
        return read;
    }
    replaced = true;
    HideTables();
    parts_.explorer.Forget();
    Status status;
    // The sort marks go once the file is open; a file that cannot be opened
    // leaves an empty table under them.
    trackModel.Refill<TrackTable>([&](TrackTable& tracks) {
      if (fresh) {
        trackModel.ClearHeaderImages();
        tracks = std::move(*fresh);
        return;
      }
      status =
          LoadCacheFile(ToLocal(path), tracks, progress, [&trackModel] { trackModel.ClearHeaderImages(); });
    });
    fresh.reset();
    parts_.explorer.Filter().Loaded();
    // Also when the file could not be read: the panel counts the table the
    // open left, not the one before it.
    parts_.status.SetCount(Page::Tracks, Tracks().RowCount());
    if (!status) return status;
    if (Tracks().RowCount() >= 1) {
      for (const PageInfo& info : TablePages()) BuildSummary(info.page);
      BuildStatistics();
    }
    return status;
  });
  const int active = parts_.pageControl.currentIndex();
  FocusAfterLoad(active < static_cast<int>(kTablePageCount)
                     ? parts_.pages[static_cast<std::size_t>(active)].ListView
                     : nullptr,
                 focused);
  // The title names the file only when it was read whole and held tracks;
  // a reload and the watch keep to it either way, so a file caught while it
  // was being replaced can be read again.
  openFile_ = QFileInfo(path).absoluteFilePath();
  if (replaced) {
    const bool catalogue = opened && Tracks().RowCount() >= 1;
    emit TitleChanged(catalogue ? openFile_ : QString());
    if (catalogue) {
      AddRecentFile(recentFiles_, ToLocal(openFile_));
      emit RecentFilesChanged(recentFiles_);
    }
    if (opened && !catalogue)
      emit Tell(FileChangedBar::News::NoTracks, openFile_, false);
    else
      emit NothingToTell();
  } else {
    emit Tell(FileChangedBar::AfterFailedReload(openFile_, opened), openFile_, true);
  }
  watch_->Watch(openFile_);
}

void CatalogueLoader::Reload() {
  if (!openFile_.isEmpty()) Open(openFile_, OpenKind::Reload);
}

void CatalogueLoader::Close() {
  parts_.explorer.Forget();
  Clear();
  ClearHeaderImages();
  for (const PageInfo& info : TablePages()) parts_.status.SetText(LookOf(info.page).statusPanel, QString());
  openFile_.clear();
  emit TitleChanged({});
  emit NothingToTell();
  watch_->Watch({});
  emit Finished();
}

void CatalogueLoader::OpenRecent(const QString& path) {
  if (QFileInfo(path).isFile()) {
    Open(path);
    return;
  }
  RemoveRecentFile(recentFiles_, ToLocal(path));
  emit RecentFilesChanged(recentFiles_);
  parts_.dialogs.Error(&parts_.window,
                       QString::fromStdString("Cannot open " + QuotedName(ToLocal(path)) +
                                              ": the file is no longer there. It was taken off the list "
                                              "of recent files."));
}

void CatalogueLoader::SetRecentFiles(std::vector<std::string> files) {
  recentFiles_ = std::move(files);
  emit RecentFilesChanged(recentFiles_);
}

void CatalogueLoader::ClearRecentFiles() {
  SetRecentFiles({});
}

// The page's progress starts where its builder starts counting and runs in
// the page's colours.
void CatalogueLoader::BuildSummary(Page page) {
  const PageInfo& info = PageInfoOf(page);
  if (!info.summary) return;
  const TablePageLook& look = LookOf(page);
  TableModel& model = *PageAt(page).Model;
  LongCommand build;
  build.progress = LongCommand::Progress{look.color1, look.color2, info.summary->StartPosition()};
  // Without an error of its own: the open it is a step of answers for it.
  parts_.runner.Run(build, [&] {
    model.Refill<SummaryTable>([&](SummaryTable& table) {
      model.ClearHeaderImages();
      quenlor::BuildSummary(Tracks(), page, table,
                            [this](int position) { parts_.runner.ShowProgress(position); });
    });
    return Status::Ok();
  });
  parts_.status.SetCount(page, model.Table().RowCount());
}

void CatalogueLoader::BuildStatistics() {
  const StatisticsFigures figures = CountStatistics(Tracks());
  parts_.explorer.Filter().SetWholeStatistics(figures);
  parts_.statistics.ShowFigures(figures);
}

void CatalogueLoader::Clear() {
  CatalogueFilter& filter = parts_.explorer.Filter();
  filter.Drop();
  PageAt(Page::Tracks).Model->Refill<TrackTable>([](TrackTable& tracks) {
    tracks.Clear();
    tracks.ResetTotals();
  });
  for (const PageInfo& info : TablePages()) {
    if (info.summary) PageAt(info.page).Model->Refill<TextTable>([](TextTable& table) { table.Clear(); });
    parts_.status.SetCount(info.page, 0);
  }
  parts_.statistics.Clear();
  filter.Loaded();
}

void CatalogueLoader::Finish() {
  parts_.runner.EmptyBar();
  emit Finished();
}

void CatalogueLoader::HideTables() {
  std::array<QWidget*, kTablePageCount> tables{};
  for (std::size_t i = 0; i < kTablePageCount; ++i) tables[i] = parts_.pages[i].ListView;
  parts_.runner.HideWhileRunning(tables);
}

void CatalogueLoader::ClearHeaderImages() {
  for (const TablePage& page : parts_.pages) page.Model->ClearHeaderImages();
}

}  // namespace quenlor::app
