// The main window: toolbar, the five catalogue pages and the tab-less
// settings page, the status bar with the progress bar. It composes the
// widgets that do the work, owns the folders, the HTML tags and what is
// open, and keeps the handlers the buttons and keys run: the open sequence,
// the page rules, the settings page's buttons, Info, Help and Exit.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CatalogueView.h"
#include "app/FindBar.h"
#include "app/PageParts.h"
#include "app/SettingsPage.h"
#include "app/StatisticsPage.h"
#include "app/StatusBar.h"
#include "app/TablePage.h"
#include "app/Toolbar.h"
#include "catalogue/TrackTable.h"
#include "export/HtmlTags.h"
#include "platform/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsPlace.h"
#include "views/Statistics.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSizeGrip;
class QTabWidget;
class QTableView;
class QToolButton;

namespace quenlor {
class TProgBar;
class THBitBtn;
}  // namespace quenlor

namespace quenlor::app {

class CatalogueExplorer;
class CatalogueLoader;
class CatalogueFilter;
class Dialogs;
class FileChangedBar;
class LongCommandRunner;
class RecentFilesMenu;
class WindowSettingsHost;
class StatisticsCharts;
class TInfoForm;
class TableExport;
class TableModel;
class TabLabel;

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
  void OverrideProgramFolder(std::string folder) { programFolderOverride_ = std::move(folder); }
  // Takes the facts that place the settings file from here instead of the
  // file system and the desktop's folders.
  void OverrideFolderFacts(FolderFacts facts) { folderFactsOverride_ = std::move(facts); }
  // Runs once, soon after the first activation's settings load; the file
  // named on the command line is opened from here.
  void SetAfterStart(std::function<void()> afterStart) { afterStart_ = std::move(afterStart); }

  // Handlers, as the window's events, buttons and keys run them.
  void FormActivate();  // once per run
  void FormDestroy();
  void LoadSBClick();
  // The Open command from its step 2 on, for a chosen or dropped file
  // (CatalogueLoader::Open).
  void OpenCacheFile(const QString& path);
  void BuildAlbumSummary();
  void BuildArtistSummary();
  void BuildGenreSummary();
  // Fills a summary page's table from the tracks, with its progress and its
  // status panel.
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
  // The same on the active page, for the copy commands.
  void CopyCurrentRow();
  void CopyCurrentTable();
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
  void LocateCacheFolder();
  void SettingsSBClick();
  void SettingsTabSheetShow();
  void DefaultHBitBtnClick();
  void OKHBitBtnClick();
  void AbortHBitBtnClick();
  void ShowCatalogueTabs(bool show);
  // What is open. The title names the file the last open read; F5 reads it
  // (or the file a failed open tried) again, on the same page and with the
  // same find, the sorts gone as after any open. The Open button's menu,
  // Ctrl+Shift+O and a right click on it offer the last eight files.
  void ReloadFile();
  // Empties the window as at start: no catalogue, no file in the title,
  // nothing for F5 (offered by the bar when the open file is gone).
  void CloseFile();
  void ShowRecentFiles();
  void OpenRecentFile(const QString& path);
  const QString& OpenFilePath() const;
  const std::vector<std::string>& RecentFiles() const;

  // State.
  const std::string& ProgramFolder() const { return programFolder_; }
  const std::string& OpenFolder() const { return openFolder_; }
  const SettingsPlace& SettingsLocation() const { return settingsPlace_; }
  const std::string& TxtFolder() const { return txtFolder_; }
  const std::string& HtmlFolder() const { return htmlFolder_; }
  const HtmlTags& Tags() const { return tags_; }
  const TrackTable& Tracks() const;
  QWidget* PreviousPage() const { return previousPage_; }
  const SavedChecks& SavedCheckStates() const { return savedChecks_; }

