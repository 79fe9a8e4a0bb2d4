/*
 * Turns a TrackRecord into record bytes by appending one frame for each field that holds a value,
 * using the gencache frame writers.
 */
#include "support/CacheRecords.h"

#include "GenCache.h"

namespace quenlor::testing {

TrackRecord CompleteTrack() {
  // Designated initializers must follow the order in which TrackRecord declares its members.
  return {.codec = "mp3",
          .title = "Song",
          .album = "Album",
          .genre = "Rock",
          .artist = "Band",
          .length = 200,
          .size = 3200000,
          .track = 1,
          .year = 1999,
          .fname = "song.mp3"};
}

std::string Record(const TrackRecord& t) {
  std::string out;
  auto text = [&](const char* label, const std::optional<std::string>& value) {
    if (value) gencache::AppendTextFrame(out, label, *value);
  };
  auto number = [&](const char* label, std::optional<std::uint32_t> value) {
    if (value) gencache::AppendNumberFrame(out, label, *value);
  };
  // Each call appends to the end of out, so the order of these lines is the order of the frames.
  text("CODEC", t.codec);
  text("TITLE", t.title);
  text("ALBUM", t.album);
  text("GENRE", t.genre);
  text("ARTIST", t.artist);
  number("LENGTH", t.length);
  number("FILE SIZE", t.size);
  number("TRACK NUM", t.track);
  number("YEAR", t.year);
  text("FNAME", t.fname);
  return out;
}

}  // namespace quenlor::testing
