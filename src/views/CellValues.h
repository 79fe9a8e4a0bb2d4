// Reading numbers back from the display texts of the tables. The tables hold
// only text, so every figure derived from them (summary sums, numeric sort
// keys) goes through these parsers. They accept any bytes, which makes them
// safe to feed with fuzzed input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlor {

// An optional "+" or "-" followed by one or more decimal digits whose value
// fits a signed 64-bit integer; every other text (empty, blanks, "(none)",
// trailing bytes, an overflowing value) reads 0.
std::int64_t ParseIntegerCell(std::string_view text);

// "HH:mm:ss" with two digits each, hours below 24, minutes and seconds below
// 60. False for anything else.
bool ParseDurationText(std::string_view text, std::int64_t& seconds);

// A summary's Length text: "HH:mm:ss", or "N d.HH:mm:ss" with N a decimal day
// count. A text holding "(" (the placeholder "(none)") reads 0 seconds, the
// way the summaries count a missing length. False, with `seconds` 0, for any
// other text or a total beyond the 64-bit range.
bool ParseDurationSum(std::string_view text, std::int64_t& seconds);

// The inverse of ParseDurationSum for a sum of at least 0 seconds: "HH:mm:ss"
// below one day, otherwise the day count, " d." and the time of day, such as
// "2 d.05:00:00".
std::string DurationSumText(std::int64_t seconds);

}  // namespace quenlor
