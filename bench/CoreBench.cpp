// The core's long operations on a 1,000,000-track catalogue, each beside a
// baseline measured in the same run: reading the file and counting "CODEC"
// for the scan, copying a file of the same size for the export.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "BenchData.h"
#include "catalogue/CacheScanner.h"
#include "export/Writers.h"
#include "views/CellValues.h"
#include "views/Sorting.h"
#include "views/Statistics.h"
#include "views/Summaries.h"
#include "views/TrackFilter.h"

namespace quenlor::bench {
namespace {

constexpr std::uint64_t kTracks = 1000000;

const std::string& File() {
  static const std::string path = CachedCatalogue(kTracks);
  return path;
}

const TrackTable& Loaded() {
  static const TrackTable table = [] {
    TrackTable t;
    if (!LoadCacheFile(File(), t, {})) std::abort();
    return t;
  }();
  return table;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(File())));
  state.counters["tracks/s"] =
      benchmark::Counter(static_cast<double>(kTracks), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Baseline_ReadAndCountCodec(benchmark::State& state) {
  constexpr std::size_t kBlock = 4 << 20;
  auto buffer = std::make_unique<char[]>(kBlock);
  for (auto _ : state) {
    int fd = ::open(File().c_str(), O_RDONLY);
    std::size_t count = 0;
    std::string carry;
    ssize_t got;
    while ((got = ::read(fd, buffer.get(), kBlock)) > 0) {
      const char* p = buffer.get();
      const char* end = p + got;
      while (const void* hit = memmem(p, static_cast<std::size_t>(end - p), "CODEC", 5)) {
        ++count;
        p = static_cast<const char*>(hit) + 5;
      }
    }
    ::close(fd);
    benchmark::DoNotOptimize(count);
  }
  SetBytes(state);
}
BENCHMARK(BM_Baseline_ReadAndCountCodec)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loads the catalogue once per iteration, scanned as `options` say.
void Load(benchmark::State& state, const ScanOptions& options) {
  for (auto _ : state) {
    TrackTable table;
    Status s = LoadCacheFile(
        File(), table, [](int) {}, {}, options);
    if (!s || table.RowCount() != kTracks) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(table.TotalBytes);
  }
  SetBytes(state);
}

void BM_ScanCacheFile(benchmark::State& state) {
  Load(state, {});
}
BENCHMARK(BM_ScanCacheFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scan cut into a given number of parts, each on a thread of its own
// (1: the scan in one, on one core), beside BM_Baseline_ReadAndCountCodec;
// `mapped` 1 maps the file instead of reading it. The CPU column is the
// whole process's, both threads included.
void BM_ScanInParts(benchmark::State& state) {
  ScanOptions options;
  options.parts = static_cast<int>(state.range(0));
  options.map = state.range(1) != 0;
  Load(state, options);
}
BENCHMARK(BM_ScanInParts)
    ->ArgNames({"threads", "mapped"})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The scan in one with the record walk 16 bytes at a time (`wide` 0) and
// with the widest vectors the processor has (1): the same rows either way.
void BM_ScanWalk(benchmark::State& state) {
  ScanOptions options;
  options.parts = 1;
  options.wideWalk = state.range(0) != 0;
  Load(state, options);
}
BENCHMARK(BM_ScanWalk)->ArgName("wide")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Summary(benchmark::State& state) {
  constexpr Page kSummaryPages[] = {Page::Albums, Page::Artists, Page::Genres};
  const Page page = kSummaryPages[state.range(0)];
  const TrackTable& tracks = Loaded();
  for (auto _ : state) {
    SummaryTable out;
    BuildSummary(tracks, page, out, [](int) {});
    benchmark::DoNotOptimize(out.RowCount());
  }
}
BENCHMARK(BM_Summary)
    ->ArgName("albums0_artists1_genres2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Statistics(benchmark::State& state) {
  const TrackTable& tracks = Loaded();
  for (auto _ : state) benchmark::DoNotOptimize(BuildStatisticsTexts(tracks));
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sorts a copy of the loaded table; the copy is made outside the timing.
void SortBench(benchmark::State& state, int sortCode) {
  for (auto _ : state) {
    state.PauseTiming();
    TrackTable table;
    if (!LoadCacheFile(File(), table, {})) std::abort();
    state.ResumeTiming();
    SortTable(table, Columns(Page::Tracks), sortCode);
    benchmark::DoNotOptimize(table.Caption(0));
  }
}
void BM_SortByTitle(benchmark::State& state) {
  SortBench(state, 1);
}
void BM_SortByFilesize(benchmark::State& state) {
  SortBench(state, 6);
}
BENCHMARK(BM_SortByTitle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SortByFilesize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::string ScratchFile(const char* name) {
  return (std::filesystem::path(File()).parent_path() / name).string();
}

void BM_TextExport(benchmark::State& state) {
  const TrackTable& tracks = Loaded();
  const std::string out = ScratchFile("export.txt");
  for (auto _ : state) {
    if (!WriteExport(out, WriteText, {tracks, Page::Tracks})) state.SkipWithError("export failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(out)));
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline for the export: read the text export's bytes from memory-resident
// pages and write them to a new file, in the same block size.
void BM_Baseline_CopyFileOfExportSize(benchmark::State& state) {
  const std::string source = ScratchFile("export.txt");
  if (!std::filesystem::exists(source)) WriteExport(source, WriteText, {Loaded(), Page::Tracks});
  const std::string target = ScratchFile("copy.txt");
  constexpr std::size_t kBlock = 1 << 18;
  auto buffer = std::make_unique<char[]>(kBlock);
  for (auto _ : state) {
    int in = ::open(source.c_str(), O_RDONLY);
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t got;
    while ((got = ::read(in, buffer.get(), kBlock)) > 0)
      if (::write(out, buffer.get(), static_cast<std::size_t>(got)) != got)
        state.SkipWithError("copy failed");
    ::close(in);
    ::close(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(source)));
}
BENCHMARK(BM_Baseline_CopyFileOfExportSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- One filter over the tracks: queries, and the pages of the found tracks.

TrackFilter& Filter() {
  static TrackFilter filter = [] {
    TrackFilter f(Loaded());
    // The folded texts for words are made here, not inside a timing.
    f.Keep(Loaded(), TrackQuery::Parse("qqqzzz"));
    return f;
  }();
  return filter;
}

void BM_FilterBuild(benchmark::State& state) {
  std::unique_ptr<TrackFilter> filter;
  for (auto _ : state) {
    state.PauseTiming();
    filter.reset();
    state.ResumeTiming();
    filter = std::make_unique<TrackFilter>(Loaded());
  }
  const double file = static_cast<double>(std::filesystem::file_size(File()));
  const auto bytes = static_cast<double>(filter->MemoryUsed());
  state.counters["filter_MB"] = bytes / 1e6;
  state.counters["of_file"] = bytes / file;
  // The folded texts for words, made by the first query that has one.
  filter->Keep(Loaded(), TrackQuery::Parse("e"));
  state.counters["with_words_MB"] = static_cast<double>(filter->MemoryUsed()) / 1e6;
  state.counters["with_words_of_file"] = static_cast<double>(filter->MemoryUsed()) / file;
}
BENCHMARK(BM_FilterBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

const char* const kFilterQueries[] = {
    "e",                // broad: nearly every track
    "love",             // a word
    "-e",               // the opposite of a broad word
    "artist:e",         // a field over few distinct texts
    "title:e",          // a field over a text per track
    "year:1990..1999",  // a range
    "length:3:00..4:00 bitrate:>128",
    "codec:mp3 year:>1995 -genre:rock",
    "\"of the\"",  // a phrase
    "is:dup",      // duplicates, once worked out
};

// A query typed after a different one: nothing remembered helps it.
void BM_FilterKeep(benchmark::State& state) {
  const TrackQuery query = TrackQuery::Parse(kFilterQueries[state.range(0)]);
  const TrackQuery other = TrackQuery::Parse("qqqzzz");
  TrackFilter& filter = Filter();
  filter.Duplicates(Loaded());
  std::size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    filter.Keep(Loaded(), other);
    state.ResumeTiming();
    kept = filter.Keep(Loaded(), query).Count(kTracks);
  }
  state.SetLabel(kFilterQueries[state.range(0)]);
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_FilterKeep)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime();

// From a keystroke to the counts of all four table pages: the kept tracks
// and the three summaries of them.
void BM_FilterKeystrokeToAllPages(benchmark::State& state) {
  const TrackQuery query = TrackQuery::Parse(kFilterQueries[state.range(0)]);
  const TrackQuery other = TrackQuery::Parse("qqqzzz");
  TrackFilter& filter = Filter();
  for (auto _ : state) {
    state.PauseTiming();
    filter.Keep(Loaded(), other);
    state.ResumeTiming();
    const KeptTracks kept = filter.Keep(Loaded(), query);
    for (Page page : {Page::Albums, Page::Artists, Page::Genres}) {
      SummaryTable out;
      filter.BuildSummaryOf(Loaded(), kept, page, out);
      benchmark::DoNotOptimize(out.RowCount());
    }
  }
  state.SetLabel(kFilterQueries[state.range(0)]);
}
BENCHMARK(BM_FilterKeystrokeToAllPages)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterSummaryOfFound(benchmark::State& state) {
  const KeptTracks kept = Filter().Keep(Loaded(), TrackQuery::Parse("e"));
  const Page page = static_cast<Page>(state.range(0) + 1);
  for (auto _ : state) {
    SummaryTable out;
    Filter().BuildSummaryOf(Loaded(), kept, page, out);
    benchmark::DoNotOptimize(out.RowCount());
  }
  state.counters["kept"] = static_cast<double>(kept.Count(kTracks));
}
BENCHMARK(BM_FilterSummaryOfFound)
    ->ArgName("albums0_artists1_genres2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FilterStatisticsOfFound(benchmark::State& state) {
  const KeptTracks kept = Filter().Keep(Loaded(), TrackQuery::Parse(kFilterQueries[state.range(0)]));
  for (auto _ : state) benchmark::DoNotOptimize(StatisticsTextsOf(Filter().StatisticsOf(Loaded(), kept)));
  state.SetLabel(kFilterQueries[state.range(0)]);
  state.counters["kept"] = static_cast<double>(kept.Count(kTracks));
}
BENCHMARK(BM_FilterStatisticsOfFound)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tracks of the album with the most tracks, among all and among those
// a broad query keeps.
void BM_FilterDrillDown(benchmark::State& state) {
  const KeptTracks within =
      state.range(0) == 0 ? KeptTracks{} : Filter().Keep(Loaded(), TrackQuery::Parse("e"));
  SummaryTable albums;
  Filter().BuildSummaryOf(Loaded(), within, Page::Albums, albums);
  std::size_t biggest = 0;
  for (std::size_t r = 1; r < albums.RowCount(); ++r)
    if (ParseIntegerCell(albums.Cell(r, 2)) > ParseIntegerCell(albums.Cell(biggest, 2))) biggest = r;
  const std::string key(albums.Caption(biggest));
  std::size_t count = 0;
  for (auto _ : state) count = Filter().GroupTracks(Page::Albums, key, within).rows.size();
  state.counters["tracks"] = static_cast<double>(count);
}
BENCHMARK(BM_FilterDrillDown)
    ->ArgName("within_e")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first is:dup of a catalogue: the sets of copies are worked out.
void BM_FilterDuplicatesFirstUse(benchmark::State& state) {
  std::size_t found = 0;
  DuplicateFigures figures;
  for (auto _ : state) {
    state.PauseTiming();
    auto filter = std::make_unique<TrackFilter>(Loaded());
    state.ResumeTiming();
    found = filter->Keep(Loaded(), TrackQuery::Parse("is:dup")).Count(kTracks);
    figures = filter->DuplicateFiguresOf(Loaded(), {});
    state.PauseTiming();
    filter.reset();
    state.ResumeTiming();
  }
  state.counters["duplicates"] = static_cast<double>(found);
  state.counters["extra_copies"] = static_cast<double>(figures.extraCopies);
}
BENCHMARK(BM_FilterDuplicatesFirstUse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace quenlor::bench

BENCHMARK_MAIN();
