// The Statistics page's sixteen label texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "catalogue/TrackTable.h"

namespace quenlor {

inline constexpr std::size_t kStatisticsLabelCount = 16;

// Label names in the order they are filled.
inline constexpr std::array<std::string_view, kStatisticsLabelCount> kStatisticsLabelNames = {
    "AlbumsLabel", "CodecLabel",  "Codec2Label", "TitleLabel",    "ArtistLabel",    "GenreLabel",
    "TrackLabel",  "LengthLabel", "Length2Label", "SizeLabel",    "Size2Label",     "YearLabel",
    "FileNameLabel", "BitrateLabel", "TotLengthLabel", "TotSizeLabel"};

using StatisticsTexts = std::array<std::string, kStatisticsLabelCount>;

// The texts in the order of kStatisticsLabelNames. A table without rows has
// no figures: every text is then empty.
StatisticsTexts BuildStatisticsTexts(const TrackTable& tracks);

}  // namespace quenlor