  // Tests and benchmarks find the window's widgets by their object names;
  // nothing below is theirs.
 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  const TablePage& TablePageOf(Page page) const { return tablePages_[static_cast<std::size_t>(page)]; }
  // The model and view of the table page at a tab index; null on the other
  // pages.
  TableModel* ModelOfPage(int pageIndex) const;
  QTableView* ViewOfPage(int pageIndex) const;
  // The filter the pages follow.
  const CatalogueFilter& PageFilter() const;
  CatalogueFilter& PageFilter();

  // The window's controls, named as the form names them. Each refers into the widget that makes and owns it.
  // The window's own children are made in the order they stand in it (toolbar, pages, status bar), the order
  // assistive tools read them in.
  WindowToolbar* const ToolbarPanel = new WindowToolbar(this);
  QFrame* const& Tool1Panel = ToolbarPanel->Tool1Panel;
  QFrame* const& Tool2Panel = ToolbarPanel->Tool2Panel;
  QFrame* const& Tool3Panel = ToolbarPanel->Tool3Panel;
  QFrame* const& ToolMPanel = ToolbarPanel->ToolMPanel;
  QFrame* const& ToolR2Panel = ToolbarPanel->ToolR2Panel;
  QFrame* const& ToolR1Panel = ToolbarPanel->ToolR1Panel;
  QToolButton* const& LoadSB = ToolbarPanel->LoadSB;
  QToolButton* const& ExportSB = ToolbarPanel->ExportSB;
  QToolButton* const& HTMLSB = ToolbarPanel->HTMLSB;
  QToolButton* const& SettingsSB = ToolbarPanel->SettingsSB;
  QToolButton* const& InfoSB = ToolbarPanel->InfoSB;
  QToolButton* const& HelpSB = ToolbarPanel->HelpSB;
  QToolButton* const& ExitSB = ToolbarPanel->ExitSB;
  // The find field with its condition, made after the pages.
  FindBar* const& FindField = ToolbarPanel->FindField;
  QLineEdit* const& FindEdit = ToolbarPanel->FindEdit;
  QTabWidget* const PageControl = new QTabWidget(this);

  // The four table pages, by Page, made by the constructor.
  std::array<TablePage, kTablePageCount> tablePages_{};
  static constexpr std::size_t Slot(Page page) { return static_cast<std::size_t>(page); }

  QWidget* const& TrackTabSheet = tablePages_[Slot(Page::Tracks)].TabSheet;
  QWidget* const& AlbumTabSheet = tablePages_[Slot(Page::Albums)].TabSheet;
  QWidget* const& ArtistTabSheet = tablePages_[Slot(Page::Artists)].TabSheet;
  QWidget* const& GenreTabSheet = tablePages_[Slot(Page::Genres)].TabSheet;
  CatalogueView* const& TrackListView = tablePages_[Slot(Page::Tracks)].ListView;
  CatalogueView* const& AlbumListView = tablePages_[Slot(Page::Albums)].ListView;
  CatalogueView* const& ArtistListView = tablePages_[Slot(Page::Artists)].ListView;
  CatalogueView* const& GenreListView = tablePages_[Slot(Page::Genres)].ListView;
  TableModel* const& TrackModel = tablePages_[Slot(Page::Tracks)].Model;
  TableModel* const& AlbumModel = tablePages_[Slot(Page::Albums)].Model;
  TableModel* const& ArtistModel = tablePages_[Slot(Page::Artists)].Model;
  TableModel* const& GenreModel = tablePages_[Slot(Page::Genres)].Model;

  QWidget* const StatisticTabSheet = PageWithBorder("StatisticTabSheet");
  StatisticsPage* const ScrollBox2 = new StatisticsPage(StatisticTabSheet);
  StatisticsCharts* const StatisticsChartsPanel = ScrollBox2->Charts();  // below the group boxes
  QLabel* const StatisticsFoundLabel = ScrollBox2->ScopeLabel();         // what a filter leaves to count

