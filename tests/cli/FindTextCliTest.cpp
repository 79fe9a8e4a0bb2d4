// quenlor-export --find with words outside ASCII, given as a terminal (or
// the Windows command line) gives them: the exporter keeps the tracks the
// window keeps for the same words typed into its field, which hands the core
// filter their Windows-1252 bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RunExporter.h"
#include "catalogue/CacheScanner.h"
#include "support/CacheRecords.h"
#include "views/TrackFilter.h"
#include "views/TrackQuery.h"

namespace quenlor::testing {
namespace {

// Windows-1252 texts with accents, letter case, a euro sign and a "?", each
// track with its own file name.
std::string Catalogue() {
  const char* const titles[] = {"Caf\xE9 del Mar",
                                "Caf\xE9 noir",
                                "CAFE NOIR",
                                "Noir caf\xE9",
                                "Stra\xDF"
                                "e",
                                "\x80uro Song",
                                "Plain",
                                "Cafeteria",
                                "Caf? Society"};
  const char* const artists[] = {"\xD1OYO", "\xF1oyo", "Bj\xF6rk", "Nena", "Noyo"};
  std::string bytes;
  int n = 0;
  for (const char* title : titles)
    for (const char* artist : artists) {
      TrackRecord r = CompleteTrack();
      r.title = title;
      r.artist = artist;
      r.fname = "t" + std::to_string(n++) + ".mp3";
      bytes += Record(r);
    }
  return bytes;
}

// The file names of the tracks the window shows for `typed` (its field's
// text as Windows-1252 bytes), in the order shown.
std::vector<std::string> WindowFinds(const std::string& path, const std::string& typed) {
  TrackTable tracks;
  EXPECT_TRUE(LoadCacheFile(path, tracks, {}));
  TrackFilter filter(tracks);
  const TrackQuery query = TrackQuery::Parse(typed);
  EXPECT_FALSE(query.Error().has_value()) << typed;
  std::vector<std::string> names;
  for (std::uint32_t id : filter.ShownOrder(tracks, query, filter.Keep(tracks, query)))
    names.emplace_back(tracks.Cell(filter.RowOf(id), kFilenameCell));
  return names;
}

// The file names (the last column) of the exporter's text table.
std::vector<std::string> FileNames(const std::string& table) {
  std::vector<std::string> names;
  std::size_t line = table.find("\r\n");  // past the header
  while (line != std::string::npos && line + 2 < table.size()) {
    const std::size_t begin = line + 2, end = table.find("\r\n", begin);
    const std::string row = table.substr(begin, end - begin);
    names.push_back(row.substr(row.rfind('\t') + 1));
    line = end;
  }
  return names;
}

struct TextCase {
  std::string argument;  // UTF-8, as the shell or the wide command line passes it
  std::string typed;     // the same in the window's field, as Windows-1252 bytes
};

class FindTextCli : public ::testing::Test {
 protected:
  void SetUp() override { path_ = dir_.Write("accents.njb", Catalogue()); }
  // The query in double quotes, which both sh and the Windows command line
  // read (a \" inside stands for a quote).
  Outcome Find(const std::string& quoted) { return RunExporter(dir_, "--find " + quoted + " " + path_); }
  void ExpectAsTheWindow(const TextCase& c, std::size_t all) {
    const std::vector<std::string> window = WindowFinds(path_, c.typed);
    const Outcome out = Find("\"" + c.argument + "\"");
    ASSERT_EQ(out.status, 0) << c.argument << ": " << out.err;
    EXPECT_EQ(FileNames(out.out), window) << c.argument;
    EXPECT_LE(window.size(), all);
  }
  TempFolder dir_;
  std::string path_;
};

TEST_F(FindTextCli, AccentedWordsFindWhatTheWindowFinds) {
  const std::size_t all = WindowFinds(path_, "").size();
  ASSERT_EQ(all, 45u);
  const TextCase cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xC3\x91OYO", "\xD1OYO"},
      {"\\\"caf\xC3\xA9 noir\\\"", "\"caf\xE9 noir\""},
      {"-caf\xC3\xA9", "-caf\xE9"},
      {"artist:bj\xC3\xB6rk -title:\xE2\x82\xACuro", "artist:bj\xF6rk -title:\x80uro"},
      {"\xE2\x82\xAC", "\x80"},
      {"stra\xC3\x9F"
       "e",
       "stra\xDF"
       "e"},
  };
  for (const TextCase& c : cases) {
    const std::size_t found = WindowFinds(path_, c.typed).size();
    // Every case finds some tracks and leaves some.
    EXPECT_GT(found, 0u) << c.argument;
    EXPECT_LT(found, all) << c.argument;
    ExpectAsTheWindow(c, all);
  }
}

TEST_F(FindTextCli, ACharacterWithoutAWindows1252ByteMatchesNoCell) {
  // The window makes such a character a zero byte, which no cell holds: the
  // word finds nothing and excludes nothing, rather than standing for "?"
  // ("Caf? Society").
  const std::size_t all = WindowFinds(path_, "").size();
  const TextCase cases[] = {
      {"caf\xE6\x97\xA5", std::string("caf\0", 4)},
      {"-caf\xE6\x97\xA5", std::string("-caf\0", 5)},
      {"\xF0\x9F\x8E\xB5", std::string("\0", 1)},
  };
  for (const TextCase& c : cases) ExpectAsTheWindow(c, all);
  EXPECT_EQ(FileNames(Find("\"caf\xE6\x97\xA5\"").out).size(), 0u);
  EXPECT_EQ(FileNames(Find("\"-caf\xE6\x97\xA5\"").out).size(), all);
}

TEST_F(FindTextCli, ATermThatCannotBeReadIsQuotedAsGiven) {
  const Outcome out = Find("\"caf\xC3\xA9 year:\xC3\xA9t\xC3\xA9\"");
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.err.find("\"year:\xC3\xA9t\xC3\xA9\": year: takes a number"), std::string::npos) << out.err;
}

#ifndef _WIN32
// Only a POSIX command line carries bytes that are not UTF-8.
TEST_F(FindTextCli, BytesThatAreNotUtf8AreTakenAsWindows1252) {
  const std::size_t all = WindowFinds(path_, "").size();
  ExpectAsTheWindow({"caf\xE9", "caf\xE9"}, all);
  ExpectAsTheWindow({"\xD1OYO -caf\xE9", "\xD1OYO -caf\xE9"}, all);
  EXPECT_GT(FileNames(Find("\"caf\xE9\"").out).size(), 0u);
}

TEST_F(FindTextCli, TheLocaleDoesNotChangeWhatIsFound) {
  // The C locale's terminal most likely still sends UTF-8.
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old ? old : "";
  const std::size_t all = WindowFinds(path_, "").size();
  for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
    ::setenv("LC_ALL", locale, 1);
    ExpectAsTheWindow({"caf\xC3\xA9", "caf\xE9"}, all);
    ExpectAsTheWindow({"caf\xE9", "caf\xE9"}, all);
  }
  if (old)
    ::setenv("LC_ALL", saved.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}
#endif

}  // namespace
}  // namespace quenlor::testing
