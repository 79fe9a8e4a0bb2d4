#include "app/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/Application.h"
#include "app/Commands.h"
#include "app/Cp1252.h"
#include "app/Dialogs.h"
#include "app/FindPause.h"
#include "app/HelpWindow.h"
#include "app/Info.h"
#include "app/LongCommand.h"
#include "app/StatisticsCharts.h"
#include "app/TabLabel.h"
#include "app/TableModel.h"
#include "app/WindowBounds.h"
#include "catalogue/CacheScanner.h"
#include "controls/HBitBtn.h"
#include "controls/ProgBar.h"
#include "platform/CacheFolder.h"
#include "platform/File.h"
#include "platform/Status.h"
#include "views/Sorting.h"
#include "views/Statistics.h"
#include "views/TrackQuery.h"

namespace quenlor::app {

namespace {

// Folders and file names are the file system's bytes; shown and handed to
// Qt through its file-name encoding.
QString FromLocal(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string ToLocal(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// A status panel's text: "Albums: 12".
QString StatusCountText(Page page, std::size_t rows) {
  const std::string_view prefix = LookOf(page).statusPrefix;
  return QString::fromLatin1(prefix.data(), static_cast<qsizetype>(prefix.size())) + QString::number(rows);
}
}  // namespace

// The window as the settings load and save see it.
class TMainForm::Host : public SettingsHost {
 public:
  explicit Host(TMainForm& form) : form_(form) {}

  void Beep() override { form_.dialogs_.Beep(); }
  void ShowWarning(const std::string& text) override { form_.dialogs_.Warning(&form_, FromCp1252(text)); }

  std::string EditText(TagEdit edit) const override { return ToCp1252(Edit(edit)->text()); }
  void SetEditText(TagEdit edit, const std::string& text) override { Edit(edit)->setText(FromCp1252(text)); }
  bool Checked(SettingsCheck box) const override { return Box(box)->isChecked(); }
  void SetChecked(SettingsCheck box, bool checked) override { Box(box)->setChecked(checked); }

  // While the settings load runs, the bounds it sets are only noted; once it
  // is done FitOntoScreen places the window. At the end a place or size the
  // program had to change is reported as stored until the user moves or
  // resizes the window, so fitting onto a smaller screen never loses them.
  int WindowLeft() const override {
    if (pending_) return ClampInt(pending_->left);
    const int now = form_.frameGeometry().x();
    return fitted_.outer.x() != kept_.left && now == fitted_.outer.x() ? ClampInt(kept_.left) : now;
  }
  int WindowTop() const override {
    if (pending_) return ClampInt(pending_->top);
    const int now = form_.frameGeometry().y();
    return fitted_.outer.y() != kept_.top && now == fitted_.outer.y() ? ClampInt(kept_.top) : now;
  }
  int WindowWidth() const override {
    if (pending_) return ClampInt(pending_->width);
    const int now = form_.frameGeometry().width();
    return fitted_.widthShrunk && now == fitted_.outer.width() ? ClampInt(kept_.width) : now;
  }
  int WindowHeight() const override {
    if (pending_) return ClampInt(pending_->height);
    const int now = form_.frameGeometry().height();
    return fitted_.heightShrunk && now == fitted_.outer.height() ? ClampInt(kept_.height) : now;
  }
  void SetWindowLeft(int left) override { Pending().left = left; }
  void SetWindowTop(int top) override { Pending().top = top; }
  // The minimum size holds at once, so the left rule judges the real width.
  void SetWindowWidth(int width) override {
    Pending().width = std::max<std::int64_t>(width, MinimumOuterSize(Frame()).width());
  }
  void SetWindowHeight(int height) override {
    Pending().height = std::max<std::int64_t>(height, MinimumOuterSize(Frame()).height());
  }

  // Moves the window onto the free area of its screen, shrinking only what
  // is larger than that area, with the frame the window really has.
  void FitOntoScreen() {
    const QMargins frame = Frame();
    const QSize minimum = MinimumOuterSize(frame);
    form_.setMinimumSize(minimum.width() - frame.left() - frame.right(),
                         minimum.height() - frame.top() - frame.bottom());
    const StoredBounds wanted = pending_ ? *pending_ : Current();
    pending_.reset();
    fitted_ = FitWindowBounds(wanted, AvailableArea(), frame);
    kept_ = wanted;
    form_.resize(fitted_.client.size());
    form_.move(fitted_.outer.topLeft());
  }

  int ColumnCount(Page page) const override { return Header(page)->count(); }
  int ColumnWidth(Page page, int column) const override { return Header(page)->sectionSize(column); }
  void SetColumnWidth(Page page, int column, int width) override {
    // The header refuses wider sections; the widest it allows is kept instead.
    Header(page)->resizeSection(column, std::min(width, Header(page)->maximumSectionSize()));
  }

  int ScreenWidth() const override { return Screen().width(); }
  int ScreenHeight() const override { return Screen().height(); }

 private:
  QLineEdit* Edit(TagEdit edit) const {
    switch (edit) {
      case TagEdit::Table:
        return form_.TABLEEdit;
      case TagEdit::HeaderCell:
        return form_.THEdit;
      case TagEdit::Row:
        return form_.TREdit;
      case TagEdit::Cell:
        return form_.TDEdit;
    }
    return form_.TABLEEdit;
  }
  QCheckBox* Box(SettingsCheck box) const {
    switch (box) {
      case SettingsCheck::Pos:
        return form_.PosCheckBox;
      case SettingsCheck::Col:
        return form_.ColCheckBox;
      case SettingsCheck::HtmlPath:
        return form_.HTMLPathCheckBox;
      case SettingsCheck::TxtPath:
        return form_.TxtPathCheckBox;
    }
    return form_.PosCheckBox;
  }
  QHeaderView* Header(Page page) const { return form_.TablePageOf(page).ListView->horizontalHeader(); }
  static QRect Screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
  }
  // The screen's area without panels and docks.
  static QRect AvailableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
  }

