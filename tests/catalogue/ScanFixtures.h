// Byte-level helpers for building small cache files in tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "GenCache.h"
#include "catalogue/CacheScanner.h"

namespace quenlor::testing {

using gencache::AppendNumberFrame;
using gencache::AppendTextFrame;

struct TrackSpec {
  std::string codec = "mp3", title = "Song", album = "Album", genre = "Rock", artist = "Band";
  std::int64_t length = 200, size = 3200000, track = 1, year = 1999;  // -1 leaves the frame out
  std::string fname = "song.mp3";
};

inline std::string Record(const TrackSpec& t) {
  std::string out;
  AppendTextFrame(out, "CODEC", t.codec);
  if (!t.title.empty()) AppendTextFrame(out, "TITLE", t.title);
  if (!t.album.empty()) AppendTextFrame(out, "ALBUM", t.album);
  if (!t.genre.empty()) AppendTextFrame(out, "GENRE", t.genre);
  if (!t.artist.empty()) AppendTextFrame(out, "ARTIST", t.artist);
  if (t.length >= 0) AppendNumberFrame(out, "LENGTH", static_cast<std::uint32_t>(t.length));
  if (t.size >= 0) AppendNumberFrame(out, "FILE SIZE", static_cast<std::uint32_t>(t.size));
  if (t.track >= 0) AppendNumberFrame(out, "TRACK NUM", static_cast<std::uint32_t>(t.track));
  if (t.year >= 0) AppendNumberFrame(out, "YEAR", static_cast<std::uint32_t>(t.year));
  if (!t.fname.empty()) AppendTextFrame(out, "FNAME", t.fname);
  // The frame header of the next record stands before its "CODEC".
  return out;
}

#ifdef _WIN32
// A new folder in the system's temporary folder (there is no mkdtemp).
inline std::filesystem::path UniqueFolder(const std::string& prefix) {
  const auto base = std::filesystem::temp_directory_path();
  for (unsigned n = static_cast<unsigned>(std::random_device{}());; ++n) {
    std::filesystem::path candidate = base / (prefix + std::to_string(n));
    if (std::filesystem::create_directory(candidate)) return candidate;
  }
}
#endif

// A file in a fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    path_ = UniqueFolder("quenlor-test-");
#else
    char pattern[] = "/tmp/quenlor-test-XXXXXX";
    path_ = mkdtemp(pattern);
#endif
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct ScanResult {
  TrackTable table;
  Status status;
  std::vector<int> progress;
};

inline ScanResult ScanBytes(const std::string& bytes) {
  TempDir dir;
  ScanResult r;
  r.status = LoadCacheFile(dir.Write("c.njb", bytes), r.table, [&](int p) { r.progress.push_back(p); });
  return r;
}

inline std::vector<std::string> RowTexts(const TextTable& t, std::size_t row) {
  std::vector<std::string> out;
  for (int c = 0; c < t.ColumnCount(); ++c) out.emplace_back(t.Text(row, c));
  return out;
}

}  // namespace quenlor::testing
