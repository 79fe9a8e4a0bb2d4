// quenlor-export against hostile inputs and outputs: paths that are no cache
// file (none may be read, and none may make it wait), damaged and huge files,
// outputs that cannot be written. Every failure is one line naming the file
// and the system's reason, and leaves an existing output file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "GenCache.h"
#include "RunExporter.h"
#include "support/CacheRecords.h"
#include "support/HostileFiles.h"
#include "support/ReferenceScan.h"

namespace quenlor::testing {
namespace {

// Drives the exporter into failing reads and writes and feeds it damaged or very large cache
// files. The failure tests pass each Outcome to ExpectOneLine and then look at the files on disk,
// since an earlier export must survive with both its bytes and its modification time. The tests on
// readable but odd files build their expected rows separately and turn them into text with
// TrackText. Each test works in the fixture's own temporary folder.
const std::string kTrackHeader =
    "Album\tTitle\tArtist\tGenre\tTrack\tLength\tFilesize [kB]\tCodec\tBitrate [kb/s] \tYear\tFilename\r\n";

// The text export of the track page for these rows.
std::string TrackText(const std::vector<std::vector<std::string>>& rows) {
  // Without rows the result is the header line alone, which is what a file with no usable record
  // must export.
  std::string out = kTrackHeader;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) out += (c ? "\t" : "") + row[c];
    out += "\r\n";
  }
  return out;
}

class RobustnessCli : public ::testing::Test {
 protected:
  Outcome Export(const std::string& args) { return RunExporter(dir_, args); }

  // Expects status 1, the one for files; a refused command line would not pass. The path and the
  // reason are searched for separately, so the wording between them is free.
  void ExpectOneLine(const Outcome& r, const std::string& path, const std::string& reason) {
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  }

  TempFolder dir_;
};

TEST_F(RobustnessCli, CachePathsThatAreNoFileAreRefusedWithoutReading) {
  std::filesystem::create_directory(dir_.File("folder.njb"));
  // Opening a pipe for reading normally waits for a writer, and none ever comes, so an exporter
  // that simply opened the path would hang.
  ASSERT_EQ(::mkfifo(dir_.File("pipe.njb").c_str(), 0600), 0);
  // A plain file used as if it were a folder: plain/x.njb must fail with ENOTDIR, not ENOENT.
  dir_.Write("plain", "CODEC");
  const std::string output = dir_.Write("earlier.txt", "an earlier export\r\n");
  // With an old time stamp, rewriting the file with the very same bytes would show as well.
  hostile::SetOldModificationTime(output);
  const timespec mtime = hostile::ModificationTime(output);
  struct Case {
    std::string path, reason;
  } cases[] = {
      {dir_.File("folder.njb"), "folder"},
      {dir_.File("pipe.njb"), "pipe"},  // nothing writes to it
      {"/dev/zero", "device"},          // it never ends
      {dir_.File("plain/x.njb"), std::strerror(ENOTDIR)},
      {dir_.File("missing.njb"), std::strerror(ENOENT)},
  };
  for (const Case& c : cases)
    for (const char* page : {"tracks", "statistics"}) {
      SCOPED_TRACE(c.path + " " + page);
      Outcome r = Export(std::string("--page ") + page + " -o " + output + " " + c.path);
      ExpectOneLine(r, c.path, c.reason);
      EXPECT_EQ(r.out, "");
      // The output is not created before the cache file has been read.
      EXPECT_EQ(ReadBytes(output), "an earlier export\r\n");
      EXPECT_TRUE(hostile::SameTime(hostile::ModificationTime(output), mtime));
    }
  // The same paths as the settings file that gives the HTML tags.
  const std::string cache = dir_.Write("c.njb", Record(CompleteTrack()));
  for (const Case& c : cases) {
    SCOPED_TRACE("--settings " + c.path);
    Outcome r = Export("--format html --settings " + c.path + " -o " + output + " " + cache);
    ExpectOneLine(r, c.path, c.reason);
    EXPECT_EQ(ReadBytes(output), "an earlier export\r\n");
  }
}

