// The main window's composition: toolbar, pages, status bar.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <tuple>

#include "app/CatalogueFilter.h"
#include "app/Commands.h"
#include "app/FileChangedBar.h"
#include "app/Main.h"
#include "app/PageParts.h"
#include "app/Pictures.h"
#include "app/SettingsPage.h"
#include "app/StatisticsPage.h"
#include "app/TabBarAccessible.h"
#include "app/TableModel.h"
#include "controls/HBitBtn.h"
#include "controls/ProgBar.h"

namespace quenlor::app {

namespace {

constexpr int kToolbarHeight = 32;
constexpr int kToolButtonSize = 24;
constexpr int kFindFieldMargin = 6;
constexpr int kFindFieldMaxWidth = 260;

QFrame* RaisedPanel(QWidget* parent, const char* name, int width) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  panel->setFixedHeight(kToolbarHeight);
  if (width > 0) panel->setFixedWidth(width);
  return panel;
}

// A toolbar button. Its hint is its accessible name, as a screen reader
// should say it; the tool tip adds the key, which is the button's own
// shortcut, so it does nothing while the button is disabled.
QToolButton* ToolButton(TMainForm* form, QFrame* panel, Command command, int left, Picture picture,
                        bool withDisabledImage) {
  const CommandInfo& info = CommandOf(command);
  auto* button = new QToolButton(panel);
  button->setObjectName(QString::fromLatin1(info.name));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(left, 4, kToolButtonSize, kToolButtonSize);
  button->setIconSize(QSize(16, 16));
  button->setIcon(ToolIcon(picture, withDisabledImage));
  const QString text = QString::fromLatin1(info.text);
  const QKeySequence key = KeyOf(command);
  button->setToolTip(
      key.isEmpty() ? text : text + QStringLiteral(" (%1)").arg(key.toString(QKeySequence::NativeText)));
  button->setShortcut(key);
  button->setAccessibleName(text);
  button->setAccessibleDescription(QString::fromLatin1(info.description));
  QObject::connect(button, &QToolButton::clicked, form, [form, run = info.run] { (form->*run)(); });
  return button;
}

}  // namespace

void TMainForm::CreateToolbar() {
  ToolbarPanel = new QFrame(this);
  ToolbarPanel->setObjectName(QStringLiteral("ToolbarPanel"));
  ToolbarPanel->setFrameStyle(QFrame::NoFrame);
  ToolbarPanel->setFixedHeight(kToolbarHeight);
  auto* row = new QHBoxLayout(ToolbarPanel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  Tool1Panel = RaisedPanel(ToolbarPanel, "Tool1Panel", 40);
  Tool2Panel = RaisedPanel(ToolbarPanel, "Tool2Panel", 70);
  Tool3Panel = RaisedPanel(ToolbarPanel, "Tool3Panel", 40);
  ToolMPanel = RaisedPanel(ToolbarPanel, "ToolMPanel", 0);
  ToolR2Panel = RaisedPanel(ToolbarPanel, "ToolR2Panel", 70);
  ToolR1Panel = RaisedPanel(ToolbarPanel, "ToolR1Panel", 40);
  for (QFrame* panel : {Tool1Panel, Tool2Panel, Tool3Panel}) row->addWidget(panel);
  row->addWidget(ToolMPanel, 1);
  row->addWidget(ToolR2Panel);
  row->addWidget(ToolR1Panel);

  LoadSB = ToolButton(this, Tool1Panel, Command::Open, 8, Picture::OpenFolder, true);
  ExportSB = ToolButton(this, Tool2Panel, Command::ExportText, 8, Picture::ExportTxt, true);
  HTMLSB = ToolButton(this, Tool2Panel, Command::ExportHtml, 38, Picture::ExportHtm, true);
  SettingsSB = ToolButton(this, Tool3Panel, Command::Settings, 8, Picture::Tools, true);
  InfoSB = ToolButton(this, ToolR2Panel, Command::Info, 8, Picture::Info, false);
  HelpSB = ToolButton(this, ToolR2Panel, Command::Help, 38, Picture::Ambulance, false);
  ExitSB = ToolButton(this, ToolR1Panel, Command::Exit, 8, Picture::OpenDoor, false);
  ExportSB->setEnabled(false);
  HTMLSB->setEnabled(false);
}

// The find field lives in the toolbar's free middle panel, at the right of
// it. It gives up width as the window narrows (never below what the panel
// has, so no button moves), and takes no more than a line of words needs.
// Made after the pages, so it comes after the tables in the Tab order and
// the tab bar, not the field, has the focus when the window opens.
void TMainForm::CreateFindField() {
  auto* room = new QHBoxLayout(ToolMPanel);
  room->setContentsMargins(kFindFieldMargin, 0, kFindFieldMargin,
                           0);  // centred: 4 below the top, as the buttons
  room->setSpacing(0);
  FindField = new FindBar(ToolMPanel);
  FindField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FindField->SetPages(PageControl);
  FindEdit = FindField->Edit();
  FindEdit->setFixedHeight(kToolButtonSize);
  FindEdit->setMinimumWidth(0);
  FindEdit->setMaximumWidth(kFindFieldMaxWidth);
  FindEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FindField->ConditionButton()->setFixedHeight(kToolButtonSize);
  const QKeySequence findKey = KeyOf(Command::Find);
  FindEdit->setToolTip(QString::fromLatin1(CommandOf(Command::Find).text) +
                       QStringLiteral(" (%1)").arg(findKey.toString(QKeySequence::NativeText)));
  room->addStretch(1);
  room->addWidget(FindField, 1);
  LetWindowKeysThrough(FindEdit, this);

  auto* focusFind = new QShortcut(findKey, this);
  focusFind->setContext(Qt::WindowShortcut);
  connect(focusFind, &QShortcut::activated, this, [this] { (this->*CommandOf(Command::Find).run)(); });
  for (Command command : {Command::BackToSummary, Command::FindDuplicates}) {
    auto* shortcut = new QShortcut(KeyOf(command), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, command] { (this->*CommandOf(command).run)(); });
  }
  findRestTimer_ = new QTimer(this);
  findRestTimer_->setSingleShot(true);
  findRestTimer_->setInterval(0);
  connect(findRestTimer_, &QTimer::timeout, this, [this] { FollowRestOfPages(); });
  connect(FindField, &FindBar::Changed, this, [this] { ApplyFind(); });
  connect(FindField, &FindBar::ConditionRemoved, this, [this] { RemoveCondition(); });
  connect(FindField, &FindBar::DuplicatesWanted, this, [this] { FindDuplicates(); });
  filter_ = std::make_unique<CatalogueFilter>(tablePages_, *StatusBar);
  // Enter or a double click on a summary row shows its tracks.
  for (const PageInfo& info : TablePages()) {
    if (!info.summary) continue;
    const int pageIndex = TabIndexOf(info.page);
    connect(TablePageOf(info.page).ListView, &QAbstractItemView::activated, this,
            [this, pageIndex](const QModelIndex& index) { ShowGroupTracks(pageIndex, index.row()); });
  }
}

