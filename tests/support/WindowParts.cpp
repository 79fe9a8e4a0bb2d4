/*
 * Looks up the main window's widgets once, at construction, and keeps plain pointers to them. The
 * search goes from the form to its large parts and from those to the widgets inside, so each
 * container must be found before its contents. The pointers own nothing and are good only while
 * the form and its widgets live. The methods then answer from these pointers without searching
 * again, and apart from the page lookups they need an object built from a form, not a default one.
 */
#include "support/WindowParts.h"

namespace quenlor::testing {

namespace {

// The descendant of `in` named `name`; a part that is not there ends the
// program with its name, which says more than a null pointer would.
template <typename T>
T* Named(const QObject* in, const QString& name) {
  // findChild searches all levels below `in` and matches type as well as name, so a widget of the
  // right name but another class also counts as missing.
  T* found = in->findChild<T*>(name);
  if (!found) qFatal("The window has no %s", qPrintable(name));
  return found;
}

template <typename T>
T* Named(const QObject* in, const char* name) {
  return Named<T>(in, QString::fromLatin1(name));
}

}  // namespace

WindowParts::WindowParts(const app::TMainForm& form) : Form(&form) {
  ToolbarPanel = Named<app::WindowToolbar>(&form, "ToolbarPanel");
  Tool1Panel = Named<QFrame>(ToolbarPanel, "Tool1Panel");
  Tool2Panel = Named<QFrame>(ToolbarPanel, "Tool2Panel");
  Tool3Panel = Named<QFrame>(ToolbarPanel, "Tool3Panel");
  ToolMPanel = Named<QFrame>(ToolbarPanel, "ToolMPanel");
  ToolR2Panel = Named<QFrame>(ToolbarPanel, "ToolR2Panel");
  ToolR1Panel = Named<QFrame>(ToolbarPanel, "ToolR1Panel");
  LoadSB = Named<QToolButton>(ToolbarPanel, "LoadSB");
  ExportSB = Named<QToolButton>(ToolbarPanel, "ExportSB");
  HTMLSB = Named<QToolButton>(ToolbarPanel, "HTMLSB");
  SettingsSB = Named<QToolButton>(ToolbarPanel, "SettingsSB");
  InfoSB = Named<QToolButton>(ToolbarPanel, "InfoSB");
  HelpSB = Named<QToolButton>(ToolbarPanel, "HelpSB");
  ExitSB = Named<QToolButton>(ToolbarPanel, "ExitSB");
  FindField = Named<app::FindBar>(ToolbarPanel, "FindBar");
  FindEdit = Named<QLineEdit>(FindField, "FindEdit");
  PageControl = Named<QTabWidget>(&form, "PageControl");

  // These three arrays hold the addresses of the fields to fill. Their order must agree with
  // kTablePageLooks, since one index picks the names and the fields together.
  const std::array<QWidget**, kTablePageCount> sheets = {&TrackTabSheet, &AlbumTabSheet, &ArtistTabSheet,
                                                         &GenreTabSheet};
  const std::array<app::CatalogueView**, kTablePageCount> views = {&TrackListView, &AlbumListView,
                                                                   &ArtistListView, &GenreListView};
  const std::array<app::TableModel**, kTablePageCount> models = {&TrackModel, &AlbumModel, &ArtistModel,
                                                                 &GenreModel};
  // The sheet comes first because its view is searched for inside it, and the model is then taken
  // from that view.
  for (std::size_t i = 0; i < kTablePageCount; ++i) {
    const app::TablePageLook& look = app::kTablePageLooks[i];
    *sheets[i] = Named<QWidget>(PageControl, look.tabSheetName);
    *views[i] = Named<app::CatalogueView>(*sheets[i], look.listViewName);
    // The model has no name of its own: the view shows one model only.
    *models[i] = &(*views[i])->Model();
  }

  StatisticTabSheet = Named<QWidget>(PageControl, "StatisticTabSheet");
  ScrollBox2 = Named<app::StatisticsPage>(StatisticTabSheet, "ScrollBox2");
  // Asked of the page and not looked up by name, because a build without charts has none and Named
  // would end the program.
  StatisticsChartsPanel = ScrollBox2->Charts();
  // The label's object name differs from the field's name here, so a rename in the window must be
  // followed in this string.
  StatisticsFoundLabel = Named<QLabel>(ScrollBox2, "ScopeLabel");

  SettingsTabSheet = Named<app::SettingsPage>(PageControl, "SettingsTabSheet");
  ScrollBox1 = Named<QScrollArea>(SettingsTabSheet, "ScrollBox1");
  HTMLGroupBox = Named<QGroupBox>(SettingsTabSheet, "HTMLGroupBox");
  TABLELabel = Named<QLabel>(HTMLGroupBox, "TABLELabel");
  THLabel = Named<QLabel>(HTMLGroupBox, "THLabel");
  TRLabel = Named<QLabel>(HTMLGroupBox, "TRLabel");
  TDLabel = Named<QLabel>(HTMLGroupBox, "TDLabel");
  TABLEEdit = Named<QLineEdit>(HTMLGroupBox, "TABLEEdit");
  THEdit = Named<QLineEdit>(HTMLGroupBox, "THEdit");
  TREdit = Named<QLineEdit>(HTMLGroupBox, "TREdit");
  TDEdit = Named<QLineEdit>(HTMLGroupBox, "TDEdit");
  WindowGroupBox = Named<QGroupBox>(SettingsTabSheet, "WindowGroupBox");
  PosCheckBox = Named<QCheckBox>(WindowGroupBox, "PosCheckBox");
  ColCheckBox = Named<QCheckBox>(WindowGroupBox, "ColCheckBox");
  PathGroupBox = Named<QGroupBox>(SettingsTabSheet, "PathGroupBox");
  TxtPathCheckBox = Named<QCheckBox>(PathGroupBox, "TxtPathCheckBox");
  HTMLPathCheckBox = Named<QCheckBox>(PathGroupBox, "HTMLPathCheckBox");
  DefaultHBitBtn = Named<THBitBtn>(SettingsTabSheet, "DefaultHBitBtn");
  OKHBitBtn = Named<THBitBtn>(SettingsTabSheet, "OKHBitBtn");
  AbortHBitBtn = Named<THBitBtn>(SettingsTabSheet, "AbortHBitBtn");

  StatusBar = Named<app::WindowStatusBar>(&form, "StatusBar");
  // The panels are named by index from StatusPanel0, and the array's size decides how many must
  // exist.
  for (std::size_t i = 0; i < StatusPanels.size(); ++i)
    StatusPanels[i] = Named<QLabel>(StatusBar, QStringLiteral("StatusPanel%1").arg(i));
  SizeGrip = Named<QSizeGrip>(StatusBar, "SizeGrip");
  ProgBar = Named<TProgBar>(StatusBar, "ProgBar");

  RecentMenu = Named<app::RecentFilesMenu>(&form, "RecentFiles");
  ChangedBar = Named<app::FileChangedBar>(&form, "FileChangedBar");
  Explorer = Named<app::CatalogueExplorer>(&form, "CatalogueExplorer");
}

// Null for the same indexes as ViewOfPage, which does the range check.
app::TableModel* WindowParts::ModelOfPage(int pageIndex) const {
  app::CatalogueView* view = ViewOfPage(pageIndex);
  return view ? &view->Model() : nullptr;
}

app::CatalogueView* WindowParts::ViewOfPage(int pageIndex) const {
  // The order here is the tab order that callers count by: index 0 gives the tracks and 1 the
  // albums, while -1 gives null.
  const std::array<app::CatalogueView*, kTablePageCount> views = {TrackListView, AlbumListView,
                                                                  ArtistListView, GenreListView};
  if (pageIndex < 0 || pageIndex >= static_cast<int>(kTablePageCount)) return nullptr;
  return views[static_cast<std::size_t>(pageIndex)];
}

QString WindowParts::StatusText(int panel) const {
  return StatusBar->Text(panel);
}

// The index must not be negative: the cast would turn -1 into the largest std::size_t.
app::TabLabel* WindowParts::StatisticsLabel(int index) const {
  return ScrollBox2->Label(static_cast<std::size_t>(index));
}

// The reference can be used to change the filter although the method is const, since only the
// pointers held here are const, not the widgets behind them.
app::CatalogueFilter& WindowParts::PageFilter() const {
  return Explorer->Filter();
}

}  // namespace quenlor::testing
