#include "views/Statistics.h"

#include <algorithm>
#include <cstdint>

#include "platform/Ascii.h"

namespace quenlor {

namespace {

// Figures are rounded with exact integer arithmetic: binary floating point
// cannot hold halves such as 0.125 % exactly and would round some of them
// down. 128 bits keep k * 10000 and TotalBytes * 10 clear of overflow.
__extension__ typedef __int128 Wide;

// num / den to the nearest whole number, halves away from zero; den != 0.
std::int64_t RoundedQuotient(Wide num, Wide den) {
  if (den < 0) num = -num, den = -den;
  const bool negative = num < 0;
  if (negative) num = -num;
  const Wide q = (2 * num + den) / (2 * den);
  return static_cast<std::int64_t>(negative ? -q : q);
}

// `scaled` / 10^decimals written with exactly `decimals` digits after a point.
std::string FixedText(std::int64_t scaled, int decimals) {
  std::string out;
  std::uint64_t magnitude = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  if (scaled < 0) out += '-';
  std::uint64_t unit = 1;
  for (int d = 0; d < decimals; ++d) unit *= 10;
  out += std::to_string(magnitude / unit);
  out += '.';
  std::string fraction = std::to_string(magnitude % unit);
  out.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
  out += fraction;
  return out;
}

// k of n tracks as a percentage with two decimals.
std::string ShareText(std::size_t k, std::size_t n) {
  return FixedText(RoundedQuotient(static_cast<Wide>(k) * 10000, static_cast<Wide>(n)), 2);
}

bool ContainsLowered(std::string_view text, std::string_view lowered) {
  if (lowered.size() > text.size()) return false;
  for (std::size_t at = 0; at + lowered.size() <= text.size(); ++at)
    if (EqualsIgnoringAsciiCase(text.substr(at, lowered.size()), lowered)) return true;
  return false;
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

bool IsUnknown(std::string_view text, std::string_view extraUnknown) {
  return IsBlank(text) || EqualsIgnoringAsciiCase(text, "<unknown>") || EqualsIgnoringAsciiCase(text, "(none)") ||
         (!extraUnknown.empty() && text == extraUnknown);
}

std::string CountAndShare(std::size_t k, std::size_t n) {
  return std::to_string(k) + " \t(" + ShareText(k, n) + " %)";
}

std::string UnknownLine(std::size_t unknown, std::size_t n) { return "Unknown: \t" + CountAndShare(unknown, n); }

enum Tested { kAlbums, kTitles, kArtists, kGenres, kTracks, kLengths, kSizes, kYears, kFilenames, kTestedCount };

struct TestedColumn {
  int column;  // 0 the caption, c >= 1 cell c - 1
  std::string_view extraUnknown;
};

constexpr TestedColumn kTestedColumns[kTestedCount] = {
    {0, {}},
    {kTitleCell + 1, {}},
    {kArtistCell + 1, {}},
    {kGenreCell + 1, {}},
    {kTrackCell + 1, "0"},
    {kLengthCell + 1, "00:00:00"},
    {kFilesizeCell + 1, "0"},
    {kYearCell + 1, "0"},
    {kFilenameCell + 1, {}},
};

}  // namespace

StatisticsTexts BuildStatisticsTexts(const TrackTable& tracks) {
  StatisticsTexts texts;
  const std::size_t n = tracks.RowCount();
  if (n == 0) return texts;

  std::size_t unknown[kTestedCount] = {};
  std::size_t mp3 = 0, wma = 0, wav = 0, other = 0;
  for (std::size_t row = 0; row < n; ++row) {
    for (int t = 0; t < kTestedCount; ++t)
      if (IsUnknown(tracks.Text(row, kTestedColumns[t].column), kTestedColumns[t].extraUnknown)) ++unknown[t];
    const std::string_view codec = tracks.Cell(row, kCodecCell);
    if (ContainsLowered(codec, "mp3"))
      ++mp3;
    else if (ContainsLowered(codec, "wma"))
      ++wma;
    else if (ContainsLowered(codec, "wav"))
      ++wav;
    else
      ++other;
  }

  const std::int64_t seconds = tracks.TotalSeconds, bytes = tracks.TotalBytes;
  const auto count = static_cast<Wide>(n);

  const std::int64_t averageMilliseconds = RoundedQuotient(static_cast<Wide>(seconds) * 1000, count);
  const auto averageKilobytes = static_cast<std::int64_t>(static_cast<Wide>(bytes) / (1024 * count));

  std::string codec2 = "WAV: \t" + CountAndShare(wav, n);
  if (other > 0) codec2 += "   \tOther: \t" + CountAndShare(other, n);

  std::string bitrate = "Average Bitrate: \t";
  if (seconds == 0)
    bitrate += "n/a";  // no track gave a length: there is no rate to show
  else
    bitrate += FixedText(RoundedQuotient(static_cast<Wide>(bytes) * 10, static_cast<Wide>(seconds) * 125), 1) +
               "  kbit/sec";

  texts = {
      UnknownLine(unknown[kAlbums], n),
      "MP3: \t" + CountAndShare(mp3, n) + "   \tWMA: \t" + CountAndShare(wma, n),
      codec2,
      UnknownLine(unknown[kTitles], n),
      UnknownLine(unknown[kArtists], n),
      UnknownLine(unknown[kGenres], n),
      UnknownLine(unknown[kTracks], n),
      UnknownLine(unknown[kLengths], n),
      "Average: \t" + DurationText(averageMilliseconds / 1000),
      UnknownLine(unknown[kSizes], n),
      "Average: \t" + std::to_string(averageKilobytes) + "  kByte",
      UnknownLine(unknown[kYears], n),
      "Known:      \t" + CountAndShare(n - unknown[kFilenames], n),
      bitrate,
      "Length:     \t" + std::to_string(seconds / 3600) + "  hours    " + std::to_string(seconds % 3600 / 60) +
          "  min    " + std::to_string(seconds % 60) + "  sec",
      "Size: \t\t" + FixedText(RoundedQuotient(static_cast<Wide>(bytes) * 10, 1048576), 1) + "  MByte",
  };
  return texts;
}

}  // namespace quenlor
