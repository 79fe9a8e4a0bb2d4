// Track records built byte by byte, as the player writes them into its cache
// file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quenlor::testing {

// The fields of one record. A field that holds a value gets its frame, an
// empty text included; a field left empty (std::nullopt) has no frame at all.
struct TrackRecord {
  std::optional<std::string> codec = std::nullopt, title = std::nullopt, album = std::nullopt,
                             genre = std::nullopt, artist = std::nullopt;
  std::optional<std::uint32_t> length = std::nullopt, size = std::nullopt, track = std::nullopt,
                               year = std::nullopt;
  std::optional<std::string> fname = std::nullopt;
};

// A record with every field present, for tests that change a few of them:
// mp3, "Song", "Album", "Rock", "Band", 200 s, 3200000 bytes, track 1, 1999,
// "song.mp3".
TrackRecord CompleteTrack();

// The record's frames in the player's order (CODEC, TITLE, ALBUM, GENRE,
// ARTIST, LENGTH, FILE SIZE, TRACK NUM, YEAR, FNAME). Each frame starts with
// its header, so a record's "CODEC" stands 8 bytes after its start.
std::string Record(const TrackRecord& track);

}  // namespace quenlor::testing
