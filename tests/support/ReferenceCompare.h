// A plain reading of the comparison's matching rule: songs gathered in a
// map of their folded artist and title, each song walked as the rule says,
// the unknown ones paired by searching. What the fast comparison is checked
// against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/TrackTable.h"
#include "support/ReferenceQuery.h"

namespace quenlor::testing {

struct ReferencePair {
  std::uint32_t here, there;
  std::vector<std::string> fields;  // captions of the differing cells
  bool operator==(const ReferencePair&) const = default;
};

// Each track of here ends up in exactly one place, so onlyHere, changed and same add up to its row
// count; likewise for there.
struct ReferenceResult {
  std::vector<std::uint32_t> onlyHere, onlyThere;
  std::vector<ReferencePair> changed;  // by here's number
  std::size_t same = 0;
};

// Compares every track of two tables in catalogue order.
inline ReferenceResult ReferenceCompare(const TrackTable& here, const TrackTable& there) {
  ReferenceResult out;
  // Files a matched pair under same or changed. Column 0 is the album and a cell's column is 1
  // plus its index. Length is not compared, so two tracks 2 s apart can still count as same.
  auto pair = [&](std::uint32_t a, std::uint32_t b) {
    static const std::pair<int, const char*> kFields[] = {{0, "Album"},
                                                          {1 + kGenreCell, "Genre"},
                                                          {1 + kTrackCell, "Track"},
                                                          {1 + kFilesizeCell, "Filesize [kB]"},
                                                          {1 + kCodecCell, "Codec"},
                                                          {1 + kBitrateCell, "Bitrate [kb/s] "},
                                                          {1 + kYearCell, "Year"}};
    ReferencePair p{a, b, {}};
    for (const auto& [column, caption] : kFields)
      if (here.Text(a, column) != there.Text(b, column)) p.fields.push_back(caption);
    if (p.fields.empty())
      ++out.same;
    else
      out.changed.push_back(p);
  };
  struct Song {
    // Index 0 is here, 1 is there. Seconds come before the row number, so sorting orders by length
    // and then by row.
    std::vector<std::pair<std::int64_t, std::uint32_t>> known[2];
    std::vector<std::uint32_t> unknown[2];
  };
  std::map<std::string, Song> songs;
  std::vector<std::uint32_t> nameless[2];
  const TrackTable* tables[2] = {&here, &there};
  for (int side = 0; side < 2; ++side) {
    const TrackTable& t = *tables[side];
    for (std::uint32_t id = 0; id < t.RowCount(); ++id) {
      if (UnknownText(t.Cell(id, kArtistCell)) || UnknownText(t.Cell(id, kTitleCell))) {
        nameless[side].push_back(id);
        continue;
      }
      // The newline keeps artist and title apart: without it "ab" + "c" and "a" + "bc" would share
      // a key.
      Song& song = songs[Folded(t.Cell(id, kArtistCell)) + '\n' + Folded(t.Cell(id, kTitleCell))];
      if (const auto length = DuplicateLength(t, id))
        song.known[side].push_back({*length, id});
      else
        song.unknown[side].push_back(id);
    }
  }
  for (auto& [key, song] : songs) {
    for (auto& list : song.known) std::sort(list.begin(), list.end());
    auto& a = song.known[0];
    auto& b = song.known[1];
    std::size_t i = 0, j = 0;
    // Walks both lists from the shortest length up. With 200 and 210 here, 202 and 205 there, 200
    // pairs with 202, 205 is left only there, and 210 falls to the loop below as only here.
    while (i < a.size() && j < b.size()) {
      if (std::abs(a[i].first - b[j].first) <= 2) {
        pair(a[i++].second, b[j++].second);
      } else if (a[i].first < b[j].first) {
        out.onlyHere.push_back(a[i++].second);
      } else {
        out.onlyThere.push_back(b[j++].second);
      }
    }
    for (; i < a.size(); ++i) out.onlyHere.push_back(a[i].second);
    for (; j < b.size(); ++j) out.onlyThere.push_back(b[j].second);
    const auto& u = song.unknown[0];
    const auto& v = song.unknown[1];
    // Tracks without a length pair only with each other, in row order. Three here against one
    // there give one pair and two only here.
    for (std::size_t k = 0; k < std::max(u.size(), v.size()); ++k) {
      if (k < u.size() && k < v.size())
        pair(u[k], v[k]);
      else if (k < u.size())
        out.onlyHere.push_back(u[k]);
      else
        out.onlyThere.push_back(v[k]);
    }
  }
  // Marks rows of there already used, so that of two identical nameless tracks each can be matched
  // once.
  std::vector<bool> taken(there.RowCount(), false);
  for (std::uint32_t a : nameless[0]) {
    std::optional<std::uint32_t> found;
    for (std::uint32_t b : nameless[1]) {
      if (taken[b]) continue;
      bool same = true;
      // Every column must agree, the album in column 0 included, hence the inclusive bound; a pair
      // found this way has no differing fields.
      for (int c = 0; c <= kTrackCellCount; ++c) same = same && here.Text(a, c) == there.Text(b, c);
      if (same) {
        found = b;
        break;
      }
    }
    if (found) {
      taken[*found] = true;
      pair(a, *found);
    } else {
      out.onlyHere.push_back(a);
    }
  }
  for (std::uint32_t b : nameless[1])
    if (!taken[b]) out.onlyThere.push_back(b);
  // Songs were visited in key order and the nameless came last, so the lists are put back into row
  // order. A row of here occurs in at most one pair, which leaves no ties in changed.
  std::sort(out.onlyHere.begin(), out.onlyHere.end());
  std::sort(out.onlyThere.begin(), out.onlyThere.end());
  std::sort(out.changed.begin(), out.changed.end(),
            [](const ReferencePair& x, const ReferencePair& y) { return x.here < y.here; });
  return out;
}

}  // namespace quenlor::testing
