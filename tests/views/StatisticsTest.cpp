/*
 * Checks the statistics texts and the counts behind them by building small track tables and
 * comparing the results with literals worked out by hand. BuildStatisticsTexts goes from a table
 * straight to the label texts, while CountStatistics gives the raw figures and StatisticsTextsOf
 * turns those into the same texts. The cell texts decide what is unknown and which codec class a
 * track falls in. TotalSeconds and TotalBytes are separate fields that the tests set after filling
 * the table, so averages, bitrate and totals can be tested apart from the rows. One test goes
 * through a cache file on disk instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GenCache.h"
#include "TrackFixtures.h"
#include "catalogue/CacheScanner.h"
#include "views/Statistics.h"

namespace quenlor::testing {
namespace {

// Positions of the labels in a StatisticsTexts array. The order has to match the order of the
// texts, because the tests index with these values: moving an enumerator would make a test read
// another label's text.
enum Label {
  kAlbums,
  kCodec,
  kCodec2,
  kTitle,
  kArtist,
  kGenre,
  kTrack,
  kLength,
  kLength2,
  kSize,
  kSize2,
  kYear,
  kFileName,
  kBitrate,
  kTotLength,
  kTotSize
};

// Gives n copies of one track, so an average or a share can be tested with a chosen divisor. n may
// be 0, which yields an empty table. Tests that need totals set them afterwards.
TrackTable Repeated(std::size_t n, const Track& t = {}) {
  TrackTable table;
  for (std::size_t i = 0; i < n; ++i) Append(table, t);
  return table;
}

// With 32 tracks one track is 3.125 %, so an odd count gives a share with a 5 in the third decimal
// that must round up. The MP3 tracks are what is left of 32 after 4 WMA, 2 WAV and 1 other: 25, or
// 78.125 %, shown as 78.13.
TEST(Statistics, AllSixteenTextsOfACatalogue) {
  std::vector<Track> list(32);
  list[0].album = "(none)";
  for (int i = 1; i <= 4; ++i) list[i].codec = "WMA";
  list[5].codec = list[6].codec = "wav";
  list[7].codec = "(none)";
  list[8].title = "   ";
  list[9].title = " (none)";  // not unknown: nothing is trimmed before the comparison
  list[10].title = "<UNKNOWN>";
  list[21].genre = list[22].genre = list[23].genre = "(None)";
  list[11].track = "0";
  list[12].track = "(none)";
  list[13].length = "00:00:00";
  list[14].length = "(none)";
  list[15].kB = "0";
  list[16].year = "0";
  list[17].year = "(none)";
  list[18].year = "";
  list[19].filename = list[20].filename = "<Unknown>";
  TrackTable tracks = MakeTracks(list);
  tracks.TotalSeconds = 90061;  // one day, one hour, one minute, one second
  tracks.TotalBytes = 1572864;  // 1.5 MByte

  // The figures from the totals: 90061 s / 32 is 2814.4 s, that is 46 min 54 s. 1572864 bytes are
  // 1536 kByte, or 48 for each track. 1572864 * 8 bits in 90061 s are about 139.7 bits a second,
  // shown as 0.1 kbit/sec.
  const StatisticsTexts expected = {
      "Unknown: \t1 \t(3.13 %)",
      "MP3: \t25 \t(78.13 %)   \tWMA: \t4 \t(12.50 %)",
      "WAV: \t2 \t(6.25 %)   \tOther: \t1 \t(3.13 %)",
      "Unknown: \t2 \t(6.25 %)",
      "Unknown: \t0 \t(0.00 %)",
      "Unknown: \t3 \t(9.38 %)",
      "Unknown: \t2 \t(6.25 %)",
      "Unknown: \t2 \t(6.25 %)",
      "Average: \t00:46:54",  // 2814.40625 s
      "Unknown: \t1 \t(3.13 %)",
      "Average: \t48  kByte",
      "Unknown: \t3 \t(9.38 %)",
      "Known:      \t30 \t(93.75 %)",
      "Average Bitrate: \t0.1  kbit/sec",
      "Length:     \t25  hours    1  min    1  sec",
      "Size: \t\t1.5  MByte",
  };
  const StatisticsTexts texts = BuildStatisticsTexts(tracks);
  // The label name goes into the message, so a failure tells which text differs.
  for (std::size_t i = 0; i < kStatisticsLabelCount; ++i)
    EXPECT_EQ(texts[i], expected[i]) << kStatisticsLabelNames[i];
}

// One text is tried in several columns because the rule for unknown differs between them. Two
// conditions are combined: a text that is empty after trimming is unknown, and so is one that
// equals a placeholder, ignoring letter case but not blanks. That is why "   " is unknown while "
// (none)" and "<unknown> " are known.
TEST(Statistics, UnknownTest) {
  struct Case {
    std::string text;
    bool inTitle, inTrack, inLength;  // unknown in a plain column, in Track ("0"), in Length ("00:00:00")
  } cases[] = {
      {"", true, true, true},
      {"   ", true, true, true},
      {"\t\x01 \x1F", true, true, true},  // every code up to 32 is trimmed
      {"(none)", true, true, true},
      {"(NONE)", true, true, true},
      {" (none)", false, false, false},
      {"<Unknown>", true, true, true},
      {"<uNKNOWn>", true, true, true},
      {"<unknown> ", false, false, false},
      {"\xA0", false, false, false},  // a no-break space is no blank here
      {"0", false, true, false},
      {" 0", false, false, false},
      {"00:00:00", false, false, true},
      {"00:00:01", false, false, false},
      {"x", false, false, false},
  };
  for (const Case& c : cases) {
    // A table of one track leaves two outcomes, 0 of 1 or 1 of 1, so the share is 0.00 or 100.00.
    auto unknownLine = [](bool unknown) {
      return unknown ? "Unknown: \t1 \t(100.00 %)" : "Unknown: \t0 \t(0.00 %)";
    };
    Track t;
    // The same text sits in three columns at once and is judged separately in each, as "0" shows:
    // unknown in Track, known in Title and Length.
    t.title = t.track = t.length = c.text;
    const StatisticsTexts texts = BuildStatisticsTexts(MakeTracks({t}));
    EXPECT_EQ(texts[kTitle], unknownLine(c.inTitle)) << '"' << c.text << '"';
    EXPECT_EQ(texts[kTrack], unknownLine(c.inTrack)) << '"' << c.text << '"';
    EXPECT_EQ(texts[kLength], unknownLine(c.inLength)) << '"' << c.text << '"';
    // The file name column counts the known cells instead.
    t.filename = c.text;
    EXPECT_EQ(BuildStatisticsTexts(MakeTracks({t}))[kFileName],
              c.inTitle ? "Known:      \t0 \t(0.00 %)" : "Known:      \t1 \t(100.00 %)")
        << '"' << c.text << '"';
  }
}

// The class comes from finding a codec name anywhere inside the cell, ignoring case, with MP3
// before WMA before WAV: "wav+mp3" counts as MP3 and "WmA-wav" as WMA. A text that holds none of
// them unbroken, such as "m p3" or the empty one, counts as Other. The Other part appears in the
// label only when its count is above 0, so the first five cases expect a text that ends after the
// WAV share.
TEST(Statistics, CodecClasses) {
  const std::string none = " \t(0.00 %)", all = " \t(100.00 %)";
  struct Case {
    std::string codec;
    std::string codecLabel, codec2Label;
  } cases[] = {
      {"mp3", "MP3: \t1" + all + "   \tWMA: \t0" + none, "WAV: \t0" + none},
      {"MP3", "MP3: \t1" + all + "   \tWMA: \t0" + none, "WAV: \t0" + none},
      {"wav+mp3", "MP3: \t1" + all + "   \tWMA: \t0" + none, "WAV: \t0" + none},
      {"WmA-wav", "MP3: \t0" + none + "   \tWMA: \t1" + all, "WAV: \t0" + none},
      {"x.WAV", "MP3: \t0" + none + "   \tWMA: \t0" + none, "WAV: \t1" + all},
      {"(none)", "MP3: \t0" + none + "   \tWMA: \t0" + none, "WAV: \t0" + none + "   \tOther: \t1" + all},
      {"m p3", "MP3: \t0" + none + "   \tWMA: \t0" + none, "WAV: \t0" + none + "   \tOther: \t1" + all},
      {"", "MP3: \t0" + none + "   \tWMA: \t0" + none, "WAV: \t0" + none + "   \tOther: \t1" + all},
  };
  for (const Case& c : cases) {
    const StatisticsTexts texts = BuildStatisticsTexts(MakeTracks({{.codec = c.codec}}));
    EXPECT_EQ(texts[kCodec], c.codecLabel) << c.codec;
    EXPECT_EQ(texts[kCodec2], c.codec2Label) << c.codec;
  }
}

// Shares are rounded to two decimals with an exact half going up. 1 of 32 is 3.125 % and must give
// 3.13, where rounding halves to even would give 3.12. 1 of 1600 is 0.0625 % and gives 0.06, and 1
// of 80000 is 0.00125 % and shows 0.00 although one track is unknown.
TEST(Statistics, SharesRoundHalvesUp) {
  struct Case {
    std::size_t k, n;
    std::string share;
  } cases[] = {
      {0, 1, "0.00"},     {1, 1, "100.00"},  {1, 32, "3.13"},   {1, 800, "0.13"},
      {2, 3, "66.67"},    {1, 3, "33.33"},   {1, 6, "16.67"},   {7, 8, "87.50"},
      {1, 200, "0.50"},   {1, 1600, "0.06"}, {3, 1600, "0.19"}, {1, 20000, "0.01"},  // 0.005 exactly
      {1, 80000, "0.00"},
  };
  for (const Case& c : cases) {
    // k unknown albums, then the rest known.
    TrackTable table = Repeated(c.k, Track{.album = "(none)"});
    // Starting at k makes the table exactly n rows long. With k = 0 nothing has been added before,
    // and the one default track counts as known.
    for (std::size_t i = c.k; i < c.n; ++i) Append(table, Track{});
    EXPECT_EQ(BuildStatisticsTexts(table)[kAlbums],
              "Unknown: \t" + std::to_string(c.k) + " \t(" + c.share + " %)")
        << c.k << " of " << c.n;
  }
}

// The average length is rounded to milliseconds, cut to whole seconds and shown as a time of day,
// so 90061 s for one track reads 01:01:01 with the full day dropped. The average size is cut, not
// rounded: 6141 bytes over 3 tracks are 1.999 kByte and show 1. Bitrate and MByte are rounded to
// one decimal, halves up.
TEST(Statistics, FiguresFromTheTotals) {
  struct Case {
    std::size_t n;
    std::int64_t seconds, bytes;
    // An empty bitrate stands for the n/a text, expected where the total is 0 seconds and there is
    // nothing to divide by.
    std::string length2, size2, bitrate, totLength, totSize;
  } cases[] = {
      {1, 90061, 1572864, "01:01:01", "1536", "0.1", "25  hours    1  min    1", "1.5"},
      {1, 0, 0, "00:00:00", "0", "", "0  hours    0  min    0", "0.0"},
      // 59.9995 s rounds to 60.000 s before the whole seconds are taken;
      // 0.25 MByte rounds up.
      {2000, 119999, 262144, "00:01:00", "0", "0.0", "33  hours    19  min    59", "0.3"},
      {3, 2, 6141, "00:00:00", "1", "24.6", "0  hours    0  min    2", "0.0"},
      {1, 4, 575, "00:00:04", "0", "1.2", "0  hours    0  min    4", "0.0"},  // 1.15 kbit/s exactly
      {1, 4, 25, "00:00:04", "0", "0.1", "0  hours    0  min    4", "0.0"},   // 0.05 exactly
      {1, 1000000, 0, "13:46:40", "0", "0.0", "277  hours    46  min    40", "0.0"},
      {1, 1, 9000000000000000000, "00:00:01", "8789062500000000", "72000000000000000.0",
       "0  hours    0  min    1", "8583068847656.3"},
  };
  // The last case has 9 * 10^18 bytes. Times 8 that is 7.2 * 10^19, more than a 64-bit integer
  // holds, so multiplying the bytes in 64 bits would give a wrong bitrate. The expected digits are
  // exact to the last place.
  for (const Case& c : cases) {
    TrackTable tracks = Repeated(c.n);
    tracks.TotalSeconds = c.seconds;
    tracks.TotalBytes = c.bytes;
    const StatisticsTexts texts = BuildStatisticsTexts(tracks);
    EXPECT_EQ(texts[kLength2], "Average: \t" + c.length2) << c.seconds;
    EXPECT_EQ(texts[kSize2], "Average: \t" + c.size2 + "  kByte") << c.bytes;
    EXPECT_EQ(texts[kBitrate],
              c.bitrate.empty() ? "Average Bitrate: \tn/a" : "Average Bitrate: \t" + c.bitrate + "  kbit/sec")
        << c.seconds << " " << c.bytes;
    // Unlike the average, the total does not wrap at a day: 90061 s gives 25 hours here and
    // 01:01:01 above.
    EXPECT_EQ(texts[kTotLength], "Length:     \t" + c.totLength + "  sec") << c.seconds;
    EXPECT_EQ(texts[kTotSize], "Size: \t\t" + c.totSize + "  MByte") << c.bytes;
  }
}

// No tracks means no texts at all, not lines of zeros or n/a. TotalSeconds is set to show that the
// row count decides this and not the totals.
TEST(Statistics, EmptyTableGivesEmptyTexts) {
  TrackTable tracks;
  tracks.TotalSeconds = 10;
  for (const std::string& text : BuildStatisticsTexts(tracks)) EXPECT_EQ(text, "");
}

// Checks the counts before they become texts. Codecs come in the order MP3, WMA, WAV, other:
// tracks 0, 1 and 8 to 11 are MP3, 2 and 3 WMA, 4 WAV and 5 to 7 the rest, which makes 6, 2, 1 and
// 3.
TEST(StatisticsFigures, CountsOfAHandMadeCatalogue) {
  std::vector<Track> list(12);
  list[0].codec = "MP3";
  list[1].codec = "wav+mp3";  // MP3 wins over WAV
  list[2].codec = list[3].codec = "WMA";
  list[4].codec = "x.WaV";
  list[5].codec = list[6].codec = "(none)";
  list[7].codec = "ogg";  // the four others keep "mp3"
  list[0].album = "(NONE)";
  list[1].album = "   ";
  list[2].title = "<unknown>";
  list[3].title = " (none)";  // known: nothing is trimmed before the comparison
  list[4].artist = "";
  list[5].genre = "0";  // "0" is unknown only where a number can be zero
  list[6].track = "0";
  // A zero is unknown only in the form its column uses. "00:00:00" here in Track and "0" in Length
  // two lines down are known, so both columns lose one track and not two.
  list[7].track = "00:00:00";
  list[8].length = "00:00:00";
  list[9].length = "0";
  list[10].kB = "0";
  list[11].filename = "<Unknown>";
  list[10].filename = "(none)";
  // Years: unknown by the same rule, the others grouped wherever they stand.
  const char* years[] = {"2001", "(none)", "1999",      "2001", "0",    "",
                         "1999", "2001",   "<UNKNOWN>", "1987", "2001", "1999"};
  // Of the 12 years "(none)", "0", the empty text and "<UNKNOWN>" are unknown. That leaves 2001
  // four times, 1999 three times and 1987 once, 8 known years in all.
  for (std::size_t i = 0; i < list.size(); ++i) list[i].year = years[i];
  TrackTable tracks = MakeTracks(list);
  tracks.TotalSeconds = 4321;
  tracks.TotalBytes = 98765;

  const StatisticsFigures f = CountStatistics(tracks);
  EXPECT_EQ(f.tracks, 12u);
  EXPECT_EQ(f.codecs, (std::array<std::size_t, kCodecClassCount>{6, 2, 1, 3}));
  //                                                   Album Title Artist Genre Track Length Size Year File
  EXPECT_EQ(f.known, (std::array<std::size_t, kTagCount>{10, 11, 11, 12, 11, 11, 11, 8, 10}));
  EXPECT_EQ(f.UnknownYears(), 4u);
  ASSERT_EQ(f.years.size(), 3u);
  EXPECT_EQ(f.years[0].year, "1987");
  EXPECT_EQ(f.years[0].tracks, 1u);
  EXPECT_EQ(f.years[1].year, "1999");
  EXPECT_EQ(f.years[1].tracks, 3u);
  EXPECT_EQ(f.years[2].year, "2001");
  EXPECT_EQ(f.years[2].tracks, 4u);
  EXPECT_EQ(f.totalSeconds, 4321);
  EXPECT_EQ(f.totalBytes, 98765);

  // The labels show the same counts.
  const StatisticsTexts texts = StatisticsTextsOf(f);
  EXPECT_EQ(texts[kCodec], "MP3: \t6 \t(50.00 %)   \tWMA: \t2 \t(16.67 %)");
  EXPECT_EQ(texts[kCodec2], "WAV: \t1 \t(8.33 %)   \tOther: \t3 \t(25.00 %)");
  EXPECT_EQ(texts[kAlbums], "Unknown: \t2 \t(16.67 %)");
  EXPECT_EQ(texts[kTrack], "Unknown: \t1 \t(8.33 %)");
  EXPECT_EQ(texts[kYear], "Unknown: \t4 \t(33.33 %)");
  EXPECT_EQ(texts[kFileName], "Known:      \t10 \t(83.33 %)");
  // The two ways to the texts have to agree: through the figures and straight from the table.
  EXPECT_EQ(texts, BuildStatisticsTexts(tracks));
}

// A year counts as a number when it is written as a number would be printed: "-5" is, but "+7",
// "0999" and "-" are not. Numbers sort by value, so 10000 comes after 2001, where a comparison of
// bytes would put it first. The other texts follow in byte order: signs, digits, capitals, small
// letters. Grouping is by exact text, which keeps "0999" apart from "999".
TEST(StatisticsFigures, YearsInNumericOrderThenOtherTextsByBytes) {
  // Texts a scan never gives still count as known years; they follow the
  // numbers so a year axis stays in order.
  const char* years[] = {"2001", "999",  "-5", "abc", "10000",      "0999",
                         "+7",   "2001", "-",  "999", "4294967295", "Abc"};
  std::vector<Track> list;
  for (const char* y : years) list.push_back({.year = y});
  const StatisticsFigures f = CountStatistics(MakeTracks(list));
  std::vector<std::pair<std::string, std::size_t>> got;
  for (const YearCount& y : f.years) got.emplace_back(y.year, y.tracks);
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"-5", 1}, {"999", 2}, {"2001", 2}, {"10000", 1}, {"4294967295", 1},
      {"+7", 1}, {"-", 1},   {"0999", 1}, {"Abc", 1},   {"abc", 1}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(f.UnknownYears(), 0u);
}

// Counts cells written by the loader instead of hand-made ones. Each tag but the year is unknown
// in exactly one of the five tracks. The year is unknown in two, once for a missing frame and once
// for a 0, so known is 3 there and 4 elsewhere.
TEST(StatisticsFigures, ALoadedCacheFileCountsItsPlaceholdersAsUnknown) {
  // Frames left out become "(none)", "<Unknown>" and "0" cells, which are the
  // unknown values of the figures.
  struct Frames {
    const char* codec;
    bool album, title, genre, artist, length, size;
    int track, year;  // -1 leaves the frame out
    bool fname;
  } records[] = {
      {"MP3", false, true, true, true, true, true, 1, -1, false},
      {"wma", true, true, true, true, true, false, 0, 1999, true},
      {"WAV", true, false, true, true, false, true, 2, 1987, true},
      {"ogg", true, true, false, false, true, true, 3, 1999, true},
      {"Mp3", true, true, true, true, true, true, 4, 0, true},
  };
  std::string bytes;
  for (const Frames& t : records) {
    gencache::AppendTextFrame(bytes, "CODEC", t.codec);
    if (t.title) gencache::AppendTextFrame(bytes, "TITLE", "Song");
    if (t.album) gencache::AppendTextFrame(bytes, "ALBUM", "Album");
    if (t.genre) gencache::AppendTextFrame(bytes, "GENRE", "Rock");
    if (t.artist) gencache::AppendTextFrame(bytes, "ARTIST", "Band");
    if (t.length) gencache::AppendNumberFrame(bytes, "LENGTH", 200);
    if (t.size) gencache::AppendNumberFrame(bytes, "FILE SIZE", 3200000);
    // A track number or year of 0 is written as a real frame and still has to end up unknown, like
    // a frame that was left out.
    if (t.track >= 0) gencache::AppendNumberFrame(bytes, "TRACK NUM", static_cast<std::uint32_t>(t.track));
    if (t.year >= 0) gencache::AppendNumberFrame(bytes, "YEAR", static_cast<std::uint32_t>(t.year));
    if (t.fname) gencache::AppendTextFrame(bytes, "FNAME", "song.mp3");
  }
  const std::string path = ::testing::TempDir() + "statistics-figures.njb";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadCacheFile opens it. Binary mode keeps bytes that look like line ends from
  // being changed on Windows.
  std::ofstream(path, std::ios::binary) << bytes;
  TrackTable tracks;
  ASSERT_TRUE(LoadCacheFile(path, tracks, {}));
  ASSERT_EQ(tracks.RowCount(), 5u);

  const StatisticsFigures f = CountStatistics(tracks);
  EXPECT_EQ(f.tracks, 5u);
  EXPECT_EQ(f.codecs, (std::array<std::size_t, kCodecClassCount>{2, 1, 1, 1}));
  //                                                   Album Title Artist Genre Track Length Size Year File
  EXPECT_EQ(f.known, (std::array<std::size_t, kTagCount>{4, 4, 4, 4, 4, 4, 4, 3, 4}));
  // The two tracks of 1999 form one group although the one of 1987 stands between them in the
  // file.
  ASSERT_EQ(f.years.size(), 2u);
  EXPECT_EQ(f.years[0].year, "1987");
  EXPECT_EQ(f.years[0].tracks, 1u);
  EXPECT_EQ(f.years[1].year, "1999");
  EXPECT_EQ(f.years[1].tracks, 2u);
  EXPECT_EQ(f.UnknownYears(), 2u);
  EXPECT_EQ(f.totalSeconds, tracks.TotalSeconds);
  EXPECT_EQ(f.totalBytes, tracks.TotalBytes);
  std::remove(path.c_str());
}

// The expected arrays are value-initialised with {}, so codecs and known must hold zeros and not
// be left unset when there is nothing to count.
TEST(StatisticsFigures, EmptyTableHasNoCounts) {
  TrackTable tracks;
  tracks.TotalSeconds = 10;
  const StatisticsFigures f = CountStatistics(tracks);
  EXPECT_EQ(f.tracks, 0u);
  EXPECT_EQ(f.codecs, (std::array<std::size_t, kCodecClassCount>{}));
  EXPECT_EQ(f.known, (std::array<std::size_t, kTagCount>{}));
  EXPECT_TRUE(f.years.empty());
  EXPECT_EQ(f.UnknownYears(), 0u);
}

}  // namespace
}  // namespace quenlor::testing
