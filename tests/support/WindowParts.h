// The main window's widgets as tests and benchmarks reach them: found by the
// object names the widgets carry, as a GUI test of any Qt program finds them,
// never through the window's members, so the window can be rebuilt inside
// without the tests changing. Where a name is not enough (a page's model, the
// filter behind the pages) the widget that owns it is asked.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSizeGrip>
#include <QString>
#include <QTabWidget>
#include <QToolButton>
#include <array>

#include "app/CatalogueExplorer.h"
#include "app/CatalogueView.h"
#include "app/FileChangedBar.h"
#include "app/FindBar.h"
#include "app/Main.h"
#include "app/RecentFilesMenu.h"
#include "app/SettingsPage.h"
#include "app/StatisticsPage.h"
#include "app/StatusBar.h"
#include "app/TabLabel.h"
#include "app/TableModel.h"
#include "app/Toolbar.h"
#include "controls/HBitBtn.h"
#include "controls/ProgBar.h"

namespace quenlor::app {
class StatisticsCharts;  // in a build with charts only
}  // namespace quenlor::app

namespace quenlor::testing {

struct WindowParts {
  WindowParts() = default;
  // Every part must be there (the program stops with the missing name
  // otherwise); the charts only in a build with charts.
  explicit WindowParts(const app::TMainForm& form);

  // The table page at a tab index; null on the other pages.
  app::TableModel* ModelOfPage(int pageIndex) const;
  app::CatalogueView* ViewOfPage(int pageIndex) const;
  // A status panel's whole text.
  QString StatusText(int panel) const;
  app::TabLabel* StatisticsLabel(int index) const;
  // The filter the pages follow.
  app::CatalogueFilter& PageFilter() const;

  const app::TMainForm* Form = nullptr;
  app::WindowToolbar* ToolbarPanel = nullptr;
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
  app::FindBar* FindField = nullptr;
  QLineEdit* FindEdit = nullptr;
  QTabWidget* PageControl = nullptr;

  QWidget* TrackTabSheet = nullptr;
  QWidget* AlbumTabSheet = nullptr;
  QWidget* ArtistTabSheet = nullptr;
  QWidget* GenreTabSheet = nullptr;
  app::CatalogueView* TrackListView = nullptr;
  app::CatalogueView* AlbumListView = nullptr;
  app::CatalogueView* ArtistListView = nullptr;
  app::CatalogueView* GenreListView = nullptr;
  app::TableModel* TrackModel = nullptr;
  app::TableModel* AlbumModel = nullptr;
  app::TableModel* ArtistModel = nullptr;
  app::TableModel* GenreModel = nullptr;

  QWidget* StatisticTabSheet = nullptr;
  app::StatisticsPage* ScrollBox2 = nullptr;
  app::StatisticsCharts* StatisticsChartsPanel = nullptr;  // none without charts
  QLabel* StatisticsFoundLabel = nullptr;

  app::SettingsPage* SettingsTabSheet = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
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

  app::WindowStatusBar* StatusBar = nullptr;
  std::array<QLabel*, app::WindowStatusBar::kCountPanels + 1> StatusPanels{};
  QSizeGrip* SizeGrip = nullptr;
  TProgBar* ProgBar = nullptr;

  app::RecentFilesMenu* RecentMenu = nullptr;  // LoadSB's menu
  app::FileChangedBar* ChangedBar = nullptr;   // between the toolbar and the pages
  app::CatalogueExplorer* Explorer = nullptr;  // the find and the drill-down
};

}  // namespace quenlor::testing
