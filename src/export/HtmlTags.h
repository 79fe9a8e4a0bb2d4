// The four opening tags of the HTML export: their defaults and their keys in
// the settings file's [HTML] section, written once for the window, the
// settings file and the exporter.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quenlor {

// Free text, used as it stands; a default-constructed HtmlTags holds the
// defaults.
struct HtmlTags {
  std::string TableTag = "<TABLE Border=1>";
  std::string HeaderCellTag = "<TH>";
  std::string RowTag = "<TR>";
  std::string CellTag = "<TD>";
};

struct HtmlTagKey {
  std::string_view key;  // in the [HTML] section
  std::string HtmlTags::*tag;
};

// In the order of the settings page's edits (TABLE, TH, TR, TD), which is
// also the order the settings file gets them in.
inline constexpr std::array<HtmlTagKey, 4> kHtmlTagKeys{{{"TABLE", &HtmlTags::TableTag},
                                                         {"TH", &HtmlTags::HeaderCellTag},
                                                         {"TR", &HtmlTags::RowTag},
                                                         {"TD", &HtmlTags::CellTag}}};

}  // namespace quenlor
