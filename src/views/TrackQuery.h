// The find text as a query over the tracks: what each term asks of a track,
// or why a term cannot be read.
//
// Terms are separated by blanks (see IsFindBlank); a double-quoted phrase is
// one term whose blanks belong to it (an unclosed quote runs to the end).
// - word, "a phrase": a track some cell of which (the album included) holds
//   it, case and accents folded as FindQuery folds them.
// - artist:, album:, title:, genre:, codec:, file: followed by a word or a
//   quoted phrase: the same, in that one cell.
// - year:, track:, bitrate:, size: (kB) and length: (m:ss) followed by n or
//   =n, <n, >n, <=n, >=n, or a..b (both ends included): the number the cell
//   shows. A cell that gives no number (a placeholder, "0", "00:00:00", the
//   forms the Statistics page counts as unknown) matches no number.
// - is:dup: a track for which another track has the same folded artist and
//   title and a length at most 2 seconds apart (see TrackFilter.h).
// - A leading "-" turns any term into its opposite: the tracks it does not
//   keep.
// A track is kept when every term keeps it. Field names are ASCII, any letter
// case. A term is a field term when the bytes before its first colon are
// ASCII letters; "3:45" and "re:birth" in quotes are plain words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlor {

enum class QueryField {
  Any,  // a plain word or phrase: any cell
  Album,
  Title,
  Artist,
  Genre,
  Codec,
  File,
  Year,
  Track,
  Bitrate,
  Size,
  Length,
  Duplicate,  // is:dup
};

// Both ends included; a single number n is n..n.
struct NumberRange {
  std::int64_t low = 0, high = 0;
  bool Holds(std::int64_t value) const { return low <= value && value <= high; }
  bool operator==(const NumberRange&) const = default;
};

struct QueryTerm {
  QueryField field = QueryField::Any;
  bool exclude = false;  // "-term"
  std::string text;      // text fields: the folded word or phrase, never empty
  NumberRange range;     // number fields (length in seconds)

  bool IsText() const { return field <= QueryField::File; }
  bool IsNumber() const { return field >= QueryField::Year && field <= QueryField::Length; }
  bool operator==(const QueryTerm&) const = default;
};

// Why a term cannot be read: the bytes of the typed text it spans and a
// sentence for the user.
struct QueryError {
  std::size_t begin = 0, end = 0;
  std::string message;
  bool operator==(const QueryError&) const = default;
};

class TrackQuery {
 public:
  // The empty query: every track is kept.
  TrackQuery() = default;

  // Reads `typed` (Windows-1252 bytes). A term that cannot be read leaves
  // the query empty and says why in Error(): an unknown field or a bad
  // number is never quietly a query that keeps nothing.
  static TrackQuery Parse(std::string_view typed);

  bool Empty() const { return terms_.empty(); }
  const std::vector<QueryTerm>& Terms() const { return terms_; }
  const std::optional<QueryError>& Error() const { return error_; }
  bool operator==(const TrackQuery&) const = default;

 private:
  std::vector<QueryTerm> terms_;
  std::optional<QueryError> error_;
};

// The field names as typed, colon included, in the order the help lists
// them ("artist:" ... "length:", "is:dup"): what the find field completes.
std::span<const std::string_view> QueryFieldNames();

}  // namespace quenlor
