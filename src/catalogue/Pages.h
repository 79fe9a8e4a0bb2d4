// The four table pages, each described once: its name for the exporter, its
// tab caption, the first line of its HTML export, the prefix of its column
// keys in the settings file, its columns and, for a summary page, how its
// rows gather the tracks. What differs between the pages is read from here;
// a new page is one more row (and its rule).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "catalogue/Columns.h"

namespace quenlor {

// How a summary page gathers the tracks. Columns are track table columns (0
// the caption, c >= 1 cell c - 1): the key, and the fields feeding summary
// cells 0 and 1.
struct SummaryRule {
  int keyColumn, otherColumn0, otherColumn1;
  // The build's progress positions: 100 - pct(i) after track i when true,
  // pct(i) otherwise.
  bool countsDown;

  // The position before the first track.
  constexpr int StartPosition() const { return countsDown ? 100 : 0; }
};

struct PageInfo {
  Page page;
  std::string_view name;            // the exporter's --page value
  std::string_view caption;         // the window's tab
  std::string_view htmlTitleLine;   // "<html><head><TITLE>Content of NJB  -  ...</TITLE></head>"
  std::string_view settingsPrefix;  // column width keys: prefix and column index, "Tr0" ...
  std::span<const ColumnInfo> columns;
  const SummaryRule* summary;  // null on the track page
};

inline constexpr std::size_t kTablePageCount = 4;

// The rows in the order of Page, which is also the order of the window's
// tabs; the comparison's page is not among them.
std::span<const PageInfo, kTablePageCount> TablePages();
// Any page's row, the comparison's included.
const PageInfo& PageInfoOf(Page page);
// The table page of that exporter name (exact bytes), or null.
const PageInfo* FindPage(std::string_view name);

}  // namespace quenlor