TEST_F(RobustnessCli, DamagedFilesGiveWhatTheRulesFind) {
  const std::string catalogue = gencache::GenerateBytes({.seed = 21, .tracks = 40});
  const std::size_t first = catalogue.find("CODEC");
  std::mt19937 random(4711);
  auto noise = [&](std::size_t n) {
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
  };
  std::string overwritten = catalogue;
  // Replaces 25 bytes by 25 others at 100, 713, 1326 and so on, which keeps the length. The loop
  // bound keeps each whole patch inside the file.
  for (std::size_t at = 100; at + 25 < overwritten.size(); at += 613) overwritten.replace(at, 25, noise(25));
  const std::string cases[] = {
      catalogue.substr(0, catalogue.size() * 2 / 3 + 5),  // cut inside a record
      catalogue.substr(0, first + 7),                     // cut inside the first record
      noise(32 << 10),
      noise(777) + catalogue.substr(first, 1500) + noise(2048) + catalogue.substr(first, 900),
      overwritten,
  };
  int withRows = 0;
  for (const std::string& bytes : cases) {
    const std::string path = dir_.Write("damaged.njb", bytes);
    Outcome r = Export(path);
    // The expected rows come from a separate scan of the same bytes, so the test does not depend
    // on which noise was drawn.
    const reference::Rows expected = reference::Scan(bytes);
    withRows += expected.rows.empty() ? 0 : 1;
    // Damage is not a failure: the exporter writes what it finds, with status 0 and no message.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, TrackText(expected.rows)) << bytes.size() << " bytes";
  }
  // Guards against a test that passes because both scans find nothing: at least three of the five
  // files must yield rows.
  EXPECT_GE(withRows, 3);
}

TEST_F(RobustnessCli, ASparseFileOfThreeGibibytesIsReadToItsEnd) {
  const std::string path = dir_.File("sparse.njb");
  // 3 << 30 is 3221225472, beyond the 2147483647 a signed 32-bit offset can hold, so sizes and
  // positions must be kept in a wider type.
  ASSERT_GT(hostile::SparseCatalogue::Write(path), 3LL << 30);
  Outcome r = Export(path);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<std::string>> rows;
  for (const char* title : hostile::SparseCatalogue::kTitles)
    rows.push_back(hostile::SparseCatalogue::ExpectedRow(title));
  EXPECT_EQ(r.out, TrackText(rows));
}

TEST_F(RobustnessCli, OutputsThatCannotBeWrittenAreOneLine) {
  const std::string cache = dir_.Write("c.njb", Record(CompleteTrack()) + Record(CompleteTrack()));
  std::filesystem::create_directory(dir_.File("taken"));
  dir_.Write("taken/inside", "kept");
  struct Case {
    std::string output, reason;
  } cases[] = {
      {dir_.File("nowhere/out.txt"), std::strerror(ENOENT)},
      {dir_.File("taken"), std::strerror(EISDIR)},
      {"/dev/full", std::strerror(ENOSPC)},
  };
  // Each format is tried with each output, so a failed write has to be reported whichever writer
  // is at work.
  for (const Case& c : cases)
    for (const char* format : {"txt", "html", "csv", "json"}) {
      SCOPED_TRACE(c.output + " " + format);
      ExpectOneLine(Export(std::string("--format ") + format + " -o " + c.output + " " + cache), c.output,
                    c.reason);
    }
  // A missing parent folder must not be created on the way to the error.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("nowhere")));
  EXPECT_EQ(ReadBytes(dir_.File("taken/inside")), "kept");

  const std::string locked = dir_.Write("locked.txt", "an earlier export\r\n");
  hostile::SetOldModificationTime(locked);
  const timespec mtime = hostile::ModificationTime(locked);
  hostile::WriteProtection protection(locked, false);
  // Where the protection does not take hold, the export could succeed, so the rest is skipped; the
  // checks above have already run.
  if (!protection.Active()) GTEST_SKIP() << hostile::kNoWriteProtection;
  for (const char* page : {"tracks", "statistics"}) {
    SCOPED_TRACE(page);
    // The expected reason comes from the protection object, as the error depends on how the file
    // was protected.
    ExpectOneLine(Export(std::string("--page ") + page + " -o " + locked + " " + cache), locked,
                  std::strerror(protection.Error()));
    EXPECT_EQ(ReadBytes(locked), "an earlier export\r\n");
    EXPECT_TRUE(hostile::SameTime(hostile::ModificationTime(locked), mtime));
  }
}

}  // namespace
}  // namespace quenlor::testing
