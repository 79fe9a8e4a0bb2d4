// A folder of music files read into a track table, so that it can stand as
// the other side of a comparison (and every page, sort, find and export
// works on it as on a catalogue).
//
// The folder is walked with its subfolders, links followed; every file whose
// name ends in a music type's extension (ASCII letter case ignored) is read
// with TagLib, its tags and its audio properties only (TagLib's fast
// reading), on worker threads. Each file becomes a track with the cells a
// cache file's record gives:
// - Album, Title, Artist, Genre: the tag's text, as Windows-1252 bytes; a
//   character the code page has no byte for becomes "?". As in a cache file
//   a text ends at a zero character and holds at most 256 bytes; a text
//   the file does not give is "(none)".
// - Track, Year: the tag's number, "(none)" when it gives none (or 0).
// - Length: the audio's length in whole seconds, as "HH:mm:ss"; "(none)"
//   when TagLib finds no audio properties.
// - Filesize [kB]: the file's size in bytes / 1024, rounded as the cache's.
// - Codec: the file's type, "MP3", "OGG", "FLAC", "WMA", "M4A" or "WAV".
// - Bitrate [kb/s]: from the file's size and length as a cache file's
//   bitrate is (so a file compared with its own record has the same).
// - Filename: the file's name without its folder, as Windows-1252; a name
//   that is not UTF-8 is taken as Windows-1252 bytes as it stands.
// The table's rows stand in the walk's order: the names of each folder in
// byte order, a subfolder's files at its place among them.
//
// A file or folder that cannot be read is listed with its reason and never
// stops the walk; a link back to a folder on its own path (a loop) or to a
// folder read already is not followed again; names that are not UTF-8 are
// read all the same; files that are no music files are passed over. Each of
// these is counted.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Progress.h"
#include "catalogue/TrackTable.h"
#include "platform/Status.h"

namespace quenlor {

// A file or folder that could not be read: its path inside the folder read
// (the system's bytes, this system's separators) and the reason.
struct FolderProblem {
  std::string path;
  std::string reason;
  bool operator==(const FolderProblem&) const = default;
};

struct FolderReport {
  std::size_t musicFiles = 0;    // tracks made
  std::size_t otherFiles = 0;    // files of no music type, pipes, devices, sockets: passed over
  std::size_t linkLoops = 0;     // links to a folder on their own path: not followed
  std::size_t foldersAgain = 0;  // other ways to a folder read already: not followed
  std::size_t notUtf8Names = 0;  // names that are not UTF-8 (read all the same)
  std::vector<FolderProblem> unreadableFiles, unreadableFolders;
};

struct FolderOptions {
  // Files read at once, on threads of their own; 0: one per core the program
  // may use.
  int threads = 0;
  // Set from any thread to stop the reading soon; the read then fails with
  // StatusCode::Interrupted.
  const std::atomic<bool>* cancel = nullptr;
};

// The types read, by extension without the dot: "mp3", "ogg", "oga", "flac",
// "wma", "asf", "m4a", "mp4", "m4b", "wav".
std::vector<std::string_view> MusicExtensions();

// Whether `path` leads to a folder (links followed).
bool IsFolder(const std::string& path);

// Appends one row per music file in `folder` and below to `table` (with its
// amounts and totals), counting and listing in `report` what it met.
// `progress` receives whole percentages of the files found that have been
// read (0 while the folders are walked). Fails only when `folder` itself
// cannot be read, or when cancelled; rows made until then stay.
Status ReadMusicFolder(const std::string& folder, TrackTable& table, FolderReport& report,
                       const ProgressFn& progress = {}, const FolderOptions& options = {});

}  // namespace quenlor
