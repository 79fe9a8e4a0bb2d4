// The main window: toolbar, the five catalogue pages and the tab-less
// settings page, the status bar with the progress bar. It composes the
// widgets and parts that do the work and keeps the handlers the buttons,
// keys and events run, each a thin call into the part that does it: what is
// open (CatalogueLoader), the find (CatalogueExplorer), the settings page
// (SettingsMode), the settings file (WindowSettingsHost), the exports
// (TableExport). Tests find the widgets by their object names.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PageParts.h"
#include "app/TablePage.h"
#include "catalogue/Pages.h"
#include "export/HtmlTags.h"
#include "platform/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsPlace.h"

class QTabWidget;

namespace quenlor {
class TrackTable;
}

namespace quenlor::app {

class CatalogueExplorer;
class CommandActions;
class CatalogueLoader;
class Dialogs;
class FileChangedBar;
class LongCommandRunner;
class RecentFilesMenu;
class SettingsMode;
class SettingsPage;
class StatisticsPage;
class TInfoForm;
class TableExport;
class WindowSettingsHost;
class WindowStatusBar;
class WindowToolbar;

class TMainForm : public QWidget {
  Q_OBJECT
 public:
  // `dialogs` must outlive the window.
  explicit TMainForm(Dialogs& dialogs, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Start-up wiring, before the window is first shown.
  void SetInfoForm(TInfoForm* infoForm) { infoForm_ = infoForm; }
  void SetRegistryReader(std::unique_ptr<RegistryReader> registry);
  // Takes ProgramFolder from here instead of the executable's folder (it
  // must end in the separator).
  void OverrideProgramFolder(std::string folder);
  // Takes the facts that place the settings file from here instead of the
  // file system and the desktop's folders.
  void OverrideFolderFacts(FolderFacts facts);
  // Runs once, soon after the first activation's settings load; the file
  // named on the command line is opened from here.
  void SetAfterStart(std::function<void()> afterStart) { afterStart_ = std::move(afterStart); }

  // Handlers, as the window's events, buttons and keys run them.
  void FormActivate();  // once per run
  void FormDestroy();
  void LoadSBClick();
  // The Open command from its step 2 on, for a chosen or dropped file.
  void OpenCacheFile(const QString& path);
  void BuildAlbumSummary();
  void BuildArtistSummary();
  void BuildGenreSummary();
  void BuildSummary(Page page);
  void BuildStatistics();
  // Empties every table and the statistics (after memory ran out).
  void ClearCatalogue();
  void TrackListViewColumnClick(int column);
  void AlbumListViewColumnClick(int column);
  void ArtistListViewColumnClick(int column);
  void GenreListViewColumnClick(int column);
  // A click on the header of a table page's column (any page's handler).
  void ListViewColumnClick(Page page, int column);
  void ExportSBClick();
  void HTMLSBClick();
  // Copies the selected rows of a page's table, or the whole table as shown,
  // to the clipboard (CatalogueView::Copy).
  void CopyRows(int pageIndex, bool wholeTable);
  void PageControlChange();
  // The find field's text changed: the pages follow after a short pause.
  void FindEditChange();
  // Moves the focus into the find field, its words selected (Ctrl+F).
  void FocusFind();
  // The find and the drill-down (CatalogueExplorer).
  void ApplyFind();
  void ShowGroupTracks(int pageIndex, int row);
  void GoBackToSummary();
  void FindDuplicates();
  void StatusBarResize();
  void InfoSBClick();
  void HelpSBClick();
  void ExitSBClick();
  void SettingsSBClick();
  void SettingsTabSheetShow();
  void DefaultHBitBtnClick();
  void OKHBitBtnClick();
  void AbortHBitBtnClick();
  // What is open (CatalogueLoader). The title names the file the last open
  // read; F5 reads it (or the file a failed open tried) again, on the same
  // page and with the same find, the sorts gone as after any open. The Open
  // button's menu, Ctrl+Shift+O and a right click on it offer the last eight
  // files.
  void ReloadFile();
  // Empties the window as at start: no catalogue, no file in the title,
  // nothing for F5 (offered by the bar when the open file is gone).
  void CloseFile();
  void ShowRecentFiles();
  void OpenRecentFile(const QString& path);
  const QString& OpenFilePath() const;
  const std::vector<std::string>& RecentFiles() const;

  // State.
  const std::string& ProgramFolder() const;
  const std::string& OpenFolder() const;
  const SettingsPlace& SettingsLocation() const;
  const std::string& TxtFolder() const;
  const std::string& HtmlFolder() const;
  const HtmlTags& Tags() const;
  const TrackTable& Tracks() const;
  QWidget* PreviousPage() const;
  const SavedChecks& SavedCheckStates() const;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ConnectCommands();
  void CreatePages();
  void CreateOpenFileParts();
  void LayOut();
  void ApplyFonts();
  void RunExport(bool html);
  CatalogueView* ViewOfPage(int pageIndex) const;

  Dialogs& dialogs_;
  CommandActions* const actions_;
  // The widgets, named as the form names them. The window's own children
  // are made in the order they stand in it (toolbar, pages, status bar), the
  // order assistive tools read them in.
  WindowToolbar* const ToolbarPanel;
  QTabWidget* const PageControl;
  std::array<TablePage, kTablePageCount> tablePages_{};  // by Page
  QWidget* const StatisticTabSheet = PageWithBorder("StatisticTabSheet");
  StatisticsPage* const ScrollBox2;
  SettingsPage* const SettingsTabSheet;
  WindowStatusBar* const StatusBar;
  RecentFilesMenu* RecentMenu = nullptr;  // LoadSB's menu
  FileChangedBar* ChangedBar = nullptr;   // between the toolbar and the pages

  std::unique_ptr<LongCommandRunner> runner_;
  std::unique_ptr<TableExport> export_;
  std::unique_ptr<WindowSettingsHost> host_;
  SettingsMode* settings_ = nullptr;
  CatalogueLoader* loader_ = nullptr;
  TInfoForm* infoForm_ = nullptr;
  std::function<void()> afterStart_;
  bool activated_ = false;
  bool destroyed_ = false;
  // Last, so it goes first: its workers read the tables.
  std::unique_ptr<CatalogueExplorer> explorer_;
};

}  // namespace quenlor::app
