/*
 * Checks how typed search text is turned into a list of query terms, and what is reported when it
 * cannot be. Two parameterised suites feed strings to TrackQuery::Parse: one compares the whole
 * term list with an expected one, the other checks the position and wording of the error. Two
 * further tests tie the parser to what the user is told, by typing back the forms an error message
 * lists and the field names offered for completion. Each case builds its own query, so no state
 * passes between them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "support/CaseName.h"
#include "views/TrackQuery.h"

namespace quenlor::testing {
namespace {

// The open ends of a one-sided range: a term with only an upper limit starts at kMin, one with
// only a lower limit ends at kMax.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The text must be given as the parser stores it, lower-cased and with accents folded, because the
// terms are compared for equality: typed "Abba" is expected as "abba".
QueryTerm Text(QueryField field, std::string text, bool exclude = false) {
  QueryTerm t;
  t.field = field;
  t.text = std::move(text);
  t.exclude = exclude;
  return t;
}

// Both ends are inclusive, so a strict comparison moves the limit by one: "year:<1990" is kMin to
// 1989, and "year:>2000" is 2001 to kMax.
QueryTerm Number(QueryField field, std::int64_t low, std::int64_t high, bool exclude = false) {
  QueryTerm t;
  t.field = field;
  t.range = {low, high};
  t.exclude = exclude;
  return t;
}

struct ParseCase {
  std::string typed;
  std::vector<QueryTerm> terms;
};

class TrackQueryParse : public ::testing::TestWithParam<ParseCase> {};

// The error is ruled out first, so a failure prints the parser's message. The vectors are then
// compared whole, which makes the order and number of terms count as well as their contents.
TEST_P(TrackQueryParse, ReadsTheTerms) {
  const TrackQuery q = TrackQuery::Parse(GetParam().typed);
  ASSERT_FALSE(q.Error().has_value()) << q.Error()->message;
  EXPECT_EQ(q.Terms(), GetParam().terms);
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) {
  PrintQuoted(c.typed, os);
}

// Lengths are expected in seconds: "1:02:03" is 3600 + 120 + 3 = 3723, so "<" ends the range at
// 3722. The literal with \xDF is split in two because a hex escape takes every hex digit after it,
// and the "e" that follows would become part of it. Blank input and an empty pair of quotes give
// no term at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackQueryParse,
    ::testing::Values(ParseCase{"", {}}, ParseCase{"  \t ", {}},
                      ParseCase{"Abba  Gold", {Text(QueryField::Any, "abba"), Text(QueryField::Any, "gold")}},
                      // Accents fold as the find folds them; ß becomes two letters.
                      ParseCase{"Stra\xDF"
                                "e \xC9t\xE9",
                                {Text(QueryField::Any, "strasse"), Text(QueryField::Any, "ete")}},
                      ParseCase{"\"Abbey  Road\"", {Text(QueryField::Any, "abbey  road")}},
                      ParseCase{"ARTIST:Abba", {Text(QueryField::Artist, "abba")}},
                      ParseCase{
                          "album:\"Abbey Road\" -genre:Pop",
                          {Text(QueryField::Album, "abbey road"), Text(QueryField::Genre, "pop", true)}},
                      ParseCase{"title:love codec:WMA file:.mp3",
                                {Text(QueryField::Title, "love"), Text(QueryField::Codec, "wma"),
                                 Text(QueryField::File, ".mp3")}},
                      // An unclosed quote is the phrase being typed: it runs to the end.
                      ParseCase{"artist:\"the bea", {Text(QueryField::Artist, "the bea")}},
                      ParseCase{"year:1999", {Number(QueryField::Year, 1999, 1999)}},
                      ParseCase{"year:=1999", {Number(QueryField::Year, 1999, 1999)}},
                      ParseCase{"year:<1990", {Number(QueryField::Year, kMin, 1989)}},
                      ParseCase{"year:>2000", {Number(QueryField::Year, 2001, kMax)}},
                      ParseCase{"year:<=1990 year:>=1980",
                                {Number(QueryField::Year, kMin, 1990), Number(QueryField::Year, 1980, kMax)}},
                      ParseCase{"Year:1990..1999", {Number(QueryField::Year, 1990, 1999)}},
                      ParseCase{"-year:1990..1999", {Number(QueryField::Year, 1990, 1999, true)}},
                      ParseCase{"track:1 bitrate:>128 size:<5000",
                                {Number(QueryField::Track, 1, 1), Number(QueryField::Bitrate, 129, kMax),
                                 Number(QueryField::Size, kMin, 4999)}},
                      ParseCase{"length:3:30", {Number(QueryField::Length, 210, 210)}},
                      ParseCase{"length:>5:00", {Number(QueryField::Length, 301, kMax)}},
                      ParseCase{"length:2:00..4:30", {Number(QueryField::Length, 120, 270)}},
                      ParseCase{"length:<1:02:03", {Number(QueryField::Length, kMin, 3722)}},
                      ParseCase{"is:dup -IS:DUP",
                                {[] {
                                   // Only the field is set; text and range keep their defaults,
                                   // and the parsed term has to match those too.
                                   QueryTerm t;
                                   t.field = QueryField::Duplicate;
                                   return t;
                                 }(),
                                 [] {
                                   QueryTerm t;
                                   t.field = QueryField::Duplicate;
                                   t.exclude = true;
                                   return t;
                                 }()}},
                      // Not field terms: no letters before the colon, a quoted colon, a
                      // lone "-", a doubled "-".
                      ParseCase{"3:45 \"re:birth\" - --x",
                                {Text(QueryField::Any, "3:45"), Text(QueryField::Any, "re:birth"),
                                 Text(QueryField::Any, "-"), Text(QueryField::Any, "-x", true)}},
                      ParseCase{"-\"abbey road\" \"\"", {Text(QueryField::Any, "abbey road", true)}}),
    [](const auto& info) { return CaseName(info.index, info.param.typed); });

// begin and end are offsets into typed, with end one past the last character of the faulty term:
// in "abba foo:x" the term "foo:x" covers 5 to 10.
struct ErrorCase {
  std::string typed;
  std::size_t begin, end;
  std::string says;  // a part of the message
};

class TrackQueryError : public ::testing::TestWithParam<ErrorCase> {};

// The first check is an ASSERT because the lines after it dereference the error.
TEST_P(TrackQueryError, NamesTheTermAndWhy) {
  const TrackQuery q = TrackQuery::Parse(GetParam().typed);
  ASSERT_TRUE(q.Error().has_value());
  EXPECT_TRUE(q.Empty()) << "a query that cannot be read keeps every track, never a part of its terms";
  EXPECT_EQ(q.Error()->begin, GetParam().begin);
  EXPECT_EQ(q.Error()->end, GetParam().end);
  EXPECT_NE(q.Error()->message.find(GetParam().says), std::string::npos) << q.Error()->message;
}

void PrintTo(const ErrorCase& c, std::ostream* os) {
  PrintQuoted(c.typed, os);
}

// A leading "-" belongs to the reported span, so "-artst:abba" starts at 0. A space ends the term,
// so "artist: abba" is reported as 0 to 7, without the word after it. The twenty-digit track
// number does not fit in 64 bits and has to be refused rather than wrapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackQueryError,
    ::testing::Values(
        ErrorCase{"abba foo:x", 5, 10, "Unknown field \"foo:\""},
        ErrorCase{"Colour:red", 0, 10, "Unknown field \"Colour:\""},
        ErrorCase{"-artst:abba", 0, 11, "artist:"}, ErrorCase{"year:abc", 0, 8, "year: takes a number"},
        ErrorCase{"year:1999..1990", 0, 15, "1999..1990 holds nothing"},
        ErrorCase{"year:1990..", 0, 11, "year: takes a number"},
        ErrorCase{"year:\"1999\"", 0, 11, "year: takes a number"},
        ErrorCase{"year:-5", 0, 7, "year: takes a number"},
        ErrorCase{"size:12kB", 0, 9, "size: takes a number"}, ErrorCase{"length:345", 0, 10, "m:ss"},
        ErrorCase{"length:3:75", 0, 11, "m:ss"}, ErrorCase{"length:5:00..3:00", 0, 17, "holds nothing"},
        ErrorCase{"rock is:new", 5, 11, "is:dup"}, ErrorCase{"artist: abba", 0, 7, "needs a value"},
        ErrorCase{"track:99999999999999999999", 0, 26, "track: takes a number"}),
    [](const auto& info) { return CaseName(info.index, info.param.typed); });

// Keeps the help in the message and the parser in step: a form that is listed but not read, or
// read but not listed, fails here.
TEST(TrackQuery, AnErrorListsEveryFormOfANumberAndEachReads) {
  // field, a value it cannot read, how n is written in its message, a value
  for (const auto& [field, bad, n, value] :
       {std::tuple{"year", "abc", "n", "1999"}, std::tuple{"size", "12kB", "n", "1000"},
        std::tuple{"length", "345", "m:ss", "3:00"}}) {
    const TrackQuery q = TrackQuery::Parse(std::string(field) + ":" + bad);
    ASSERT_TRUE(q.Error().has_value()) << field;
    const std::string& message = q.Error()->message;
    for (const std::string op : {"", "=", "<", ">", "<=", ">="}) {
      // The leading space pins the whole form. Without it, a search for "n," would also be
      // satisfied by the end of "<=n,".
      const bool listed = message.find(" " + op + n + ",") != std::string::npos ||
                          message.find(" " + op + n + " or ") != std::string::npos;
      EXPECT_TRUE(listed) << op << n << " missing from: " << message;
      const std::string typed = std::string(field) + ":" + op + value;
      EXPECT_FALSE(TrackQuery::Parse(typed).Error().has_value()) << typed;
    }
    EXPECT_NE(message.find(" or a..b"), std::string::npos) << message;
  }
}

TEST(TrackQuery, EveryCompletedFieldNameReads) {
  const auto names = QueryFieldNames();
  // With an empty list the loop would check nothing and the test would still pass.
  ASSERT_FALSE(names.empty());
  for (std::string_view name : names) {
    std::string typed(name);
    // A name ending in a colon needs a value before it can be read. "1" serves as text and as a
    // plain number, but a length is written as m:ss. Names without the colon are typed as they
    // are.
    if (typed.back() == ':') typed += typed == "length:" ? "3:00" : "1";
    const TrackQuery q = TrackQuery::Parse(typed);
    EXPECT_FALSE(q.Error().has_value()) << typed;
    // Stops the test before the index below if there is no term.
    ASSERT_EQ(q.Terms().size(), 1u) << typed;
    // Any is the field of plain words, so getting it here would mean the name was taken as text to
    // search for.
    EXPECT_NE(q.Terms()[0].field, QueryField::Any) << typed;
  }
}

}  // namespace
}  // namespace quenlor::testing
