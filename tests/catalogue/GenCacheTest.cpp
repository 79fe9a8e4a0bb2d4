/*
 * Checks the generator of catalogue bytes that other tests scan. Equal options must give equal
 * bytes and another seed different ones. Each shape is then generated with 2000 tracks and read
 * back through the scan, and the rows are judged by their count, their text and how many distinct
 * albums they hold.
 */
#include <gtest/gtest.h>

#include <set>

#include "GenCache.h"
#include "ScanFixtures.h"
#include "support/StatusChecks.h"

namespace quenlor::testing {
namespace {

TEST(GenCache, SameSeedSameBytesOtherSeedOtherBytes) {
  gencache::Options a{.seed = 3, .tracks = 50};
  gencache::Options b{.seed = 4, .tracks = 50};
  EXPECT_EQ(gencache::GenerateBytes(a), gencache::GenerateBytes(a));
  EXPECT_NE(gencache::GenerateBytes(a), gencache::GenerateBytes(b));
}

TEST(GenCache, RoundTripThroughTheScan) {
  for (auto shape : {gencache::Shape::Realistic, gencache::Shape::OneAlbum, gencache::Shape::UniqueAlbums}) {
    gencache::Options options{.seed = 11, .tracks = 2000, .shape = shape};
    ScanResult r = ScanBytes(gencache::GenerateBytes(options));
    ASSERT_OK(r.status);
    ASSERT_EQ(r.table.RowCount(), 2000u);
    std::set<std::string> albums;
    bool accents = false;
    std::int64_t seconds = 0;
    for (std::size_t i = 0; i < r.table.RowCount(); ++i) {
      albums.emplace(r.table.Caption(i));
      // Read as unsigned char, because a signed char could never reach 0x80 and accents would go
      // unseen.
      for (int c = 0; c < 11; ++c)
        for (unsigned char ch : r.table.Text(i, c)) accents |= ch >= 0x80;
      std::string_view length = r.table.Cell(i, kLengthCell);
      ASSERT_TRUE(length == "(none)" || (length.size() == 8 && length[2] == ':' && length[5] == ':'))
          << length;
      // Counts rows that have a length, not their seconds: more than 1900 of the 2000 must have
      // one.
      if (length != "(none)") seconds += 1;
    }
    EXPECT_TRUE(accents);
    EXPECT_GT(seconds, 1900);
    EXPECT_GT(r.table.TotalBytes, 0);
    switch (shape) {
      case gencache::Shape::Realistic:
        // Between 101 and 401 distinct captions, which is roughly 5 to 20 tracks for an album.
        EXPECT_GT(albums.size(), 2000u / 20);
        EXPECT_LT(albums.size(), 2000u / 5 + 2);
        break;
      case gencache::Shape::OneAlbum:
        EXPECT_LE(albums.size(), 2u);
        break;  // the album and "(none)"
      case gencache::Shape::UniqueAlbums:
        EXPECT_GT(albums.size(), 1900u);
        break;
    }
  }
}

}  // namespace
}  // namespace quenlor::testing
