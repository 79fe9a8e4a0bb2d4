// Find as you type on the 1,000,000-track catalogue: building the folded
// index of the All Tracks table, and the searches one keystroke starts: a
// first word (nothing to narrow), one more letter (only the rows still shown
// are searched), several words, and a whole word typed letter by letter.
// Each search's time includes making the list of shown rows in table order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchData.h"
#include "catalogue/CacheScanner.h"
#include "views/FindIndex.h"
#include "views/Sorting.h"

namespace quenlor::bench {
namespace {

constexpr std::uint64_t kFindTracks = 1000000;

TrackTable& Tracks() {
  static TrackTable table = [] {
    TrackTable t;
    if (!LoadCacheFile(CachedCatalogue(kFindTracks), t, {})) std::abort();
    return t;
  }();
  return table;
}

// The index of the table as loaded, and of the table sorted by Title (after
// a sort the shown rows are put back in the table's new order).
FindIndex& Index(bool sorted) {
  static FindIndex loaded(Tracks());
  static FindIndex byTitle = [] {
    TrackTable copy;
    if (!LoadCacheFile(CachedCatalogue(kFindTracks), copy, {})) std::abort();
    FindIndex index(copy);
    index.Reordered(SortTable(copy, Columns(Page::Tracks), 1));
    return index;
  }();
  return sorted ? byTitle : loaded;
}

void Report(benchmark::State& state, const ShownRows& shown) {
  state.counters["shown"] = static_cast<double>(shown.Count(kFindTracks));
}

void BM_FindIndexBuild(benchmark::State& state) {
  const TrackTable& tracks = Tracks();
  std::size_t memory = 0;
  for (auto _ : state) {
    FindIndex index(tracks);
    memory = index.MemoryUsed();
    benchmark::DoNotOptimize(memory);
  }
  state.counters["index_MB"] = static_cast<double>(memory) / 1e6;
  state.counters["bytes/track"] = static_cast<double>(memory) / static_cast<double>(kFindTracks);
}
BENCHMARK(BM_FindIndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// A search with nothing to narrow: before each one the index is made to
// forget its earlier results (outside the timing).
void BM_FindCold(benchmark::State& state, const char* typed, bool sorted) {
  FindIndex& index = Index(sorted);
  const FindQuery query(typed), other("\x01");
  ShownRows shown;
  for (auto _ : state) {
    state.PauseTiming();
    index.Search(other);
    state.ResumeTiming();
    shown = index.Search(query);
    benchmark::DoNotOptimize(shown.rows.data());
  }
  Report(state, shown);
}
BENCHMARK_CAPTURE(BM_FindCold, one_letter_e, "e", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCold, word_love, "love", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCold, accents_MUNCHEN, "MUNCHEN", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCold, absent_zzz, "zzz", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCold, long_word, "night.mp3", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCold, three_words, "rock 1994 night", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCold, three_common_letters, "e a o", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCold, sorted_table_e, "e", true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCold, sorted_table_love, "love", true)->Unit(benchmark::kMillisecond)->UseRealTime();

// One more letter or word: `before` was typed last, `typed` extends it.
void BM_FindMore(benchmark::State& state, const char* before, const char* typed) {
  FindIndex& index = Index(false);
  const FindQuery wider(before), query(typed), other("\x01");
  ShownRows shown;
  for (auto _ : state) {
    state.PauseTiming();
    index.Search(other);
    index.Search(wider);
    state.ResumeTiming();
    shown = index.Search(query);
    benchmark::DoNotOptimize(shown.rows.data());
  }
  Report(state, shown);
}
BENCHMARK_CAPTURE(BM_FindMore, e_to_el, "e", "el")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindMore, lov_to_love, "lov", "love")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindMore, rock_to_rock_1, "rock", "rock 1")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "night rock 1994" typed letter by letter from an empty field, then deleted
// letter by letter: the slowest keystroke and the average one.
void BM_FindTypeAndDelete(benchmark::State& state) {
  FindIndex& index = Index(false);
  const std::string text = "night rock 1994";
  std::vector<FindQuery> keystrokes;
  for (std::size_t n = 1; n <= text.size(); ++n) keystrokes.emplace_back(text.substr(0, n));
  for (std::size_t n = text.size() - 1; n >= 1; --n) keystrokes.emplace_back(text.substr(0, n));
  double slowest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    index.Search(FindQuery("\x01"));
    state.ResumeTiming();
    for (const FindQuery& query : keystrokes) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(index.Search(query).rows.data());
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      slowest = std::max(slowest, took.count());
    }
  }
  state.counters["keystrokes"] = static_cast<double>(keystrokes.size());
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_FindTypeAndDelete)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quenlor::bench
