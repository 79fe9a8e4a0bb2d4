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

// PercentOf(part, whole) for a part that moves on by small steps: the
// division is done only when the part leaves the range whose percentage is
// known (a scan asks once per 1 KiB window, a hundred times per percent of
// a small file and millions of times in all of a large one).
class Percentages {
 public:
  explicit Percentages(std::int64_t whole) : whole_(whole) {}
  int Of(std::int64_t part) {
    if (part < from_ || part >= to_) Recompute(part);
    return percent_;
  }

 private:
  void Recompute(std::int64_t part);
  std::int64_t whole_;
  std::int64_t from_ = 0, to_ = 0;  // parts whose percentage is percent_
  int percent_ = 0;
};

}  // namespace quenlor
