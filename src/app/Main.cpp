#include "app/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/AccessibleRole.h"
#include "app/Application.h"
#include "app/CacheFileDrop.h"
#include "app/CatalogueExplorer.h"
#include "app/CatalogueLoader.h"
#include "app/Commands.h"
#include "app/Cp1252.h"
#include "app/Dialogs.h"
#include "app/FileChangedBar.h"
#include "app/FileWatch.h"
#include "app/HelpWindow.h"
#include "app/Info.h"
#include "app/LocalPath.h"
#include "app/LongCommand.h"
#include "app/RecentFilesMenu.h"
#include "app/SettingsHost.h"
#include "app/SettingsPage.h"
#include "app/StatisticsPage.h"
#include "app/TabBarAccessible.h"
#include "app/TableExport.h"
#include "app/TableModel.h"
#include "app/WindowBounds.h"
#include "app/WindowFocus.h"
#include "app/WindowTitle.h"
#include "catalogue/CacheScanner.h"
#include "controls/ProgBar.h"
#include "platform/CacheFolder.h"
#include "platform/File.h"
#include "platform/Status.h"
#include "settings/ProfileFile.h"
#include "settings/RecentFiles.h"
#include "views/Statistics.h"

namespace quenlor::app {

TMainForm::TMainForm(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(WindowTitle({}));
  setAutoFillBackground(true);
  connect(ToolbarPanel, &WindowToolbar::Triggered, this,
          [this](Command command) { (this->*CommandOf(command).run)(); });
  runner_ = std::make_unique<LongCommandRunner>(*this, dialogs_, *ProgBar);
  CreatePages();
  host_ = std::make_unique<WindowSettingsHost>(*this, dialogs_, *SettingsTabSheet, [this](Page page) {
    return TablePageOf(page).ListView->horizontalHeader();
  });
  export_ = std::make_unique<TableExport>(*this, dialogs_, *runner_);
  ToolbarPanel->AddFindField(PageControl);
  explorer_ = std::make_unique<CatalogueExplorer>(
      CatalogueExplorer::Parts{*this, dialogs_, tablePages_, *PageControl, *FindField, *ScrollBox2,
                               *StatusBar, [this] { return settingsOpen_; }});
  loader_ = new CatalogueLoader(
      {*this, dialogs_, *runner_, tablePages_, *PageControl, *explorer_, *ScrollBox2, *StatusBar});
  CreateOpenFileParts();
  // The window's keys that no button holds work wherever the focus is.
  for (const CommandInfo& command : Commands()) {
    if (command.scope != KeyScope::Window || ToolbarPanel->Button(command.command)) continue;
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(KeysOf(command));
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, run = command.run] { (this->*run)(); });
  }

  InstallTabBarAccessibility();
  SetAccessibleRole(this, QAccessible::Window);
  // The settings tab has no caption; it is named for whoever meets it.
  PageControl->tabBar()->setAccessibleTabName(kSettingsPage, QStringLiteral("Settings"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(ToolbarPanel);
  column->addWidget(ChangedBar);
  column->addWidget(PageControl, 1);
  column->addWidget(StatusBar);

  // Outer size 512 x 482; Qt sizes the client area, which the usual frame
  // makes 8 narrower and 27 lower. The outer minimum is set again with the
  // real frame once the window is up.
  resize(504, 455);
  setMinimumSize(kMinimumOuterWidth, kMinimumOuterHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    move(desktop.x() + (desktop.width() - 512) / 2, desktop.y() + (desktop.height() - 482) / 2);
  }
  FormCreate();
}

void TMainForm::FormCreate() {
  QPalette hints = QToolTip::palette();
  hints.setColor(QPalette::ToolTipBase, ToQColor(clLime, palette()));
  hints.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(hints);
  ApplyFonts();
  // The bar shows no span until a command sets one.
  ProgBar->SetPosLo(0);
  ProgBar->SetPosHi(0);
  registry_ = CreateSystemRegistry();
  previousPage_ = TrackTabSheet;
  cataloguePage_ = TrackTabSheet;
}

// The four table pages, the statistics and the settings page, the settings
// tab hidden and off until SettingsSB opens it.
void TMainForm::CreatePages() {
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setDocumentMode(false);
  PageControl->tabBar()->setExpanding(false);
  for (const PageInfo& info : TablePages()) {
    TablePage& page = tablePages_[Slot(info.page)];
    page = MakeTablePage(info.page, this, *runner_);
    connect(page.ListView, &CatalogueView::SortRequested, this,
            [this, p = info.page](int c) { ListViewColumnClick(p, c); });
    PageControl->addTab(page.TabSheet, FromCp1252(info.caption));
  }
  StatisticTabSheet->layout()->addWidget(ScrollBox2);
  PageControl->addTab(StatisticTabSheet, QStringLiteral("Statistics"));
  PageControl->addTab(SettingsTabSheet, QString());
  PageControl->setTabVisible(kSettingsPage, false);
  PageControl->tabBar()->setTabEnabled(kSettingsPage, false);  // see ShowCatalogueTabs
  PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
  // A screen reader would meet the page control and each page as unnamed
  // fillers beside the tab list: they are panels named for what they hold.
  SetAccessibleRole(PageControl, QAccessible::Pane);
  PageControl->setAccessibleName(QStringLiteral("Pages"));
  for (int i = 0; i < PageControl->count(); ++i) {
    SetAccessibleRole(PageControl->widget(i), QAccessible::Pane);
    PageControl->widget(i)->setAccessibleName(i == kSettingsPage ? QStringLiteral("Settings")
                                                                 : PageControl->tabText(i));
  }
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) { CurrentPageChanged(index); });
  connect(SettingsTabSheet, &SettingsPage::DefaultClicked, this, [this] { DefaultHBitBtnClick(); });
  connect(SettingsTabSheet, &SettingsPage::OKClicked, this, [this] { OKHBitBtnClick(); });
  connect(SettingsTabSheet, &SettingsPage::AbortClicked, this, [this] { AbortHBitBtnClick(); });
}

