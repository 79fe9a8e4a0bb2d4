// What the window has open and how it comes in: the file the last open read,
// the recent files, the watch on that file, and the open itself, which scans
// the file into the track page and builds the summaries and the statistics
// from its tracks. What the title, the recent files' menu and the bar above
// the pages should say now, it tells by signals.
#pragma once

#include <QObject>
#include <QString>
#include <span>
#include <string>
#include <vector>

#include "app/FileChangedBar.h"
#include "app/TablePage.h"

class QTabWidget;

namespace quenlor {
class TrackTable;
}

namespace quenlor::app {

class CatalogueExplorer;
class Dialogs;
class FileWatch;
class LongCommandRunner;
class StatisticsPage;
class WindowStatusBar;

class CatalogueLoader : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    QWidget& window;  // the dialogs' parent; the focus is given back in it
    Dialogs& dialogs;
    LongCommandRunner& runner;
    std::span<const TablePage, kTablePageCount> pages;
    QTabWidget& pageControl;
    CatalogueExplorer& explorer;
    StatisticsPage& statistics;
    WindowStatusBar& status;
  };
  // A child of `window`, named "CatalogueLoader"; every part must outlive it.
  explicit CatalogueLoader(Parts parts);

  // Asks for a cache file, the dialog in `folder`, and opens the one chosen.
  void ChooseAndOpen(const std::string& folder);
  // Opens a chosen or dropped file (the Open command from its step 2 on).
  // A reload reads the file aside first: when it cannot be read or holds no
  // track, the catalogue shown stays whole (tables, statistics, title, find)
  // and the bar above the pages says why.
  enum class OpenKind { Open, Reload };
  void Open(const QString& path, OpenKind kind = OpenKind::Open);
  // Reads the open file (or the file a failed open tried) again.
  void Reload();
  // Empties the window as at start: no catalogue, no file in the title,
  // nothing to reload.
  void Close();
  // Opens a file of the recent files' list; one no longer there leaves the
  // list with an error box that says so.
  void OpenRecent(const QString& path);

  // The recent files as the settings kept them, newest first.
  void SetRecentFiles(std::vector<std::string> files);
  void ClearRecentFiles();
  const std::vector<std::string>& RecentFiles() const { return recentFiles_; }
  // The file the last open read or tried to read.
  const QString& OpenFile() const { return openFile_; }
  const TrackTable& Tracks() const;

  // Fills a summary page's table from the tracks, with its progress and its
  // status panel; the track page is filled by the open.
  void BuildSummary(Page page);
  void BuildStatistics();
  // Empties every table and the statistics (after memory ran out).
  void Clear();

 signals:
  // The file the title names; empty for none.
  void TitleChanged(const QString& file);
  void RecentFilesChanged(const std::vector<std::string>& files);
  // What the bar above the pages should tell, or that it has nothing to.
  void Tell(FileChangedBar::News news, const QString& path, bool kept);
  void NothingToTell();
  // The tables were filled anew or emptied: the page rules apply again.
  void Finished();

 private:
  void Finish();
  // Until the open ends: the half-built tables are not painted.
  void HideTables();
  void ClearHeaderImages();
  const TablePage& PageAt(Page page) const { return parts_.pages[static_cast<std::size_t>(page)]; }

  Parts parts_;
  QString openFile_;
  std::vector<std::string> recentFiles_;
  FileWatch* watch_ = nullptr;
};

}  // namespace quenlor::app
