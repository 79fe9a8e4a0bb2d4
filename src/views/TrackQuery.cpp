/*
 * Turns typed find text into a TrackQuery, reading terms from left to right. Parse skips blanks,
 * takes a leading minus, then tells a field term from a plain one and cuts out its value. Text
 * goes through FoldedPhrase; numbers go through ReadRange, which calls Count or Duration and gives
 * an inclusive range. The first term that fails ends the reading with a fresh query holding just
 * the error, so terms read before it are dropped.
 */
#include "views/TrackQuery.h"

#include <array>
#include <charconv>
#include <limits>

#include "platform/Ascii.h"
#include "views/FindQuery.h"

namespace quenlor {

namespace {

struct FieldName {
  std::string_view name;  // without the colon
  QueryField field;
};

// Names must be lower case, because Parse lowers the typed name before comparing. "is" is absent
// since Parse handles it before this lookup. A new field belongs in kCompletions too, which feeds
// the completions and the unknown-field message.
constexpr std::array<FieldName, 11> kFields = {{
    {"artist", QueryField::Artist},
    {"album", QueryField::Album},
    {"title", QueryField::Title},
    {"genre", QueryField::Genre},
    {"codec", QueryField::Codec},
    {"file", QueryField::File},
    {"year", QueryField::Year},
    {"track", QueryField::Track},
    {"bitrate", QueryField::Bitrate},
    {"size", QueryField::Size},
    {"length", QueryField::Length},
}};

constexpr std::array<std::string_view, 12> kCompletions = {
    "artist:", "album:", "title:",   "genre:", "codec:",  "file:",
    "year:",   "track:", "bitrate:", "size:",  "length:", "is:dup"};

// Stand for the open end of a range: NumberRange includes both its ends, so >n becomes n+1..kMax.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

bool IsBlank(char c) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  return IsFindBlank(static_cast<unsigned char>(c));
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A phrase is matched inside one cell; a line break in it could only ever
// match across two, so it counts as a blank.
std::string FoldedPhrase(std::string_view bytes) {
  std::string folded = Folded(bytes);
  for (char& c : folded)
    if (c == '\n' || c == '\r') c = ' ';
  return folded;
}

// Digits only, no sign: what a year, a track number, a bitrate or a size is.
std::optional<std::int64_t> Count(std::string_view text) {
  // Eighteen digits stay below 10^18, so neither the sum here nor the n + 1 in ReadRange can
  // overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// m:ss or h:mm:ss, seconds and minutes after a colon below 60.
std::optional<std::int64_t> Duration(std::string_view text) {
  // Each further part multiplies the total by 60: 1:02:03 goes 1, 62, 3723 seconds.
  std::int64_t total = 0;
  int parts = 0;
  while (true) {
    const std::size_t colon = text.find(':');
    const std::string_view part = text.substr(0, colon);
    const auto value = Count(part);
    if (!value || part.size() > 6) return std::nullopt;
    // The first part is exempt, so 90:00 is read as 5400 seconds while 3:5 and 3:75 are refused.
    if (parts > 0 && (part.size() != 2 || *value >= 60)) return std::nullopt;
    total = total * 60 + *value;
    ++parts;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  // A bare 45 is refused, since it does not say whether minutes or seconds are meant.
  if (parts < 2 || parts > 3) return std::nullopt;
  return total;
}

std::string HowToWrite(std::string_view name, bool length) {
  const std::string field = std::string(name) + ":";
  if (length)
    return field + " takes a length m:ss, =m:ss, <m:ss, >m:ss, <=m:ss, >=m:ss or a..b, such as " + field +
           ">5:00 or " + field + "3:00..4:30";
  const std::string example = name == "year" ? "1990..1999" : name == "size" ? ">10000" : "<5";
  return field + " takes a number n, =n, <n, >n, <=n, >=n or a..b, such as " + field + example;
}

// Reads the value of a number field; sets `why` when it cannot.
std::optional<NumberRange> ReadRange(std::string_view name, std::string_view value, std::string& why) {
  const bool length = name == "length";
  auto number = [length](std::string_view text) { return length ? Duration(text) : Count(text); };
  auto fail = [&]() -> std::optional<NumberRange> {
    why = HowToWrite(name, length);
    return std::nullopt;
  };
  // Looked for before the operators, so the two do not mix: in <1..5 the low end is "<1", which is
  // no number. An open end such as 5.. fails too, because an empty text is no number.
  if (const std::size_t dots = value.find(".."); dots != std::string_view::npos) {
    const auto low = number(value.substr(0, dots)), high = number(value.substr(dots + 2));
    if (!low || !high) return fail();
    if (*low > *high) {
      why = "the range " + std::string(value) + " holds nothing: its first end is above its second";
      return std::nullopt;
    }
    return NumberRange{*low, *high};
  }
  std::string_view op;
  // Two-character operators come first; otherwise <=5 would match "<" and leave "=5", which is no
  // number.
  for (std::string_view candidate : {"<=", ">=", "<", ">", "="})
    if (value.starts_with(candidate)) {
      op = candidate;
      break;
    }
  const auto n = number(value.substr(op.size()));
  if (!n) return fail();
  if (op == "<") return NumberRange{kMin, *n - 1};
  if (op == "<=") return NumberRange{kMin, *n};
  if (op == ">") return NumberRange{*n + 1, kMax};
  if (op == ">=") return NumberRange{*n, kMax};
  // Reached with "=" or with no operator at all, when op is empty and the whole value was read as
  // the number.
  return NumberRange{*n, *n};
}

std::string FieldList() {
  std::string list;
  for (std::size_t i = 0; i < kCompletions.size(); ++i) {
    // The last entry is joined by " or ", the others by commas: "..., length: or is:dup".
    if (i > 0) list += i + 1 < kCompletions.size() ? ", " : " or ";
    list += kCompletions[i];
  }
  return list;
}

}  // namespace

std::span<const std::string_view> QueryFieldNames() {
  return kCompletions;
}

TrackQuery TrackQuery::Parse(std::string_view typed) {
  TrackQuery query;
  auto fail = [&](std::size_t begin, std::size_t end, std::string message) {
    TrackQuery failed;
    failed.error_ = QueryError{begin, end, std::move(message)};
    return failed;
  };
  const std::size_t n = typed.size();
  std::size_t i = 0;
  while (true) {
    while (i < n && IsBlank(typed[i])) ++i;
    if (i == n) break;
    const std::size_t begin = i;
    QueryTerm term;
    // A "-" alone is a word of its own, as it always was.
    if (typed[i] == '-' && i + 1 < n && !IsBlank(typed[i + 1])) {
      term.exclude = true;
      ++i;
    }
    // The value from i on: a quoted phrase or the bytes up to the next blank.
    auto readValue = [&](bool& quoted) {
      // A quote counts just at the start of a value; inside a word it is an ordinary byte. Text
      // directly after a closing quote starts a new term, so "a b"c gives two.
      quoted = i < n && typed[i] == '"';
      if (quoted) {
        const std::size_t start = ++i;
        while (i < n && typed[i] != '"') ++i;
        const std::string_view value = typed.substr(start, i - start);
        if (i < n) ++i;  // the closing quote
        return value;
      }
      const std::size_t start = i;
      while (i < n && !IsBlank(typed[i])) ++i;
      return typed.substr(start, i - start);
    };

    std::size_t nameEnd = i;
    while (nameEnd < n && IsAsciiLetter(typed[nameEnd])) ++nameEnd;
    // A term that opens with a quote or a digit has no letters here, so "re:birth" in quotes and
    // 3:45 fall through to the plain word below.
    if (nameEnd > i && nameEnd < n && typed[nameEnd] == ':') {
      std::string name(typed.substr(i, nameEnd - i));
      for (char& c : name) c = AsciiLower(c);
      i = nameEnd + 1;
      bool quoted = false;
      const std::string_view value = readValue(quoted);
      // A quote left open is the phrase being typed: it runs to the end.
      if (name == "is") {
        std::string lowered(value);
        for (char& c : lowered) c = AsciiLower(c);
        if (quoted || lowered != "dup")
          return fail(begin, i, "is: takes dup only: is:dup keeps the duplicate tracks");
        term.field = QueryField::Duplicate;
        query.terms_.push_back(std::move(term));
        continue;
      }
      const FieldName* field = nullptr;
      for (const FieldName& f : kFields)
        if (f.name == name) field = &f;
      if (!field)
        return fail(begin, i,
                    "Unknown field \"" + std::string(typed.substr(nameEnd - name.size(), name.size())) +
                        ":\"; the fields are " + FieldList());
      // From here the field is a text or a number field, which IsText tells by the order of the
      // QueryField values.
      term.field = field->field;
      if (value.empty()) return fail(begin, i, name + ": needs a value after the colon");
      if (term.IsText()) {
        term.text = FoldedPhrase(value);
      } else {
        std::string why;
        const auto range = quoted ? std::nullopt : ReadRange(name, value, why);
        // A quoted number skips ReadRange and leaves why empty, so the general hint is built here;
        // otherwise why holds the specific reason.
        if (!range) return fail(begin, i, why.empty() ? HowToWrite(name, name == "length") : why);
        term.range = *range;
      }
      query.terms_.push_back(std::move(term));
      continue;
    }
    bool quoted = false;
    const std::string_view value = readValue(quoted);
    // Drops the term along with its minus, so -"" excludes nothing.
    if (value.empty()) continue;  // "" asks nothing
    term.text = FoldedPhrase(value);
    query.terms_.push_back(std::move(term));
  }
  return query;
}

}  // namespace quenlor
