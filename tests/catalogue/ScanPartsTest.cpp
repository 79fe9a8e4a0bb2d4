// The scan in parts: whatever the parts, where they start and whether the
// file is mapped or read, the rows, totals and outcome are those of the scan
// in one, and its progress only grows and ends at 100.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "ScanFixtures.h"
#include "platform/Cores.h"
#include "support/ReferenceScan.h"
#include "support/StatusChecks.h"

namespace quenlor::testing {
namespace {

using namespace std::string_literals;

struct Outcome {
  TrackTable table;
  Status status;
  std::vector<int> progress;
};

Outcome Load(const std::string& path, const ScanOptions& options) {
  Outcome o;
  o.status = LoadCacheFile(
      path, o.table, [&](int p) { o.progress.push_back(p); }, {}, options);
  return o;
}

ScanOptions InParts(int parts, bool map = true, ScanSeams* seams = nullptr) {
  ScanOptions o;
  o.parts = parts;
  o.minPartBytes = 1;
  o.map = map;
  o.seams = seams;
  return o;
}

ScanOptions StartingAt(std::vector<std::int64_t> starts, bool map = true, ScanSeams* seams = nullptr) {
  ScanOptions o;
  o.starts = std::move(starts);
  o.map = map;
  o.seams = seams;
  return o;
}

// Rows and totals as the plain reading of the rules makes them.
void ExpectRowsOf(const std::string& bytes, const Outcome& got, const std::string& what) {
  const reference::Rows expected = reference::Scan(bytes);
  ASSERT_OK(got.status) << what;
  ASSERT_EQ(got.table.RowCount(), expected.rows.size()) << what;
  for (std::size_t r = 0; r < expected.rows.size(); ++r)
    ASSERT_EQ(RowTexts(got.table, r), expected.rows[r]) << what << ", row " << r;
  EXPECT_EQ(got.table.TotalSeconds, expected.totalSeconds) << what;
  EXPECT_EQ(got.table.TotalBytes, expected.totalBytes) << what;
  // Every row keeps its track's amounts, whichever part read it.
  ASSERT_EQ(got.table.Amounts.size(), got.table.RowCount()) << what;
  std::int64_t seconds = 0, bytesSum = 0;
  for (const TrackAmounts& a : got.table.Amounts) {
    seconds += a.seconds;
    bytesSum += a.bytes;
  }
  EXPECT_EQ(seconds, expected.totalSeconds) << what;
  EXPECT_EQ(bytesSum, expected.totalBytes) << what;
}

void ExpectGrowingTo100(const std::vector<int>& progress, const std::string& what) {
  ASSERT_FALSE(progress.empty()) << what;
  EXPECT_EQ(progress.back(), 100) << what;
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_GE(progress[i], 0) << what;
    if (i > 0) {
      EXPECT_GT(progress[i], progress[i - 1]) << what << " at report " << i;
    }
  }
}

std::string Catalogue(std::uint64_t tracks, std::uint64_t seed = 7) {
  return gencache::GenerateBytes({.seed = seed, .tracks = tracks, .shape = gencache::Shape::Realistic});
}

// A frame no reader looks for, to make a record as long as needed.
std::string Filler(std::size_t length, char fill = 'x') {
  std::string out;
  AppendTextFrame(out, "NOTE", std::string(length, fill));
  return out;
}

TEST(ScanParts, AWellFormedCatalogueIsCutBeforeRecordsAndJoinsAtEverySeam) {
  TempFolder dir;
  const std::string bytes = Catalogue(2000);
  const std::string path = dir.Write("c.njb", bytes);
  for (bool map : {true, false}) {
    for (int parts : {2, 3, 8}) {
      const std::string what = std::to_string(parts) + (map ? " mapped parts" : " read parts");
      ScanSeams seams;
      const Outcome got = Load(path, InParts(parts, map, &seams));
      ExpectRowsOf(bytes, got, what);
      EXPECT_EQ(seams.held, parts - 1) << what;
      EXPECT_EQ(seams.repaired + seams.dropped, 0) << what;
      // Each part filled its rows in its place in the table.
      EXPECT_EQ(seams.inPlace, parts) << what;
      EXPECT_EQ(seams.copied, 0) << what;
      ExpectGrowingTo100(got.progress, what);
      // The bar moves during the scan through every percentage in turn.
      std::vector<int> everyPercent(101);
      std::iota(everyPercent.begin(), everyPercent.end(), 0);
      EXPECT_EQ(got.progress, everyPercent) << what;
    }
  }
}

TEST(ScanParts, OnePartKeepsEveryReportOfTheWindows) {
  TempFolder dir;
  const std::string bytes = Catalogue(300);
  const std::string path = dir.Write("c.njb", bytes);
  const reference::Rows expected = reference::Scan(bytes);
  for (bool map : {true, false}) {
    const Outcome got = Load(path, InParts(1, map));
    ExpectRowsOf(bytes, got, map ? "mapped" : "read");
    EXPECT_EQ(got.progress, expected.progress) << (map ? "mapped" : "read");
  }
  // A file too small to be worth cutting is scanned in one by default.
  const Outcome got = Load(path, ScanOptions{});
  EXPECT_EQ(got.progress, expected.progress);
}

// Damaged files where a part's start is not where the scan before it lands:
// the scan goes on from where it stands and the result stays the scan in
// one's. Each case says which seams it expects repaired or dropped, so that
// a case that silently stops exercising the repair is noticed.
TEST(ScanParts, DamagedFilesAroundTheSeamGiveTheSequentialRows) {
  const std::string good = Catalogue(60, 11);
  const std::size_t middle = good.find("CODEC", good.size() / 2);
  ASSERT_NE(middle, std::string::npos);
  const auto at = [](std::size_t p) { return static_cast<std::int64_t>(p); };

  // A record longer than a window ending right after the cut: the scan
  // before jumps over the next record's start.
  std::string longRecord = good;
  longRecord.insert(middle - 8, Filler(2500));
  const std::size_t afterLong = longRecord.find("CODEC", middle + 2500);

  // A stretch without any "CODEC" around the cut.
  std::string gap = good;
  gap.insert(middle - 8, std::string(5000, '\0'));

  // Short records (under 50 bytes apart) crowding the cut.
  std::string crowded = good;
  std::string shorts;
  for (int i = 0; i < 80; ++i) shorts += "CODEC\0mp3\0TITLE\0t\0"s;
  crowded.insert(middle - 8, shorts);

  // A file that ends inside a record, cut near its end.
  const std::string cutShort = good.substr(0, middle + 30);

  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::int64_t> starts;
    bool repairs;  // at least one seam is not held
  } cases[] = {
      {"long record", longRecord, {at(afterLong) - 1}, true},
      {"long record, cut inside it", longRecord, {at(middle) + 700}, true},
      {"cut inside a record", good, {at(middle) + 37}, true},
      {"cut on the CODEC", good, {at(middle)}, true},
      {"cut two before the CODEC", good, {at(middle) - 2}, true},
      {"cut on the window start", good, {at(middle) - 1}, false},
      {"gap", gap, {at(middle) + 1000}, true},
      {"crowded short records", crowded, {at(middle) + 101, at(middle) + 700}, true},
      {"ends inside a record", cutShort, {at(middle) - 1, at(middle) + 10}, false},
      {"cut at the last byte", good, {at(good.size()) - 1}, true},
      {"many awkward cuts", good, {5, 6, 400, 401, 1030, at(middle) + 3, at(good.size()) - 20}, true},
  };
  // Where each part puts its rows in the table: estimated from the file, at
  // the table's start (every part but the last overruns its place), or as
  // far on as the part's start allows (wide gaps to close).
  struct Places {
    std::string name;
    std::function<std::size_t(std::int64_t)> firstRow;
  } places[] = {{"estimated", {}},
                {"placed too low", [](std::int64_t) { return std::size_t{0}; }},
                {"placed too high", [](std::int64_t) { return ~std::size_t{0}; }}};
  TempFolder dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("c.njb", c.bytes);
    for (bool map : {true, false})
      for (const Places& place : places) {
        const std::string what = c.name + (map ? ", mapped, " : ", read, ") + place.name;
        ScanSeams seams;
        ScanOptions options = StartingAt(c.starts, map, &seams);
        options.firstRow = place.firstRow;
        const Outcome got = Load(path, options);
        ExpectRowsOf(c.bytes, got, what);
        ExpectGrowingTo100(got.progress, what);
        EXPECT_EQ(seams.held + seams.repaired + seams.dropped, static_cast<int>(c.starts.size()))
            << what << " (a seam not looked at)";
        if (c.repairs) {
          EXPECT_GT(seams.repaired + seams.dropped, 0) << what << " (no seam needed repair)";
        }
      }
  }
}

