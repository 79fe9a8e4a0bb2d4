#include "catalogue/Progress.h"

namespace quenlor {

int PercentOf(std::int64_t part, std::int64_t whole) {
  if (whole == 0) return 0;
  // The program's figure is trunc(part / whole * 100) in extended precision.
  // Its rounding error is far below 1 / whole, so it can differ from the
  // exact quotient only when that is a whole number; only then is the
  // floating-point expression worth evaluating.
  __extension__ using Wide = __int128;
  const Wide scaled = static_cast<Wide>(part) * 100;
  if (whole > 0 && part >= 0 && scaled % whole != 0) return static_cast<int>(scaled / whole);
  const long double ratio = static_cast<long double>(part) / static_cast<long double>(whole);
  return static_cast<int>(ratio * 100.0L);
}

void Percentages::Recompute(std::int64_t part) {
  percent_ = PercentOf(part, whole_);
  from_ = to_ = part;
  if (whole_ <= 0 || part < 0 || percent_ < 0) return;
  // Below the first part whose exact quotient reaches percent_ + 1 the
  // quotient lies strictly between two whole numbers (or is percent_ at
  // `part` itself), where PercentOf is the plain truncation: percent_.
  __extension__ using Wide = __int128;
  const Wide next = (static_cast<Wide>(percent_) + 1) * whole_;
  const Wide first = (next + 99) / 100;
  if (first > part) to_ = static_cast<std::int64_t>(first);
}

}  // namespace quenlor
