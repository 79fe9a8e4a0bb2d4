// Progress of long work, as the program counts it: whole percentages handed
// to a callback the caller turns into a progress bar or a line on a terminal.
#pragma once

#include <cstdint>
#include <functional>

namespace quenlor {

// Receives a whole percentage (or a bar position) as the work moves on.
using ProgressFn = std::function<void(int percent)>;

// trunc(part / whole * 100) in extended precision, the program's way of
// turning a position into a percentage; 0 when whole is 0.
int PercentOf(std::int64_t part, std::int64_t whole);

}  // namespace quenlor