  static int ClampInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  QMargins Frame() const {
    const QRect outer = form_.frameGeometry();
    const QRect inner = form_.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
  }
  StoredBounds Current() const {
    const QRect outer = form_.frameGeometry();
    return {outer.x(), outer.y(), outer.width(), outer.height()};
  }
  StoredBounds& Pending() {
    if (!pending_) pending_ = Current();
    return *pending_;
  }

  TMainForm& form_;
  std::optional<StoredBounds> pending_;  // bounds noted by the settings load
  StoredBounds kept_;                    // what the load asked for
  FittedBounds fitted_;                  // where the window was put
};

TMainForm::TMainForm(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral(" Quenlor"));
  setAcceptDrops(true);
  setAutoFillBackground(true);
  host_ = std::make_unique<Host>(*this);

  CreateToolbar();
  CreatePages();
  CreateStatusBar();
  runner_ = std::make_unique<LongCommandRunner>(*this, dialogs_, *ProgBar);
  CreateFindField();
  NameForAssistiveTools();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(ToolbarPanel);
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

TMainForm::~TMainForm() {
  FormDestroy();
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
  LayoutStatistics();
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
  // Without a window manager nobody hands the new window the focus, and the
  // first activation, which loads the settings, would never come.
  if (!activated_) activateWindow();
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
  // Not inside the activation event: an open may show its error box.
  if (afterStart_) QTimer::singleShot(0, this, std::exchange(afterStart_, {}));
}

void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // A window that never came up has no folder to keep its settings in.
  if (activated_) {
    Status s = PrepareSettingsFolder(settingsPlace_);
    if (s)
      s = WriteSettingsAtEnd(settingsPlace_.settingsFile, *host_, txtFolder_, htmlFolder_, startingSettings_);
    if (!s) dialogs_.Error(nullptr, QString::fromStdString(s.Message()));
  }
  registry_.reset();
}

void TMainForm::LocateCacheFolder() {
  if (registry_) quenlor::LocateCacheFolder(*registry_, settingsPlace_.startFolder, openFolder_);
}

// --- Open ------------------------------------------------------------------

void TMainForm::LoadSBClick() {
  const FileDialogSetup setup{FromLocal(openFolder_), QStringLiteral("njb"), QString(),
                              QStringLiteral("NJB Cache File|*.njb")};
  const std::optional<QString> chosen = dialogs_.OpenFile(this, setup);
  if (!chosen) {
    FinishOpen();
    return;
  }
  OpenCacheFile(*chosen);
}