TMainForm::~TMainForm() {
  FormDestroy();
}

void TMainForm::ApplyFonts() {
  const int dpi = std::max(1, logicalDpiY());
  const QFont font = ProgramFont(960 / dpi);
  setFont(font);
  QFont statusFont = font;
  statusFont.setPointSize(std::max(1, 864 / dpi));
  StatusBar->setFont(statusFont);
  QFont barFont = font;
  barFont.setPointSize(8);
  ProgBar->setFont(barFont);
  const int rowHeight = QFontMetrics(font).height() + 4;
  for (const TablePage& page : tablePages_) page.ListView->verticalHeader()->setDefaultSectionSize(rowHeight);
  ScrollBox2->LayOut();
}

void TMainForm::SetRegistryReader(std::unique_ptr<RegistryReader> registry) {
  registry_ = std::move(registry);
}

void TMainForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) FormActivate();
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (activated_) return;
  // Without a window manager nobody hands the new window the focus, and the
  // first activation, which loads the settings, would never come; where the
  // platform gives no activation at all, the start comes without it.
  activateWindow();
  StartWhenShownWithoutActivation(*this, kActivationWaitMs, [this] { FormActivate(); });
}

void TMainForm::FormActivate() {
  if (activated_) return;
  activated_ = true;
  programFolder_ = programFolderOverride_ ? *programFolderOverride_
                                          : ProgramFolderOf(ToLocal(QCoreApplication::applicationFilePath()));
  settingsPlace_ = ChooseSettingsPlace(
      programFolder_, folderFactsOverride_ ? *folderFactsOverride_ : ExamineFolders(programFolder_));
  txtFolder_ = settingsPlace_.startFolder;
  htmlFolder_ = settingsPlace_.startFolder;
  if (infoForm_) infoForm_->SetProgramFolder(FromLocal(programFolder_));
  LocateCacheFolder();
  startingSettings_ = StartingSettingsFile(settingsPlace_);
  ReadSettings(startingSettings_, settingsPlace_.startFolder, *host_, txtFolder_, htmlFolder_, tags_,
               settingsPlace_.perUser ? MissingSettings::Quiet : MissingSettings::Warn);
  host_->FitOntoScreen();
  if (!startingSettings_.empty()) {
    ProfileFile settings;
    settings.Load(startingSettings_);
    loader_->SetRecentFiles(ReadRecentFiles(settings));
  }
  // Not inside the activation event: an open may show its error box.
  if (afterStart_) QTimer::singleShot(0, this, std::exchange(afterStart_, {}));
}

