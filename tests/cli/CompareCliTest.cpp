// quenlor-export --compare through the real command line: the exit statuses
// (0 the same, 1 different, 2 trouble), every format written as the core
// writes the comparison, the JSON's shape as Python reads it, --find on both
// sides, and a folder of music files as the other side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../compare/MusicFiles.h"
#include "RunExporter.h"
#include "catalogue/CacheScanner.h"
#include "catalogue/Cp1252.h"
#include "compare/ComparisonExport.h"
#include "compare/MusicFolder.h"
#include "export/ExportFormats.h"
#include "support/CacheRecords.h"
#include "support/ReferenceCompare.h"

namespace quenlor::testing {
namespace {

// Starts from a complete record and replaces artist, title, length, size and file name, so two
// songs share their album, genre, track and year unless a test changes them.
TrackRecord Song(std::string artist, std::string title, std::uint32_t seconds) {
  TrackRecord r = CompleteTrack();
  r.artist = std::move(artist);
  r.title = std::move(title);
  r.length = seconds;
  // Small enough that lengths a second or two apart give the same bitrate.
  r.size = 1000000;
  // Reads the title back from the record, because the argument has been moved from.
  r.fname = *r.title + ".mp3";
  return r;
}

// The player's catalogue now and as an earlier copy had it: one song added,
// one removed, one whose album changed, copies and case and accent
// differences that match.
struct Catalogues {
  std::string now, earlier;
};

Catalogues MakeCatalogues() {
  // The second record begins as a copy of the first, so the album and year set next are the only
  // fields in which the pair differs.
  TrackRecord changed = Song("Queen", "Bohemian Rhapsody", 355), changedBefore = changed;
  changedBefore.album = "A Night at the Opera";
  changedBefore.year = 1975;
  Catalogues c;
  // Lengths need not be equal to match: 169 pairs with 170 below, and 305 with 307. Of Nena's two
  // copies, 230 pairs with the single earlier one and 231 is left over, so it counts as added.
  for (const TrackRecord& r : {Song("ABBA", "Waterloo", 169), Song("Bj\xF6rk", "J\xF3ga", 305), changed,
                               Song("Nena", "99 Luftballons", 230), Song("Nena", "99 Luftballons", 231),
                               Song("Added", "New Song", 200)})
    c.now += Record(r);
  for (const TrackRecord& r : {Song("abba", "WATERLOO", 170), Song("bjork", "joga", 307), changedBefore,
                               Song("Nena", "99 Luftballons", 230), Song("Removed", "Old Song", 200)})
    c.earlier += Record(r);
  return c;
}

// GoogleTest builds a new fixture for each test, so the files one test writes are not seen by
// another.
class CompareCli : public ::testing::Test {
 protected:
  Outcome Export(const std::string& args) { return RunExporter(dir_, args); }
  TempFolder dir_;
};

TEST_F(CompareCli, ExitStatusesAreDiffs) {
  const Catalogues c = MakeCatalogues();
  const std::string now = dir_.Write("now.njb", c.now), earlier = dir_.Write("earlier.njb", c.earlier);
  const std::string broken = dir_.Folder() + "broken";
  std::filesystem::create_directory(broken);
  // The name ends in .mp3 but the content is plain text, so the file is taken up as music and then
  // fails to be read.
  dir_.Write("broken/bad.mp3", "no music here");
  struct Case {
    std::string args;
    int status;
  };
  // With "waterloo" only the ABBA song is left on each side, and it matches despite its case and a
  // length one second off, hence 0 where the whole catalogues give 1. Trouble takes precedence
  // over a difference: the folder with the unreadable file gives 2 although its comparison is
  // written. Naming the compared file as the output is trouble as well.
  const std::vector<Case> cases = {
      {"--compare " + now + " " + now, 0},
      {"--compare " + earlier + " " + now, 1},
      {"--compare " + now + " --find nena " + now, 0},
      {"--compare " + earlier + " --find \"waterloo\" " + now, 0},
      {"--compare " + dir_.File("missing.njb") + " " + now, 2},
      {"--compare " + earlier + " " + dir_.File("missing.njb"), 2},
      {"--compare " + earlier + " --page albums " + now, 2},
      {"--compare " + earlier + " --sort 1 " + now, 2},
      {"--compare " + earlier + " --format xml " + now, 2},
      {"--compare " + earlier + " --find year:x " + now, 2},
      {"--compare " + earlier + " -o " + earlier + " " + now, 2},
      {"--compare " + broken + " " + now, 2},
      {"--compare", 2},
  };
  for (const Case& k : cases) {
    const Outcome o = Export(k.args);
    EXPECT_EQ(o.status, k.status) << k.args << "\n" << o.err;
    // Trouble must also be explained on the error stream under the program's name; a bare status 2
    // is not enough.
    if (k.status == 2) {
      EXPECT_NE(o.err.find("quenlor-export: "), std::string::npos) << k.args;
    }
  }
  // Trouble with the folder still writes the comparison of what was read,
  // and says which file it could not read.
  const Outcome o = Export("--compare " + broken + " " + now);
  // No file of the folder could be read, so the player's songs have no partner and are listed as
  // missing from it.
  EXPECT_NE(o.out.find("Not in the folder"), std::string::npos) << o.out;
  EXPECT_NE(o.err.find("cannot read \"bad.mp3\": not a valid MP3 file"), std::string::npos) << o.err;
}

TEST_F(CompareCli, EveryFormatIsWhatTheCoreWrites) {
  const Catalogues c = MakeCatalogues();
  const std::string now = dir_.Write("now.njb", c.now), earlier = dir_.Write("earlier.njb", c.earlier);
  TrackTable here, there;
  ASSERT_TRUE(LoadCacheFile(now, here, {}));
  ASSERT_TRUE(LoadCacheFile(earlier, there, {}));
  // The file given last on the command line is "ours", the one after --compare is "theirs".
  // Swapping them would turn added songs into removed ones.
  const CompareSide ours{here}, theirs{there};
  const Comparison comparison = CompareTracks(ours, theirs);
  for (const ExportFormat& format : ExportFormats()) {
    const std::string expected = dir_.File("expected." + std::string(format.extension));
    ASSERT_TRUE(WriteComparison(expected, format, {comparison, ours, theirs, OtherKind::CacheFile}));
    const Outcome o = Export("--compare " + earlier + " --format " + std::string(format.name) + " " + now);
    // The catalogues differ, so 1 is the status of a successful run here.
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out, ReadBytes(expected)) << format.name;
  }
  const Outcome text = Export("--compare " + earlier + " " + now);
  // A changed song takes two lines: first as it is now, then as the earlier catalogue had it, both
  // naming the fields that differ.
  const std::vector<std::string> starts = {"Difference\tAlbum\tTitle\tArtist\t",
                                           "Added\tAlbum\t99 Luftballons\tNena\t",
                                           "Added\tAlbum\tNew Song\tAdded\t",
                                           "Removed\tAlbum\tOld Song\tRemoved\t",
                                           "Changed: Album, Year\tAlbum\tBohemian Rhapsody\t",
                                           "Earlier: Album, Year\tA Night at the Opera\tBohemian Rhapsody\t"};
  std::size_t at = 0;
  for (const std::string& start : starts) {
    // Each search begins after the previous match, so the lines must come in this order, though
    // others may stand between them. The header has no line break before it, so the next line
    // replaces its search with a test of the very start of the output.
    at = text.out.find("\r\n" + start, at);
    if (start == starts[0]) at = text.out.starts_with(start) ? 0 : std::string::npos;
    EXPECT_NE(at, std::string::npos) << start << "\n" << text.out;
    // Stops before the increment below, which would wrap npos round to 0 and start the search
    // over.
    if (at == std::string::npos) break;
    ++at;
  }
}

#ifndef _WIN32
// The JSON read by Python's json module: its shape checked there, its
// groups printed one track a line, compared with a plain reading of the
// rule on the same files.
TEST_F(CompareCli, TheJsonIsAnObjectOfThreeGroupsAsPythonReadsIt) {
  const Catalogues c = MakeCatalogues();
  const std::string now = dir_.Write("now.njb", c.now), earlier = dir_.Write("earlier.njb", c.earlier);
  const std::string json = dir_.File("out.json");
  ASSERT_EQ(Export("--compare " + earlier + " --format json -o " + json + " " + now).status, 1);
  // Python keeps an object's keys in the order of the file, so comparing the key lists checks
  // their order as well as their names. A failed assert ends the script with a nonzero status,
  // which the test sees when it runs it.
  const std::string script = dir_.Write("check.py", R"(import json, sys
captions = ["Album", "Title", "Artist", "Genre", "Track", "Length", "Filesize [kB]", "Codec",
            "Bitrate [kb/s] ", "Year", "Filename"]
with open(sys.argv[1], encoding="utf-8") as f:
    data = json.load(f)
assert list(data) == ["only_here", "only_there", "changed"], list(data)
def track(t):
    assert list(t) == captions, list(t)
    assert all(isinstance(v, str) for v in t.values())
    return t["Artist"] + "/" + t["Title"] + "/" + t["Album"]
for group in ("only_here", "only_there"):
    for t in data[group]:
        print(group, track(t))
for pair in data["changed"]:
    assert list(pair) == ["here", "there", "fields"], list(pair)
    assert pair["fields"] and all(f in captions for f in pair["fields"])
    assert all(pair["here"][f] != pair["there"][f] for f in pair["fields"])
    print("changed", track(pair["here"]), track(pair["there"]), ",".join(pair["fields"]))
)");
  const std::string printed = dir_.File("printed.txt");
  ASSERT_EQ(std::system(("python3 " + script + " " + json + " >" + printed).c_str()), 0);

  TrackTable here, there;
  ASSERT_TRUE(LoadCacheFile(now, here, {}));
  ASSERT_TRUE(LoadCacheFile(earlier, there, {}));
  const ReferenceResult r = ReferenceCompare(here, there);
  // Builds the same artist/title/album text as track() in the script. The table holds Windows-1252
  // bytes while the JSON is read as UTF-8, so each text is converted first.
  auto track = [](const TrackTable& t, std::uint32_t id) {
    std::string utf8;
    for (int cell : {kArtistCell, kTitleCell}) {
      AppendUtf8FromCp1252(utf8, t.Cell(id, cell));
      utf8 += '/';
    }
    AppendUtf8FromCp1252(utf8, t.Caption(id));
    return utf8;
  };
  // The groups follow in the order the script prints them, since the two texts are compared whole.
  std::string expected;
  for (std::uint32_t id : r.onlyHere) expected += "only_here " + track(here, id) + "\n";
  for (std::uint32_t id : r.onlyThere) expected += "only_there " + track(there, id) + "\n";
  for (const ReferencePair& p : r.changed) {
    std::string fields;
    for (const std::string& f : p.fields) fields += (fields.empty() ? "" : ",") + f;
    expected += "changed " + track(here, p.here) + " " + track(there, p.there) + " " + fields + "\n";
  }
  EXPECT_EQ(ReadBytes(printed), expected);
  // Makes sure the reference itself found the changed song; otherwise two results lacking it would
  // agree and pass.
  EXPECT_NE(
      expected.find("changed Queen/Bohemian Rhapsody/Album Queen/Bohemian Rhapsody/A Night at the Opera "
                    "Album,Year"),
      std::string::npos)
      << expected;
}
#endif

TEST_F(CompareCli, FindAppliesToBothSidesBeforeMatching) {
  const Catalogues c = MakeCatalogues();
  const std::string now = dir_.Write("now.njb", c.now), earlier = dir_.Write("earlier.njb", c.earlier);
  // Only the copies of one song kept: here two, there one; only one pairs.
  const Outcome o = Export("--compare " + earlier + " --find luftballons --format csv " + now);
  EXPECT_EQ(o.status, 1) << o.err;
  // Two line ends: the header and one row. Were the filter left off the earlier file, its other
  // songs would add rows as removed.
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 2) << o.out;
  // The row left over is the copy of 231 seconds, 3 * 60 + 51, because the one of 230 has its
  // equal on the other side.
  EXPECT_NE(o.out.find("\nAdded,Album,99 Luftballons,Nena,Rock,1,00:03:51,"), std::string::npos) << o.out;
}