void TMainForm::OpenCacheFile(const QString& path) {
  // Lets the closed dialog leave the screen before the window stops answering.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The tables are hidden during the load and the next control (Find) takes
  // the focus: it goes back where it was once the load is over.
  const QPointer<QWidget> focused = focusWidget();
  LongCommand open;
  open.progress = LongCommand::Colours{LookOf(Page::Tracks).color1, LookOf(Page::Tracks).color2};
  open.outOfMemoryText =
      "Not enough memory to open " + QuotedName(ToLocal(path)) + ": its catalogue is too large.";
  // Nothing half-built stays: all tables empty, the memory given back.
  open.outOfMemory = [this] { ClearCatalogue(); };
  open.finish = [this] { FinishOpen(); };
  runner_->Run(open, [&] {
    SetTablesVisible(false);
    // The filter reads the old tracks; the condition named one of their rows.
    filter_->Drop();
    condition_.reset();
    FindField->SetCondition({});
    Status status;
    // The sort marks go once the file is open; a file that cannot be opened
    // leaves an empty table under them.
    TrackModel->Refill<TrackTable>([&](TrackTable& tracks) {
      status = LoadCacheFile(
          ToLocal(path), tracks, [this](int percent) { ProgBar->SetPosHi(percent); },
          [this] { TrackModel->ClearHeaderImages(); });
    });
    filter_->Loaded();
    // Also when the file could not be read: the panel counts the table the
    // open left, not the one before it.
    SetStatusText(LookOf(Page::Tracks).statusPanel, StatusCountText(Page::Tracks, Tracks().RowCount()));
    if (!status) return status;
    if (Tracks().RowCount() >= 1) {
      BuildAlbumSummary();
      BuildArtistSummary();
      BuildGenreSummary();
      BuildStatistics();
    }
    return status;
  });
  if (focused && focused->isVisible() && focused->isEnabled()) focused->setFocus(Qt::OtherFocusReason);
}

const TrackTable& TMainForm::Tracks() const {
  return TrackModel->TableAs<TrackTable>();
}

void TMainForm::FinishOpen() {
  SetTablesVisible(true);
  ProgBar->SetPosLo(0);
  ProgBar->SetPosHi(0);
  PageControlChange();
}

void TMainForm::SetTablesVisible(bool visible) {
  for (const TablePage& page : tablePages_) page.ListView->setVisible(visible);
}

namespace {

// One local cache file, the only thing the window takes.
QString DroppedCacheFile(const QDropEvent& event) {
  const QList<QUrl> urls = event.mimeData()->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
  const QString path = urls.first().toLocalFile();
  return path.endsWith(QStringLiteral(".njb"), Qt::CaseInsensitive) ? path : QString();
}

// The window only reads the file: a drop is a copy (or a link), never a
// move, which would let the source delete the user's cache file.
bool AcceptAsCopy(QDropEvent& event) {
  const Qt::DropActions possible = event.possibleActions();
  if (possible & Qt::CopyAction)
    event.setDropAction(Qt::CopyAction);
  else if (possible & Qt::LinkAction)
    event.setDropAction(Qt::LinkAction);
  else
    return false;
  event.accept();
  return true;
}

}  // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedCacheFile(*event).isEmpty()) AcceptAsCopy(*event);
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedCacheFile(*event).isEmpty() || !AcceptAsCopy(*event)) event->ignore();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QString path = DroppedCacheFile(*event);
  if (path.isEmpty() || !AcceptAsCopy(*event)) return;
  // Not inside the drop: the program the file came from waits for the drop
  // to finish, and a long load would hold it as well.
  QTimer::singleShot(0, this, [this, path] { OpenCacheFile(path); });
}

// --- Summaries and statistics ------------------------------------------------