void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  WriteSettingsOnce(nullptr);
  registry_.reset();
}

void TMainForm::WriteSettingsOnce(QWidget* errorParent) {
  // A window that never came up has no folder to keep its settings in, and
  // never read them: writing would put defaults over the user's file.
  if (!activated_ || settingsWritten_) return;
  settingsWritten_ = true;
  Status s = PrepareSettingsFolder(settingsPlace_);
  if (s)
    s = WriteSettingsAtEnd(settingsPlace_.settingsFile, *host_, txtFolder_, htmlFolder_, startingSettings_,
                           &loader_->RecentFiles());
  if (!s) dialogs_.Error(errorParent, QString::fromStdString(s.Message()));
}

// The settings are written as the window closes, while it is still on the
// screen and the event loop runs: the window's own bounds are written, an
// error box stands over the window instead of coming up alone once it is
// gone, and whoever sees the window go finds the file written.
void TMainForm::closeEvent(QCloseEvent* event) {
  WriteSettingsOnce(this);
  QWidget::closeEvent(event);
}

void TMainForm::LocateCacheFolder() {
  if (registry_) quenlor::LocateCacheFolder(*registry_, settingsPlace_.startFolder, openFolder_);
}

// --- Open ------------------------------------------------------------------

void TMainForm::LoadSBClick() {
  loader_->ChooseAndOpen(openFolder_);
}

void TMainForm::OpenCacheFile(const QString& path) {
  loader_->Open(path);
}

void TMainForm::ReloadFile() {
  loader_->Reload();
}

void TMainForm::CloseFile() {
  loader_->Close();
}

void TMainForm::ShowRecentFiles() {
  RecentMenu->popup(LoadSB->mapToGlobal(QPoint(0, LoadSB->height())));
}

void TMainForm::OpenRecentFile(const QString& path) {
  loader_->OpenRecent(path);
}

// The recent files' menu on LoadSB (a press held on the button, a right
// click, Ctrl+Shift+O) and the bar that reports a change on disk.
void TMainForm::CreateOpenFileParts() {
  RecentMenu = new RecentFilesMenu(this);
  LoadSB->setMenu(RecentMenu);
  LoadSB->setPopupMode(QToolButton::DelayedPopup);
  LoadSB->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LoadSB, &QWidget::customContextMenuRequested, this, [this] { ShowRecentFiles(); });
  // After the menu has closed: an open holds the window.
  connect(RecentMenu, &RecentFilesMenu::FileChosen, this, [this](const QString& path) {
    QTimer::singleShot(0, this, [this, path] { OpenRecentFile(path); });
  });
  connect(RecentMenu, &RecentFilesMenu::ClearChosen, loader_, &CatalogueLoader::ClearRecentFiles);
  connect(loader_, &CatalogueLoader::RecentFilesChanged, RecentMenu, &RecentFilesMenu::SetFiles);
  ChangedBar = new FileChangedBar(this);
  connect(ChangedBar, &FileChangedBar::ReloadChosen, this, [this] { ReloadFile(); });
  connect(ChangedBar, &FileChangedBar::OpenChosen, this, [this] { LoadSBClick(); });
  connect(ChangedBar, &FileChangedBar::CloseFileChosen, this, [this] { CloseFile(); });
  connect(loader_, &CatalogueLoader::Tell, ChangedBar, &FileChangedBar::Tell);
  connect(loader_, &CatalogueLoader::NothingToTell, ChangedBar, &QWidget::hide);
  connect(loader_, &CatalogueLoader::TitleChanged, this,
          [this](const QString& file) { setWindowTitle(WindowTitle(file)); });
  connect(loader_, &CatalogueLoader::Finished, this, [this] { PageControlChange(); });
  auto* drops = new CacheFileDrop(*this);
  connect(drops, &CacheFileDrop::Dropped, this, [this](const QString& path) { OpenCacheFile(path); });
}

const TrackTable& TMainForm::Tracks() const {
  return loader_->Tracks();
}
const QString& TMainForm::OpenFilePath() const {
  return loader_->OpenFile();
}
const std::vector<std::string>& TMainForm::RecentFiles() const {
  return loader_->RecentFiles();
}

