// A folder of real music files read into a track table: every type with its
// tags and properties, the texts as a cache file's, and what a walk meets
// (files of no music type, damaged files, link loops, names that are not
// UTF-8, files and folders it may not read).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "MusicFiles.h"
#include "catalogue/Cp1252.h"
#include "compare/MusicFolder.h"
#include "support/TableTexts.h"
#include "support/TempFolder.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "support/OrdinaryUser.h"
#endif

namespace quenlor::testing {
namespace {

// The Windows-1252 bytes of UTF-8 text that has them all.
std::string Cp(std::string_view utf8) {
  return *Cp1252FromUtf8(utf8, '?');
}

std::string Kilobytes(std::int64_t bytes) {
  return DecimalText(KilobytesOf(bytes));
}

std::string Bitrate(std::int64_t bytes, int seconds) {
  return DecimalText(BitrateOf(bytes, true, seconds));
}

// Reads the folder without a progress callback and gives the table's rows as texts. The checks are
// EXPECTs because an ASSERT needs a void function; after a failed read the caller still gets rows,
// and its own check of the row count is what stops it.
std::vector<std::vector<std::string>> Read(const std::string& folder, FolderReport& report,
                                           const FolderOptions& options = {}) {
  TrackTable table;
  const Status status = ReadMusicFolder(folder, table, report, {}, options);
  EXPECT_TRUE(status) << status.Message();
  EXPECT_TRUE(table.HasAmounts());
  return AllRows(table);
}

// Must stay in the order of ToneTypes(): the position of a type there picks the codec name here,
// as "wma" at 3 gives "WMA".
const std::string kCodecs[] = {"MP3", "OGG", "FLAC", "WMA", "M4A", "WAV"};

TEST(MusicFolder, EveryTypeGivesTheCellsOfACacheFilesRecord) {
  TempFolder folder;
  std::vector<MusicFile> files;
  for (std::size_t i = 0; i < ToneTypes().size(); ++i) {
    const std::string& type = ToneTypes()[i];
    // All names share the beginning "Café ", so the type that follows decides their order.
    files.push_back({.name = "Caf\xC3\xA9 " + type + "." + type,
                     .type = type,
                     .title = "D\xC3\xA9j\xC3\xA0 vu " + type,
                     .artist = "Bj\xC3\xB6rk",
                     .album = "M\xC3\xBC"
                              "nchen",
                     .genre = "Pop",
                     .year = 1997,
                     .track = static_cast<unsigned>(i + 1)});
  }
  for (const MusicFile& f : files) MakeMusicFile(folder.Folder(), f);
  FolderReport report;
  const auto rows = Read(folder.Folder(), report);
  ASSERT_EQ(rows.size(), files.size());
  // The names in byte order: "flac" < "m4a" < "mp3" < "ogg" < "wav" < "wma".
  std::vector<std::size_t> order(files.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Comparing the UTF-8 names byte by byte gives the order the rows are expected in, which is not
  // the order of creation. Here it becomes 2, 4, 0, 1, 5, 3, so row 0 is checked against files[2],
  // the FLAC, and row 5 against files[3], the WMA.
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return files[a].name < files[b].name; });
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const MusicFile& f = files[order[r]];
    // Measured after tagging, because writing tags can change the size. Both the kilobytes and the
    // bitrate are worked out from this size of the whole file, tags included.
    const std::int64_t bytes = SizeOf(folder.Folder() + f.name);
    const std::size_t type = static_cast<std::size_t>(
        std::find(ToneTypes().begin(), ToneTypes().end(), f.type) - ToneTypes().begin());
    // The cells by column: 0 album, 1 title, 2 artist, 3 genre, 4 track, 5 length, 6 kilobytes, 7
    // codec, 8 bitrate, 9 year, 10 file name. The tests below pick cells by these numbers, so a
    // change of columns must be followed there too.
    const std::vector<std::string> expected = {Cp(f.album),
                                               Cp(f.title),
                                               Cp(f.artist),
                                               "Pop",
                                               DecimalText(f.track),
                                               "00:00:03",
                                               Kilobytes(bytes),
                                               kCodecs[type],
                                               Bitrate(bytes, kToneSeconds),
                                               "1997",
                                               Cp(f.name)};
    EXPECT_EQ(rows[r], expected) << f.name;
  }
  EXPECT_EQ(report.musicFiles, files.size());
  EXPECT_EQ(report.otherFiles + report.linkLoops + report.foldersAgain + report.notUtf8Names, 0u);
  EXPECT_TRUE(report.unreadableFiles.empty());
}