void TMainForm::BuildSummary(Page page) {
  if (!PageInfoOf(page).summary) return;  // the track page is filled by Open
  const SummaryRule& rule = *PageInfoOf(page).summary;
  const TablePageLook& look = LookOf(page);
  TableModel& model = *TablePageOf(page).Model;
  ProgBar->SetPosLo(rule.StartPosition());
  ProgBar->SetPosHi(rule.StartPosition());
  ProgBar->SetColor1(look.color1);
  ProgBar->SetColor2(look.color2);
  model.Refill<SummaryTable>([&](SummaryTable& table) {
    model.ClearHeaderImages();
    quenlor::BuildSummary(Tracks(), page, table, [this](int position) { ProgBar->SetPosHi(position); });
  });
  SetStatusText(look.statusPanel, StatusCountText(page, model.Table().RowCount()));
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

void TMainForm::ClearCatalogue() {
  filter_->Drop();
  TrackModel->Refill<TrackTable>([](TrackTable& tracks) {
    tracks.Clear();
    tracks.ResetTotals();
  });
  for (const PageInfo& info : TablePages()) {
    if (info.summary)
      TablePageOf(info.page).Model->Refill<TextTable>([](TextTable& table) { table.Clear(); });
    SetStatusText(LookOf(info.page).statusPanel, StatusCountText(info.page, 0));
  }
  for (TabLabel* label : statisticsLabels_) label->SetText(QString());
  StatisticsChartsPanel->Clear();
  filter_->Loaded();
}

void TMainForm::BuildStatistics() {
  const StatisticsFigures figures = CountStatistics(Tracks());
  filter_->SetWholeStatistics(figures);
  ShowStatistics(StatisticsTextsOf(figures));
  StatisticsChartsPanel->Show(figures);
}

void TMainForm::ShowStatistics(const StatisticsTexts& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) statisticsLabels_[i]->SetText(FromCp1252(texts[i]));
  LayoutStatistics();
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
  SortByColumn(*TablePageOf(page).Model, column);
}

void TMainForm::ShowSortMenu(int pageIndex, const QPoint& at, bool withCopy) {
  QTableView* view = ViewOfPage(pageIndex);
  TableModel* model = ModelOfPage(pageIndex);
  if (!view || !model || !view->isVisible()) return;
  QMenu menu(view);
  menu.setObjectName(QStringLiteral("SortMenu"));
  menu.setAccessibleName(QStringLiteral("Sort %1 by").arg(PageControl->tabText(pageIndex)));
  QAction* copyRow = nullptr;
  QAction* copyTable = nullptr;
  if (withCopy) {
    menu.setAccessibleName(PageControl->tabText(pageIndex) + QStringLiteral(": copy or sort"));
    copyRow = menu.addAction(QString::fromLatin1(CommandOf(Command::CopyRow).text));
    copyRow->setShortcuts(KeysOf(CommandOf(Command::CopyRow)));
    copyRow->setEnabled(!SelectedRows(pageIndex).empty());
    copyTable = menu.addAction(QString::fromLatin1(CommandOf(Command::CopyTable).text));
    copyTable->setShortcuts(KeysOf(CommandOf(Command::CopyTable)));
    // The keys belong to the table (SortMenuEvent); the menu shows them.
    for (QAction* action : {copyRow, copyTable}) {
      action->setShortcutVisibleInContextMenu(true);
      action->setShortcutContext(Qt::WidgetShortcut);
    }
    menu.addSeparator();
  }
  const int current = view->currentIndex().isValid() ? view->currentIndex().column() : 0;

  QAction* active = nullptr;
  for (int c = 0; c < model->columnCount(); ++c) {
    const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
    QAction* action = menu.addAction(QStringLiteral("Sort by %1").arg(caption));
    action->setData(c);
    const QVariant arrow = model->headerData(c, Qt::Horizontal, Qt::DecorationRole);
    if (arrow.isValid()) action->setIcon(QIcon(arrow.value<QPixmap>()));
    if (c == current) active = action;
  }
  // Sizing columns from the keyboard as a double click on a header's edge
  // does; below the columns, so Up from the first still reaches the copies.
  QAction* fitColumn = nullptr;
  QAction* fitAll = nullptr;
  if (withCopy) {
    menu.addSeparator();
    fitColumn = menu.addAction(QStringLiteral("Fit column width"));
    fitAll = menu.addAction(QStringLiteral("Fit all columns"));
  }
  // Qt makes the first entry the active one when a menu opens from the
  // keyboard; the current column's entry takes over once the menu is up.
  QTimer::singleShot(0, &menu, [&menu, active] { menu.setActiveAction(active); });
  const QAction* chosen = menu.exec(at, active);
  if (!chosen) return;
  if (chosen == copyRow || chosen == copyTable) {
    CopyRows(pageIndex, chosen == copyTable);
    return;
  }
  if (chosen == fitColumn) {
    view->resizeColumnToContents(current);
    return;
  }
  if (chosen == fitAll) {
    view->resizeColumnsToContents();
    return;
  }
  ListViewColumnClick(model->PageOf(), chosen->data().toInt());
}

