// The main window: toolbar, the five catalogue pages and the tab-less
// settings page, the status bar with the progress bar. It owns the track
// table, the summary tables, the folders and the HTML tags; its handlers are
// thin and leave the work to the core.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/CatalogueFilter.h"
#include "app/CatalogueView.h"
#include "app/FindBar.h"
#include "app/SettingsPage.h"
#include "app/StatusBar.h"
#include "app/TablePage.h"
#include "catalogue/TrackTable.h"
#include "export/HtmlTags.h"
#include "platform/Registry.h"
#include "platform/Status.h"
#include "settings/Settings.h"
#include "settings/SettingsPlace.h"
#include "views/FindQuery.h"
#include "views/Statistics.h"
#include "views/Summaries.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSizeGrip;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QKeySequence;

namespace quenlor {
class TProgBar;
class THBitBtn;
}  // namespace quenlor

namespace quenlor::app {

class Dialogs;
class FileChangedBar;
class FileWatch;
class LongCommandRunner;
class RecentFilesMenu;
class WindowSettingsHost;
class StatisticsCharts;
class StatisticsPage;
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

  // Handlers, as the window's events and buttons run them.
  void FormActivate();  // once per run
  void FormDestroy();
  void LoadSBClick();
  // The Open command from its step 2 on, for a chosen or dropped file.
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
  void SortByColumn(TableModel& model, int column);
  void ExportSBClick();
  void HTMLSBClick();
  // Copies the selected rows of a page's table, or the whole table as shown,
  // to the clipboard (CatalogueView::Copy).
  void CopyRows(int pageIndex, bool wholeTable);
  // The same on the active page, for the copy commands.
  void CopyCurrentRow();
  void CopyCurrentTable();
  void PageControlChange();
  // The find field's text changed: the table follows after a short pause, so
  // a word typed quickly costs one search, not one per letter.
  void FindEditChange();
  // Moves the focus into the find field, its words selected (Ctrl+F).
  void FocusFind();
  // Sets the filter of every page from the find field's query and the
  // condition beside it: the active page follows at once, the others when
  // the window is idle. A query that cannot be read marks the field instead.
  void ApplyFind();
  // Shows All Tracks with the tracks of a row of a summary page (Enter or a
  // double click on it), as a condition beside the find field.
  void ShowGroupTracks(int pageIndex, int row);
  // Back from the tracks of a summary row to that row on its page (Alt+Left,
  // Backspace on the table); the condition goes.
  void GoBackToSummary();
  // Finds the duplicate tracks (is:dup) with whatever else the field holds.
  void FindDuplicates();
  // The condition beside the find field was removed.
  void RemoveCondition();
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
  void ShowRecentFiles();
  void OpenRecentFile(const QString& path);
  const QString& OpenFilePath() const { return openFile_; }
  const std::vector<std::string>& RecentFiles() const { return recentFiles_; }

  // State.
  const std::string& ProgramFolder() const { return programFolder_; }
  const std::string& OpenFolder() const { return openFolder_; }
  const SettingsPlace& SettingsLocation() const { return settingsPlace_; }
  const std::string& TxtFolder() const { return txtFolder_; }
  const std::string& HtmlFolder() const { return htmlFolder_; }
  const HtmlTags& Tags() const { return tags_; }
  const TrackTable& Tracks() const;
  const TablePage& TablePageOf(Page page) const { return tablePages_[static_cast<std::size_t>(page)]; }
  QWidget* PreviousPage() const { return previousPage_; }
  const SavedChecks& SavedCheckStates() const { return savedChecks_; }
  // The filter the pages follow (for tests and benchmarks).
  const CatalogueFilter& PageFilter() const { return *filter_; }
  CatalogueFilter& PageFilter() { return *filter_; }

  // The model and view of the table page at a tab index; null on the other
  // pages.
  TableModel* ModelOfPage(int pageIndex) const;
  QTableView* ViewOfPage(int pageIndex) const;
  QString StatusText(int panel) const;
  // Sets a status panel's text; a panel too narrow for it widens to its text
  // and the progress bar moves along. `tight` is a shorter form of the same
  // figures, shown while the four panels do not fit beside the size grip.
  void SetStatusText(int panel, const QString& text, const QString& tight = {});
  // Puts the sixteen texts into the Statistics labels and widens the group
  // boxes to the widest of them.
  void ShowStatistics(const StatisticsTexts& texts);
  TabLabel* StatisticsLabel(int index) const;
  // The Statistics page's contents (the labels, the charts, the line that
  // says what they describe).
  StatisticsPage* StatisticsView() const { return statisticsPage_; }

  // The window's controls, named as the form names them.
  QFrame* ToolbarPanel = nullptr;
  QFrame* Tool1Panel = nullptr;
  QFrame* Tool2Panel = nullptr;
  QFrame* Tool3Panel = nullptr;
  QFrame* ToolMPanel = nullptr;
  QFrame* ToolR2Panel = nullptr;
  QFrame* ToolR1Panel = nullptr;
  QToolButton* LoadSB = nullptr;
  QToolButton* ExportSB = nullptr;
  QToolButton* HTMLSB = nullptr;
  QToolButton* SettingsSB = nullptr;
  QToolButton* InfoSB = nullptr;
  QToolButton* HelpSB = nullptr;
  QToolButton* ExitSB = nullptr;
  QLineEdit* FindEdit = nullptr;
  RecentFilesMenu* RecentMenu = nullptr;  // LoadSB's menu
  FileChangedBar* ChangedBar = nullptr;   // between the toolbar and the pages
  FindBar* FindField = nullptr;           // the find field with its condition