// One file to make and the texts its tags must give. The expected cells are already Windows-1252
// bytes, while the file's own fields are UTF-8.
struct TextCase {
  std::string name;
  MusicFile file;
  std::vector<std::string> cells;  // album, title, artist, genre, track, year
};

// GoogleTest finds this by its name and signature and prints the case's name in messages instead
// of the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class TagTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(TagTexts, AreACacheFilesTexts) {
  const TextCase& c = GetParam();
  TempFolder folder;
  MakeMusicFile(folder.Folder(), c.file);
  FolderReport report;
  const auto rows = Read(folder.Folder(), report);
  ASSERT_EQ(rows.size(), 1u);
  // Keeps the six cells that come from tags. Columns 5 to 8 depend on the audio and the size of
  // the file, and 10 on its name, so they are left out; the year is therefore taken from 9.
  const std::vector<std::string> cells = {rows[0][0], rows[0][1], rows[0][2],
                                          rows[0][3], rows[0][4], rows[0][9]};
  EXPECT_EQ(cells, c.cells);
}

// The list is a static inside the function, so it is built at the first call. The suite below asks
// for it while the program's globals are still being set up, when a global list in another place
// might not exist yet.
const std::vector<TextCase>& TextCases() {
  // Each character without a Windows-1252 byte becomes one question mark, however many UTF-8 bytes
  // it has: the four bytes of the artist give a single "?". In the same case "€ Łód" keeps the
  // euro sign as 0x80 and ó as 0xF3 but loses Ł. Literals are split before a "d" because a hex
  // escape takes in every hex digit that follows it.
  static const std::vector<TextCase> cases = {
      {"NoTagsArePlaceholders",
       {.name = "a.flac", .type = "flac"},
       {"(none)", "(none)", "(none)", "(none)", "(none)", "(none)"}},
      {"CharactersWithoutAByteAreQuestionMarks",
       {.name = "a.ogg",
        .type = "ogg",
        .title = "\xE2\x82\xAC \xC5\x81\xC3\xB3"
                 "d\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC",
        .artist = "\xF0\x9F\x8E\xB5",
        .album = "\xC5\x92uvre \xE2\x80\x94 \xC2\xA9",
        .genre = "Rock",
        .year = 2020,
        .track = 12},
       {"\x8Cuvre \x97 \xA9",
        "\x80 ?\xF3"
        "d? ??",
        "?", "Rock", "12", "2020"}},
      {"AnId3v1TagIsRead",
       {.name = "a.mp3",
        .type = "mp3",
        .title = "Old",
        .artist = "Tag",
        .album = "One",
        .year = 1980,
        .track = 4,
        .id3v1 = true},
       {"One", "Old", "Tag", "(none)", "4", "1980"}},
      {"ALongTextIsCutAt256Bytes",
       {.name = "a.m4a", .type = "m4a", .title = std::string(300, 'x'), .artist = "A"},
       {"(none)", std::string(256, 'x'), "A", "(none)", "(none)", "(none)"}},
      {"AWmaFile",
       {.name = "a.wma", .type = "wma", .title = "T", .artist = "A", .year = 2001, .track = 2},
       {"(none)", "T", "A", "(none)", "2", "2001"}},
      {"AWavFile",
       {.name = "a.wav", .type = "wav", .title = "T\xC3\xA9", .album = "Al", .genre = "Jazz"},
       {"Al", "T\xE9", "(none)", "Jazz", "(none)", "(none)"}},
  };
  return cases;
}

