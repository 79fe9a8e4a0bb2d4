/*
 * Checks the conversions between cell texts and numbers, each from a table of cases run in a loop
 * that names the failing text or value. Integers and durations are read from valid, malformed and
 * out-of-range texts, and durations are also written out and read back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "views/CellValues.h"

namespace quenlor::testing {
namespace {

using namespace std::string_literals;

// Text that is not wholly a number gives 0 and not its leading digits, so "12 " and "1a" read the
// same as "0".
TEST(CellValues, ParseIntegerCell) {
  const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    // A std::string keeps the zero byte of the "1\0" case; that literal is split because "\02"
    // would be a single escape.
    std::string text;
    std::int64_t value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"+5", 5},
      {"007", 7},
      {"4294967296", 4294967296},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", 0},  // one past the range
      {"-9223372036854775809", 0},
      {"99999999999999999999999", 0},
      {"", 0},
      {"-", 0},
      {"+", 0},
      {"(none)", 0},
      {" 12", 0},
      {"12 ", 0},
      {"1a", 0},
      {"--1", 0},
      {"1\0"s
       "2",
       0},
      {"\xB9", 0},  // a superscript one in Windows-1252 is no digit
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntegerCell(c.text), c.value) << '"' << c.text << '"';
}

// The largest sum is 106751991167300 days, or 9223372036854720000 s, plus 15:30:07, or 55807 s,
// which together make 9223372036854775807. A placeholder succeeds with 0, while a malformed text
// fails and must also set 0.
TEST(CellValues, ParseDurationSum) {
  struct Case {
    std::string text;
    bool ok;
    std::int64_t seconds;
  } cases[] = {
      {"00:00:00", true, 0},
      {"23:59:59", true, 86399},
      {"01:01:01", true, 3661},
      {"1 d.00:00:00", true, 86400},
      {"2 d.05:00:00", true, 2 * 86400 + 5 * 3600},
      {"106751991167300 d.00:00:00", true, 106751991167300LL * 86400},
      {"106751991167300 d.15:30:07", true, std::numeric_limits<std::int64_t>::max()},
      {"106751991167300 d.15:30:08", false, 0},  // one past the 64-bit range
      {"(none)", true, 0},
      {"x(", true, 0},  // anything holding "(" counts as no length
      {"24:00:00", false, 0},
      {"00:60:00", false, 0},
      {"00:00:60", false, 0},
      {"0:00:00", false, 0},
      {"00:00:00 ", false, 0},
      {"00-00-00", false, 0},
      {"", false, 0},
      {" d.00:00:01", false, 0},
      {"x d.00:00:01", false, 0},
      {"-1 d.00:00:01", false, 0},
      {"1 d.", false, 0},
      {"1 d.24:00:00", false, 0},
      {"106751991167301 d.00:00:00", false, 0},
      {"99999999999999999999 d.00:00:00", false, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows whether the parser really stored the 0 expected on failure.
    std::int64_t seconds = -1;
    EXPECT_EQ(ParseDurationSum(c.text, seconds), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(seconds, c.seconds) << '"' << c.text << '"';
  }
}

// Days appear only from 86400 s on: 171000 s is one day and 84600 s, hence "1 d.23:30:00".
TEST(CellValues, DurationSumTextAndBack) {
  struct Case {
    std::int64_t seconds;
    std::string text;
  } cases[] = {
      {0, "00:00:00"},
      {59, "00:00:59"},
      {86399, "23:59:59"},
      {86400, "1 d.00:00:00"},
      {86400 + 23 * 3600 + 30 * 60, "1 d.23:30:00"},
      {2 * 86400 + 5 * 3600, "2 d.05:00:00"},
      {1000 * 86400 + 1, "1000 d.00:00:01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DurationSumText(c.seconds), c.text);
    std::int64_t back = -1;
    EXPECT_TRUE(ParseDurationSum(c.text, back));
    EXPECT_EQ(back, c.seconds);
  }
}

}  // namespace
}  // namespace quenlor::testing