  SettingsPage* const SettingsTabSheet = new SettingsPage;
  QScrollArea* const& ScrollBox1 = SettingsTabSheet->ScrollBox1;
  QGroupBox* const& HTMLGroupBox = SettingsTabSheet->HTMLGroupBox;
  QLabel* const& TABLELabel = SettingsTabSheet->TABLELabel;
  QLabel* const& THLabel = SettingsTabSheet->THLabel;
  QLabel* const& TRLabel = SettingsTabSheet->TRLabel;
  QLabel* const& TDLabel = SettingsTabSheet->TDLabel;
  QLineEdit* const& TABLEEdit = SettingsTabSheet->TABLEEdit;
  QLineEdit* const& THEdit = SettingsTabSheet->THEdit;
  QLineEdit* const& TREdit = SettingsTabSheet->TREdit;
  QLineEdit* const& TDEdit = SettingsTabSheet->TDEdit;
  QGroupBox* const& WindowGroupBox = SettingsTabSheet->WindowGroupBox;
  QCheckBox* const& PosCheckBox = SettingsTabSheet->PosCheckBox;
  QCheckBox* const& ColCheckBox = SettingsTabSheet->ColCheckBox;
  QGroupBox* const& PathGroupBox = SettingsTabSheet->PathGroupBox;
  QCheckBox* const& TxtPathCheckBox = SettingsTabSheet->TxtPathCheckBox;
  QCheckBox* const& HTMLPathCheckBox = SettingsTabSheet->HTMLPathCheckBox;
  THBitBtn* const& DefaultHBitBtn = SettingsTabSheet->DefaultHBitBtn;
  THBitBtn* const& OKHBitBtn = SettingsTabSheet->OKHBitBtn;
  THBitBtn* const& AbortHBitBtn = SettingsTabSheet->AbortHBitBtn;

  WindowStatusBar* const StatusBar = new WindowStatusBar(this);
  const std::array<QLabel*, WindowStatusBar::kCountPanels + 1>& StatusPanels = StatusBar->Panels;
  QSizeGrip* const& SizeGrip = StatusBar->SizeGrip;
  TProgBar* const& ProgBar = StatusBar->ProgBar;

  RecentFilesMenu* RecentMenu = nullptr;  // LoadSB's menu
  FileChangedBar* ChangedBar = nullptr;   // between the toolbar and the pages

  void FormCreate();
  // The settings file's write at the end of the run, once, with its error
  // box over `errorParent`.
  void WriteSettingsOnce(QWidget* errorParent);
  void CreatePages();
  void CreateOpenFileParts();
  void ApplyFonts();
  void RunExport(bool html);
  void SetActivePage(QWidget* page);
  void CurrentPageChanged(int index);

  Dialogs& dialogs_;
  std::unique_ptr<WindowSettingsHost> host_;
  std::unique_ptr<LongCommandRunner> runner_;
  std::unique_ptr<TableExport> export_;
  TInfoForm* infoForm_ = nullptr;
  std::unique_ptr<RegistryReader> registry_;
  std::optional<std::string> programFolderOverride_;
  std::optional<FolderFacts> folderFactsOverride_;
  std::function<void()> afterStart_;

  std::string programFolder_;
  SettingsPlace settingsPlace_;
  std::string startingSettings_;  // the file the start read, seed of a user's first write
  std::string openFolder_;
  std::string htmlFolder_;
  std::string txtFolder_;
  QWidget* previousPage_ = nullptr;
  // Whether the settings page is open, and the catalogue page shown last:
  // the pages a stray page change is turned back to.
  bool settingsOpen_ = false;
  QWidget* cataloguePage_ = nullptr;
  HtmlTags tags_;
  SavedChecks savedChecks_{true, true, true, true};

  bool activated_ = false;
  bool destroyed_ = false;
  bool settingsWritten_ = false;
  int programmaticPageChange_ = 0;

  CatalogueLoader* loader_ = nullptr;
  // Last, so it goes first: its workers read the tables.
  std::unique_ptr<CatalogueExplorer> explorer_;
};

}  // namespace quenlor::app