  QTabWidget* PageControl = nullptr;

 private:
  // The four table pages, by Page; CreatePages builds them in one loop. The
  // form's names of their widgets below refer into this.
  std::array<TablePage, kTablePageCount> tablePages_{};
  static constexpr std::size_t Slot(Page page) { return static_cast<std::size_t>(page); }

 public:
  QWidget* const& TrackTabSheet = tablePages_[Slot(Page::Tracks)].TabSheet;
  QWidget* const& AlbumTabSheet = tablePages_[Slot(Page::Albums)].TabSheet;
  QWidget* const& ArtistTabSheet = tablePages_[Slot(Page::Artists)].TabSheet;
  QWidget* const& GenreTabSheet = tablePages_[Slot(Page::Genres)].TabSheet;
  QWidget* StatisticTabSheet = nullptr;
  SettingsPage* SettingsTabSheet = nullptr;
  CatalogueView* const& TrackListView = tablePages_[Slot(Page::Tracks)].ListView;
  CatalogueView* const& AlbumListView = tablePages_[Slot(Page::Albums)].ListView;
  CatalogueView* const& ArtistListView = tablePages_[Slot(Page::Artists)].ListView;
  CatalogueView* const& GenreListView = tablePages_[Slot(Page::Genres)].ListView;
  TableModel* const& TrackModel = tablePages_[Slot(Page::Tracks)].Model;
  TableModel* const& AlbumModel = tablePages_[Slot(Page::Albums)].Model;
  TableModel* const& ArtistModel = tablePages_[Slot(Page::Artists)].Model;
  TableModel* const& GenreModel = tablePages_[Slot(Page::Genres)].Model;
  QScrollArea* ScrollBox2 = nullptr;                  // statistics
  StatisticsCharts* StatisticsChartsPanel = nullptr;  // below the statistics' group boxes
  QLabel* StatisticsFoundLabel = nullptr;             // what a filter leaves to count
  QScrollArea* ScrollBox1 = nullptr;                  // settings

  // The settings page's controls (SettingsTabSheet's own).
  QGroupBox* HTMLGroupBox = nullptr;
  QLabel* TABLELabel = nullptr;
  QLabel* THLabel = nullptr;
  QLabel* TRLabel = nullptr;
  QLabel* TDLabel = nullptr;
  QLineEdit* TABLEEdit = nullptr;
  QLineEdit* THEdit = nullptr;
  QLineEdit* TREdit = nullptr;
  QLineEdit* TDEdit = nullptr;
  QGroupBox* WindowGroupBox = nullptr;
  QCheckBox* PosCheckBox = nullptr;
  QCheckBox* ColCheckBox = nullptr;
  QGroupBox* PathGroupBox = nullptr;
  QCheckBox* TxtPathCheckBox = nullptr;
  QCheckBox* HTMLPathCheckBox = nullptr;
  THBitBtn* DefaultHBitBtn = nullptr;
  THBitBtn* OKHBitBtn = nullptr;
  THBitBtn* AbortHBitBtn = nullptr;

  // The status bar and, as the form names them, its parts.
  WindowStatusBar* StatusBar = nullptr;
  std::array<QLabel*, WindowStatusBar::kCountPanels + 1> StatusPanels{};
  QSizeGrip* SizeGrip = nullptr;
  TProgBar* ProgBar = nullptr;

  // The longest pause between a keystroke and its search (FindPauseMs).
  static constexpr int kFindDelayMs = FindBar::kDelayMs;
  // Tables this large get their folded copy for the find on a worker, and a
  // search waits for it (checking every kFindWaitMs) rather than blocking.
  static constexpr std::size_t kFindBusyRows = 100000;
  static constexpr int kFindWaitMs = 20;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormCreate();
  void CreateToolbar();
  void CreateFindField();
  void FollowRestOfPages();
  void ShowFoundStatistics();
  // Runs a step of the filter; when memory runs out every page is shown
  // whole again and the user told.
  void Filtering(const std::function<void()>& work);
  bool TableEscapeEvent(QObject* watched, QEvent* event);
  void CreatePages();
  void CreateTablePage(Page page);
  void CreateStatisticsPage();
  void CreateSettingsPage();
  void CreateStatusBar();
  void ApplyFonts();

  void FinishOpen();
  void CreateOpenFileParts();
  void SetTablesVisible(bool visible);
  void RunExport(bool html);
  void SetActivePage(QWidget* page);
  void CurrentPageChanged(int index);
  void LayoutStatistics();
  void NameForAssistiveTools();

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

  StatisticsPage* statisticsPage_ = nullptr;
  bool activated_ = false;
  bool destroyed_ = false;
  int programmaticPageChange_ = 0;
  QTimer* findRestTimer_ = nullptr;

  QString openFile_;  // the file the last open read or tried to read
  std::vector<std::string> recentFiles_;
  FileWatch* fileWatch_ = nullptr;
  std::unique_ptr<CatalogueFilter> filter_;
  std::optional<GroupCondition> condition_;  // beside the find field
};

}  // namespace quenlor::app
