// Generated catalogues for the benchmarks, written once and kept between runs
// in QUENLOR_BENCH_DATA (default: bench-data/ in the build folder).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GenCache.h"

namespace quenlor::bench {

// Gives the path of a generated catalogue for a track count and shape, generating it only when no
// file of that name exists yet. The name holds the count and the shape but not the seed, so files
// already there are reused as they are even after the seed changes.
inline std::string CachedCatalogue(std::uint64_t tracks, gencache::Shape shape = gencache::Shape::Realistic) {
  const char* dir = std::getenv("QUENLOR_BENCH_DATA");
  std::filesystem::path folder = dir ? dir : QUENLOR_BENCH_DEFAULT_DATA;
  std::filesystem::create_directories(folder);
  const char* shapeName = shape == gencache::Shape::Realistic  ? "realistic"
                          : shape == gencache::Shape::OneAlbum ? "one-album"
                                                               : "unique-albums";
  std::filesystem::path file = folder / ("catalogue-" + std::to_string(tracks) + "-" + shapeName + ".njb");
  if (!std::filesystem::exists(file)) {
    // Written under another name and renamed once whole, so a run that dies midway leaves nothing
    // the exists test would accept.
    std::filesystem::path partial = file;
    partial += ".part";
    if (!gencache::WriteFile(partial.string(), {.seed = 20261215, .tracks = tracks, .shape = shape}))
      std::abort();
    std::filesystem::rename(partial, file);
  }
  return file.string();
}

}  // namespace quenlor::bench
