// Small real music files for the tests: a few seconds of a tone in each type
// the folder reader reads, encoded once per build tree (tests/compare's
// CMakeLists.txt) and copied here under any name, with tags written by
// TagLib.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlor::testing {

// The types the tone is encoded in, by extension: mp3 ogg flac wma m4a wav.
const std::vector<std::string>& ToneTypes();
// The tone's length in seconds, in every type.
inline constexpr int kToneSeconds = 3;

struct MusicFile {
  std::string name = {};  // path inside the folder, UTF-8, "/" between folders
  std::string type = {};  // one of ToneTypes()
  // Tags, UTF-8; an empty text or a 0 writes none.
  std::string title = {}, artist = {}, album = {}, genre = {};
  unsigned year = 0, track = 0;
  bool id3v1 = false;  // an MP3 with an ID3v1 tag alone (otherwise ID3v2)
};

// Copies the tone of the file's type to `folder` + name (making the folders
// on the way) and writes its tags. Fails the test when it cannot.
void MakeMusicFile(const std::string& folder, const MusicFile& file);

// The size in bytes of the file at `path` (UTF-8).
std::int64_t SizeOf(const std::string& path);

}  // namespace quenlor::testing