// A context menu asked for on a table (keys) or on its rows or header
// (mouse): on the header the sort menu, elsewhere the same with the copy
// commands above it. The copy keys on a table.
bool TMainForm::SortMenuEvent(QObject* watched, QEvent* event) {
  const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
  const bool menuKey = key && IsKeyOf(*key, Command::SortMenu);
  const bool copyRowKey = key && IsKeyOf(*key, Command::CopyRow);
  const bool copyKey = copyRowKey || (key && IsKeyOf(*key, Command::CopyTable));
  if (event->type() != QEvent::ContextMenu && !menuKey && !copyKey) return false;
  for (int page = 0; page < static_cast<int>(kTablePageCount); ++page) {
    QTableView* view = ViewOfPage(page);
    QHeaderView* header = view->horizontalHeader();
    if (copyKey) {
      if (watched != view) continue;
      (this->*CommandOf(copyRowKey ? Command::CopyRow : Command::CopyTable).run)();
      return true;
    }
    if (watched != view && watched != view->viewport() && watched != header->viewport()) continue;
    const auto* context =
        event->type() == QEvent::ContextMenu ? static_cast<QContextMenuEvent*>(event) : nullptr;
    QPoint at;
    if (context && context->reason() == QContextMenuEvent::Mouse) {
      at = context->globalPos();
    } else {
      // Below the current cell, or below its column's header when the cell
      // is out of sight.
      const QModelIndex current = view->currentIndex();
      const int column = current.isValid() ? current.column() : 0;
      const QRect cell = view->visualRect(current);
      at = current.isValid() && view->viewport()->rect().intersects(cell)
               ? view->viewport()->mapToGlobal(cell.bottomLeft())
               : header->mapToGlobal(
                     QPoint(std::max(0, header->sectionViewportPosition(column)), header->height()));
    }
    ShowSortMenu(page, at, watched != header->viewport());
    return true;
  }
  return false;
}

void TMainForm::SortByColumn(TableModel& model, int column) {
  if (column < 0 || column >= model.columnCount()) return;
  const bool descending = model.HeaderImage(column) == kAscending;
  LongCommand sort;
  sort.outOfMemoryText = "Not enough memory to sort the table.";
  // The rows stay in their order; no arrow claims a sort.
  sort.outOfMemory = [&model] { model.ClearHeaderImages(); };
  runner_->Run(sort, [&] {
    model.ClearHeaderImages();
    model.SetHeaderImage(column, descending ? kDescendingRunning : kAscendingRunning);
    // Paints the grey arrow before the sort holds the window; clicks wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    model.Sort(column + (descending ? kDescending : 0));
    model.SetHeaderImage(column, descending ? kDescendingDone : kAscending);
    return Status::Ok();
  });
}

// --- Exports -----------------------------------------------------------------

void TMainForm::ExportSBClick() {
  RunExport(false);
}
void TMainForm::HTMLSBClick() {
  RunExport(true);
}

namespace {

// The entries of the text export's save dialog, in the order of its filter
// (the format's name and the entry's description); the first is the
// default.
constexpr std::pair<std::string_view, const char*> kTextExportEntries[] = {
    {"txt", "Textfiles (*.txt)"},
    {"csv", "CSV, UTF-8 (*.csv)"},
    {"json", "JSON (*.json)"},
};

const ExportFormat& TextExportEntryFormat(std::size_t entry) {
  return *FindExportFormat(kTextExportEntries[entry].first);
}

QString TextExportFilter() {
  QStringList parts;
  for (std::size_t entry = 0; entry < std::size(kTextExportEntries); ++entry) {
    const std::string_view extension = TextExportEntryFormat(entry).extension;
    parts << QString::fromLatin1(kTextExportEntries[entry].second)
          << QStringLiteral("*.") +
                 QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
  }
  return parts.join(QLatin1Char('|'));
}

}  // namespace

