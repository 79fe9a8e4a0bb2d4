// The Statistics page's sixteen label texts, and the figures they and the
// page's charts are made from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/TrackTable.h"

namespace quenlor {

inline constexpr std::size_t kStatisticsLabelCount = 16;

// Label names in the order they are filled.
inline constexpr std::array<std::string_view, kStatisticsLabelCount> kStatisticsLabelNames = {
    "AlbumsLabel",   "CodecLabel",   "Codec2Label",    "TitleLabel",  "ArtistLabel", "GenreLabel",
    "TrackLabel",    "LengthLabel",  "Length2Label",   "SizeLabel",   "Size2Label",  "YearLabel",
    "FileNameLabel", "BitrateLabel", "TotLengthLabel", "TotSizeLabel"};

using StatisticsTexts = std::array<std::string, kStatisticsLabelCount>;

// Each track falls into one codec class, by its Codec cell with letter case
// ignored: MP3 if it contains "mp3", else WMA if "wma", else WAV if "wav",
// else Other.
enum CodecClass : int { kMp3Class, kWmaClass, kWavClass, kOtherClass, kCodecClassCount };
inline constexpr std::array<std::string_view, kCodecClassCount> kCodecClassNames = {"MP3", "WMA", "WAV",
                                                                                    "Other"};

// The tags whose unknown (or, for the file name, known) count a label shows.
enum TagKind : int {
  kAlbumTag,
  kTitleTag,
  kArtistTag,
  kGenreTag,
  kTrackTag,
  kLengthTag,
  kSizeTag,
  kYearTag,
  kFileNameTag,
  kTagCount
};
inline constexpr std::array<std::string_view, kTagCount> kTagNames = {
    "Album", "Title", "Artist", "Genre", "Track number", "Length", "Size", "Year", "File name"};

struct YearCount {
  std::string year;  // the Year cell's text
  std::size_t tracks = 0;
};

struct StatisticsFigures {
  std::size_t tracks = 0;
  std::array<std::size_t, kCodecClassCount> codecs{};
  // Tracks whose cell of the tag is not unknown (unknown: blank, "(none)",
  // "<unknown>" in any letter case, and "0" or "00:00:00" where a number or
  // a length can be zero).
  std::array<std::size_t, kTagCount> known{};
  // Every known year once, with its tracks: numbers in ascending order, then
  // any text that is not a plain decimal number, in byte order. Together
  // they hold known[kYearTag] tracks.
  std::vector<YearCount> years;
  std::int64_t totalSeconds = 0;
  std::int64_t totalBytes = 0;

  std::size_t UnknownYears() const { return tracks - known[kYearTag]; }
};

// k of n tracks as a percentage with exactly two decimals, halves rounded up
// ("3.13" for 1 of 32); n != 0.
std::string ShareText(std::size_t k, std::size_t n);

// What the statistics count of one row: bit t of `known` set when the row's
// tag t (TagKind) is known, and its codec class.
struct RowStatistics {
  std::uint16_t known = 0;
  CodecClass codec = kOtherClass;
};
RowStatistics StatisticsOfRow(const TrackTable& tracks, std::size_t row);

// Puts year counts in the order of StatisticsFigures::years.
void SortYearCounts(std::vector<YearCount>& years);

// One pass over the table. A table without rows gives zero counts.
StatisticsFigures CountStatistics(const TrackTable& tracks);

// The texts in the order of kStatisticsLabelNames. Without tracks there are
// no figures: every text is then empty.
StatisticsTexts StatisticsTextsOf(const StatisticsFigures& figures);
StatisticsTexts BuildStatisticsTexts(const TrackTable& tracks);

}  // namespace quenlor