// The parts fill their rows where an estimate from samples of the file puts
// them. Files whose samples fall on long records (too few rows guessed: the
// parts overrun their places) or on short ones (too many: wide gaps to close)
// still give the sequential rows. Every record is shorter than a window, so
// every seam holds.
TEST(ScanParts, RowsEstimatedWronglyStillJoinInOrder) {
  std::vector<std::string> records;
  {
    const std::string all = Catalogue(4000, 13);
    std::size_t at = all.find("CODEC");
    while (at != std::string::npos) {
      const std::size_t next = all.find("CODEC", at + 5);
      records.push_back(all.substr(at, (next == std::string::npos ? all.size() : next) - at));
      at = next;
    }
  }
  const std::string longRecord = records[0] + Filler(500);
  ASSERT_LT(longRecord.size(), 1024u);
  // Sixteen blocks, each as long as the stretch of file each sample
  // stands for, starting with 20 KiB of one kind of record and filled up
  // with the other kind, then with short records as far as they fit; zero
  // bytes pad the last (short) record of each block.
  auto blocks = [&](bool longFirst) {
    constexpr std::size_t kBlock = 96 << 10, kHead = 20 << 10;
    std::string out;
    std::size_t next = 0;
    for (int b = 0; b < 16; ++b) {
      const std::size_t end = out.size() + kBlock;
      for (int stretch : {0, 1, 2}) {
        const bool isLong = stretch < 2 && (stretch == 0) == longFirst;
        const std::size_t until = stretch == 0 ? out.size() + kHead : end;
        for (;;) {
          const std::string& record = isLong ? longRecord : records[next % records.size()];
          if (out.size() + record.size() > until) break;
          out += record;
          if (!isLong) ++next;
        }
      }
      out.resize(end, '\0');
    }
    return out;
  };
  struct Case {
    std::string name;
    std::string bytes;
    bool copies;  // the estimate is too low for the first part
  } cases[] = {{"long records sampled", blocks(true), true}, {"short records sampled", blocks(false), false}};
  TempFolder dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("c.njb", c.bytes);
    for (bool map : {true, false}) {
      for (int parts : {2, 3, 8}) {
        const std::string what =
            c.name + ", " + std::to_string(parts) + (map ? " mapped parts" : " read parts");
        ScanSeams seams;
        const Outcome got = Load(path, InParts(parts, map, &seams));
        ExpectRowsOf(c.bytes, got, what);
        ExpectGrowingTo100(got.progress, what);
        EXPECT_EQ(seams.held, parts - 1) << what;
        EXPECT_EQ(seams.inPlace + seams.copied, parts) << what;
        if (c.copies) {
          EXPECT_GT(seams.copied, 0) << what;
        } else {
          EXPECT_EQ(seams.inPlace, parts) << what;
        }
      }
    }
  }
}

