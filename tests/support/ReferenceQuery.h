// A plain reading of the find's query rules, one track and one term at a
// time, and duplicates found by comparing every pair of tracks: what the
// fast filter is checked against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/TrackTable.h"
#include "views/CellValues.h"
#include "views/FindQuery.h"
#include "views/TrackQuery.h"

namespace quenlor::testing {

inline bool Holds(std::string_view cell, const std::string& folded) {
  return Folded(cell).find(folded) != std::string::npos;
}

// The number a cell gives, or none (a placeholder, 0).
inline std::optional<std::int64_t> CellNumber(const TrackTable& t, std::size_t row, QueryField field) {
  if (field == QueryField::Length) {
    std::int64_t s = 0;
    if (!ParseDurationText(t.Cell(row, kLengthCell), s) || s == 0) return std::nullopt;
    return s;
  }
  const int cell = field == QueryField::Year      ? kYearCell
                   : field == QueryField::Track   ? kTrackCell
                   : field == QueryField::Bitrate ? kBitrateCell
                                                  : kFilesizeCell;
  const std::int64_t v = ParseIntegerCell(t.Cell(row, cell));
  if (v == 0) return std::nullopt;
  return v;
}

inline std::optional<std::int64_t> KnownLength(const TrackTable& t, std::size_t row) {
  return CellNumber(t, row, QueryField::Length);
}

// An artist or title that names no song: "(none)", empty, blanks only.
inline bool UnknownText(std::string_view cell) {
  if (cell == "(none)") return true;
  for (char c : cell)
    if (!IsFindBlank(static_cast<unsigned char>(c))) return false;
  return true;
}

// The length a track is compared by as a duplicate: the record's seconds
// when the table has them (a table in catalogue order), else the cell's;
// none when unknown or not above 0.
inline std::optional<std::int64_t> DuplicateLength(const TrackTable& t, std::size_t row) {
  if (!t.HasAmounts()) return KnownLength(t, row);
  const TrackAmounts& a = t.Amounts[row];
  if (!a.hasSeconds || a.seconds <= 0) return std::nullopt;
  return a.seconds;
}

// Every pair of tracks compared: O(n^2).
inline std::vector<bool> BruteDuplicates(const TrackTable& t) {
  const std::size_t n = t.RowCount();
  std::vector<std::string> artist(n), title(n);
  for (std::size_t i = 0; i < n; ++i) {
    artist[i] = Folded(t.Cell(i, kArtistCell));
    title[i] = Folded(t.Cell(i, kTitleCell));
  }
  std::vector<bool> dup(n, false);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      if (UnknownText(t.Cell(i, kArtistCell)) || UnknownText(t.Cell(i, kTitleCell))) continue;
      const auto li = DuplicateLength(t, i), lj = DuplicateLength(t, j);
      if (!li || !lj || std::llabs(*li - *lj) > 2) continue;
      if (artist[i] == artist[j] && title[i] == title[j]) dup[i] = true;
    }
  return dup;
}

inline bool TermKeeps(const TrackTable& t, std::size_t row, const QueryTerm& term,
                      const std::vector<bool>& dup) {
  bool keeps = false;
  switch (term.field) {
    case QueryField::Any:
      for (int c = 0; c < t.ColumnCount(); ++c) keeps = keeps || Holds(t.Text(row, c), term.text);
      break;
    case QueryField::Album:
      keeps = Holds(t.Caption(row), term.text);
      break;
    case QueryField::Title:
      keeps = Holds(t.Cell(row, kTitleCell), term.text);
      break;
    case QueryField::Artist:
      keeps = Holds(t.Cell(row, kArtistCell), term.text);
      break;
    case QueryField::Genre:
      keeps = Holds(t.Cell(row, kGenreCell), term.text);
      break;
    case QueryField::Codec:
      keeps = Holds(t.Cell(row, kCodecCell), term.text);
      break;
    case QueryField::File:
      keeps = Holds(t.Cell(row, kFilenameCell), term.text);
      break;
    case QueryField::Duplicate:
      keeps = dup[row];
      break;
    default: {
      const auto v = CellNumber(t, row, term.field);
      keeps = v && term.range.Holds(*v);
    }
  }
  return keeps != term.exclude;
}

// The tracks, by row, that every term of `q` keeps.
inline std::vector<std::uint32_t> ReferenceKeep(const TrackTable& t, const TrackQuery& q) {
  const bool asksDup = std::any_of(q.Terms().begin(), q.Terms().end(),
                                   [](const QueryTerm& term) { return term.field == QueryField::Duplicate; });
  const std::vector<bool> dup = asksDup ? BruteDuplicates(t) : std::vector<bool>(t.RowCount(), false);
  std::vector<std::uint32_t> kept;
  for (std::uint32_t row = 0; row < t.RowCount(); ++row)
    if (std::all_of(q.Terms().begin(), q.Terms().end(),
                    [&](const QueryTerm& term) { return TermKeeps(t, row, term, dup); }))
      kept.push_back(row);
  return kept;
}

}  // namespace quenlor::testing
