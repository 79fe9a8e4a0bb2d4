// The window's side of a table page: its widgets, and how the window names
// and shows it (the page's description itself is the core's PageInfo).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "catalogue/Pages.h"
#include "controls/Colors.h"

class QWidget;

namespace quenlor::app {

class CatalogueView;
class TableModel;

// PageControl's tabs: the table pages first, in the order of Page, then the
// statistics and the settings page.
constexpr int TabIndexOf(Page page) {
  return static_cast<int>(page);
}
inline constexpr int kStatisticPage = static_cast<int>(kTablePageCount);
inline constexpr int kSettingsPage = kStatisticPage + 1;

struct TablePage {
  QWidget* TabSheet = nullptr;
  TableModel* Model = nullptr;  // owns the page's table
  CatalogueView* ListView = nullptr;
};

struct TablePageLook {
  const char* tabSheetName;  // object names
  const char* listViewName;
  // The progress bar's colours while the page's table fills (the scan, on
  // the track page).
  TColor color1, color2;
  // The status panel that counts the page's rows, and the text before the
  // count.
  int statusPanel;
  std::string_view statusPrefix;
};

inline constexpr std::array<TablePageLook, kTablePageCount> kTablePageLooks = {{
    {"TrackTabSheet", "TrackListView", clRed, clYellow, 0, "Tracks: "},
    {"AlbumTabSheet", "AlbumListView", clLime, clYellow, 1, "Albums: "},
    {"ArtistTabSheet", "ArtistListView", clLime, clAqua, 2, "Artists: "},
    {"GenreTabSheet", "GenreListView", clPurple, clAqua, 3, "Genres: "},
}};

constexpr const TablePageLook& LookOf(Page page) {
  return kTablePageLooks[static_cast<std::size_t>(page)];
}

}  // namespace quenlor::app