TEST_F(CompareCli, AFolderOfMusicFilesIsTheOtherSide) {
  const std::string folder = dir_.Folder() + "music/";
  MakeMusicFile(folder,
                {.name = "same.mp3", .type = "mp3", .title = "Same", .artist = "Band", .album = "Album"});
  MakeMusicFile(
      folder,
      {.name = "sub/changed.flac", .type = "flac", .title = "Changed", .artist = "Band", .album = "New"});
  MakeMusicFile(folder, {.name = "sub/only.ogg", .type = "ogg", .title = "Only", .artist = "Band"});
  dir_.Write("music/cover.jpg", "picture");
  // The folder is read here first so that the player's records can take the lengths and sizes
  // found in the files, rather than guessed ones that might show up as differences.
  TrackTable files;
  FolderReport report;
  ASSERT_TRUE(ReadMusicFolder(folder, files, report));
  ASSERT_EQ(files.RowCount(), 3u);
  // The player holds the first file as the folder reads it, the second with
  // another album, and a song of its own.
  auto record = [&](std::size_t row) {
    TrackRecord r;
    r.album = std::string(files.Caption(row));
    r.title = std::string(files.Cell(row, kTitleCell));
    r.artist = std::string(files.Cell(row, kArtistCell));
    r.codec = std::string(files.Cell(row, kCodecCell));
    r.length = static_cast<std::uint32_t>(files.Amounts[row].seconds);
    r.size = static_cast<std::uint32_t>(files.Amounts[row].bytes);
    r.fname = std::string(files.Cell(row, kFilenameCell));
    return r;
  };
  // Without genre, track and year frames: "(none)", as the folder's tags.
  TrackRecord changed = record(1);
  changed.album = "Old";
  // The third file is left out, so it has to be reported as not on the player.
  const std::string player = dir_.Write(
      "player.njb", Record(record(0)) + Record(changed) + Record(Song("Band", "On the player", 100)));
  const Outcome o = Export("--compare " + folder + " " + player);
  EXPECT_EQ(o.status, 1) << o.err;
  // One header, one line for each song found on one side only, and two for the changed one. The
  // matching song gives no line.
  const std::vector<std::string> firsts = {"Difference", "Not in the folder", "Not on the player",
                                           "Changed: Album", "In the folder: Album"};
  std::vector<std::string> got;
  for (std::size_t at = 0; at < o.out.size();) {
    // On a last line without a line end, end is npos: substr then takes all that remains, and at
    // is set to the size to finish the loop.
    const std::size_t end = o.out.find('\n', at);
    const std::string line = o.out.substr(at, end - at);
    got.push_back(line.substr(0, line.find('\t')));
    at = end == std::string::npos ? o.out.size() : end + 1;
  }
  EXPECT_EQ(got, firsts) << o.out;
  EXPECT_NE(o.err.find("1 file of no music type passed over"), std::string::npos) << o.err;

  // The folder's own tracks written as a cache file: nothing differs.
  const std::string all = dir_.Write("all.njb", Record(record(0)) + Record(record(1)) + Record(record(2)));
  // The picture is still in the folder, so a file passed over for its type counts neither as a
  // difference nor as trouble.
  EXPECT_EQ(Export("--compare " + folder + " " + all).status, 0);
}

}  // namespace
}  // namespace quenlor::testing
