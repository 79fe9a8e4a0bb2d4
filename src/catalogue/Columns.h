// A table's columns: caption, default width, alignment and how the column
// sorts. Each page's list is part of its description in Pages.h; everything
// else (models, exports, comparers) derives from these lists.
#pragma once

#include <span>
#include <string_view>

namespace quenlor {

// The table pages, in the order of the window's tabs, and the page of a
// comparison of two catalogues (Compare), which is no tab of its own.
enum class Page { Tracks, Albums, Artists, Genres, Compare };

enum class Align { Left, Center };

enum class SortKind {
  Caption,      // bytes as they stand, letter case significant
  LoweredText,  // ASCII A-Z lowered, then bytes
  Number,       // a decimal integer; any other text counts 0
};

struct ColumnInfo {
  std::string_view caption;
  int width;
  Align align;
  SortKind sort;
};

// The page's columns (PageInfoOf(page).columns).
std::span<const ColumnInfo> Columns(Page page);

}  // namespace quenlor
