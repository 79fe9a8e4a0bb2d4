// A comparison as a table and as export files: the comparison page's table
// (Page::Compare), which the window shows and every format but JSON writes,
// and the JSON object of the three groups.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/Progress.h"
#include "catalogue/TextTable.h"
#include "compare/Comparison.h"
#include "export/ExportFormats.h"
#include "platform/Status.h"

namespace quenlor {

// What the other side is: the words of the first column depend on it.
enum class OtherKind {
  CacheFile,  // an earlier cache file
  Folder,     // a folder of music files
};

// The first column's words for each group of a comparison with `kind`.
struct DifferenceWords {
  std::string_view onlyHere;      // "Added" / "Not in the folder"
  std::string_view onlyThere;     // "Removed" / "Not on the player"
  std::string_view changedHere;   // "Changed", before the differing fields
  std::string_view changedThere;  // "Earlier" / "In the folder", the same
};
DifferenceWords DifferenceWordsOf(OtherKind kind);

// "Changed: Album, Year": `word`, a colon and the differing fields'
// captions, blanks at their ends dropped.
std::string ChangedText(std::string_view word, std::uint8_t fields);

struct ComparedCatalogues {
  const Comparison& comparison;
  const CompareSide& here;
  const CompareSide& there;
  OtherKind kind;
};

// The comparison page's table: a Difference column, then the track's
// album and ten cells. The tracks only here in catalogue order, then those
// only there, then per changed pair (in here's catalogue order) the track
// here followed by the track there, both saying which fields differ.
TextTable BuildComparisonTable(const ComparedCatalogues& compared);

// {"only_here": [track...], "only_there": [track...], "changed": [{"here":
// track, "there": track, "fields": ["Album", ...]}...]}, each track an
// object of the track page's captions and cell texts, in UTF-8.
void WriteComparisonJson(ExportSink& sink, const ComparedCatalogues& compared);

// Writes the comparison in `format` to `path` ("-" for standard output),
// replacing an existing file only with the complete new one: JSON as the
// object above, every other format as the comparison page's table.
Status WriteComparison(const std::string& path, const ExportFormat& format,
                       const ComparedCatalogues& compared, const ExportOptions& options = {},
                       const ProgressFn& progress = {});

}  // namespace quenlor
