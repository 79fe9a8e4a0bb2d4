#include "app/Main.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/AccessibleRole.h"
#include "app/Application.h"
#include "app/CacheFileDrop.h"
#include "app/CatalogueExplorer.h"
#include "app/CatalogueLoader.h"
#include "app/CatalogueView.h"
#include "app/Commands.h"
#include "app/Cp1252.h"
#include "app/Dialogs.h"
#include "app/FileChangedBar.h"
#include "app/FindBar.h"
#include "app/HelpWindow.h"
#include "app/Info.h"
#include "app/LocalPath.h"
#include "app/LongCommand.h"
#include "app/RecentFilesMenu.h"
#include "app/SettingsHost.h"
#include "app/SettingsMode.h"
#include "app/SettingsPage.h"
#include "app/StatisticsPage.h"
#include "app/StatusBar.h"
#include "app/TabBarAccessible.h"
#include "app/TableExport.h"
#include "app/TableModel.h"
#include "app/Toolbar.h"
#include "app/WindowBounds.h"
#include "app/WindowFocus.h"
#include "app/WindowTitle.h"
#include "catalogue/TrackTable.h"
#include "controls/ProgBar.h"

namespace quenlor::app {

TMainForm::TMainForm(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      actions_(new CommandActions(this)),
      ToolbarPanel(new WindowToolbar(*actions_, this)),
      PageControl(new QTabWidget(this)),
      ScrollBox2(new StatisticsPage(StatisticTabSheet)),
      SettingsTabSheet(new SettingsPage),
      StatusBar(new WindowStatusBar(this)) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(WindowTitle({}));
  setAutoFillBackground(true);
  runner_ = std::make_unique<LongCommandRunner>(*this, dialogs_, *StatusBar->ProgBar);
  CreatePages();
  export_ = std::make_unique<TableExport>(*this, dialogs_, *runner_);
  FindBar* findField = ToolbarPanel->AddFindField(PageControl);
  explorer_ = std::make_unique<CatalogueExplorer>(
      CatalogueExplorer::Parts{*this, *runner_, tablePages_, *PageControl, *findField, *ScrollBox2,
                               *StatusBar, [this] { return settings_->IsOpen(); }});
  loader_ = new CatalogueLoader(
      {*this, dialogs_, *runner_, tablePages_, *PageControl, *explorer_, *ScrollBox2, *StatusBar});
  host_ = std::make_unique<WindowSettingsHost>(
      *this, dialogs_, *SettingsTabSheet,
      [this](Page page) { return tablePages_[static_cast<std::size_t>(page)].ListView->horizontalHeader(); },
      [this] { return loader_->RecentFiles(); });
  settings_ = new SettingsMode({*PageControl, *SettingsTabSheet, *ToolbarPanel->SettingsSB, *host_,
                                *tablePages_[static_cast<std::size_t>(Page::Tracks)].TabSheet},
                               this);
  connect(settings_, &SettingsMode::PageChanged, this, [this] { PageControlChange(); });
  connect(SettingsTabSheet, &SettingsPage::DefaultClicked, this, [this] { DefaultHBitBtnClick(); });
  connect(SettingsTabSheet, &SettingsPage::OKClicked, this, [this] { OKHBitBtnClick(); });
  connect(SettingsTabSheet, &SettingsPage::AbortClicked, this, [this] { AbortHBitBtnClick(); });
  CreateOpenFileParts();
  ConnectCommands();
  LayOut();

  QPalette hints = QToolTip::palette();
  hints.setColor(QPalette::ToolTipBase, ToQColor(clLime, palette()));
  hints.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(hints);
  ApplyFonts();
  // The bar shows no span until a command sets one.
  runner_->EmptyBar();
}

TMainForm::~TMainForm() {
  FormDestroy();
}

// Each command's action runs its handler. The keys of the commands without
// a button work wherever the focus is in the window; a button holds its own
// key, so that it does nothing while the button is off.
void TMainForm::ConnectCommands() {
  const std::pair<Command, void (TMainForm::*)()> handlers[] = {
      {Command::Open, &TMainForm::LoadSBClick},
      {Command::ExportText, &TMainForm::ExportSBClick},
      {Command::ExportHtml, &TMainForm::HTMLSBClick},
      {Command::Settings, &TMainForm::SettingsSBClick},
      {Command::Info, &TMainForm::InfoSBClick},
      {Command::Help, &TMainForm::HelpSBClick},
      {Command::Exit, &TMainForm::ExitSBClick},
      {Command::Find, &TMainForm::FocusFind},
      {Command::Reload, &TMainForm::ReloadFile},
      {Command::RecentFiles, &TMainForm::ShowRecentFiles},
      {Command::BackToSummary, &TMainForm::GoBackToSummary},
      {Command::FindDuplicates, &TMainForm::FindDuplicates},
  };
  for (const auto& [command, handler] : handlers) {
    QAction* action = actions_->Of(command);
    connect(action, &QAction::triggered, this, handler);
    if (!ToolbarPanel->Button(command)) addAction(action);
  }
}

// The four table pages, the statistics and the settings page (its tab
// hidden and off until SettingsSB opens it, SettingsMode).
void TMainForm::CreatePages() {
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setDocumentMode(false);
  PageControl->tabBar()->setExpanding(false);
  for (const PageInfo& info : TablePages()) {
    TablePage& page = tablePages_[static_cast<std::size_t>(info.page)];
    page = MakeTablePage(info.page, this, *runner_);
    connect(page.ListView, &CatalogueView::SortRequested, this,
            [this, p = info.page](int c) { ListViewColumnClick(p, c); });
    PageControl->addTab(page.TabSheet, FromCp1252(info.caption));
  }
  StatisticTabSheet->layout()->addWidget(ScrollBox2);
  PageControl->addTab(StatisticTabSheet, QStringLiteral("Statistics"));
  PageControl->addTab(SettingsTabSheet, QString());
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
}

// The recent files' menu on LoadSB (a press held on the button, a right
// click, Ctrl+Shift+O), the bar that reports a change on disk, and the drops.
void TMainForm::CreateOpenFileParts() {
  QToolButton* open = ToolbarPanel->LoadSB;
  RecentMenu = new RecentFilesMenu(this);
  open->setMenu(RecentMenu);
  open->setPopupMode(QToolButton::DelayedPopup);
  open->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(open, &QWidget::customContextMenuRequested, this, [this] { ShowRecentFiles(); });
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

void TMainForm::LayOut() {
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
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(CentredOn(screen->availableGeometry(), QSize(512, 482)));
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
  StatusBar->ProgBar->setFont(barFont);
  const int rowHeight = QFontMetrics(font).height() + 4;
  for (const TablePage& page : tablePages_) page.ListView->verticalHeader()->setDefaultSectionSize(rowHeight);
  ScrollBox2->LayOut();
}

// --- Start and end -------------------------------------------------------------

void TMainForm::SetRegistryReader(std::unique_ptr<RegistryReader> registry) {
  host_->SetRegistryReader(std::move(registry));
}
void TMainForm::OverrideProgramFolder(std::string folder) {
  host_->OverrideProgramFolder(std::move(folder));
}
void TMainForm::OverrideFolderFacts(FolderFacts facts) {
  host_->OverrideFolderFacts(std::move(facts));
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
  loader_->SetRecentFiles(host_->ReadAtStart());
  if (infoForm_) infoForm_->SetProgramFolder(FromLocal(host_->ProgramFolder()));
  // Not inside the activation event: an open may show its error box.
  if (afterStart_) QTimer::singleShot(0, this, std::exchange(afterStart_, {}));
}

void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  host_->WriteAtEnd(nullptr);
}

// The settings are written as the window closes, while it is still on the
// screen and the event loop runs: the window's own bounds are written, an
// error box stands over the window instead of coming up alone once it is
// gone, and whoever sees the window go finds the file written.
void TMainForm::closeEvent(QCloseEvent* event) {
  host_->WriteAtEnd(this);
  QWidget::closeEvent(event);
}

// --- Open --------------------------------------------------------------------

void TMainForm::LoadSBClick() {
  loader_->ChooseAndOpen(host_->OpenFolder());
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
  QToolButton* open = ToolbarPanel->LoadSB;
  RecentMenu->popup(open->mapToGlobal(QPoint(0, open->height())));
}
void TMainForm::OpenRecentFile(const QString& path) {
  loader_->OpenRecent(path);
}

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

// --- Sorting, exports, copies ----------------------------------------------------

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
  tablePages_[static_cast<std::size_t>(page)].ListView->SortByColumn(column);
}

