// Progress through the rows of a table: PercentOf(i, n) after row i, the
// program's truncated percentage, reported only when it changes.
#pragma once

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
      : report_(std::move(report)), percentages_(static_cast<std::int64_t>(rows)), countsDown_(countsDown) {}

  void AfterRow(std::size_t i) {
    if (!report_) return;
    const int percent = percentages_.Of(static_cast<std::int64_t>(i));
    if (percent != last_) {
      last_ = percent;
      report_(countsDown_ ? 100 - percent : percent);
    }
  }

 private:
  std::function<void(int)> report_;
  // Divides only when a row leaves the range of the percentage known, so
  // a million rows cost a few hundred divisions.
  Percentages percentages_;
  bool countsDown_;
  int last_ = -1;
};

}  // namespace quenlor