TEST(ScanParts, RowsAddToThoseAlreadyInTheTable) {
  TempFolder dir;
  const std::string bytes = Catalogue(500);
  const std::string path = dir.Write("c.njb", bytes);
  InputFile file;
  ASSERT_TRUE(file.Open(path));
  for (int parts : {1, 3}) {
    TrackTable table;
    std::int64_t size = static_cast<std::int64_t>(bytes.size());
    ASSERT_TRUE(ScanCacheFile(file, size, table, {}, InParts(parts)));
    const std::size_t once = table.RowCount();
    const std::int64_t seconds = table.TotalSeconds;
    ASSERT_TRUE(ScanCacheFile(file, size, table, {}, InParts(parts)));
    ASSERT_EQ(table.RowCount(), 2 * once);
    EXPECT_EQ(table.TotalSeconds, 2 * seconds);
    for (std::size_t r = 0; r < once; ++r) ASSERT_EQ(RowTexts(table, r), RowTexts(table, r + once));
  }
}

// Large enough to be cut by default and to span many mapped pages.
constexpr std::uint64_t kManyTracks = 30000;

#if defined(__linux__)
// Restricts the calling thread to its first usable processor while alive.
class PinnedToOneCore {
 public:
  PinnedToOneCore() {
    ::sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    ::sched_setaffinity(0, sizeof one, &one);
  }
  ~PinnedToOneCore() { ::sched_setaffinity(0, sizeof before_, &before_); }