void TMainForm::ExportSBClick() {
  RunExport(false);
}
void TMainForm::HTMLSBClick() {
  RunExport(true);
}

void TMainForm::RunExport(bool html) {
  const CatalogueView* view = ViewOfPage(PageControl->currentIndex());
  if (!view) return;  // the buttons are off on the other pages
  const bool remember =
      SettingsTabSheet->Box(html ? SettingsCheck::HtmlPath : SettingsCheck::TxtPath)->isChecked();
  std::string& folder = html ? host_->HtmlFolder() : host_->TxtFolder();
  export_->Run({html ? ExportDialog::Html : ExportDialog::Text, view->Model(),
                remember ? folder : host_->Place().startFolder, folder, host_->Tags()});
}

void TMainForm::CopyRows(int pageIndex, bool wholeTable) {
  if (CatalogueView* view = ViewOfPage(pageIndex)) view->Copy(wholeTable);
}

CatalogueView* TMainForm::ViewOfPage(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(kTablePageCount)) return nullptr;
  return tablePages_[static_cast<std::size_t>(pageIndex)].ListView;
}

// --- Pages, find, status bar, Info, Help, Exit -------------------------------------

void TMainForm::PageControlChange() {
  const bool tablePage = PageControl->currentIndex() < kStatisticPage;
  for (QToolButton* button : {ToolbarPanel->ExportSB, ToolbarPanel->HTMLSB}) {
    if (!tablePage)
      button->setEnabled(false);
    else if (Tracks().RowCount() >= 1)
      button->setEnabled(true);
  }
  // The field keeps its text on the pages without a table, for the table
  // page that comes next.
  ToolbarPanel->FindField->setEnabled(tablePage);
  // The Statistics page follows the filter too.
  if (PageControl->currentIndex() <= kStatisticPage) ApplyFind();
}