void TMainForm::CreateTablePage(Page page) {
  const TablePageLook& look = LookOf(page);
  TablePage& p = tablePages_[Slot(page)];
  p.TabSheet = PageWithBorder(look.tabSheetName);
  p.Model = new TableModel(page,
                           page == Page::Tracks ? std::unique_ptr<TextTable>(std::make_unique<TrackTable>())
                                                : std::make_unique<SummaryTable>(),
                           this);
  p.ListView = new CatalogueView(*p.Model, p.TabSheet);
  p.ListView->setObjectName(QString::fromLatin1(look.listViewName));
  p.TabSheet->layout()->addWidget(p.ListView);
  // Escape on a narrowed table clears the find (TableEscapeEvent).
  p.ListView->installEventFilter(this);
  connect(p.ListView, &CatalogueView::SortRequested, this,
          [this, page](int c) { ListViewColumnClick(page, c); });
}

void TMainForm::CreatePages() {
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setDocumentMode(false);
  PageControl->tabBar()->setExpanding(false);

  for (const PageInfo& info : TablePages()) CreateTablePage(info.page);
  StatisticTabSheet = PageWithBorder("StatisticTabSheet");
  SettingsTabSheet = new SettingsPage;
  CreateStatisticsPage();
  CreateSettingsPage();

  for (const PageInfo& info : TablePages())
    PageControl->addTab(
        TablePageOf(info.page).TabSheet,
        QString::fromLatin1(info.caption.data(), static_cast<qsizetype>(info.caption.size())));
  PageControl->addTab(StatisticTabSheet, QStringLiteral("Statistics"));
  PageControl->addTab(SettingsTabSheet, QString());
  PageControl->setTabVisible(kSettingsPage, false);
  PageControl->tabBar()->setTabEnabled(kSettingsPage, false);  // see ShowCatalogueTabs
  PageControl->setCurrentIndex(TabIndexOf(Page::Tracks));
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) { CurrentPageChanged(index); });
}

void TMainForm::CreateStatisticsPage() {
  statisticsPage_ = new StatisticsPage(StatisticTabSheet);
  StatisticTabSheet->layout()->addWidget(statisticsPage_);
  ScrollBox2 = statisticsPage_;
  StatisticsChartsPanel = statisticsPage_->Charts();
  // Above the figures while a find or a condition leaves only some tracks.
  StatisticsFoundLabel = statisticsPage_->ScopeLabel();
}