const ExportFormat& TextExportFormat(const QString& path, int filterIndex) {
  const QString suffix = QFileInfo(path).suffix();
  for (std::size_t entry = 0; entry < std::size(kTextExportEntries); ++entry) {
    const std::string_view extension = TextExportEntryFormat(entry).extension;
    if (suffix.compare(QLatin1String(extension.data(), static_cast<qsizetype>(extension.size())),
                       Qt::CaseInsensitive) == 0)
      return TextExportEntryFormat(entry);
  }
  if (filterIndex > 0 && filterIndex < static_cast<int>(std::size(kTextExportEntries)))
    return TextExportEntryFormat(static_cast<std::size_t>(filterIndex));
  return TextExportEntryFormat(0);
}

void TMainForm::RunExport(bool html) {
  const int pageIndex = PageControl->currentIndex();
  TableModel* model = ModelOfPage(pageIndex);
  if (!model) return;  // the buttons are off on the other pages
  const bool remember = html ? HTMLPathCheckBox->isChecked() : TxtPathCheckBox->isChecked();
  std::string& folder = html ? htmlFolder_ : txtFolder_;
  const FileDialogSetup setup =
      html ? FileDialogSetup{FromLocal(remember ? folder : settingsPlace_.startFolder), QStringLiteral("htm"),
                             QStringLiteral("NJB.htm"), QStringLiteral("HTML files (*.htm)|*.htm")}
           : FileDialogSetup{FromLocal(remember ? folder : settingsPlace_.startFolder), QStringLiteral("txt"),
                             QStringLiteral("NJB.txt"), TextExportFilter()};
  const std::optional<FileChoice> chosen = dialogs_.SaveFile(this, setup);
  if (!chosen) return;
  const ExportFormat& format =
      html ? *FindExportFormat("html") : TextExportFormat(chosen->path, chosen->filterIndex);
  const std::string path = ToLocal(chosen->path);
  folder = FolderOf(path);  // remembered even when the overwrite is declined
  if (QFileInfo::exists(chosen->path)) {
    dialogs_.Beep();
    if (!dialogs_.ConfirmOverwrite(this, OverwriteQuestion(chosen->path))) return;
  }
  LongCommand write;
  write.progress = LongCommand::Colours{clRed, clLime};
  // The unfinished file was abandoned on the way here: an earlier one stays.
  write.outOfMemoryText = "Not enough memory to export to " + QuotedName(path) + ".";
  // The rows shown, in the order shown: all of them unless a find narrows
  // the table.
  runner_->Run(write, [&] { return WriteTable(format, path, *model, model->ShownRows()); });
}

Status TMainForm::WriteTable(const ExportFormat& format, const std::string& path, const TableModel& model,
                             std::optional<std::span<const std::uint32_t>> rows) {
  const auto progress = [this](int percent) { ProgBar->SetPosHi(percent); };
  return WriteExport(path, format.writeTable, {model.Table(), model.PageOf(), rows}, {tags_}, progress);
}

// --- Copy ----------------------------------------------------------------------

