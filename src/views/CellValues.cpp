/*
 * Turns table texts back into integers and seconds, and seconds into summary text.
 * ParseDurationSum peels off an optional day count and leaves the time of day to
 * ParseDurationText; DurationSumText builds the same form. Overflow is checked before each
 * multiplication, so no signed arithmetic overflows.
 */
#include "views/CellValues.h"

#include <limits>

#include "catalogue/TrackTable.h"

namespace quenlor {

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Two digits at text[at], at most `limit` - 1.
bool TwoDigits(std::string_view text, std::size_t at, int limit, int& value) {
  if (!IsDigit(text[at]) || !IsDigit(text[at + 1])) return false;
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return value < limit;
}
}  // namespace

std::int64_t ParseIntegerCell(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Accumulate the magnitude unsigned so that the most negative value, whose
  // magnitude has no positive int64, still parses.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
  std::uint64_t magnitude = 0;
  for (char c : text) {
    if (!IsDigit(c)) return 0;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Tests magnitude * 10 + digit <= limit without computing it: after 922337203685477580, a
    // final 7 passes either way, but 8 only with a minus sign.
    if (magnitude > (limit - digit) / 10) return 0;
    magnitude = magnitude * 10 + digit;
  }
  // Negated while unsigned, since 2^63 has no positive int64 to negate.
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

bool ParseDurationText(std::string_view text, std::int64_t& seconds) {
  int h = 0, m = 0, s = 0;
  // The size test must come first: it keeps the indexing below in bounds. On failure seconds is
  // left untouched.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':' || !TwoDigits(text, 0, 24, h) ||
      !TwoDigits(text, 3, 60, m) || !TwoDigits(text, 6, 60, s))
    return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

bool ParseDurationSum(std::string_view text, std::int64_t& seconds) {
  constexpr std::int64_t kMaxDays = std::numeric_limits<std::int64_t>::max() / 86400;
  seconds = 0;
  if (text.find('(') != std::string_view::npos) return true;
  std::int64_t days = 0;
  if (const std::size_t mark = text.find(" d."); mark != std::string_view::npos) {
    const std::string_view dayText = text.substr(0, mark);
    if (dayText.empty()) return false;
    for (char c : dayText) {
      if (!IsDigit(c)) return false;
      // Keeps days within kMaxDays, so days * 86400 cannot overflow.
      if (days > (kMaxDays - (c - '0')) / 10) return false;
      days = days * 10 + (c - '0');
    }
    text.remove_prefix(mark + 3);
  }
  std::int64_t timeOfDay = 0;
  if (!ParseDurationText(text, timeOfDay)) return false;
  // At kMaxDays, 106751991167300, only 55807 seconds remain: 15:30:07 still fits, 15:30:08 fails.
  if (days > (std::numeric_limits<std::int64_t>::max() - timeOfDay) / 86400) return false;
  seconds = days * 86400 + timeOfDay;
  return true;
}

std::string DurationSumText(std::int64_t seconds) {
  // 86399 gives "23:59:59", while 86400 gives "1 d.00:00:00".
  if (seconds < 86400) return DurationText(seconds);
  std::string out;
  AppendDecimal(out, seconds / 86400);
  out += " d.";
  out += DurationText(seconds % 86400);
  return out;
}

}  // namespace quenlor