void TMainForm::LayoutStatistics() {
  statisticsPage_->LayOut();
}

// The form's names of the page's controls refer to the page's own.
void TMainForm::CreateSettingsPage() {
  SettingsPage& page = *SettingsTabSheet;
  ScrollBox1 = page.ScrollBox1;
  HTMLGroupBox = page.HTMLGroupBox;
  TABLELabel = page.TABLELabel;
  THLabel = page.THLabel;
  TRLabel = page.TRLabel;
  TDLabel = page.TDLabel;
  TABLEEdit = page.TABLEEdit;
  THEdit = page.THEdit;
  TREdit = page.TREdit;
  TDEdit = page.TDEdit;
  WindowGroupBox = page.WindowGroupBox;
  PosCheckBox = page.PosCheckBox;
  ColCheckBox = page.ColCheckBox;
  PathGroupBox = page.PathGroupBox;
  TxtPathCheckBox = page.TxtPathCheckBox;
  HTMLPathCheckBox = page.HTMLPathCheckBox;
  DefaultHBitBtn = page.DefaultHBitBtn;
  OKHBitBtn = page.OKHBitBtn;
  AbortHBitBtn = page.AbortHBitBtn;
  connect(&page, &SettingsPage::DefaultClicked, this, [this] { DefaultHBitBtnClick(); });
  connect(&page, &SettingsPage::OKClicked, this, [this] { OKHBitBtnClick(); });
  connect(&page, &SettingsPage::AbortClicked, this, [this] { AbortHBitBtnClick(); });
}

void TMainForm::CreateStatusBar() {
  StatusBar = new WindowStatusBar(this);
  StatusPanels = StatusBar->Panels;
  SizeGrip = StatusBar->SizeGrip;
  ProgBar = StatusBar->ProgBar;
}

namespace {

// Containers whose class says nothing to a screen reader (a raised panel
// reads as a "frame", the window itself as a "filler") carry the role they
// play in this property; the factory below gives them that role.
constexpr char kRoleProperty[] = "quenlorAccessibleRole";

QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

void SetRole(QWidget* widget, QAccessible::Role role) {
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace

// Names and descriptions for screen readers, and the order Tab follows. The
// toolbar buttons get theirs with their hints (ToolButton).
void TMainForm::NameForAssistiveTools() {
  static const bool factory = (QAccessible::installFactory(RoleFactory), true);
  Q_UNUSED(factory);
  InstallTabBarAccessibility();
  SetRole(this, QAccessible::Window);
  SetRole(ToolbarPanel, QAccessible::ToolBar);
  ToolbarPanel->setAccessibleName(QStringLiteral("Toolbar"));
  for (QFrame* panel : {Tool1Panel, Tool2Panel, Tool3Panel, ToolMPanel, ToolR2Panel, ToolR1Panel})
    SetRole(panel, QAccessible::Client);
  // The role before the name: naming makes the interface, which keeps its
  // role.
  SetRole(StatusBar, QAccessible::StatusBar);
  StatusBar->setAccessibleName(QStringLiteral("Status bar"));
  // Said as it appears, as an alert is.
  SetRole(ChangedBar, QAccessible::AlertMessage);
  ChangedBar->setAccessibleName(ChangedBar->Message->text());

  for (const PageInfo& info : TablePages()) {
    QTableView* view = TablePageOf(info.page).ListView;
    view->setAccessibleName(
        QString::fromLatin1(info.caption.data(), static_cast<qsizetype>(info.caption.size())));
    view->setAccessibleDescription(QString::fromLatin1(CommandOf(Command::SortMenu).description));
  }
  // The settings tab has no caption; it is named for whoever meets it.
  PageControl->tabBar()->setAccessibleTabName(kSettingsPage, QStringLiteral("Settings"));
  ScrollBox2->setAccessibleName(QStringLiteral("Statistics"));
  for (QGroupBox* box : findChildren<QGroupBox*>()) box->setAccessibleName(box->title().trimmed());
  FindEdit->setAccessibleName(QString::fromLatin1(CommandOf(Command::Find).text));
  FindEdit->setAccessibleDescription(QString::fromLatin1(CommandOf(Command::Find).description));
  // The field's clear button is a tool button of the line edit's own.
  for (QToolButton* clear : FindEdit->findChildren<QToolButton*>()) {
    clear->setAccessibleName(QStringLiteral("Clear find"));
    clear->setAccessibleDescription(QStringLiteral("Empties the find field and shows every row"));
  }
}

}  // namespace quenlor::app
