// Comparing catalogues: two 1,000,000-track cache files compared against
// loading them both; a folder of 20,000 music files read against a plain loop
// that opens each file and reads its first 64 kB; the bytes a track of a
// folder and a track of a cache file take in their tables.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchData.h"
#include "catalogue/CacheScanner.h"
#include "compare/Comparison.h"
#include "compare/MusicFolder.h"

namespace quenlor::bench {
namespace {

constexpr std::uint64_t kTracks = 1000000;
constexpr int kFolderFiles = 20000;

std::filesystem::path DataFolder() {
  const char* dir = std::getenv("QUENLOR_BENCH_DATA");
  return dir ? dir : QUENLOR_BENCH_DEFAULT_DATA;
}

const std::string& Now() {
  static const std::string path = CachedCatalogue(kTracks);
  return path;
}

// An earlier copy of the same catalogue: the last 1 % of its bytes not yet
// there, and a letter changed at 2,000 places (an album, a title, a name
// here and there), as a week's syncs leave it.
const std::string& Earlier() {
  static const std::string path = [] {
    const std::filesystem::path file = DataFolder() / "catalogue-1000000-realistic-earlier.njb";
    if (!std::filesystem::exists(file)) {
      std::ifstream in(Now(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      bytes.resize(bytes.size() / 100 * 99);
      std::uint64_t state = 20261215;
      for (int changed = 0; changed < 2000;) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        char& c = bytes[(state >> 17) % bytes.size()];
        if (c >= 'a' && c <= 'y') {
          ++c;
          ++changed;
        }
      }
      const std::filesystem::path partial = file.string() + ".part";
      std::ofstream(partial, std::ios::binary)
          .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      std::filesystem::rename(partial, file);
    }
    return file.string();
  }();
  return path;
}

TrackTable Load(const std::string& path) {
  TrackTable table;
  if (!LoadCacheFile(path, table, {})) std::abort();
  return table;
}

void BM_LoadBoth(benchmark::State& state) {
  Earlier();
  for (auto _ : state) {
    const TrackTable here = Load(Now()), there = Load(Earlier());
    benchmark::DoNotOptimize(here.TotalBytes + there.TotalBytes);
  }
}
BENCHMARK(BM_LoadBoth)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// What quenlor-export --compare does before it writes: both loads and the
// matching.
void BM_LoadBothAndCompare(benchmark::State& state) {
  Earlier();
  Comparison last;
  for (auto _ : state) {
    const TrackTable here = Load(Now()), there = Load(Earlier());
    last = CompareTracks({here}, {there});
    benchmark::DoNotOptimize(last.same);
  }
  state.counters["same"] = static_cast<double>(last.same);
  state.counters["changed"] = static_cast<double>(last.changed.size());
  state.counters["only_here"] = static_cast<double>(last.onlyHere.size());
  state.counters["only_there"] = static_cast<double>(last.onlyThere.size());
}
BENCHMARK(BM_LoadBothAndCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The matching alone, on tables loaded before.
void BM_CompareLoaded(benchmark::State& state) {
  const TrackTable here = Load(Now()), there = Load(Earlier());
  for (auto _ : state) benchmark::DoNotOptimize(CompareTracks({here}, {there}).same);
}
BENCHMARK(BM_CompareLoaded)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// 20,000 music files in 100 folders of 200: the tone in five types (no WAV,
// which a music folder seldom holds and which would make it twice as big),
// copied under many names, each with tags of its own written by TagLib.
const std::string& MusicFolder() {
  static const std::string folder = [] {
    const std::filesystem::path root = DataFolder() / "music-20000";
    const std::filesystem::path stamp = root / ".complete";
    if (!std::filesystem::exists(stamp)) {
      std::filesystem::remove_all(root);
      const char* types[] = {"mp3", "ogg", "flac", "wma", "m4a"};
      for (int i = 0; i < kFolderFiles; ++i) {
        const std::string type = types[i % 5];
        const std::filesystem::path dir = root / ("Artist " + std::to_string(i / 200));
        std::filesystem::create_directories(dir);
        const std::filesystem::path file =
            dir / (std::to_string(i % 200) + " Song " + std::to_string(i) + "." + type);
        std::filesystem::copy_file(std::string(QUENLOR_BENCH_AUDIO) + "/tone." + type, file);
        TagLib::FileRef ref(file.c_str());
        if (ref.isNull()) std::abort();
        ref.tag()->setTitle("Song " + std::to_string(i));
        ref.tag()->setArtist("Artist " + std::to_string(i / 200));
        ref.tag()->setAlbum("Album " + std::to_string(i / 12));
        ref.tag()->setGenre("Rock");
        ref.tag()->setYear(1970 + i % 50);
        ref.tag()->setTrack(static_cast<unsigned>(i % 12 + 1));
        if (!ref.save()) std::abort();
      }
      std::ofstream{stamp};
    }
    return root.string();
  }();
  return folder;
}

std::vector<std::string> MusicFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(MusicFolder()))
    if (entry.is_regular_file() && entry.path().filename() != ".complete")
      files.push_back(entry.path().string());
  return files;
}

void FilesPerSecond(benchmark::State& state, std::size_t files) {
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsIterationInvariantRate);
}

// The floor: open each file, read its first 64 kB, close it, one file after
// the other (warm cache after the first iteration).
void BM_Baseline_OpenAndRead64k(benchmark::State& state) {
  const std::vector<std::string> files = MusicFiles();
  auto buffer = std::make_unique<char[]>(64 << 10);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& path : files) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) std::abort();
      const ssize_t got = ::read(fd, buffer.get(), 64 << 10);
      total += got > 0 ? static_cast<std::size_t>(got) : 0;
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
  FilesPerSecond(state, files.size());
}
BENCHMARK(BM_Baseline_OpenAndRead64k)->Unit(benchmark::kMillisecond)->UseRealTime();

