// quenlor-export --find: every page and format of the tracks a query keeps
// equals the export of a cache file that holds only those tracks' records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "RunExporter.h"
#include "support/CacheRecords.h"
#include "views/FindQuery.h"

namespace quenlor::testing {
namespace {

// Checks --find by comparing two exporter runs instead of fixed text: one filters a large cache
// file by a query, the other reads a file made of just the records that a hand-written predicate
// keeps. Records supplies the repeatable catalogue, and the fixture's Export runs both command
// lines in the same temporary folder. Further tests cover the empty query, the grouping of
// duplicates and queries that are refused before an output file exists.
std::vector<TrackRecord> Records() {
  std::mt19937 rng(2024);
  // The standard fixes the numbers mt19937 yields for a seed but not what its distributions make
  // of them, so a plain remainder keeps the catalogue the same with every library.
  auto pick = [&](std::size_t k) { return static_cast<std::size_t>(rng() % k); };
  // The literal is split after \xC0 because b and a are hex digits too and would otherwise be read
  // as part of the escape.
  const std::vector<std::string> artists = {"Abba", "ABBA",
                                            "\xC0"
                                            "bba",
                                            "Queen", "Nena"};
  std::vector<TrackRecord> records;
  for (int i = 0; i < 120; ++i) {
    TrackRecord r = CompleteTrack();
    r.artist = artists[pick(artists.size())];
    // A single digit keeps the predicate for "song 3" true to the query: a title such as Song 30
    // would hold the phrase without being equal to it.
    r.title = "Song " + std::to_string(pick(10));
    r.album = "Album " + std::to_string(pick(8));
    r.genre = pick(4) == 0 ? "Pop" : "Rock";
    r.codec = pick(3) == 0 ? "WMA" : "mp3";
    // Runs from 100 to 499 seconds, on both sides of the 300 that the length query asks about, and
    // is missing for about one track in ten.
    r.length = pick(10) == 0 ? std::optional<std::uint32_t>{} : std::optional<std::uint32_t>{100 + pick(400)};
    r.size = static_cast<std::uint32_t>(1000 + pick(9000000));
    // Runs from 1980 to 2009, around the queried 1990..1999, with about one in eight missing.
    r.year = pick(8) == 0 ? std::optional<std::uint32_t>{}
                          : std::optional<std::uint32_t>{static_cast<std::uint32_t>(1980 + pick(30))};
    records.push_back(r);
  }
  return records;
}

struct FindCase {
  std::string query;
  std::function<bool(const TrackRecord&)> keeps;  // read from the records themselves
};

class FindCli : public ::testing::Test {
 protected:
  Outcome Export(const std::string& args) { return RunExporter(dir_, args); }
  TempFolder dir_;
};

TEST_F(FindCli, EveryPageAndFormatOfTheFoundTracksIsThatOfAFileOfOnlyThem) {
  const std::vector<TrackRecord> records = Records();
  std::string all;
  for (const TrackRecord& r : records) all += Record(r);
  const std::string allPath = dir_.Write("all.njb", all);

  // Each predicate tests for a missing value first, so a track without a year or length must fall
  // outside the query. 5:00 means 300 seconds and > leaves out 300 itself. The last query keeps
  // nothing and is compared with the export of an empty file.
  const std::vector<FindCase> cases = {
      {"year:1990..1999", [](const TrackRecord& r) { return r.year && *r.year >= 1990 && *r.year <= 1999; }},
      {"artist:abba -codec:wma",
       [](const TrackRecord& r) { return Folded(*r.artist) == "abba" && *r.codec != "WMA"; }},
      {"length:>5:00", [](const TrackRecord& r) { return r.length && *r.length > 300; }},
      {"\"song 3\"", [](const TrackRecord& r) { return *r.title == "Song 3"; }},
      {"nothing-has-this", [](const TrackRecord&) { return false; }},
  };
  // The last entry sorts by track count and then by artist, so ties within one artist have to come
  // out alike in both runs.
  const std::vector<std::string> pages = {"--page tracks", "--page albums", "--page artists", "--page genres",
                                          "--page albums --sort 3:desc --sort Artist"};
  for (const FindCase& c : cases) {
    std::string part;
    // Keeps the records in catalogue order, so that rows the sort leaves tied stand in the same
    // order in both files.
    for (const TrackRecord& r : records)
      if (c.keeps(r)) part += Record(r);
    const std::string partPath = dir_.Write("part.njb", part);
    for (const std::string& page : pages)
      for (const std::string format : {"txt", "html", "csv", "json"}) {
        const std::string args = page + " --format " + format;
        // The single quotes hold a query together as one argument; without them its spaces, > and
        // double quotes would be read by the shell.
        const Outcome found = Export(args + " --find '" + c.query + "' " + allPath);
        const Outcome only = Export(args + " " + partPath);
        ASSERT_EQ(found.status, 0) << found.err;
        EXPECT_EQ(found.out, only.out) << c.query << " " << args;
      }
    // Statistics are written as txt or json alone, so they need a loop of their own.
    for (const std::string format : {"txt", "json"}) {
      const Outcome found = Export("--page statistics --format " + std::string(format) + " --find '" +
                                   c.query + "' " + allPath);
      const Outcome only = Export("--page statistics --format " + std::string(format) + " " + partPath);
      ASSERT_EQ(found.status, 0) << found.err;
      EXPECT_EQ(found.out, only.out) << c.query << " statistics " << format;
    }
  }
}

TEST_F(FindCli, AnEmptyQueryChangesNoByte) {
  std::string all;
  for (const TrackRecord& r : Records()) all += Record(r);
  const std::string path = dir_.Write("all.njb", all);
  for (const std::string page : {"tracks", "albums", "artists", "genres", "statistics"})
    for (const std::string format : {"txt", "html", "csv", "json"}) {
      // These two combinations are usage errors even without a query.
      if (page == "statistics" && (format == "html" || format == "csv")) continue;
      const std::string args = "--page " + std::string(page) + " --format " + format;
      const Outcome plain = Export(args + " " + path);
      const Outcome empty = Export(args + " --find '' " + path);
      ASSERT_EQ(plain.status, 0) << plain.err;
      EXPECT_EQ(empty.out, plain.out) << args;
      EXPECT_EQ(empty.err, plain.err) << args;
    }
}

TEST_F(FindCli, DuplicatesStandTogether) {
  TrackRecord a = CompleteTrack(), b = CompleteTrack(), other = CompleteTrack(), a2 = CompleteTrack();
  a.title = a2.title = "Waterloo";
  a.fname = "a.mp3";
  a2.fname = "a2.mp3";
  // Lengths two seconds apart here, and one second apart for the other pair, must still count as
  // duplicates.
  a2.length = *a.length + 2;
  b.title = other.title = "SOS";
  b.fname = "b.mp3";
  other.fname = "b2.mp3";
  other.length = *b.length - 1;
  // The pairs are interleaved on purpose, so file order alone cannot pass.
  const std::string path = dir_.Write("dups.njb", Record(a) + Record(b) + Record(a2) + Record(other));
  const Outcome out = Export("--find is:dup --format csv " + path);
  ASSERT_EQ(out.status, 0) << out.err;
  const std::size_t at[] = {out.out.find("a.mp3"), out.out.find("a2.mp3"), out.out.find("b.mp3"),
                            out.out.find("b2.mp3")};
  for (std::size_t p : at) ASSERT_NE(p, std::string::npos) << out.out;
  // Waterloo comes before SOS, so the groups follow their first track in the file and not the
  // title.
  EXPECT_TRUE(at[0] < at[1] && at[1] < at[2] && at[2] < at[3]) << out.out;
  const Outcome stats = Export("--page statistics --find is:dup " + path);
  // All four tracks count, not one for each pair.
  EXPECT_NE(stats.out.find("Known:      \t4 \t(100.00 %)"), std::string::npos) << stats.out;
}

TEST_F(FindCli, AQueryThatCannotBeReadIsAUsageError) {
  const std::string path = dir_.Write("one.njb", Record(CompleteTrack()));
  const std::string out = dir_.File("out.txt");
  for (const std::string query : {"colour:red", "year:1999..1990", "length:5", "is:new"}) {
    const Outcome o = Export("--find '" + std::string(query) + "' -o " + out + " " + path);
    EXPECT_EQ(o.status, 2) << query;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find(query), std::string::npos) << o.err;
    // The query has to be read before the output is opened, or a typing error would leave an empty
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(out)) << query;
  }
  // Here --find is the last argument, with nothing after it to take as the query.
  const Outcome missing = Export(path + " --find");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("--find needs a query"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace quenlor::testing
