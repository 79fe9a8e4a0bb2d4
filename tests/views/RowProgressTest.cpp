#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "catalogue/Progress.h"
#include "views/RowProgress.h"

namespace quenlor::testing {
namespace {

// RowProgress looks at PercentOf only near the rows where it can change; what
// it reports must be what asking after every row and dropping repeats gives.
TEST(RowProgress, SameAsAskingAfterEveryRow) {
  std::vector<std::size_t> counts;
  for (std::size_t n = 1; n <= 700; ++n) counts.push_back(n);
  counts.insert(counts.end(), {1000, 4096, 99991, 100000, 123457});
  for (std::size_t n : counts) {
    for (bool down : {false, true}) {
      std::vector<int> expected;
      for (std::size_t i = 0; i < n; ++i) {
        const int percent = PercentOf(static_cast<std::int64_t>(i), static_cast<std::int64_t>(n));
        const int position = down ? 100 - percent : percent;
        if (expected.empty() || expected.back() != position) expected.push_back(position);
      }
      std::vector<int> seen;
      const std::function<void(int)> report = [&](int p) { seen.push_back(p); };
      RowProgress progress(report, n, down);
      for (std::size_t i = 0; i < n; ++i) progress.AfterRow(i);
      ASSERT_EQ(seen, expected) << n << (down ? " down" : " up");
    }
  }
}

// Percentages keeps the last percentage while the part stays below the next
// one: every answer is PercentOf's, for parts moving on by small or large
// steps, going back, and wholes whose percentages fall on exact quotients.
TEST(Percentages, SameAsPercentOfForEveryPart) {
  for (std::int64_t whole : {1, 2, 3, 7, 99, 100, 101, 1000, 1023, 4096, 99991, 123457}) {
    for (std::int64_t step : {1, 3, 1020, 4093}) {
      Percentages percent(whole);
      for (std::int64_t part = 0; part <= whole + step; part += step)
        ASSERT_EQ(percent.Of(part), PercentOf(part, whole)) << part << " of " << whole << " by " << step;
      for (std::int64_t part = whole; part >= 0; part -= step)
        ASSERT_EQ(percent.Of(part), PercentOf(part, whole)) << part << " of " << whole << " back by " << step;
    }
  }
  // A file of several gigabytes, near the percentages and at its end.
  const std::int64_t whole = (std::int64_t{5} << 30) + 12345;
  Percentages percent(whole);
  for (std::int64_t p = 0; p <= 100; ++p) {
    const std::int64_t exact = whole / 100 * p + whole % 100 * p / 100;
    for (std::int64_t part : {exact - 2, exact - 1, exact, exact + 1, exact + 2}) {
      if (part >= 0) {
        ASSERT_EQ(percent.Of(part), PercentOf(part, whole)) << part;
      }
    }
  }
}

// The callback may be a temporary: the progress keeps its own copy.
TEST(RowProgress, KeepsItsOwnCopyOfTheCallback) {
  std::vector<int> seen;
  RowProgress progress([&seen](int p) { seen.push_back(p); }, 4, true);
  for (std::size_t i = 0; i < 4; ++i) progress.AfterRow(i);
  EXPECT_EQ(seen, (std::vector<int>{100, 75, 50, 25}));
}

}  // namespace
}  // namespace quenlor::testing