// What TagLib's fast reading alone allows: a plain loop that opens each
// file through TagLib's own FileRef, reads its tag's texts and its length,
// one file after the other.
void BM_Baseline_TagLibFastRead(benchmark::State& state) {
  const std::vector<std::string> files = MusicFiles();
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& path : files) {
      const TagLib::FileRef ref(path.c_str(), true, TagLib::AudioProperties::Fast);
      if (ref.isNull()) std::abort();
      total += ref.tag()->title().size() + ref.tag()->artist().size() + ref.tag()->album().size() +
               ref.tag()->genre().size() + ref.tag()->year() + ref.tag()->track();
      if (ref.audioProperties()) total += static_cast<std::size_t>(ref.audioProperties()->lengthInSeconds());
    }
    benchmark::DoNotOptimize(total);
  }
  FilesPerSecond(state, files.size());
}
BENCHMARK(BM_Baseline_TagLibFastRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folder read: the walk, TagLib's fast reading of each file's tags and
// properties on `threads` threads (0: one per core), the rows put in the
// table.
void BM_ReadMusicFolder(benchmark::State& state) {
  MusicFolder();
  const int threads = static_cast<int>(state.range(0));
  std::size_t files = 0;
  for (auto _ : state) {
    TrackTable table;
    FolderReport report;
    if (!ReadMusicFolder(MusicFolder(), table, report, {}, {.threads = threads})) std::abort();
    files = report.musicFiles;
    if (files != kFolderFiles) state.SkipWithError("not every file was read");
  }
  FilesPerSecond(state, files);
}
BENCHMARK(BM_ReadMusicFolder)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Bytes per track of each table: its rows' entries, texts and amounts.
double BytesPerTrack(const TrackTable& table) {
  const std::size_t bytes = table.MemoryUsed() + table.Amounts.size() * sizeof(TrackAmounts);
  return static_cast<double>(bytes) / static_cast<double>(table.RowCount());
}

void BM_BytesPerTrack(benchmark::State& state) {
  const TrackTable cache = Load(Now());
  TrackTable folder;
  FolderReport report;
  if (!ReadMusicFolder(MusicFolder(), folder, report)) std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(folder.RowCount());
  state.counters["cache_track_bytes"] = BytesPerTrack(cache);
  state.counters["folder_track_bytes"] = BytesPerTrack(folder);
}
BENCHMARK(BM_BytesPerTrack)->Iterations(1);

}  // namespace
}  // namespace quenlor::bench

BENCHMARK_MAIN();
