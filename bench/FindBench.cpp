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
void ColdSearch(benchmark::State& state, const char* typed, bool sorted) {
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

// One more letter: `before` was typed last, `typed` extends it.
void NarrowingSearch(benchmark::State& state, const char* before, const char* typed) {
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

void BM_FindCold_OneLetter_e(benchmark::State& state) {
  ColdSearch(state, "e", false);
}
void BM_FindCold_Word_love(benchmark::State& state) {
  ColdSearch(state, "love", false);
}
void BM_FindCold_Accents_MUNCHEN(benchmark::State& state) {
  ColdSearch(state, "MUNCHEN", false);
}
void BM_FindCold_Absent_zzz(benchmark::State& state) {
  ColdSearch(state, "zzz", false);
}
void BM_FindCold_LongWord(benchmark::State& state) {
  ColdSearch(state, "senorita dream.mp3", false);
}
void BM_FindCold_ThreeWords(benchmark::State& state) {
  ColdSearch(state, "rock 1994 night", false);
}
void BM_FindCold_ThreeWordsCommonFirst(benchmark::State& state) {
  ColdSearch(state, "e a o", false);
}
void BM_FindCold_OneLetterSortedTable(benchmark::State& state) {
  ColdSearch(state, "e", true);
}
void BM_FindCold_WordSortedTable(benchmark::State& state) {
  ColdSearch(state, "love", true);
}
void BM_FindMore_e_to_el(benchmark::State& state) {
  NarrowingSearch(state, "e", "el");
}
void BM_FindMore_lov_to_love(benchmark::State& state) {
  NarrowingSearch(state, "lov", "love");
}
void BM_FindMore_rock_to_rock_1(benchmark::State& state) {
  NarrowingSearch(state, "rock", "rock 1");
}
BENCHMARK(BM_FindCold_OneLetter_e)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindCold_Word_love)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindCold_Accents_MUNCHEN)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindCold_Absent_zzz)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindCold_LongWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindCold_ThreeWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindCold_ThreeWordsCommonFirst)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindCold_OneLetterSortedTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindCold_WordSortedTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindMore_e_to_el)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindMore_lov_to_love)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindMore_rock_to_rock_1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
