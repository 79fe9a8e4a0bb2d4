#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScanFixtures.h"
#include "support/ReferenceScan.h"
#include "support/StatusChecks.h"

namespace quenlor::testing {
namespace {

using Row = std::vector<std::string>;
using namespace std::string_literals;

std::string Padded(std::string bytes, std::size_t length, char fill = '.') {
  bytes.resize(length, fill);
  return bytes;
}

// A frame whose label no reader looks for, to make records as long as needed.
std::string Filler(std::size_t length) {
  std::string out;
  AppendTextFrame(out, "NOTE", std::string(length, 'x'));
  return out;
}

TEST(CacheScanner, DecodesEveryFieldOfACompleteRecord) {
  ScanResult r = ScanBytes(Record(CompleteTrack()));
  ASSERT_OK(r.status);
  ASSERT_EQ(r.table.RowCount(), 1u);
  EXPECT_EQ(RowTexts(r.table, 0), (Row{"Album", "Song", "Band", "Rock", "1", "00:03:20", "3125", "mp3", "128",
                                       "1999", "song.mp3"}));
  EXPECT_EQ(r.table.TotalSeconds, 200);
  EXPECT_EQ(r.table.TotalBytes, 3200000);
}

TEST(CacheScanner, KeepsEachRecordsLengthAndSizeBesideTheTotals) {
  // The cells drop whole days and round to kB; the amounts keep what the
  // record gave, one per row, and add up to the totals.
  TrackRecord longOne = CompleteTrack(), noSize = CompleteTrack(), noLength = CompleteTrack();
  longOne.length = 90061;
  longOne.size = 1536;
  noSize.size.reset();
  noLength.length.reset();
  ScanResult r = ScanBytes(Record(longOne) + Record(noSize) + Record(noLength));
  ASSERT_EQ(r.table.RowCount(), 3u);
  ASSERT_TRUE(r.table.HasAmounts());
  const auto& a = r.table.Amounts;
  EXPECT_TRUE(a[0].hasSeconds && a[0].hasBytes);
  EXPECT_EQ(a[0].seconds, 90061);
  EXPECT_EQ(a[0].bytes, 1536);
  EXPECT_EQ(r.table.Cell(0, kLengthCell), "01:01:01");
  EXPECT_FALSE(a[1].hasBytes);
  EXPECT_TRUE(a[1].hasSeconds);
  EXPECT_FALSE(a[2].hasSeconds);
  EXPECT_EQ(a[2].bytes, 3200000);
  EXPECT_EQ(r.table.TotalSeconds, 90061 + 200);
  EXPECT_EQ(r.table.TotalBytes, 1536 + 3200000);
}

TEST(CacheScanner, TenByteFileGivesOneRowOfPlaceholders) {
  ScanResult r = ScanBytes("CODEC\0mp3\0"s);
  ASSERT_EQ(r.table.RowCount(), 1u);
  EXPECT_EQ(RowTexts(r.table, 0), (Row{"(none)", "(none)", "(none)", "(none)", "(none)", "(none)", "0", "mp3",
                                       "0", "(none)", "<Unknown>"}));
  EXPECT_EQ(r.progress, (std::vector<int>{100}));
  EXPECT_EQ(r.table.TotalSeconds, 0);
  EXPECT_EQ(r.table.TotalBytes, 0);
}

TEST(CacheScanner, DerivedCells) {
  struct Case {
    std::int64_t length, size;
    const char *lengthText, *kB, *bitrate;
    std::int64_t totalSeconds, totalBytes;
  } cases[] = {
      {0, 16000, "00:00:00", "16", "128", 0, 16000},  // length 0 divides by 1
      {-1, 16000, "(none)", "16", "0", 0, 16000},     // no length: bitrate 0, seconds unchanged
      {90061, 0, "01:01:01", "0", "0", 90061, 0},     // a day is dropped from the text, not the total
      {10, 1536, "00:00:10", "2", "1", 10, 1536},     // 1.5 kB to the even neighbour
      {10, 2560, "00:00:10", "2", "2", 10, 2560},     // 2.5 kB likewise
      {10, 512, "00:00:10", "0", "0", 10, 512},
      {10, 513, "00:00:10", "1", "0", 10, 513},
      {10, -1, "00:00:10", "0", "0", 10, 0},  // no size: "0", bytes unchanged
      {1, 16777215, "00:00:01", "16384", "134217", 1, 16777215},
  };
  for (const Case& c : cases) {
    // -1 in the table: the record has no such frame.
    auto frame = [](std::int64_t value) {
      return value < 0 ? std::nullopt : std::optional<std::uint32_t>(static_cast<std::uint32_t>(value));
    };
    TrackRecord track = CompleteTrack();
    track.length = frame(c.length);
    track.size = frame(c.size);
    ScanResult r = ScanBytes(Record(track));
    SCOPED_TRACE(::testing::Message() << "length " << c.length << " size " << c.size);
    ASSERT_EQ(r.table.RowCount(), 1u);
    EXPECT_EQ(r.table.Cell(0, kLengthCell), c.lengthText);
    EXPECT_EQ(r.table.Cell(0, kFilesizeCell), c.kB);
    EXPECT_EQ(r.table.Cell(0, kBitrateCell), c.bitrate);
    EXPECT_EQ(r.table.TotalSeconds, c.totalSeconds);
    EXPECT_EQ(r.table.TotalBytes, c.totalBytes);
  }
}

TEST(CacheScanner, TagAndValueRules) {
  struct Case {
    const char* name;
    std::string bytes;
    int cell;  // -1: caption
    std::string expected;
  } cases[] = {
      {"lower-case tag is not found", "CODEC\0mp3\0title\0Song\0"s, kTitleCell, "(none)"},
      {"empty text takes the next bytes", "CODEC\0mp3\0TITLE\0\0\0ALBUM\0Foo\0"s, kTitleCell, "ALBUM"},
      {"YEAR inside an earlier title wins", "CODEC\0mp3\0TITLE\0My YEAR\0\x07\0\0\0YEAR\0\xCF\x07\0\0"s,
       kYearCell, "7"},
      {"text cut to 256 bytes", "CODEC\0mp3\0TITLE\0"s + std::string(300, 'a') + "\0"s, kTitleCell,
       std::string(256, 'a')},
      {"text running to the end of the file", "CODEC\0mp3\0TITLE\0Abc"s, kTitleCell, "Abc"},
      {"zeros up to the end make the text absent", "CODEC\0mp3\0TITLE\0\0\0"s, kTitleCell, "(none)"},
      {"codec absent", "CODEC\0\0\0"s, kCodecCell, "(none)"},
      {"number without its pattern is absent", "CODEC\0mp3\0LENGTH\0\x10\0\0\0"s, kLengthCell, "(none)"},
      {"length pattern slides to the first fit", "CODEC\0mp3\0LENGTH\0\x05\x07\0\0\0\x01\0"s, kLengthCell,
       "00:00:07"},  // at v byte v+4 is 0, not 1; at v + 1 the value is 07 00 00
      {"size of 16 MiB slides on", "CODEC\0mp3\0E SIZE\0\0\0\0\x01\0\0\0"s, kFilesizeCell, "64"},
      {"track number uses bytes 0 and 3", "CODEC\0mp3\0CK NUM\0\x05\0\0\x01"s, kTrackCell, "16777221"},
      {"negative track number", "CODEC\0mp3\0CK NUM\0\x02\0\0\xFF"s, kTrackCell, "-16777214"},
      {"file name absent", "CODEC\0mp3\0"s, kFilenameCell, "<Unknown>"},
      {"album is the caption", "CODEC\0mp3\0ALBUM\0Best\xE9\0"s, -1, "Best\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanResult r = ScanBytes(c.bytes);
    ASSERT_EQ(r.table.RowCount(), 1u);
    EXPECT_EQ(c.cell < 0 ? r.table.Caption(0) : r.table.Cell(0, c.cell), c.expected);
  }
}

TEST(CacheScanner, RecordBoundaries) {
  const std::string a = Padded("CODEC\0a\0"s, 49), a50 = Padded("CODEC\0a\0"s, 50);
  const std::string b = Padded("CODEC\0b\0"s, 60);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> codecs;
  } cases[] = {
      {"49 bytes apart: the first is too short", a + b, {"b"}},
      {"50 bytes apart: both", a50 + b, {"a", "b"}},
      {"bytes before the first record are ignored", "junk\x01\x02"s + a50 + b, {"a", "b"}},
      {"two identical records", b + b, {"b", "b"}},
      {"1 to 9 bytes without a record", "CODE\0\0\0\0\0"s, {}},
      {"a record in the last 8 bytes of the file is not read",
       Padded("CODEC\0a\0"s, 60) + "CODEC\0b\0"s,
       {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanResult r = ScanBytes(c.bytes);
    ASSERT_OK(r.status);
    std::vector<std::string> codecs;
    for (std::size_t i = 0; i < r.table.RowCount(); ++i) codecs.emplace_back(r.table.Cell(i, kCodecCell));
    EXPECT_EQ(codecs, c.codecs);
  }
}

TEST(CacheScanner, ProgressAfterEveryWindow) {
  // Window 1 (P 0, 120 bytes): records at 0 and 60, P += 59 -> 49 %.
  // Window 2 (P 59): the second record to the end -> 100 %.
  ScanResult r = ScanBytes(Padded("CODEC\0a\0"s, 60) + Padded("CODEC\0b\0"s, 60));
  EXPECT_EQ(r.table.RowCount(), 2u);
  EXPECT_EQ(r.progress, (std::vector<int>{49, 100}));
}

TEST(CacheScanner, EmptyFileReadsNothing) {
  ScanResult r = ScanBytes("");
  EXPECT_OK(r.status);
  EXPECT_EQ(r.table.RowCount(), 0u);
  EXPECT_EQ(r.progress, (std::vector<int>{0}));
}

// Records around the 1024-byte window: no track may be lost after a long
// record or a successor that starts in a window's last bytes.
TEST(CacheScanner, FullWindowsNeverEndTheScan) {
  TrackRecord one = CompleteTrack(), two = CompleteTrack(), three = CompleteTrack();
  one.title = "One";
  two.title = "Two";
  three.title = "Three";
  auto titles = [](const ScanResult& r) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < r.table.RowCount(); ++i) out.emplace_back(r.table.Cell(i, kTitleCell));
    return out;
  };
  const std::vector<std::string> all{"One", "Two", "Three"};

  // A record longer than a window, its fields before the long part.
  ScanResult longRecord = ScanBytes(Record(one) + Filler(1500) + Record(two) + Record(three));
  EXPECT_EQ(titles(longRecord), all);
  EXPECT_EQ(longRecord.table.Cell(0, kFilenameCell), "song.mp3");

  // The second record's "CODEC" at every index near the window's end.
  for (int b = 1010; b <= 1019; ++b) {
    SCOPED_TRACE(b);
    std::string first = Record(one);
    first += Filler(b - first.size() - 8 - 5);  // 8 header bytes, "NOTE\0"
    first.resize(b - 8, '\0');
    std::string second = Record(two);
    // Record() starts with the frame header; the header of the second
    // record's CODEC frame occupies the 8 bytes before index b.
    std::string bytes = first + second + Record(three) + std::string(400, '\0');
    ASSERT_EQ(bytes.compare(b, 5, "CODEC"), 0);
    EXPECT_EQ(titles(ScanBytes(bytes)), all);
  }

  // A junk prefix longer than a window.
  std::string junk;
  for (int i = 0; i < 3000; ++i) junk += static_cast<char>("CODE\0x\1"[i % 7]);
  EXPECT_EQ(titles(ScanBytes(junk + Record(one) + Record(two) + Record(three))), all);
}

TEST(CacheScanner, ValuesStopAtTheWindowEnd) {
  // The title's value starts at 1020 of the first full window: it is read
  // up to the window's end only.
  std::string bytes = "CODEC\0mp3\0"s;
  bytes += Filler(1020 - bytes.size() - 8 - 5 - 6 - 8);
  bytes.resize(1020 - 6, '\0');
  bytes += "TITLE\0Hello World\0"s;
  bytes += std::string(2000, '\0');
  ScanResult r = ScanBytes(bytes);
  ASSERT_EQ(r.table.RowCount(), 1u);
  EXPECT_EQ(r.table.Cell(0, kTitleCell), "Hell");
}

TEST(CacheScanner, AcceptsLargeFilesThroughManyBlocks) {
  gencache::Options options;
  options.tracks = 40000;
  options.seed = 7;
  ScanResult r = ScanBytes(gencache::GenerateBytes(options));
  ASSERT_OK(r.status);
  EXPECT_EQ(r.table.RowCount(), 40000u);
  EXPECT_EQ(r.progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(r.progress.begin(), r.progress.end()));
}

#ifndef _WIN32
TEST(CacheScanner, RefusesWhatIsNotARegularFile) {
  TempFolder dir;
  const std::string fifo = dir.File("pipe.njb");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder.njb"));
  struct Case {
    std::string path, reason;
  } cases[] = {
      {dir.File("missing.njb"), "No such file or directory"},
      {dir.File("folder.njb"), "folder"},
      {fifo, "pipe"},
      {"/dev/null", "device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TrackTable table;
    table.AppendRow(std::vector<std::string_view>(11, "x"));
    Status s = LoadCacheFile(c.path, table, {});
    ASSERT_FALSE(s.IsOk());
    EXPECT_NE(s.Message().find(c.path), std::string::npos) << s.Message();
    EXPECT_NE(s.Message().find(c.reason), std::string::npos) << s.Message();
    EXPECT_EQ(table.RowCount(), 0u);  // emptied before the open
  }
}
#endif

// The hook runs once the file is open, on an emptied table with zeroed
// totals, before the first progress report; a file that does not open never
// reaches it.
TEST(CacheScanner, LoadRunsItsHookBetweenOpenAndScan) {
  TempFolder dir;
  gencache::Options options;
  options.tracks = 50;
  const std::string path = dir.Write("c.njb", gencache::GenerateBytes(options));
  TrackTable table;
  table.AppendRow(std::vector<std::string_view>(11, "x"));
  table.TotalSeconds = table.TotalBytes = 7;

  std::vector<std::string> events;
  const ProgressFn progress = [&](int percent) { events.push_back("progress " + std::to_string(percent)); };
  const auto opened = [&] {
    events.push_back("opened rows " + std::to_string(table.RowCount()) + " totals " +
                     std::to_string(table.TotalSeconds + table.TotalBytes));
  };
  ASSERT_OK(LoadCacheFile(path, table, progress, opened));
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front(), "opened rows 0 totals 0");
  EXPECT_EQ(std::count(events.begin(), events.end(), events.front()), 1);
  EXPECT_EQ(events.back(), "progress 100");
  EXPECT_EQ(table.RowCount(), 50u);

  events.clear();
  EXPECT_FALSE(LoadCacheFile(dir.File("missing.njb"), table, progress, opened).IsOk());
  EXPECT_FALSE(LoadCacheFile(dir.File(""), table, progress, opened).IsOk());  // the folder
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(table.RowCount(), 0u);
}

TEST(CacheScanner, FileChangingDuringTheScan) {
  TempFolder dir;
  gencache::Options options;
  options.tracks = 40000;  // several read blocks
  const std::string bytes = gencache::GenerateBytes(options);
  const std::string path = dir.Write("c.njb", bytes);

  // Shrinks after its size was taken: an error, and the rows read so far stay.
  {
    InputFile file;
    ASSERT_OK(file.Open(path));
    std::int64_t size = 0;
    ASSERT_OK(file.Size(size));
    ASSERT_EQ(truncate(path.c_str(), size / 2 + 1000000), 0);
    TrackTable table;
    Status s = ScanCacheFile(file, size, table, {});
    EXPECT_FALSE(s.IsOk());
    EXPECT_NE(s.Message().find("shorter"), std::string::npos) << s.Message();
    EXPECT_GT(table.RowCount(), 0u);
    EXPECT_LT(table.RowCount(), 40000u);
  }
  // Grows after its size was taken: only the bytes of that size are read.
  {
    dir.Write("c.njb", bytes);
    InputFile file;
    ASSERT_OK(file.Open(path));
    std::int64_t size = 0;
    ASSERT_OK(file.Size(size));
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    TrackTable table;
    EXPECT_OK(ScanCacheFile(file, size, table, {}));
    EXPECT_EQ(table.RowCount(), 40000u);
  }
}

}  // namespace
}  // namespace quenlor::testing

