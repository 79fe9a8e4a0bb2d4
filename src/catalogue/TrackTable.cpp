/*
 * Turns numbers into the texts the track table shows. Each function that returns a string leaves
 * the work to the one writing into the caller's storage, so both forms agree.
 */
#include "catalogue/TrackTable.h"

#include <charconv>

namespace quenlor {

std::string DurationText(std::int64_t seconds) {
  char out[8];
  WriteDuration(out, seconds);
  return std::string(out, sizeof out);
}

void WriteDuration(char (&out)[8], std::int64_t seconds) {
  std::int64_t s = seconds % 86400;
  // The remainder keeps the sign of a negative count: -1 becomes 86399 here and reads 23:59:59.
  if (s < 0) s += 86400;
  const int h = static_cast<int>(s / 3600), m = static_cast<int>(s / 60 % 60), sec = static_cast<int>(s % 60);
  out[2] = out[5] = ':';
  out[0] = static_cast<char>('0' + h / 10);
  out[1] = static_cast<char>('0' + h % 10);
  out[3] = static_cast<char>('0' + m / 10);
  out[4] = static_cast<char>('0' + m % 10);
  out[6] = static_cast<char>('0' + sec / 10);
  out[7] = static_cast<char>('0' + sec % 10);
}

void AppendDecimal(std::string& out, std::int64_t value) {
  // The longest 64-bit value takes 20 characters, so the conversion cannot run out of room.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

std::string DecimalText(std::int64_t value) {
  std::string out;
  AppendDecimal(out, value);
  return out;
}

}  // namespace quenlor