// The case's name becomes the end of the test's name, so it has to be unique and made of letters,
// digits and underscores only; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Cases, TagTexts, ::testing::ValuesIn(TextCases()),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(MusicFolder, SubfoldersAreReadInTheWalksOrderWithFilesOfNoMusicTypeCounted) {
  TempFolder folder;
  // Made before b/1.ogg, so that the order of creation cannot pass for the order of the walk.
  MakeMusicFile(folder.Folder(), {.name = "b/2.mp3", .type = "mp3", .title = "b2"});
  MakeMusicFile(folder.Folder(), {.name = "b/1.ogg", .type = "ogg", .title = "b1"});
  MakeMusicFile(folder.Folder(), {.name = "a.wav", .type = "wav", .title = "a"});
  // The upper-case extensions here and in z.M4A check that the type is recognised whatever the
  // case.
  MakeMusicFile(folder.Folder(), {.name = "c/d/E.FLAC", .type = "flac", .title = "cdE"});
  MakeMusicFile(folder.Folder(), {.name = "z.M4A", .type = "m4a", .title = "z"});
  folder.Write("cover.jpg", "not a picture");
  folder.Write("b/notes.txt", "text");
  folder.Write("c/no-extension", "bytes");
  FolderReport report;
  const auto rows = Read(folder.Folder(), report);
  std::vector<std::string> titles;
  for (const auto& row : rows) titles.push_back(row[1]);
  // Files and folders of one level are ordered together by name: a.wav, then what is in b, then c
  // down to c/d, then z.M4A.
  EXPECT_EQ(titles, (std::vector<std::string>{"a", "b1", "b2", "cdE", "z"}));
  EXPECT_EQ(report.musicFiles, 5u);
  EXPECT_EQ(report.otherFiles, 3u);
}

TEST(MusicFolder, AFileThatIsNoMusicOfItsTypeIsListedAndTheRestRead) {
  TempFolder folder;
  // The byte of "x" is 0x78, and an MPEG frame has to begin with 0xFF, so no frame can be found
  // however far the reader searches.
  folder.Write("broken.mp3", std::string(5000, 'x'));
  folder.Write("empty.flac", "");
  folder.Write("text.m4a", "hello");
  MakeMusicFile(folder.Folder(), {.name = "good.ogg", .type = "ogg", .title = "good"});
  FolderReport report;
  const auto rows = Read(folder.Folder(), report);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "good");
  // Paths are relative to the folder read, and the list is in the order of the names. The whole
  // reason is compared, so rewording a message in the reader breaks this test.
  EXPECT_EQ(report.unreadableFiles,
            (std::vector<FolderProblem>{{"broken.mp3", "not a valid MP3 file: no MPEG audio frame"},
                                        {"empty.flac", "not a valid FLAC file"},
                                        {"text.m4a", "not a valid M4A file"}}));
}

TEST(MusicFolder, ReadOnSeveralThreadsOrOneTheTableIsTheSame) {
  TempFolder folder;
  // The 6 is the number of entries in ToneTypes() and has to follow it. Mixing the types gives
  // neighbouring files different work, and since titles and track numbers all differ, a row put in
  // the order in which threads finish would show up in the comparison.
  for (int i = 0; i < 40; ++i)
    MakeMusicFile(folder.Folder(), {.name = "f" + std::to_string(i) + "." + ToneTypes()[i % 6],
                                    .type = ToneTypes()[i % 6],
                                    .title = "t" + std::to_string(i),
                                    .track = static_cast<unsigned>(i + 1)});
  FolderReport one, many;
  // Each read has its own table and report, so nothing carries over from one to the other.
  EXPECT_EQ(Read(folder.Folder(), one, {.threads = 1}), Read(folder.Folder(), many, {.threads = 4}));
  EXPECT_EQ(one.musicFiles, 40u);
}