void TMainForm::FindEditChange() {
  ToolbarPanel->FindField->TextEdited();
}
void TMainForm::FocusFind() {
  ToolbarPanel->FindField->Focus();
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

void TMainForm::StatusBarResize() {
  StatusBar->PlaceProgressBar();
}

void TMainForm::InfoSBClick() {
  if (!infoForm_) {
    infoForm_ = new TInfoForm(dialogs_, this);
    infoForm_->SetProgramFolder(FromLocal(host_->ProgramFolder()));
  }
  infoForm_->CentreOnDesktop(frameGeometry().size() - size());
  const FocusReturn focus(this);
  infoForm_->exec();
}

void TMainForm::HelpSBClick() {
  ShowHelp(dialogs_, this, FromLocal(host_->ProgramFolder()), kHelpContext, ToolbarPanel);
}

void TMainForm::ExitSBClick() {
  close();
}

// --- Settings page -----------------------------------------------------------------

void TMainForm::SettingsSBClick() {
  settings_->Open();
}
void TMainForm::SettingsTabSheetShow() {
  settings_->NoteChecks();
}
void TMainForm::DefaultHBitBtnClick() {
  settings_->Default();
}
void TMainForm::OKHBitBtnClick() {
  settings_->OK();
}
void TMainForm::AbortHBitBtnClick() {
  settings_->Abort();
}

// --- State -------------------------------------------------------------------------

const std::string& TMainForm::ProgramFolder() const {
  return host_->ProgramFolder();
}
const std::string& TMainForm::OpenFolder() const {
  return host_->OpenFolder();
}
const SettingsPlace& TMainForm::SettingsLocation() const {
  return host_->Place();
}
const std::string& TMainForm::TxtFolder() const {
  return std::as_const(*host_).TxtFolder();
}
const std::string& TMainForm::HtmlFolder() const {
  return std::as_const(*host_).HtmlFolder();
}
const HtmlTags& TMainForm::Tags() const {
  return host_->Tags();
}
const TrackTable& TMainForm::Tracks() const {
  return loader_->Tracks();
}
QWidget* TMainForm::PreviousPage() const {
  return settings_->PreviousPage();
}
const SavedChecks& TMainForm::SavedCheckStates() const {
  return settings_->SavedCheckStates();
}
const QString& TMainForm::OpenFilePath() const {
  return loader_->OpenFile();
}
const std::vector<std::string>& TMainForm::RecentFiles() const {
  return loader_->RecentFiles();
}

}  // namespace quenlor::app
