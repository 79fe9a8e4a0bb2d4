// The matching rule, case by case and against a plain reading of it on
// random catalogues; and what a side's kept tracks and sorted rows change.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../views/TrackFixtures.h"
#include "catalogue/CacheScanner.h"
#include "compare/Comparison.h"
#include "support/CacheRecords.h"
#include "support/ReferenceCompare.h"
#include "support/TempFolder.h"
#include "views/Sorting.h"
#include "views/TrackQuery.h"

namespace quenlor::testing {
namespace {

using Ids = std::vector<std::uint32_t>;

// A track of one song with the given length; everything else as the
// fixture has it.
Track Song(std::string length, std::string artist = "Abba", std::string title = "Waterloo") {
  // Songs built from equal arguments agree in every cell, so a pair of them counts as the same
  // until a case alters a field.
  Track t;
  t.artist = std::move(artist);
  t.title = std::move(title);
  t.length = std::move(length);
  return t;
}

// Row numbers of two tracks that belong together. For a pair without changed fields the test can
// check only that it is counted, since the result reports such pairs as a number.
struct Pairing {
  std::uint32_t here, there;
  std::vector<std::string> fields;  // empty: the same
};

// One input and its full expected result. The lists are compared element by element, so they must
// stand in the order the comparison gives, by rising row number.
struct MatchCase {
  std::string name;
  std::vector<Track> here, there;
  Ids onlyHere, onlyThere;
  std::vector<Pairing> pairs;  // changed and same alike, by here's number
};

// GoogleTest finds this by its name and prints the case's name with a failure, where it would
// otherwise dump the object's bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << c.name;
}

// Turns a result's field byte into column captions, so a failure shows names such as "Album" and
// not a number.
std::vector<std::string> Captions(std::uint8_t fields) {
  std::vector<std::string> out;
  for (std::string_view caption : ChangedFieldCaptions(fields)) out.emplace_back(caption);
  return out;
}

// Takes the track by value, so the one passed in stays as it was and `base` can serve many cases.
Track With(Track t, std::string Track::*field, std::string value) {
  t.*field = std::move(value);
  return t;
}

// Built at the first call and kept in a static, so the returned reference stays valid.
const std::vector<MatchCase>& MatchCases() {
  static const std::vector<MatchCase> cases = [] {
    const Track base = Song("00:03:20");
    std::vector<MatchCase> c;
    c.push_back({"LetterCaseAndAccentsAreFolded",
                 {Song("00:03:20", "ABBA", "Waterloo"), Song("00:02:00", "Bj\xF6rk", "J\xF3ga")},
                 {Song("00:03:20", "abba", "WATERLOO"), Song("00:02:00", "bjork", "joga")},
                 {},
                 {},
                 {{0, 0, {}}, {1, 1, {}}}});
    // Æ folds to "ae" and ß to "ss", so the texts compared differ in length before folding. The
    // literal is split after \xDF because the following e would be read as another hex digit.
    c.push_back({"LettersWrittenAsTwoAreFolded",
                 {Song("00:03:20", "\xC6on",
                       "Stra\xDF"
                       "e")},
                 {Song("00:03:20", "aeon", "strasse")},
                 {},
                 {},
                 {{0, 0, {}}}});
    // A blank at the end of a title is kept by the folding, so it makes another song.
    c.push_back({"DifferentTitlesAreDifferentSongs",
                 {Song("00:03:20", "Abba", "Waterloo")},
                 {Song("00:03:20", "Abba", "Waterloo ")},
                 {0},
                 {0},
                 {}});
    // 200 and 202 seconds: a difference of exactly 2 still pairs, and the pair counts as the same
    // although the Length cells differ.
    c.push_back({"TwoSecondsApartPair", {Song("00:03:20")}, {Song("00:03:22")}, {}, {}, {{0, 0, {}}}});
    c.push_back({"ThreeSecondsApartDoNotPair", {Song("00:03:20")}, {Song("00:03:23")}, {0}, {0}, {}});
    // The walk goes by rising length: 100 against 200 is too far, so 100 is left over; then 200
    // against 300, so 200 is left over; then 300 and 301 pair.
    c.push_back({"TheShorterStaysUnpairedAndTheWalkGoesOn",
                 {Song("00:01:40"), Song("00:05:00")},
                 {Song("00:03:20"), Song("00:05:01")},
                 {0},
                 {0},
                 {{1, 1, {}}}});
    // Row 1 would match in every cell, yet row 0 comes first and takes the only partner. The
    // result is a changed album and not an exact match.
    c.push_back({"EqualLengthsPairInCatalogueOrder",
                 {With(base, &Track::album, "First"), With(base, &Track::album, "Second")},
                 {With(base, &Track::album, "Second")},
                 {1},
                 {},
                 {{0, 0, {"Album"}}}});
    // 200 seconds is taken first and is within 2 of 201, so row 0 pairs and row 1, of exactly
    // equal length, stays over. No search for the closest length takes place.
    c.push_back({"ThreeCopiesAgainstOneLeaveTwo",
                 {Song("00:03:20"), Song("00:03:21"), Song("00:03:25")},
                 {Song("00:03:21")},
                 {1, 2},
                 {},
                 {{0, 0, {}}}});
    // "(none)" and "00:00:00" both count as unknown. On each side rows 0 and 2 are unknown and
    // pair in that order, so each pair sets album "B" against the fixture's album.
    c.push_back({"UnknownLengthsPairOnlyWithEachOtherInCatalogueOrder",
                 {Song("(none)"), Song("00:03:20"), With(Song("00:00:00"), &Track::album, "B")},
                 {With(Song("(none)"), &Track::album, "B"), Song("00:03:20"), Song("(none)")},
                 {},
                 {},
                 {{0, 0, {"Album"}}, {1, 1, {}}, {2, 2, {"Album"}}}});
    c.push_back(
        {"AnUnknownLengthNeverPairsWithAKnownOne", {Song("(none)")}, {Song("00:03:20")}, {0}, {0}, {}});
    // "(none)", an empty cell and one of blanks only are all unknown artists. Such tracks pair
    // only when the cells agree: row 1 fails by its album, and row 2 by one second, which would be
    // near enough for a known artist.
    c.push_back({"UnknownArtistPairsOnlyWithTheSameCells",
                 {Song("00:03:20", "(none)"), Song("00:03:20", ""), Song("00:03:20", " \xA0")},
                 {Song("00:03:20", "(none)"), With(Song("00:03:20", ""), &Track::album, "Other"),
                  Song("00:03:21", " \xA0")},
                 {1, 2},
                 {1, 2},
                 {{0, 0, {}}}});
    // Equal cells do not let one track serve twice: the first copy uses up the only partner.
    c.push_back({"UnknownTitleCopiesPairOnce",
                 {Song("00:03:20", "Abba", "(none)"), Song("00:03:20", "Abba", "(none)")},
                 {Song("00:03:20", "Abba", "(none)")},
                 {1},
                 {},
                 {{0, 0, {}}}});
    c.push_back({"AChangedAlbum", {base}, {With(base, &Track::album, "Gold")}, {}, {}, {{0, 0, {"Album"}}}});
    // Alters each field that counts at once; the expected captions must come in column order,
    // including the blank that ends the bitrate's caption.
    Track all = base;
    all.album = "Gold";
    all.genre = "Pop";
    all.track = "7";
    all.kB = "1";
    all.codec = "MP3";
    all.bitrate = "320";
    all.year = "(none)";
    c.push_back({"EveryFieldThatCountsNamedInColumnOrder",
                 {base},
                 {all},
                 {},
                 {},
                 {{0, 0, {"Album", "Genre", "Track", "Filesize [kB]", "Codec", "Bitrate [kb/s] ", "Year"}}}});
    // The length moves by 2 seconds, the most that still pairs, so the case tests the comparison
    // of fields and not the pairing.
    Track unnoticed = With(base, &Track::filename, "other.mp3");
    unnoticed.length = "00:03:22";
    c.push_back({"FileNameAndLengthDoNotMakeAChange", {base}, {unnoticed}, {}, {}, {{0, 0, {}}}});
    c.push_back({"EmptySides", {}, {}, {}, {}, {}});
    return c;
  }();
  return cases;
}

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, FollowsTheRule) {
  const MatchCase& c = GetParam();
  const TrackTable here = MakeTracks(c.here), there = MakeTracks(c.there);
  // Only the table is given for each side, which leaves the side unfiltered and in catalogue
  // order.
  const Comparison r = CompareTracks({here}, {there});
  EXPECT_EQ(r.onlyHere, c.onlyHere);
  EXPECT_EQ(r.onlyThere, c.onlyThere);
  std::vector<Pairing> changed;
  std::size_t same = 0;
  for (const Pairing& p : c.pairs)
    if (p.fields.empty())
      ++same;
    else
      changed.push_back(p);
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(r.changed.size(), changed.size());
  for (std::size_t i = 0; i < changed.size(); ++i) {
    EXPECT_EQ(r.changed[i].here, changed[i].here);
    EXPECT_EQ(r.changed[i].there, changed[i].there);
    EXPECT_EQ(Captions(r.changed[i].fields), changed[i].fields);
  }
  EXPECT_EQ(r.same, same);
  EXPECT_EQ(r.Differs(), !c.onlyHere.empty() || !c.onlyThere.empty() || !changed.empty());

  // The other way round, only here and only there change places.
  const Comparison back = CompareTracks({there}, {here});
  // Of the changed pairs only the number is compared here, not their row numbers or order.
  EXPECT_EQ(back.onlyHere, c.onlyThere);
  EXPECT_EQ(back.onlyThere, c.onlyHere);
  EXPECT_EQ(back.changed.size(), changed.size());
  EXPECT_EQ(back.same, same);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Matching, ::testing::ValuesIn(MatchCases()),
                         [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

// Random catalogues of few artists, titles and lengths, with placeholders
// and copies, so every branch of the rule is met many times.
TrackTable RandomTracks(std::mt19937& rng, std::size_t n) {
  // Takes the remainder of the generator's own output. The standard fixes the sequence of mt19937
  // but not that of its distributions, so a seed gives the same catalogues with every library.
  auto pick = [&](std::size_t k) { return static_cast<std::size_t>(rng() % k); };
  // The first three spellings fold to one artist and the last three count as unknown, so Queen is
  // the only other known one. With so few values, copies and near matches come up often.
  const std::vector<std::string> artists = {"Abba",
                                            "ABBA",
                                            "\xC0"
                                            "bba",
                                            "Queen",
                                            "(none)",
                                            "",
                                            "  "};
  // \x65 is a plain e, written as an escape so that it does not run into \xE9. The title folds to
  // the same text as "Three".
  const std::vector<std::string> titles = {"One", "one", "Two", "(none)", "Thr\xE9\x65", "Three"};
  // 200 to 203 and 205 seconds lie on both sides of the 2 second limit: 200 pairs with 202 but not
  // with 203, and 203 pairs with 205.
  const std::vector<std::string> lengths = {"00:03:20", "00:03:21", "00:03:22", "00:03:23",
                                            "00:03:25", "(none)",   "00:00:00", "00:01:00"};
  std::vector<Track> tracks;
  for (std::size_t i = 0; i < n; ++i) {
    Track t;
    t.artist = artists[pick(artists.size())];
    t.title = titles[pick(titles.size())];
    t.length = lengths[pick(lengths.size())];
    t.album = pick(4) == 0 ? "B" : "A";
    t.year = pick(5) == 0 ? "2000" : "1999";
    t.codec = pick(6) == 0 ? "MP3" : "mp3";
    // The file name varies although it never counts as a change, so a comparison that looked at it
    // would disagree with the reference.
    t.filename = pick(3) == 0 ? "x.mp3" : "a.mp3";
    tracks.push_back(t);
  }
  return MakeTracks(tracks);
}

void ExpectAsReference(const Comparison& r, const ReferenceResult& expected) {
  EXPECT_EQ(r.onlyHere, expected.onlyHere);
  EXPECT_EQ(r.onlyThere, expected.onlyThere);
  EXPECT_EQ(r.same, expected.same);
  // Stops only this function when the sizes differ; the calling test goes on with its next round.
  ASSERT_EQ(r.changed.size(), expected.changed.size());
  for (std::size_t i = 0; i < r.changed.size(); ++i) {
    EXPECT_EQ(r.changed[i].here, expected.changed[i].here);
    EXPECT_EQ(r.changed[i].there, expected.changed[i].there);
    EXPECT_EQ(Captions(r.changed[i].fields), expected.changed[i].fields);
  }
}

TEST(Comparison, AgreesWithAPlainReadingOfTheRuleOnRandomCatalogues) {
  std::mt19937 rng(32);
  for (int round = 0; round < 40; ++round) {
    // The first side has 1 to 120 tracks and the second 0 to 119, so a comparison with an empty
    // catalogue can occur. The two are separate declarators, so the generator is drawn from in a
    // fixed order.
    const TrackTable here = RandomTracks(rng, 1 + rng() % 120), there = RandomTracks(rng, rng() % 120);
    // The generator runs on from round to round, so a failing round can be repeated only by
    // running those before it.
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectAsReference(CompareTracks({here}, {there}), ReferenceCompare(here, there));
  }
  // Large enough that the tracks are sorted by their hashes' top bits first.
  const TrackTable here = RandomTracks(rng, 6000), there = RandomTracks(rng, 5000);
  ExpectAsReference(CompareTracks({here}, {there}), ReferenceCompare(here, there));
}

// Songs whose keys meet in one hash are taken apart: with a hash under which
// every song meets every other (or half of them do), the result is still
// the rule's.
TEST(Comparison, SongsWhoseKeysShareAHashAreMatchedApart) {
  // The first function puts all songs into one group, the second splits them by whether the key's
  // length is even or odd. Both have no capture and so convert to plain function pointers.
  std::uint64_t (*const hashes[])(std::string_view) = {
      [](std::string_view) -> std::uint64_t { return 7; },
      [](std::string_view key) -> std::uint64_t { return key.size() % 2; },
  };
  std::mt19937 rng(64);
  for (auto* hash : hashes)
    for (int round = 0; round < 20; ++round) {
      const TrackTable here = RandomTracks(rng, 1 + rng() % 80), there = RandomTracks(rng, rng() % 80);
      SCOPED_TRACE("round " + std::to_string(round));
      // The reference knows nothing of the hash passed here, so agreement shows that the hash only
      // affects how songs are found, not which ones match.
      ExpectAsReference(CompareTracks({here}, {there}, {.songHash = hash}), ReferenceCompare(here, there));
    }
}

TEST(Comparison, ACatalogueComparedWithItselfHasNoDifference) {
  std::mt19937 rng(7);
  const TrackTable tracks = RandomTracks(rng, 300);
  // Copies and unknown artists or titles must each find a partner too: both sides hold them in the
  // same order, so each row has an equal one.
  const Comparison r = CompareTracks({tracks}, {tracks});
  EXPECT_FALSE(r.Differs());
  EXPECT_EQ(r.same, tracks.RowCount());
}

// The records' own lengths decide, as for is:dup: a length of a day and
// more shows the same Length cell as the same length without the day.
TEST(Comparison, LengthsAreTheRecordsOwnWhereTheTableHasThem) {
  TempFolder folder;
  TrackRecord record = CompleteTrack();
  TrackTable here, there;
  ASSERT_TRUE(LoadCacheFile(folder.Write("here.njb", Record(record)), here, {}));
  // 86400 is 24 * 60 * 60, one day in seconds.
  record.length = *record.length + 86400;
  ASSERT_TRUE(LoadCacheFile(folder.Write("there.njb", Record(record)), there, {}));
  // The test means something only while both cells show the same text; otherwise the cells alone
  // could explain why the tracks stay apart.
  ASSERT_EQ(here.Cell(0, kLengthCell), there.Cell(0, kLengthCell));
  const Comparison r = CompareTracks({here}, {there});
  // The lengths are a day apart, far more than 2 seconds, so the tracks stay unpaired although
  // their cells agree.
  EXPECT_EQ(r.onlyHere, Ids{0});
  EXPECT_EQ(r.onlyThere, Ids{0});
}

// A side taken as a filter keeps it, and as the window holds it after a
// sort: the result is that of tables of only the kept tracks, numbered in
// catalogue order.
TEST(Comparison, KeptTracksAndSortedRowsGiveTheResultOfTheKeptTracksAlone) {
  std::mt19937 rng(11);
  TrackTable here = RandomTracks(rng, 150);
  const TrackTable there = RandomTracks(rng, 150);
  TrackFilter filter(here);
  const KeptTracks kept = filter.Keep(here, TrackQuery::Parse("-artist:queen"));
  // The query must leave out some tracks, or the filtered side would be no different from the
  // whole table.
  ASSERT_FALSE(kept.all);

  // The kept tracks alone, and the numbers they had.
  TrackTable alone;
  // Must run before the sort below: until then a track's number is also its row in `here`, so
  // Text(id, c) reads the right track.
  for (const std::uint32_t id : kept.rows) {
    std::array<std::string_view, kTrackColumnCount> texts;
    for (int c = 0; c < kTrackColumnCount; ++c) texts[c] = here.Text(id, c);
    alone.AppendRow(texts);
  }
  const ReferenceResult expected = ReferenceCompare(alone, there);

  // Reorders the rows of `here` itself. `kept` still holds catalogue numbers, so from here on a
  // number has to be translated to find its row.
  const std::vector<std::uint32_t> order = SortTable(here, Columns(Page::Tracks), 2 + kDescending);
  ASSERT_FALSE(order.empty());
  // The filter has to learn the new order before RowOf is asked, as the rows below are taken from
  // it.
  filter.Reordered(order);
  // Gives the present row for each catalogue number, for all tracks and not only the kept ones,
  // since it is indexed by that number.
  std::vector<std::uint32_t> rowOf(here.RowCount());
  for (std::uint32_t id = 0; id < rowOf.size(); ++id) rowOf[id] = filter.RowOf(id);

  const Comparison r = CompareTracks({here, kept, rowOf}, {there});
  // Row i of `alone` was made from the i-th kept track. If the kept numbers were 0, 2 and 5, its
  // row 1 would be number 2 in `here`. The other side was not filtered, so its numbers need no
  // such step.
  auto number = [&](std::uint32_t i) { return kept.rows[i]; };
  Ids onlyHere;
  for (const std::uint32_t i : expected.onlyHere) onlyHere.push_back(number(i));
  EXPECT_EQ(r.onlyHere, onlyHere);
  EXPECT_EQ(r.onlyThere, expected.onlyThere);
  EXPECT_EQ(r.same, expected.same);
  ASSERT_EQ(r.changed.size(), expected.changed.size());
  for (std::size_t i = 0; i < r.changed.size(); ++i) {
    EXPECT_EQ(r.changed[i].here, number(expected.changed[i].here));
    EXPECT_EQ(r.changed[i].there, expected.changed[i].there);
  }
}

// The tracks have different artists, so a, b and c find no partner and only D pairs. The sums can
// then be checked by hand: 100 + 20 = 120 kilobytes and 200 + 60 = 260 seconds.
TEST(Comparison, GroupFiguresAddUpTheGroupsTracks) {
  Track a = Song("00:03:20", "A");
  a.kB = "100";
  Track b = Song("00:01:00", "B");
  b.kB = "20";
  Track c = Song("(none)", "C");
  c.kB = "7";
  Track changed = Song("00:02:00", "D");
  changed.kB = "50";
  // Differs from its partner in size alone, which makes the pair a changed one and gives the two
  // sides different sums, 50 and 51.
  Track changedThere = changed;
  changedThere.kB = "51";
  const TrackTable here = MakeTracks({a, b, changed}), there = MakeTracks({c, changedThere});
  const Comparison r = CompareTracks({here}, {there});
  EXPECT_EQ(r.onlyHereFigures.tracks, 2u);
  EXPECT_EQ(r.onlyHereFigures.kilobytes, 120);
  EXPECT_EQ(r.onlyHereFigures.seconds, 260);
  EXPECT_EQ(r.onlyThereFigures.tracks, 1u);
  EXPECT_EQ(r.onlyThereFigures.kilobytes, 7);
  // An unknown length adds nothing to the seconds, while its track and its 7 kilobytes still
  // count.
  EXPECT_EQ(r.onlyThereFigures.seconds, 0);
  EXPECT_EQ(r.changedHereFigures.tracks, 1u);
  EXPECT_EQ(r.changedHereFigures.kilobytes, 50);
  EXPECT_EQ(r.changedThereFigures.kilobytes, 51);
  EXPECT_EQ(r.changedThereFigures.seconds, 120);
}

}  // namespace
}  // namespace quenlor::testing