 private:
  cpu_set_t before_;
};

TEST(ScanParts, ALargeFileIsCutOnlyWhereThereIsMoreThanOneCore) {
  TempFolder dir;
  const std::string path = dir.File("large.njb");
  ASSERT_TRUE(gencache::WriteFile(path, {.seed = 5, .tracks = 2 * kManyTracks}));
  const Outcome one = Load(path, InParts(1));
  ASSERT_OK(one.status);
  {
    PinnedToOneCore pinned;
    ASSERT_EQ(UsableCores(), 1);
    // Scanned in one: every window's report, as the scan in one makes them.
    const Outcome got = Load(path, ScanOptions{});
    ASSERT_OK(got.status);
    EXPECT_EQ(got.progress, one.progress);
    EXPECT_EQ(got.table.RowCount(), one.table.RowCount());
  }
  if (UsableCores() < 2) GTEST_SKIP() << "one core: the cut file cannot be seen here";
  const Outcome got = Load(path, ScanOptions{});
  ASSERT_EQ(got.table.RowCount(), one.table.RowCount());
  for (std::size_t r = 0; r < one.table.RowCount(); r += 997)
    ASSERT_EQ(RowTexts(got.table, r), RowTexts(one.table, r));
  EXPECT_EQ(got.table.TotalBytes, one.table.TotalBytes);
  ASSERT_EQ(got.table.Amounts.size(), one.table.Amounts.size());
  for (std::size_t r = 0; r < one.table.Amounts.size(); ++r) {
    ASSERT_EQ(got.table.Amounts[r].seconds, one.table.Amounts[r].seconds) << r;
    ASSERT_EQ(got.table.Amounts[r].bytes, one.table.Amounts[r].bytes) << r;
  }
  ExpectGrowingTo100(got.progress, "cut by default");
  EXPECT_LT(got.progress.size(), one.progress.size());
}

TEST(ScanParts, AFileThatShrinksWhileMappedKeepsTheRowsBeforeAndSaysSo) {
  TempFolder dir;
  const std::string path = dir.File("shrinks.njb");
  ASSERT_TRUE(gencache::WriteFile(path, {.seed = 3, .tracks = kManyTracks}));
  TrackTable full;
  ASSERT_TRUE(LoadCacheFile(path, full, {}, {}, InParts(1)));
  for (int parts : {1, 2}) {
    ASSERT_TRUE(gencache::WriteFile(path, {.seed = 3, .tracks = kManyTracks}));
    TrackTable table;
    bool shrunk = false;
    std::vector<int> progress;
    ScanOptions options = InParts(parts);
    options.minPartBytes = 1 << 20;
    const Status s = LoadCacheFile(
        path, table,
        [&](int p) {
          progress.push_back(p);
          if (!shrunk && p >= 5) {
            ASSERT_EQ(::truncate(path.c_str(), 1 << 20), 0);
            shrunk = true;
          }
        },
        {}, options);
    ASSERT_TRUE(shrunk);
    ASSERT_FALSE(s.IsOk()) << parts;
    EXPECT_NE(s.Message().find("shorter"), std::string::npos) << s.Message();
    ASSERT_GT(table.RowCount(), 0u);
    ASSERT_LT(table.RowCount(), full.RowCount());
    for (std::size_t r = 0; r < table.RowCount(); ++r) ASSERT_EQ(RowTexts(table, r), RowTexts(full, r)) << r;
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "the bar went back";
  }
}

#endif

}  // namespace
}  // namespace quenlor::testing