namespace {

// The C library keeps freed blocks of a large copy for later use, where the
// process stays larger than it needs to be: they go back to the system.
void ReleaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace

QString TableText(const TableModel& model, std::span<const int> rows) {
  const int columns = model.columnCount();
  QString text;
  for (int c = 0; c < columns; ++c) {
    if (c > 0) text += QLatin1Char('\t');
    text += model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  text += QLatin1Char('\n');
  for (const int row : rows) {
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += QLatin1Char('\t');
      text += model.data(model.index(row, c), kWholeTextRole).toString();
    }
    text += QLatin1Char('\n');
  }
  return text;
}

std::vector<int> TMainForm::SelectedRows(int pageIndex) const {
  std::vector<int> rows;
  const QTableView* view = ViewOfPage(pageIndex);
  if (!view || !view->selectionModel()) return rows;
  for (const QModelIndex& index : view->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TMainForm::CopyRows(int pageIndex, bool wholeTable) {
  const TableModel* model = ModelOfPage(pageIndex);
  if (!model) return;
  std::vector<int> rows;
  if (wholeTable) {
    rows.resize(static_cast<std::size_t>(model->rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
  } else {
    rows = SelectedRows(pageIndex);
    if (rows.empty()) return;
  }
  LongCommand copy;
  copy.busy = rows.size() >= kBusyCopyRows;
  copy.outOfMemoryText = "Not enough memory to copy the table.";
  runner_->Run(copy, [&] {
    // The clipboard keeps its text for as long as it owns the clipboard: as
    // UTF-8 that is half of what the text took while it was made.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), TableText(*model, rows).toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
    return Status::Ok();
  });
  std::vector<int>().swap(rows);
  ReleaseFreedMemory();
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
  if (!FindEdit->isEnabled()) return;
  FindEdit->setFocus(Qt::ShortcutFocusReason);
  FindEdit->selectAll();
}

namespace {

// The typed text as the table's bytes. A character Windows-1252 has no byte
// for cannot stand in any cell; it becomes a zero byte, which no cell holds
// either, so a word with one finds nothing (rather than every "?").
std::string FindBytes(const QString& typed) {
  std::string bytes = ToCp1252(typed);
  qsizetype i = 0;
  std::size_t b = 0;
  for (; i < typed.size() && b < bytes.size(); ++i, ++b) {
    if (typed[i].isHighSurrogate() && i + 1 < typed.size()) ++i;  // one byte for the pair
    if (bytes[b] == '?' && typed[i] != QLatin1Char('?')) bytes[b] = '\0';
  }
  return bytes;
}

}  // namespace

void TMainForm::ApplyFind() {
  FindField->StopPause();
  const std::string typed = FindBytes(FindEdit->text());
  const TrackQuery query = TrackQuery::Parse(typed);
  if (const auto& error = query.Error()) {
    // The pages keep what they showed until the query can be read.
    const std::string term = typed.substr(error->begin, error->end - error->begin);
    FindField->ShowError(FromCp1252("\"" + term + "\": " + error->message));
    return;
  }
  FindField->ShowError(std::nullopt);
  // A large table's filter is made on a worker after the load: until it is
  // there the window keeps taking keys, and the search runs once it is.
  if (!filter_->CanRun(kFindBusyRows)) {
    FindField->ChangedIn(kFindWaitMs);
    return;
  }
  QElapsedTimer took;
  took.start();
  Filtering([&] {
    filter_->Set(query, condition_);
    const int active = PageControl->currentIndex();
    // The other summaries are built aside while this page follows.
    filter_->PrepareOtherPages(active < kStatisticPage ? static_cast<Page>(active) : Page::Tracks);
    if (active < kStatisticPage && !filter_->Follows(static_cast<Page>(active)))
      filter_->UpdatePage(static_cast<Page>(active));
    else if (active == kStatisticPage && !filter_->StatisticsFollow())
      ShowFoundStatistics();
  });
  FindField->SetSearchCost(static_cast<int>(took.elapsed()));
  // The other pages follow one at a time when the window is idle, so a
  // keystroke waits for one page only, and a page switch finds its table
  // ready.
  findRestTimer_->start(0);
}

void TMainForm::FollowRestOfPages() {
  for (const PageInfo& info : TablePages()) {
    if (filter_->Follows(info.page)) continue;
    Filtering([&] { filter_->UpdatePage(info.page); });
    findRestTimer_->start(0);  // the next one on the next idle turn
    return;
  }
  if (!filter_->StatisticsFollow()) Filtering([this] { ShowFoundStatistics(); });
}

void TMainForm::Filtering(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
    filter_->ShowEverything();
    if (PageControl->currentIndex() == kStatisticPage) ShowFoundStatistics();
    dialogs_.Error(this, QStringLiteral("Not enough memory to find the tracks."));
  }
}

// The Statistics page of the found tracks says how many they are, and with
// is:dup how many are duplicates and what their extra copies take.
void TMainForm::ShowFoundStatistics() {
  const CatalogueFilter::StatisticsView view = filter_->Statistics();
  if (Tracks().RowCount() > 0) {
    ShowStatistics(StatisticsTextsOf(view.figures));
    StatisticsChartsPanel->Show(view.figures);
  }
  const QLocale counts(QLocale::English);
  QString found;
  if (view.found) {
    found = QStringLiteral("Statistics of %1 found tracks").arg(counts.toString(qulonglong{*view.found}));
    if (view.duplicates)
      found += QStringLiteral("\nDuplicates: %1 tracks; the %2 extra copies take %3 kB")
                   .arg(counts.toString(qulonglong{view.duplicates->duplicates}),
                        counts.toString(qulonglong{view.duplicates->extraCopies}),
                        counts.toString(qlonglong{view.duplicates->extraBytes / 1024}));
  }
  StatisticsFoundLabel->setText(found);
  StatisticsFoundLabel->setVisible(!found.isEmpty());
}

void TMainForm::ShowGroupTracks(int pageIndex, int row) {
  const TableModel* model = ModelOfPage(pageIndex);
  if (!model || model->PageOf() == Page::Tracks || row < 0 || row >= model->rowCount()) return;
  // The row's caption, as the summaries group the tracks by it.
  const std::string_view key = model->Table().Text(model->TableRow(row), 0);
  condition_ = GroupCondition{model->PageOf(), std::string(key)};
  FindField->SetCondition(GroupConditionText(*condition_));
  PageControl->setCurrentWidget(TrackTabSheet);
  ApplyFind();
  TrackListView->setFocus(Qt::OtherFocusReason);
  if (TrackModel->rowCount() > 0)
    TrackListView->selectionModel()->setCurrentIndex(
        TrackModel->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TMainForm::GoBackToSummary() {
  if (!condition_ || settingsOpen_) return;
  const GroupCondition group = *std::exchange(condition_, std::nullopt);
  FindField->SetCondition({});
  PageControl->setCurrentWidget(TablePageOf(group.page).TabSheet);
  ApplyFind();
  QTableView* view = TablePageOf(group.page).ListView;
  const TableModel& model = *TablePageOf(group.page).Model;
  view->setFocus(Qt::OtherFocusReason);
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.Table().Text(model.TableRow(row), 0) != group.key) continue;
    const QModelIndex index = model.index(row, 0);
    view->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
    break;
  }
}

void TMainForm::RemoveCondition() {
  condition_.reset();
  FindField->SetCondition({});
  ApplyFind();
}

void TMainForm::FindDuplicates() {
  if (settingsOpen_) return;
  FindField->AddTerm(QStringLiteral("is:dup"));
}

// The whole text, whatever part of it the panel has room to show.
QString TMainForm::StatusText(int panel) const {
  return StatusBar->Text(panel);
}

void TMainForm::SetStatusText(int panel, const QString& text, const QString& tight) {
  StatusBar->SetText(panel, text, tight);
}

// Escape on a table that a find narrows clears the find, as in the field;
// Backspace on the tracks of a summary row goes back to that row.
bool TMainForm::TableEscapeEvent(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const int active = PageControl->currentIndex();
  if (watched != ViewOfPage(active) || key->modifiers() != Qt::NoModifier) return false;
  if (key->key() == Qt::Key_Backspace && condition_ && active == TabIndexOf(Page::Tracks)) {
    GoBackToSummary();
    return true;
  }
  if (key->key() != Qt::Key_Escape || !ModelOfPage(active)->Narrowed() || FindEdit->text().isEmpty())
    return false;
  FindEdit->clear();
  ApplyFind();
  return true;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (TableEscapeEvent(watched, event)) return true;
  if (SortMenuEvent(watched, event)) return true;
  return QWidget::eventFilter(watched, event);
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
  ShowHelp(dialogs_, this, FromLocal(programFolder_), kHelpContext);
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
  if (s) s = WriteHtmlSection(settingsPlace_.settingsFile, TagsFromEdits(*host_), startingSettings_);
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

void TMainForm::PressSettingsButton() {
  if (PageControl->currentWidget() != SettingsTabSheet) return;
  QWidget* focus = QApplication::focusWidget();
  for (THBitBtn* button : {DefaultHBitBtn, OKHBitBtn, AbortHBitBtn})
    if (focus == button) {
      button->click();
      return;
    }
  OKHBitBtn->click();
}

}  // namespace quenlor::app
