// The main window's composition: toolbar, pages, status bar.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include "app/CellDelegate.h"
#include "app/Commands.h"
#include "app/Main.h"
#include "app/Pictures.h"
#include "app/StatisticsCharts.h"
#include "app/TabLabel.h"
#include "app/TableModel.h"
#include "controls/HBitBtn.h"
#include "controls/ProgBar.h"
#include "views/Statistics.h"

namespace quenlor::app {

namespace {

constexpr int kToolbarHeight = 32;
constexpr int kToolButtonSize = 24;
constexpr int kPageBorder = 8;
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

QWidget* PageWithBorder(const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(kPageBorder, kPageBorder, kPageBorder, kPageBorder);
  return page;
}

QScrollArea* ScrollBox(QWidget* page, const char* name, QSize contentSize) {
  auto* box = new QScrollArea(page);
  box->setObjectName(QString::fromLatin1(name));
  box->setWidgetResizable(false);
  auto* content = new QWidget;
  content->setObjectName(QString::fromLatin1(name) + QStringLiteral("Content"));
  content->setFixedSize(contentSize);
  box->setWidget(content);
  page->layout()->addWidget(box);
  return box;
}

QGroupBox* GroupBox(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  auto* box = new QGroupBox(QString::fromLatin1(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  return box;
}

constexpr int kStatisticsBoxLeft = 10;
constexpr int kStatisticsBoxWidth = 443;
constexpr int kStatisticsLabelLeft = 8;
constexpr int kStatisticsLabelTop = 20;
constexpr int kStatisticsLabelStep = 20;

// The first place inside `box` below its title and the top line of its
// frame (where the box puts its contents), with two pixels of air.
int StatisticsLabelTop(const QGroupBox* box) {
  return box->contentsRect().top() + 2;
}

// The statistics page: eleven group boxes, 443 wide at 10 from the left,
// labels at 8 from the box's left edge and 20, 40, 60 from its top (see
// LayoutStatistics for where they widen and move down).
struct StatisticsBox {
  const char* name;
  const char* caption;
  int top;
  int height;
  std::initializer_list<int> labels;  // indexes into kStatisticsLabelNames
};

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

QTableView* TMainForm::CreateListView(QWidget* page, TableModel* model) {
  auto* view = new QTableView(page);
  view->setModel(model);
  view->setItemDelegate(new CellDelegate(view));
  view->setShowGrid(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSortingEnabled(false);  // the header click sorts the core table itself
  view->setWordWrap(false);
  view->setCornerButtonEnabled(false);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->verticalHeader()->hide();
  // Fixed, uniform row heights: the view never measures rows, so a catalogue
  // of 100,000 tracks shows at once.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = view->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // Any width a user drags to or the settings file holds, 0 included, stands
  // as it is.
  header->setMinimumSectionSize(0);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const auto columns = model->ColumnList();
  for (std::size_t c = 0; c < columns.size(); ++c)
    header->resizeSection(static_cast<int>(c), columns[c].width);
  // Tab moves on to the next control rather than from cell to cell.
  view->setTabKeyNavigation(false);
  // The sort menu (SortMenuEvent) for keys on the table and clicks on its
  // rows or header.
  for (QObject* watched : {static_cast<QObject*>(view), static_cast<QObject*>(view->viewport()),
                           static_cast<QObject*>(header->viewport())})
    watched->installEventFilter(this);
  page->layout()->addWidget(view);
  return view;
}

void TMainForm::CreateTablePage(Page page) {
  const TablePageLook& look = LookOf(page);
  TablePage& p = tablePages_[Slot(page)];
  p.TabSheet = PageWithBorder(look.tabSheetName);
  p.Model = new TableModel(page,
                           page == Page::Tracks ? std::unique_ptr<TextTable>(std::make_unique<TrackTable>())
                                                : std::make_unique<SummaryTable>(),
                           this);
  p.ListView = CreateListView(p.TabSheet, p.Model);
  p.ListView->setObjectName(QString::fromLatin1(look.listViewName));
  connect(p.ListView->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this, page](int c) { ListViewColumnClick(page, c); });
}

void TMainForm::CreatePages() {
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setDocumentMode(false);
  PageControl->tabBar()->setExpanding(false);

  for (const PageInfo& info : TablePages()) CreateTablePage(info.page);
  StatisticTabSheet = PageWithBorder("StatisticTabSheet");
  SettingsTabSheet = PageWithBorder("SettingsTabSheet");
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
  // Above the figures while a find or a condition leaves only some tracks.
  StatisticsFoundLabel = new QLabel(StatisticTabSheet);
  StatisticsFoundLabel->setObjectName(QStringLiteral("StatisticsFoundLabel"));
  StatisticsFoundLabel->setContentsMargins(kStatisticsBoxLeft, 4, 0, 4);
  StatisticsFoundLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  StatisticsFoundLabel->hide();
  StatisticTabSheet->layout()->addWidget(StatisticsFoundLabel);
  ScrollBox2 = ScrollBox(StatisticTabSheet, "ScrollBox2", QSize(463, 663));
  QWidget* content = ScrollBox2->widget();
  const StatisticsBox boxes[] = {
      {"CodecGroupBox", " Codecs ", 8, 67, {1, 2}},
      {"AlbumGroupBox", " Album Tag ", 78, 47, {0}},
      {"TitleGroupBox", " Title Tag ", 128, 47, {3}},
      {"ArtistGroupBox", " Artist Tag ", 178, 47, {4}},
      {"GenreGroupBox", " Genre Tag ", 228, 47, {5}},
      {"TrackGroupBox", " Track Number  ", 278, 47, {6}},
      {"LengthGroupBox", " Track Length (Time)  ", 328, 67, {7, 8}},
      {"SizeGroupBox", " Filesize ", 398, 67, {9, 10}},
      {"YearGroupBox", " Year Tag ", 468, 47, {11}},
      {"FileNameGroupBox", " Filename ", 518, 47, {12}},
      {"TotalGroupBox", " Total ", 568, 87, {14, 15, 13}},
  };
  for (const StatisticsBox& b : boxes) {
    QGroupBox* box =
        GroupBox(content, b.name, b.caption, QRect(kStatisticsBoxLeft, b.top, kStatisticsBoxWidth, b.height));
    int top = kStatisticsLabelTop;
    for (int index : b.labels) {
      auto* label = new TabLabel(box);
      label->setObjectName(
          QString::fromLatin1(kStatisticsLabelNames[static_cast<std::size_t>(index)].data()));
      label->move(kStatisticsLabelLeft, top);
      label->setAccessibleDescription(QString::fromLatin1(b.caption).trimmed());
      label->SetText(QString());
      statisticsLabels_[static_cast<std::size_t>(index)] = label;
      top += kStatisticsLabelStep;
    }
  }
  StatisticsChartsPanel = new StatisticsCharts(content);
  StatisticsChartsPanel->setGeometry(kStatisticsBoxLeft, content->height(), kStatisticsBoxWidth,
                                     StatisticsChartsPanel->height());
  content->setFixedHeight(StatisticsChartsPanel->geometry().bottom() + 1 + 8);  // the top margin below too
}

// The group boxes keep their places and order; they widen together to the
// widest label, so a codec line with six-figure counts is not cut at 443
// pixels. The labels stay 20 pixels apart but start below the box's title
// and frame line where the style draws those lower than 20 pixels down.
void TMainForm::LayoutStatistics() {
  QWidget* content = ScrollBox2->widget();
  const auto boxes = content->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
  int width = kStatisticsBoxWidth;
  for (QGroupBox* box : boxes)
    for (TabLabel* label : box->findChildren<TabLabel*>(QString(), Qt::FindDirectChildrenOnly))
      width = std::max(width, 2 * kStatisticsLabelLeft + label->sizeHint().width());
  for (QGroupBox* box : boxes) {
    box->resize(width, box->height());
    int top = std::max(kStatisticsLabelTop, StatisticsLabelTop(box));
    for (TabLabel* label : box->findChildren<TabLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      label->move(kStatisticsLabelLeft, top);
      top += kStatisticsLabelStep;
    }
  }
  StatisticsChartsPanel->resize(width, StatisticsChartsPanel->height());
  content->setFixedSize(kStatisticsBoxLeft + width + 10, content->height());
}

void TMainForm::CreateSettingsPage() {
  ScrollBox1 = ScrollBox(SettingsTabSheet, "ScrollBox1", QSize(463, 345));
  QWidget* content = ScrollBox1->widget();

  HTMLGroupBox = GroupBox(content, "HTMLGroupBox", " HTML ", QRect(10, 8, 443, 137));
  struct TagRow {
    const char* labelName;
    const char* caption;
    const char* editName;
    const std::string& text;
    QLabel** label;
    QLineEdit** edit;
  };
  const HtmlTags defaults;
  const TagRow rows[] = {
      {"TABLELabel", "<TABLE>", "TABLEEdit", defaults.TableTag, &TABLELabel, &TABLEEdit},
      {"THLabel", "<TH>", "THEdit", defaults.HeaderCellTag, &THLabel, &THEdit},
      {"TRLabel", "<TR>", "TREdit", defaults.RowTag, &TRLabel, &TREdit},
      {"TDLabel", "<TD>", "TDEdit", defaults.CellTag, &TDLabel, &TDEdit},
  };
  int top = 24;
  for (const TagRow& r : rows) {
    auto* label = new QLabel(QString::fromLatin1(r.caption), HTMLGroupBox);
    label->setObjectName(QString::fromLatin1(r.labelName));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(16, top, 72, 21);
    auto* edit = new QLineEdit(QString::fromLatin1(r.text.data(), static_cast<qsizetype>(r.text.size())),
                               HTMLGroupBox);
    edit->setObjectName(QString::fromLatin1(r.editName));
    edit->setGeometry(96, top, 330, 21);
    label->setBuddy(edit);
    *r.label = label;
    *r.edit = edit;
    top += 27;
  }

  WindowGroupBox = GroupBox(content, "WindowGroupBox", " Window ", QRect(10, 153, 443, 67));
  PosCheckBox = new QCheckBox(QStringLiteral("Remember last window position and size"), WindowGroupBox);
  ColCheckBox = new QCheckBox(QStringLiteral("Remember columns width"), WindowGroupBox);
  PathGroupBox = GroupBox(content, "PathGroupBox", " Path ", QRect(10, 228, 443, 67));
  TxtPathCheckBox = new QCheckBox(QStringLiteral("Remember last path of TXT-export"), PathGroupBox);
  HTMLPathCheckBox = new QCheckBox(QStringLiteral("Remember last path of HTML-export"), PathGroupBox);
  const std::pair<QCheckBox*, const char*> boxes[] = {{PosCheckBox, "PosCheckBox"},
                                                      {ColCheckBox, "ColCheckBox"},
                                                      {TxtPathCheckBox, "TxtPathCheckBox"},
                                                      {HTMLPathCheckBox, "HTMLPathCheckBox"}};
  for (std::size_t i = 0; i < 4; ++i) {
    QCheckBox* box = boxes[i].first;
    box->setObjectName(QString::fromLatin1(boxes[i].second));
    box->setChecked(true);
    box->setGeometry(16, i % 2 == 0 ? 20 : 42, 410, 20);
  }

  struct ButtonDef {
    THBitBtn** button;
    const char* name;
    const char* caption;
    Glyph glyph;
    int left;
  };
  const ButtonDef buttons[] = {{&DefaultHBitBtn, "DefaultHBitBtn", "&Default", Glyph::Default, 10},
                               {&OKHBitBtn, "OKHBitBtn", "&OK", Glyph::Tick, 163},
                               {&AbortHBitBtn, "AbortHBitBtn", "&Abort", Glyph::Abort, 316}};
  for (const ButtonDef& b : buttons) {
    auto* button = new THBitBtn(QString::fromLatin1(b.caption), content);
    button->setObjectName(QString::fromLatin1(b.name));
    const QImage glyph = DrawGlyph(b.glyph);
    button->SetGlyph(QPixmap::fromImage(glyph), QPixmap::fromImage(OutlineOf(glyph)));
    button->SetColorNormal(clWindowText);
    button->SetColorHighlight(clBlue);
    button->setGeometry(b.left, 308, 137, 25);
    *b.button = button;
  }
  OKHBitBtn->setDefault(true);
  connect(DefaultHBitBtn, &QPushButton::clicked, this, [this] { DefaultHBitBtnClick(); });
  connect(OKHBitBtn, &QPushButton::clicked, this, [this] { OKHBitBtnClick(); });
  connect(AbortHBitBtn, &QPushButton::clicked, this, [this] { AbortHBitBtnClick(); });

  // Enter is OK on this page, as in a dialog; on a focused button of the page
  // it presses that button.
  for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(key, SettingsTabSheet);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { PressSettingsButton(); });
  }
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
  SetRole(this, QAccessible::Window);
  SetRole(ToolbarPanel, QAccessible::ToolBar);
  ToolbarPanel->setAccessibleName(QStringLiteral("Toolbar"));
  for (QFrame* panel : {Tool1Panel, Tool2Panel, Tool3Panel, ToolMPanel, ToolR2Panel, ToolR1Panel})
    SetRole(panel, QAccessible::Client);
  // The role before the name: naming makes the interface, which keeps its
  // role.
  SetRole(StatusBar, QAccessible::StatusBar);
  StatusBar->setAccessibleName(QStringLiteral("Status bar"));

  for (const PageInfo& info : TablePages()) {
    QTableView* view = TablePageOf(info.page).ListView;
    view->setAccessibleName(
        QString::fromLatin1(info.caption.data(), static_cast<qsizetype>(info.caption.size())));
    view->setAccessibleDescription(QString::fromLatin1(CommandOf(Command::SortMenu).description));
  }
  ScrollBox2->setAccessibleName(QStringLiteral("Statistics"));
  ScrollBox1->setAccessibleName(QStringLiteral("Settings"));
  for (QGroupBox* box : findChildren<QGroupBox*>()) box->setAccessibleName(box->title().trimmed());
  const std::tuple<QLineEdit*, const char*, const char*> edits[] = {
      {TABLEEdit, "Table tag", "Opening tag of the table in HTML exports"},
      {THEdit, "Header cell tag", "Opening tag of each header cell in HTML exports"},
      {TREdit, "Row tag", "Opening tag of each row in HTML exports"},
      {TDEdit, "Cell tag", "Opening tag of each data cell in HTML exports"}};
  for (auto [edit, name, description] : edits) {
    edit->setAccessibleName(QString::fromLatin1(name));
    edit->setAccessibleDescription(QString::fromLatin1(description));
  }
  DefaultHBitBtn->setAccessibleDescription(
      QStringLiteral("Fills the page with the default tags and ticks every box"));
  OKHBitBtn->setAccessibleDescription(QStringLiteral("Saves the tags and closes the page"));
  AbortHBitBtn->setAccessibleDescription(QStringLiteral("Closes the page and restores the boxes"));
  FindEdit->setAccessibleName(QString::fromLatin1(CommandOf(Command::Find).text));
  FindEdit->setAccessibleDescription(QString::fromLatin1(CommandOf(Command::Find).description));
  // The field's clear button is a tool button of the line edit's own.
  for (QToolButton* clear : FindEdit->findChildren<QToolButton*>()) {
    clear->setAccessibleName(QStringLiteral("Clear find"));
    clear->setAccessibleDescription(QStringLiteral("Empties the find field and shows every row"));
  }

  // The settings page in reading order; its scroll box is no stop of its own.
  ScrollBox1->setFocusPolicy(Qt::NoFocus);
  QWidget* const order[] = {TABLEEdit,      THEdit,      TREdit,          TDEdit,
                            PosCheckBox,    ColCheckBox, TxtPathCheckBox, HTMLPathCheckBox,
                            DefaultHBitBtn, OKHBitBtn,   AbortHBitBtn};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace quenlor::app
