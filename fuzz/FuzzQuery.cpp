// The find's query: reading any typed bytes, and keeping tracks, their
// summaries and duplicates over a small table made of the same input.
//
// Input: the query, then a zero byte, then the table: rows separated by line
// feeds, cells by tabs (caption first; missing cells read "(none)").
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ReferenceQuery.h"
#include "views/Statistics.h"
#include "views/Summaries.h"
#include "views/TrackFilter.h"

using namespace quenlor;

namespace {

TrackTable TableOf(std::string_view bytes) {
  TrackTable table;
  std::size_t rows = 0;
  while (!bytes.empty() && rows++ < 48) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    std::array<std::string_view, kTrackColumnCount> texts;
    texts.fill(kNone);
    for (std::size_t c = 0; c < texts.size() && !line.empty(); ++c) {
      const std::size_t tab = std::min(line.find('\t'), line.size());
      texts[c] = line.substr(0, tab);
      line.remove_prefix(std::min(tab + 1, line.size()));
    }
    table.AppendRow(texts);
  }
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = std::min(input.find('\0'), input.size());
  const std::string_view typed = input.substr(0, zero);
  const TrackQuery query = TrackQuery::Parse(typed);

  if (const auto& error = query.Error()) {
    // An error names a part of what was typed, says why, and keeps nothing back.
    if (error->begin >= error->end || error->end > typed.size() || error->message.empty() || !query.Empty())
      std::abort();
  }
  for (const QueryTerm& term : query.Terms()) {
    if (term.IsText() && term.text.empty()) std::abort();
    if (term.IsNumber() && term.range.low > term.range.high) std::abort();
  }
  if (zero == input.size()) return 0;

  const TrackTable tracks = TableOf(input.substr(zero + 1));
  TrackFilter filter(tracks);
  const KeptTracks kept = filter.Keep(tracks, query);
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < kept.Count(tracks.RowCount()); ++i) ids.push_back(kept.Row(i));
  if (!query.Error() && ids != testing::ReferenceKeep(tracks, query)) std::abort();

  // The summaries of the kept tracks are those of a table of only them, and
  // each row's drill-down holds its Tracks cell's count.
  TrackTable only;
  for (std::uint32_t id : ids) {
    std::array<std::string_view, kTrackColumnCount> texts;
    for (int c = 0; c <= kTrackCellCount; ++c) texts[c] = tracks.Text(id, c);
    only.AppendRow(texts);
  }
  for (Page page : {Page::Albums, Page::Artists, Page::Genres}) {
    SummaryTable expected, actual;
    BuildSummary(only, page, expected);
    filter.BuildSummaryOf(tracks, kept, page, actual);
    if (actual.RowCount() != expected.RowCount()) std::abort();
    for (std::size_t r = 0; r < actual.RowCount(); ++r) {
      for (int c = 0; c < 6; ++c)
        if (actual.Text(r, c) != expected.Text(r, c)) std::abort();
      const std::size_t group = filter.GroupTracks(page, actual.Caption(r), kept).rows.size();
      if (DecimalText(static_cast<std::int64_t>(group)) != actual.Cell(r, 2)) std::abort();
    }
  }
  // The counts of the statistics (the totals need the records' amounts,
  // which a table made of texts has not).
  const StatisticsFigures expected = CountStatistics(only), actual = filter.StatisticsOf(tracks, kept);
  if (actual.tracks != expected.tracks || actual.codecs != expected.codecs ||
      actual.known != expected.known || actual.years.size() != expected.years.size())
    std::abort();
  for (std::size_t y = 0; y < actual.years.size(); ++y)
    if (actual.years[y].year != expected.years[y].year || actual.years[y].tracks != expected.years[y].tracks)
      std::abort();

  const std::vector<bool> brute = testing::BruteDuplicates(tracks);
  std::vector<std::uint32_t> dups;
  for (std::uint32_t i = 0; i < brute.size(); ++i)
    if (brute[i]) dups.push_back(i);
  if (filter.Duplicates(tracks) != dups) std::abort();
  return 0;
}
