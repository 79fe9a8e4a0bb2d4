#include "views/Summaries.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bytes.h"
#include "platform/LargeArray.h"
#include "views/CellValues.h"
#include "views/RowProgress.h"
#include "views/TextIndex.h"

namespace quenlor {

namespace {

// The running state of one summary row. The texts shown follow from it
// exactly: a cell keeps the first track's field until a track differs and
// then reads "<Various>" for good; the length sum carries whole days the way
// adding one track at a time does, since every track adds less than a day.
// A group's tracks may lie anywhere in the table: when a group is met a
// second time, its first track's two fields are copied into a small store of
// the summary's own (`firsts`), and later tracks compare with that copy close
// by rather than with the first track far off. A group of one track costs no
// copy.
struct Group {
  std::size_t firstTrack;
  const char* firsts;  // other0 then other1; null until copied
  std::uint16_t length0, length1;
  bool various0, various1;
  std::uint64_t tracks;
  std::int64_t seconds;
  std::uint64_t kilobytes;  // unsigned: a hostile table may overflow, and wrapping is defined
};

// Tracks ahead of the one at hand whose key is hashed and whose slot in the
// index is fetched early, so the slot's trip to memory overlaps the work.
constexpr std::size_t kHashAhead = 8;

std::int64_t TrackSeconds(std::string_view lengthText) {
  // A placeholder or any unreadable text adds nothing.
  std::int64_t seconds = 0;
  return ParseDurationText(lengthText, seconds) ? seconds : 0;
}

}  // namespace

void BuildSummary(const TrackTable& tracks, Page page, SummaryTable& out,
                  const std::function<void(int position)>& progress) {
  const SummaryRule* found = PageInfoOf(page).summary;
  if (found == nullptr) throw std::invalid_argument("BuildSummary: the page has no summary");
  const SummaryRule& rule = *found;
  out.Clear();
  const std::size_t n = tracks.RowCount();

  // The index numbers the keys in first-occurrence order: a key's number
  // is its group's place in `groups` and in the table. Room for a group per
  // track is only address space until it is used.
  LargeArray<Group> groups(n);
  std::size_t groupCount = 0;
  ByteArena firsts;
  TextIndex keys(n < 1024 ? n : n / 8, n);
  RowProgress rowProgress(progress, n, rule.countsDown);

  std::uint64_t hashes[kHashAhead];
  const auto hashAhead = [&](std::size_t row) {
    const std::uint64_t h = TextIndex::Hash(tracks.Text(row, rule.keyColumn));
    keys.Prefetch(h);
    hashes[row % kHashAhead] = h;
  };
  for (std::size_t i = 0; i < std::min(n, kHashAhead); ++i) hashAhead(i);

  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t hash = hashes[i % kHashAhead];
    if (i + kHashAhead < n) hashAhead(i + kHashAhead);
    const auto texts = tracks.RowTexts<kTrackColumnCount>(i);
    const std::string_view other0 = texts[rule.otherColumn0];
    const std::string_view other1 = texts[rule.otherColumn1];
    const std::int64_t kilobytes = ParseIntegerCell(texts[ColumnOfCell(kFilesizeCell)]);
    const std::int64_t seconds = TrackSeconds(texts[ColumnOfCell(kLengthCell)]);

    const TextIndex::Found key = keys.Insert(texts[rule.keyColumn], hash);
    if (key.added) {
      groups[groupCount++] = {i,
                              nullptr,
                              static_cast<std::uint16_t>(other0.size()),
                              static_cast<std::uint16_t>(other1.size()),
                              false,
                              false,
                              1,
                              seconds,
                              static_cast<std::uint64_t>(kilobytes)};
    } else {
      Group& g = groups[key.id];
      if (g.firsts == nullptr)
        g.firsts = firsts
                       .Append(tracks.Text(g.firstTrack, rule.otherColumn0),
                               tracks.Text(g.firstTrack, rule.otherColumn1))
                       .data();
      if (!g.various0 && !SameBytes(std::string_view(g.firsts, g.length0), other0)) g.various0 = true;
      if (!g.various1 && !SameBytes(std::string_view(g.firsts + g.length0, g.length1), other1))
        g.various1 = true;
      ++g.tracks;
      g.seconds += seconds;
      g.kilobytes += static_cast<std::uint64_t>(kilobytes);
    }
    rowProgress.AfterRow(i);
  }

  out.Reserve(groupCount);
  SummaryRowWriter writer;
  for (std::uint32_t id = 0; id < groupCount; ++id) {
    const Group& g = groups[id];
    writer.Append(out, keys.Text(id), g.various0 ? kVarious : tracks.Text(g.firstTrack, rule.otherColumn0),
                  g.various1 ? kVarious : tracks.Text(g.firstTrack, rule.otherColumn1), g.tracks, g.seconds,
                  g.kilobytes, tracks, g.firstTrack);
  }
}

void SummaryRowWriter::Append(SummaryTable& out, std::string_view caption, std::string_view other0,
                              std::string_view other1, std::uint64_t trackCount, std::int64_t seconds,
                              std::uint64_t kilobytes, const TrackTable& tracks, std::size_t oneTrackRow) {
  tracksText_.clear();
  AppendDecimal(tracksText_, static_cast<std::int64_t>(trackCount));
  std::array<std::string_view, 6> row{caption, other0, other1, tracksText_, {}, {}};
  if (trackCount == 1) {
    row[4] = tracks.Cell(oneTrackRow, kLengthCell);
    row[5] = tracks.Cell(oneTrackRow, kFilesizeCell);
  } else {
    lengthText_ = DurationSumText(seconds);
    sizeText_.clear();
    AppendDecimal(sizeText_, static_cast<std::int64_t>(kilobytes));
    row[4] = lengthText_;
    row[5] = sizeText_;
  }
  out.AppendRow(row);
}

}  // namespace quenlor