TEST(MusicFolder, ProgressEndsAt100AndACancelStopsTheReading) {
  TempFolder folder;
  for (int i = 0; i < 3; ++i)
    MakeMusicFile(folder.Folder(), {.name = std::to_string(i) + ".wav", .type = "wav"});
  TrackTable table;
  FolderReport report;
  std::vector<int> seen;
  ASSERT_TRUE(ReadMusicFolder(folder.Folder(), table, report, [&](int p) { seen.push_back(p); }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  // Equal neighbours count as sorted, so a percentage may be reported twice but may not fall.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

  std::atomic<bool> cancel{false};
  TrackTable stopped;
  FolderReport stoppedReport;
  // The first progress report sets the flag, so the cancel comes from within the reading and does
  // not depend on timing. The reader gets a pointer to the flag, which therefore has to outlive
  // the call.
  const Status status = ReadMusicFolder(folder.Folder(), stopped, stoppedReport, [&](int) { cancel = true; },
                                        {.cancel = &cancel});
  EXPECT_EQ(status.Code(), StatusCode::Interrupted);
  // A cancelled read leaves no rows behind, not even those of files already read.
  EXPECT_EQ(stopped.RowCount(), 0u);
}

TEST(MusicFolder, AMissingFolderOrAFileIsAnError) {
  TempFolder folder;
  TrackTable table;
  FolderReport report;
  EXPECT_EQ(ReadMusicFolder(folder.File("nothing"), table, report).Code(), StatusCode::NotFound);
  // A path that exists but is no folder gets another code than a missing one.
  EXPECT_EQ(ReadMusicFolder(folder.Write("a.mp3", "x"), table, report).Code(), StatusCode::NotRegularFile);
  // Relies on the a.mp3 written by the line above; without it this would only test a missing path.
  EXPECT_FALSE(IsFolder(folder.File("a.mp3")));
  EXPECT_TRUE(IsFolder(folder.Folder()));
}

#ifndef _WIN32
TEST(MusicFolder, LinkLoopsAndSecondWaysToAFolderAreNotFollowed) {
  TempFolder folder;
  MakeMusicFile(folder.Folder(), {.name = "a/x.mp3", .type = "mp3", .title = "x"});
  MakeMusicFile(folder.Folder(), {.name = "b/y.ogg", .type = "ogg", .title = "y"});
  // A relative link is resolved from the folder it lies in, so a/up leads to the top folder and
  // a/here to a itself, both of which the walk is already inside.
  ASSERT_EQ(::symlink("..", folder.File("a/up").c_str()), 0);      // a loop
  ASSERT_EQ(::symlink(".", folder.File("a/here").c_str()), 0);     // a loop
  ASSERT_EQ(::symlink("../b", folder.File("a/to-b").c_str()), 0);  // b, read as "b" too
  // A link to nothing still has the name of a music file, so it is expected among the unreadable
  // files and not among the other ones.
  ASSERT_EQ(::symlink("nowhere.mp3", folder.File("gone.mp3").c_str()), 0);
  ASSERT_EQ(::symlink("a/x.mp3", folder.File("link.mp3").c_str()), 0);  // a file: read
  // Opening a pipe for reading waits until something writes to it, so a reader that went by the
  // extension would hang here.
  ASSERT_EQ(::mkfifo(folder.File("pipe.mp3").c_str(), 0600), 0);
  FolderReport report;
  const auto rows = Read(folder.Folder(), report);
  std::vector<std::string> titles;
  // x.mp3 and link.mp3 are the same file with the same title; only the name tells the rows apart.
  // A linked file appears under the link's name.
  for (const auto& row : rows) titles.push_back(row[1] + " " + row[10]);
  // "a/to-b" comes before "b" (and before "a/x.mp3"): b is read once,
  // through the link.
  EXPECT_EQ(titles, (std::vector<std::string>{"y y.ogg", "x x.mp3", "x link.mp3"}));
  EXPECT_EQ(report.linkLoops, 2u);
  // This is b itself, met under its own name after a/to-b has already led to it.
  EXPECT_EQ(report.foldersAgain, 1u);
  EXPECT_EQ(report.otherFiles, 1u);  // the pipe, never opened
  ASSERT_EQ(report.unreadableFiles.size(), 1u);
  EXPECT_EQ(report.unreadableFiles[0].path, "gone.mp3");
}

TEST(MusicFolder, ANameThatIsNotUtf8IsReadAndCounted) {
  TempFolder folder;
  MakeMusicFile(folder.Folder(), {.name = "tmp.flac", .type = "flac", .title = "latin"});
  // "Ã©t\xE9.flac": a Latin-1 name, not UTF-8.
  const std::string name = "\xC3\xA9t\xE9.flac";
  // MakeMusicFile takes names as UTF-8, so the file is made under a plain name and then renamed to
  // the raw bytes. The byte 0xE9 before the dot begins a sequence that never continues, which
  // makes the name as a whole invalid.
  ASSERT_EQ(::rename(folder.File("tmp.flac").c_str(), folder.File(name).c_str()), 0);
  FolderReport report;
  const auto rows = Read(folder.Folder(), report);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "latin");
  // The name is judged as a whole: its first two bytes would be an é in UTF-8, yet they stay two
  // separate bytes because a later one is invalid.
  EXPECT_EQ(rows[0][10], name);  // its bytes taken as Windows-1252
  EXPECT_EQ(report.notUtf8Names, 1u);
}

// The superuser can read files and folders of mode 0, so the permissions taken away here only have
// an effect for an ordinary user.
TEST(AsOrdinaryUser, AFileOrFolderThatCannotBeReadIsListedAndTheRestRead) {
  QUENLOR_REQUIRE_ORDINARY_USER();
  TempFolder folder(OrdinaryUserBase());
  MakeMusicFile(folder.Folder(), {.name = "locked.mp3", .type = "mp3", .title = "locked"});
  MakeMusicFile(folder.Folder(), {.name = "open.mp3", .type = "mp3", .title = "open"});
  MakeMusicFile(folder.Folder(), {.name = "shut/inside.ogg", .type = "ogg", .title = "inside"});
  // The permissions go last, since inside.ogg could not be made in a folder that is already shut.
  ASSERT_EQ(::chmod(folder.File("locked.mp3").c_str(), 0), 0);
  ASSERT_EQ(::chmod(folder.File("shut").c_str(), 0), 0);
  FolderReport report;
  const auto rows = Read(folder.Folder(), report);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "open");
  ASSERT_EQ(report.unreadableFiles.size(), 1u);
  EXPECT_EQ(report.unreadableFiles[0].path, "locked.mp3");
  EXPECT_EQ(report.unreadableFiles[0].reason, SystemErrorText(EACCES));
  // A shut folder is one entry of its own; the file inside it is never seen and so is not listed
  // as unreadable.
  ASSERT_EQ(report.unreadableFolders.size(), 1u);
  EXPECT_EQ(report.unreadableFolders[0].path, "shut");
  EXPECT_EQ(report.unreadableFolders[0].reason, SystemErrorText(EACCES));
}

// The tones are named by the same paths that MakeMusicFile builds and hands to
// OrdinaryUserProgram. The pieces are joined as adjacent literals, so QUENLOR_TEST_AUDIO has to be
// a string literal.
QUENLOR_RUN_ORDINARY_USER_TESTS(MusicFolder, QUENLOR_TEST_AUDIO "/tone.mp3", QUENLOR_TEST_AUDIO "/tone.ogg",
                                QUENLOR_TEST_AUDIO "/tone.flac", QUENLOR_TEST_AUDIO "/tone.wma",
                                QUENLOR_TEST_AUDIO "/tone.m4a", QUENLOR_TEST_AUDIO "/tone.wav")
#endif

}  // namespace
}  // namespace quenlor::testing
