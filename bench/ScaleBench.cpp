// Every long operation of the core at 1,000 to 1,000,000 tracks, on realistic
// and skewed catalogues, so that the time per track shows any super-linear
// growth. bench/scale-table turns the JSON output into a table.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "BenchData.h"
#include "catalogue/CacheScanner.h"
#include "export/Writers.h"
#include "views/Sorting.h"
#include "views/Statistics.h"
#include "views/Summaries.h"

namespace quenlor::bench {
namespace {

using gencache::Shape;

// Times loading, summaries, statistics, sorting and export over a grid of catalogue sizes and
// shapes, and reports each as time per track. Sizes supplies the grid as two arguments, which
// Tracks and ShapeOf read back. Apart from the scan, which loads the file inside its timing, the
// benchmarks work on tables that Loaded reads once per size and shape and keeps until the program
// ends. Those tables are shared, so sorting works on copies.
const TrackTable& Loaded(std::uint64_t tracks, Shape shape) {
  static std::map<std::pair<std::uint64_t, Shape>, TrackTable> cache;
  // Map entries stay where they are when others are added, so references handed out earlier remain
  // valid. A failed load aborts, so no caller gets the empty table made here.
  auto [it, fresh] = cache.try_emplace({tracks, shape});
  if (fresh && !LoadCacheFile(CachedCatalogue(tracks, shape), it->second, {})) std::abort();
  return it->second;
}

std::uint64_t Tracks(const benchmark::State& state) {
  return static_cast<std::uint64_t>(state.range(0));
}
Shape ShapeOf(const benchmark::State& state) {
  // The cast is unchecked: the numbers Sizes passes must be values of Shape.
  return static_cast<Shape>(state.range(1));
}

// Time per track is the figure to compare across sizes.
void PerTrack(benchmark::State& state) {
  // The rate is tracks times 1e-9 per second of one iteration, and inverting it gives nanoseconds
  // per track. With 1,000,000 tracks and 0.05 s an iteration: 0.001 / 0.05 = 0.02, inverted 50.
  state.counters["ns_per_track"] =
      benchmark::Counter(static_cast<double>(Tracks(state)) * 1e-9,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Scan(benchmark::State& state) {
  // Fetched before the loop, so generating a catalogue for the first time is not timed.
  const std::string file = CachedCatalogue(Tracks(state), ShapeOf(state));
  for (auto _ : state) {
    TrackTable t;
    if (!LoadCacheFile(file, t, [](int) {})) state.SkipWithError("scan failed");
  }
  PerTrack(state);
}

void BM_Summary(benchmark::State& state, Page page) {
  const TrackTable& t = Loaded(Tracks(state), ShapeOf(state));
  for (auto _ : state) {
    SummaryTable out;
    BuildSummary(t, page, out, [](int) {});
    benchmark::DoNotOptimize(out.RowCount());
  }
  PerTrack(state);
}
void BM_Albums(benchmark::State& s) {
  BM_Summary(s, Page::Albums);
}
void BM_Artists(benchmark::State& s) {
  BM_Summary(s, Page::Artists);
}
void BM_Genres(benchmark::State& s) {
  BM_Summary(s, Page::Genres);
}

void BM_Statistics(benchmark::State& state) {
  const TrackTable& t = Loaded(Tracks(state), ShapeOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(BuildStatisticsTexts(t));
  PerTrack(state);
}

// Sorts a fresh copy each time (made outside the timing); with `resort` the
// copy is first sorted ascending, and the timed sort is the descending one.
void SortBench(benchmark::State& state, int column, bool resort) {
  // SortTable reorders the table it is given, so sorting the shared one would hand later
  // iterations and benchmarks rows already in order.
  const TrackTable& source = Loaded(Tracks(state), ShapeOf(state));
  const auto columns = Columns(Page::Tracks);
  for (auto _ : state) {
    state.PauseTiming();
    TrackTable t;
    t.Reserve(source.RowCount());
    std::vector<std::string_view> texts(11);
    for (std::size_t r = 0; r < source.RowCount(); ++r) {
      for (int c = 0; c < 11; ++c) texts[c] = source.Text(r, c);
      t.AppendRow(texts);
    }
    if (resort) SortTable(t, columns, column);
    state.ResumeTiming();
    // The sort code is the column number, with kDescending added for the reverse order.
    SortTable(t, columns, column + (resort ? kDescending : 0));
  }
  PerTrack(state);
}
void BM_SortTitle(benchmark::State& s) {
  SortBench(s, 1, false);
}
void BM_SortFilesize(benchmark::State& s) {
  SortBench(s, 6, false);
}
void BM_ResortTitleDescending(benchmark::State& s) {
  SortBench(s, 1, true);
}

void BM_TextExport(benchmark::State& state) {
  const TrackTable& t = Loaded(Tracks(state), ShapeOf(state));
  // Only the folder of the catalogue's path is used, and one name serves all sizes and shapes.
  const std::string out =
      (std::filesystem::path(CachedCatalogue(Tracks(state), ShapeOf(state))).parent_path() /
       "scale-export.txt")
          .string();
  for (auto _ : state)
    if (!WriteExport(out, WriteText, {t, Page::Tracks})) state.SkipWithError("export failed");
  PerTrack(state);
}

void BM_HtmlExport(benchmark::State& state) {
  const TrackTable& t = Loaded(Tracks(state), ShapeOf(state));
  const std::string out =
      (std::filesystem::path(CachedCatalogue(Tracks(state), ShapeOf(state))).parent_path() /
       "scale-export.htm")
          .string();
  for (auto _ : state)
    if (!WriteExport(out, WriteHtml, {t, Page::Tracks})) state.SkipWithError("export failed");
  PerTrack(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  // Three shapes by four sizes make 12 runs of each benchmark. The track count must come first in
  // Args, since Tracks reads range 0 and ShapeOf range 1.
  for (int shape = 0; shape <= 2; ++shape)
    for (std::int64_t n : {1000, 10000, 100000, 1000000}) b->Args({n, shape});
  b->ArgNames({"tracks", "shape"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);
}

BENCHMARK(BM_Scan)->Apply(Sizes);
BENCHMARK(BM_Albums)->Apply(Sizes);
BENCHMARK(BM_Artists)->Apply(Sizes);
BENCHMARK(BM_Genres)->Apply(Sizes);
BENCHMARK(BM_Statistics)->Apply(Sizes);
BENCHMARK(BM_SortTitle)->Apply(Sizes);
BENCHMARK(BM_SortFilesize)->Apply(Sizes);
BENCHMARK(BM_ResortTitleDescending)->Apply(Sizes);
BENCHMARK(BM_TextExport)->Apply(Sizes);
BENCHMARK(BM_HtmlExport)->Apply(Sizes);

}  // namespace
}  // namespace quenlor::bench

BENCHMARK_MAIN();
