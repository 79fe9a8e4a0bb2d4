// Progress through the rows of a table: PercentOf(i, n) after row i, the
// program's truncated percentage, reported only when it changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "catalogue/Progress.h"

namespace quenlor {

class RowProgress {
 public:
  // `report` receives the percentage, or 100 minus it when `countsDown`. It
  // is held by copy, so a temporary callback may be passed.
  RowProgress(std::function<void(int)> report, std::size_t rows, bool countsDown = false)
      : report_(std::move(report)), rows_(rows), countsDown_(countsDown) {}

  void AfterRow(std::size_t i) {
    if (!report_ || i < next_) return;
    const int percent = PercentOf(static_cast<std::int64_t>(i), static_cast<std::int64_t>(rows_));
    if (percent != last_) {
      last_ = percent;
      report_(countsDown_ ? 100 - percent : percent);
    }
    // The exact percentage cannot reach percent + 1 before this row, and the
    // computed one never runs ahead of the exact one, so the rows between
    // need no look: a million rows then cost a few hundred divisions.
    const std::size_t reach = (static_cast<std::size_t>(percent + 1) * rows_ + 99) / 100;
    next_ = std::max(i + 1, reach);
  }

 private:
  std::function<void(int)> report_;
  std::size_t rows_;
  bool countsDown_;
  int last_ = -1;
  std::size_t next_ = 0;
};

}  // namespace quenlor
