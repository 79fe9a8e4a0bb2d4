// Synthetic NJB cache files for tests, benchmarks and the bundled sample:
// deterministic from a seed, realistic catalogues of any size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quenlor::gencache {

enum class Shape {
  Realistic,     // albums of 5 to 20 tracks, artists with several albums
  OneAlbum,      // every track on the same album
  UniqueAlbums,  // every track its own album
};

struct Options {
  std::uint64_t seed = 1;
  std::uint64_t tracks = 300;
  Shape shape = Shape::Realistic;
};

// Calls `sink` with consecutive pieces of the file's bytes.
void Generate(const Options& options, const std::function<void(std::string_view)>& sink);

// The whole file in memory (for small catalogues).
std::string GenerateBytes(const Options& options);

// Writes the file; false with errno set when it cannot be written.
bool WriteFile(const std::string& path, const Options& options);

// One frame as the player writes it: type (0 text, 1 number), label length,
// value length (16-bit little-endian each), two zero bytes, the label with
// its closing zero byte, then the value.
void AppendTextFrame(std::string& out, std::string_view label, std::string_view value);
void AppendNumberFrame(std::string& out, std::string_view label, std::uint32_t value);

}  // namespace quenlor::gencache