// --- Summaries and statistics ------------------------------------------------

void TMainForm::BuildSummary(Page page) {
  loader_->BuildSummary(page);
}
void TMainForm::BuildAlbumSummary() {
  BuildSummary(Page::Albums);
}
void TMainForm::BuildArtistSummary() {
  BuildSummary(Page::Artists);
}
void TMainForm::BuildGenreSummary() {
  BuildSummary(Page::Genres);
}
void TMainForm::BuildStatistics() {
  loader_->BuildStatistics();
}
void TMainForm::ClearCatalogue() {
  loader_->Clear();
}

// --- Sorting -------------------------------------------------------------------

void TMainForm::TrackListViewColumnClick(int column) {
  ListViewColumnClick(Page::Tracks, column);
}
void TMainForm::AlbumListViewColumnClick(int column) {
  ListViewColumnClick(Page::Albums, column);
}
void TMainForm::ArtistListViewColumnClick(int column) {
  ListViewColumnClick(Page::Artists, column);
}
void TMainForm::GenreListViewColumnClick(int column) {
  ListViewColumnClick(Page::Genres, column);
}

void TMainForm::ListViewColumnClick(Page page, int column) {
  TablePageOf(page).ListView->SortByColumn(column);
}

// --- Exports -----------------------------------------------------------------

void TMainForm::ExportSBClick() {
  RunExport(false);
}
void TMainForm::HTMLSBClick() {
  RunExport(true);
}

void TMainForm::RunExport(bool html) {
  const TableModel* model = ModelOfPage(PageControl->currentIndex());
  if (!model) return;  // the buttons are off on the other pages
  const bool remember = html ? HTMLPathCheckBox->isChecked() : TxtPathCheckBox->isChecked();
  std::string& folder = html ? htmlFolder_ : txtFolder_;
  export_->Run({html ? ExportDialog::Html : ExportDialog::Text, *model,
                remember ? folder : settingsPlace_.startFolder, folder, tags_});
}

// --- Copy ----------------------------------------------------------------------

void TMainForm::CopyRows(int pageIndex, bool wholeTable) {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(kTablePageCount)) return;
  tablePages_[static_cast<std::size_t>(pageIndex)].ListView->Copy(wholeTable);
}

void TMainForm::CopyCurrentRow() {
  CopyRows(PageControl->currentIndex(), false);
}
void TMainForm::CopyCurrentTable() {
  CopyRows(PageControl->currentIndex(), true);
}

// --- Pages, status bar, Info, Help, Exit -------------------------------------------

TableModel* TMainForm::ModelOfPage(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(kTablePageCount)) return nullptr;
  return tablePages_[static_cast<std::size_t>(pageIndex)].Model;
}

QTableView* TMainForm::ViewOfPage(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(kTablePageCount)) return nullptr;
  return tablePages_[static_cast<std::size_t>(pageIndex)].ListView;
}

void TMainForm::PageControlChange() {
  const bool tablePage = PageControl->currentIndex() < kStatisticPage;
  if (!tablePage) {
    ExportSB->setEnabled(false);
    HTMLSB->setEnabled(false);
  } else if (Tracks().RowCount() >= 1) {
    ExportSB->setEnabled(true);
    HTMLSB->setEnabled(true);
  }
  // The field keeps its text on the pages without a table, for the table
  // page that comes next.
  FindField->setEnabled(tablePage);
  // The Statistics page follows the filter too.
  if (PageControl->currentIndex() <= kStatisticPage) ApplyFind();
}

void TMainForm::FindEditChange() {
  FindField->TextEdited();
}

void TMainForm::FocusFind() {
  FindField->Focus();
}

void TMainForm::ApplyFind() {
  explorer_->ApplyFind();
}
void TMainForm::ShowGroupTracks(int pageIndex, int row) {
  explorer_->ShowGroupTracks(pageIndex, row);
}
void TMainForm::GoBackToSummary() {
  explorer_->GoBackToSummary();
}
void TMainForm::FindDuplicates() {
  explorer_->FindDuplicates();
}