namespace quenlor::testing {
namespace {

// The scan against a plain reading of the rules, on generated catalogues cut
// and damaged in many ways.
TEST(CacheScanner, AgreesWithAPlainReadingOfTheRules) {
  std::uint64_t state = 12345;
  auto next = [&] { return state = state * 6364136223846793005ULL + 1442695040888963407ULL, state >> 33; };
  const std::string clean = gencache::GenerateBytes({.seed = 5, .tracks = 400});
  for (int round = 0; round < 60; ++round) {
    std::string bytes = clean.substr(0, next() % clean.size());
    const int damage = static_cast<int>(next() % 40);
    for (int k = 0; k < damage && !bytes.empty(); ++k) {
      const std::size_t at = next() % bytes.size();
      switch (next() % 4) {
        case 0:
          bytes[at] = static_cast<char>(next());
          break;  // flip a byte
        case 1:
          bytes.erase(at, next() % 300);
          break;  // cut a stretch
        case 2:
          bytes.insert(at, std::string(next() % 1500, static_cast<char>(next() % 3)));
          break;  // long runs
        case 3:
          bytes.insert(at, "CODEC");
          break;  // stray record starts
      }
    }
    SCOPED_TRACE(round);
    const reference::Rows expected = reference::Scan(bytes);
    ScanResult r = ScanBytes(bytes);
    ASSERT_OK(r.status);
    ASSERT_EQ(r.table.RowCount(), expected.rows.size());
    for (std::size_t i = 0; i < expected.rows.size(); ++i)
      ASSERT_EQ(RowTexts(r.table, i), expected.rows[i]) << i;
    EXPECT_EQ(r.table.TotalSeconds, expected.totalSeconds);
    EXPECT_EQ(r.table.TotalBytes, expected.totalBytes);
    EXPECT_EQ(r.progress, expected.progress);
  }
}

}  // namespace
}  // namespace quenlor::testing
