// Small track tables built in the tests: one row per Track, every field given
// as the text the table shows.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/TextTable.h"
#include "catalogue/TrackTable.h"
#include "support/TableTexts.h"

namespace quenlor::testing {

struct Track {
  std::string album = "Album";
  std::string title = "Title";
  std::string artist = "Artist";
  std::string genre = "Rock";
  std::string track = "1";
  std::string length = "00:03:00";
  std::string kB = "3000";
  std::string codec = "mp3";
  std::string bitrate = "128";
  std::string year = "1999";
  std::string filename = "a.mp3";
};

inline void Append(TrackTable& table, const Track& t) {
  const std::array<std::string_view, 11> texts{t.album, t.title, t.artist,  t.genre, t.track,   t.length,
                                               t.kB,    t.codec, t.bitrate, t.year,  t.filename};
  table.AppendRow(texts);
}

inline TrackTable MakeTracks(const std::vector<Track>& tracks) {
  TrackTable table;
  for (const Track& t : tracks) Append(table, t);
  return table;
}

}  // namespace quenlor::testing