const CatalogueFilter& TMainForm::PageFilter() const {
  return explorer_->Filter();
}
CatalogueFilter& TMainForm::PageFilter() {
  return explorer_->Filter();
}

void TMainForm::StatusBarResize() {
  StatusBar->PlaceProgressBar();
}

void TMainForm::InfoSBClick() {
  if (!infoForm_) {
    infoForm_ = new TInfoForm(dialogs_, this);
    infoForm_->SetProgramFolder(FromLocal(programFolder_));
  }
  infoForm_->CentreOnDesktop(frameGeometry().size() - size());
  const FocusReturn focus(this);
  infoForm_->exec();
}

void TMainForm::HelpSBClick() {
  ShowHelp(dialogs_, this, FromLocal(programFolder_), kHelpContext, ToolbarPanel);
}

void TMainForm::ExitSBClick() {
  close();
}

// --- Settings page ----------------------------------------------------------------

void TMainForm::SetActivePage(QWidget* page) {
  ++programmaticPageChange_;
  PageControl->setCurrentWidget(page);
  --programmaticPageChange_;
}

// A hidden tab is disabled as well: Qt steps over disabled tabs but not over
// hidden ones when Ctrl+Tab, the wheel or the arrow keys on the tab bar move
// to the next page. Only the tab is disabled, never its page.
void TMainForm::ShowCatalogueTabs(bool show) {
  ++programmaticPageChange_;
  QTabBar* tabs = PageControl->tabBar();
  if (!show) tabs->setTabEnabled(kSettingsPage, true);
  for (int page = 0; page <= kStatisticPage; ++page) {
    PageControl->setTabVisible(page, show);
    tabs->setTabEnabled(page, show);
  }
  if (show) tabs->setTabEnabled(kSettingsPage, false);
  // With every tab hidden the bar would still be a Tab stop nobody can see.
  tabs->setFocusPolicy(show ? Qt::TabFocus : Qt::NoFocus);
  --programmaticPageChange_;
}

// The settings page is entered only through SettingsSB and left only through
// OK and Abort. A page change from anywhere else (a key, the wheel, an
// assistive tool pressing a tab) that would cross that line is turned back.
void TMainForm::CurrentPageChanged(int index) {
  if (programmaticPageChange_ != 0) return;
  if ((index == kSettingsPage) != settingsOpen_) {
    SetActivePage(settingsOpen_ ? SettingsTabSheet : cataloguePage_);
    return;
  }
  if (!settingsOpen_) cataloguePage_ = PageControl->widget(index);
  PageControlChange();
}

void TMainForm::SettingsSBClick() {
  FillEdits(*host_, tags_);
  SettingsSB->setEnabled(false);
  // The page to come back to is always a catalogue page.
  if (PageControl->currentWidget() != SettingsTabSheet) previousPage_ = PageControl->currentWidget();
  settingsOpen_ = true;
  ShowCatalogueTabs(false);
  SetActivePage(SettingsTabSheet);
  SettingsTabSheetShow();
  PageControlChange();
  TABLEEdit->setFocus();
}

void TMainForm::SettingsTabSheetShow() {
  savedChecks_ = SaveChecks(*host_);
}

void TMainForm::DefaultHBitBtnClick() {
  ApplyDefaultSettings(*host_);
}

void TMainForm::OKHBitBtnClick() {
  Status s = PrepareSettingsFolder(settingsPlace_);
  if (s)
    s = WriteHtmlSection(settingsPlace_.settingsFile, TagsFromEdits(*host_), startingSettings_,
                         &loader_->RecentFiles());
  if (!s) {
    dialogs_.Error(this, QString::fromStdString(s.Message()));
    return;
  }
  settingsOpen_ = false;
  ShowCatalogueTabs(true);
  SetActivePage(previousPage_);
  cataloguePage_ = previousPage_;
  tags_ = TagsFromEdits(*host_);
  PageControlChange();
  SettingsSB->setEnabled(true);
}

void TMainForm::AbortHBitBtnClick() {
  RestoreChecks(*host_, savedChecks_);
  settingsOpen_ = false;
  ShowCatalogueTabs(true);
  SetActivePage(previousPage_);
  cataloguePage_ = previousPage_;
  PageControlChange();
  SettingsSB->setEnabled(true);
}

}  // namespace quenlor::app
