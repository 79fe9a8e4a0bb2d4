/*
 * Turns a track table into the figures and label texts of a statistics view. CountStatistics makes
 * one pass over the rows: StatisticsOfRow reduces each row to a bit mask of known tags and a codec
 * class, and the pass adds these up and counts tracks per year. StatisticsTextsOf then formats
 * those figures without going back to the table, and BuildStatisticsTexts chains the two. Shares,
 * averages and sizes are integer quotients until FixedText or std::to_string writes the digits.
 */
#include "views/Statistics.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/Ascii.h"
#include "platform/Bytes.h"

namespace quenlor {

namespace {

// Figures are rounded with exact integer arithmetic: binary floating point
// cannot hold halves such as 0.125 % exactly and would round some of them
// down. 128 bits keep k * 10000 and TotalBytes * 10 clear of overflow.
__extension__ typedef __int128 Wide;

// num / den to the nearest whole number, halves away from zero; den != 0.
std::int64_t RoundedQuotient(Wide num, Wide den) {
  // With the sign moved to the numerator and then set aside, the rounding below works on
  // non-negative values, so -2.5 becomes -3 just as 2.5 becomes 3.
  if (den < 0) num = -num, den = -den;
  const bool negative = num < 0;
  if (negative) num = -num;
  // Adds half a divisor before the truncating division, with both sides doubled so that an odd den
  // needs no fraction. For 10000 / 32 = 312.5 this is (20000 + 32) / 64 = 313.
  const Wide q = (2 * num + den) / (2 * den);
  return static_cast<std::int64_t>(negative ? -q : q);
}

// `scaled` / 10^decimals written with exactly `decimals` digits after a point.
std::string FixedText(std::int64_t scaled, int decimals) {
  std::string out;
  // Negating after the cast to unsigned keeps the most negative value defined; negating it as a
  // signed number would overflow.
  std::uint64_t magnitude =
      scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  if (scaled < 0) out += '-';
  std::uint64_t unit = 1;
  for (int d = 0; d < decimals; ++d) unit *= 10;
  out += std::to_string(magnitude / unit);
  out += '.';
  std::string fraction = std::to_string(magnitude % unit);
  // Restores the zeros that to_string drops: 305 with two decimals splits into 3 and 5, and one
  // zero makes it "3.05". decimals must be at least 1, since for 0 this unsigned difference would
  // wrap.
  out.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
  out += fraction;
  return out;
}

bool ContainsLowered(std::string_view text, std::string_view lowered) {
  if (lowered.size() > text.size()) return false;
  for (std::size_t at = 0; at + lowered.size() <= text.size(); ++at)
    if (EqualsIgnoringAsciiCase(text.substr(at, lowered.size()), lowered)) return true;
  return false;
}

bool IsBlank(std::string_view text) {
  // An empty text counts as blank, because all_of holds for an empty range. The cast keeps bytes
  // from 128 up, as in UTF-8 letters, from comparing as negative and passing for blanks.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

bool IsUnknown(std::string_view text, std::string_view extraUnknown) {
  return IsBlank(text) || EqualsIgnoringAsciiCase(text, "<unknown>") ||
         EqualsIgnoringAsciiCase(text, "(none)") || (!extraUnknown.empty() && SameBytes(text, extraUnknown));
}

std::string CountAndShare(std::size_t k, std::size_t n) {
  return std::to_string(k) + " \t(" + ShareText(k, n) + " %)";
}

std::string UnknownLine(std::size_t unknown, std::size_t n) {
  return "Unknown: \t" + CountAndShare(unknown, n);
}

struct TestedColumn {
  int column;  // 0 the caption, c >= 1 cell c - 1
  std::string_view extraUnknown;
};

// Entry t must describe the tag whose TagKind is t, because StatisticsOfRow uses the position here
// as the bit number. The extra text is compared byte for byte, so a track cell "0" is unknown but
// "00" is known.
constexpr TestedColumn kTestedColumns[kTagCount] = {
    {kAlbumColumn, {}},
    {ColumnOfCell(kTitleCell), {}},
    {ColumnOfCell(kArtistCell), {}},
    {ColumnOfCell(kGenreCell), {}},
    {ColumnOfCell(kTrackCell), "0"},
    {ColumnOfCell(kLengthCell), "00:00:00"},
    {ColumnOfCell(kFilesizeCell), "0"},
    {ColumnOfCell(kYearCell), "0"},
    {ColumnOfCell(kFilenameCell), {}},
};

CodecClass ClassOfCodec(std::string_view codec) {
  if (ContainsLowered(codec, "mp3")) return kMp3Class;
  if (ContainsLowered(codec, "wma")) return kWmaClass;
  if (ContainsLowered(codec, "wav")) return kWavClass;
  return kOtherClass;
}

// The value of a plain decimal number (an optional minus and digits without
// a leading zero), the form the table gives the years it reads.
std::optional<std::int64_t> PlainDecimal(std::string_view text) {
  // Index of the first digit: 1 after a minus sign, else 0. The size test that follows turns away
  // "" and "-" before that index is read.
  const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == digits || text[digits] < '0' || text[digits] > '9') return std::nullopt;
  if (text[digits] == '0' && text.size() > digits + 1) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 64 bits sets the error, and trailing characters leave end short of the
  // text, so "1999a" is not a number.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<YearCount> SortedYears(const std::unordered_map<std::string_view, std::size_t>& counts) {
  std::vector<YearCount> years;
  years.reserve(counts.size());
  // Copies each year out of the table, so the result no longer depends on the views used as keys.
  for (const auto& [text, tracks] : counts) years.push_back({std::string(text), tracks});
  SortYearCounts(years);
  return years;
}

}  // namespace

// Parses each year once and sorts small index records instead of the strings. The comparison reads
// `years` through those indices, so the entries may be moved out only after the sort has finished.
void SortYearCounts(std::vector<YearCount>& years) {
  struct Keyed {
    std::optional<std::int64_t> number;
    std::size_t at;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(years.size());
  for (std::size_t i = 0; i < years.size(); ++i) keyed.push_back({PlainDecimal(years[i].year), i});
  std::sort(keyed.begin(), keyed.end(), [&years](const Keyed& a, const Keyed& b) {
    if (a.number.has_value() != b.number.has_value()) return a.number.has_value();
    if (a.number && *a.number != *b.number) return *a.number < *b.number;
    // Reached by two texts that are not numbers, or by equal numbers spelled differently, such as
    // "-0" and "0"; byte order then settles their places.
    return years[a.at].year < years[b.at].year;
  });
  std::vector<YearCount> sorted;
  sorted.reserve(years.size());
  for (const Keyed& k : keyed) sorted.push_back(std::move(years[k.at]));
  years = std::move(sorted);
}

RowStatistics StatisticsOfRow(const TrackTable& tracks, std::size_t row) {
  const auto texts = tracks.RowTexts<kTrackColumnCount>(row);
  RowStatistics out;
  for (int t = 0; t < kTagCount; ++t)
    if (!IsUnknown(texts[kTestedColumns[t].column], kTestedColumns[t].extraUnknown))
      out.known = static_cast<std::uint16_t>(out.known | 1u << t);
  out.codec = ClassOfCodec(texts[ColumnOfCell(kCodecCell)]);
  return out;
}

std::string ShareText(std::size_t k, std::size_t n) {
  // The factor 10000 is 100 for per cent times 100 for two decimals: 1 of 3 gives 3333, written
  // "33.33". Widening k first keeps the product from overflowing.
  return FixedText(RoundedQuotient(static_cast<Wide>(k) * 10000, static_cast<Wide>(n)), 2);
}

StatisticsFigures CountStatistics(const TrackTable& tracks) {
  StatisticsFigures figures;
  const std::size_t n = tracks.RowCount();
  figures.tracks = n;
  figures.totalSeconds = tracks.TotalSeconds;
  figures.totalBytes = tracks.TotalBytes;

  std::size_t unknown[kTagCount] = {};
  // The views point into the table, which outlives this pass. The tracks of
  // an album follow each other and share a year, so most rows match the
  // year before and skip the lookup.
  std::unordered_map<std::string_view, std::size_t> yearCounts;
  std::size_t* lastYearCount = nullptr;
  std::string_view lastYear;
  for (std::size_t row = 0; row < n; ++row) {
    const RowStatistics of = StatisticsOfRow(tracks, row);
    // Flips the known bit, adding 1 for each tag the row lacks; the known counts are derived from
    // these after the loop.
    for (int t = 0; t < kTagCount; ++t) unknown[t] += (of.known >> t & 1u) ^ 1u;
    ++figures.codecs[of.codec];
    // Must follow the tag and codec counts, which include rows without a year. Such a row leaves
    // lastYear as it is, so the next row can still match it.
    if ((of.known >> kYearTag & 1u) == 0) continue;
    const std::string_view year = tracks.Cell(row, kYearCell);
    if (lastYearCount == nullptr || !SameBytes(year, lastYear)) {
      lastYear = year;
      lastYearCount = &yearCounts[year];  // stays valid: unordered_map never moves its elements
    }
    ++*lastYearCount;
  }
  for (int t = 0; t < kTagCount; ++t) figures.known[t] = n - unknown[t];
  figures.years = SortedYears(yearCounts);
  return figures;
}

StatisticsTexts StatisticsTextsOf(const StatisticsFigures& figures) {
  StatisticsTexts texts;
  const std::size_t n = figures.tracks;
  // Every share and average below divides by n, so an empty table has to leave here, with all
  // texts empty.
  if (n == 0) return texts;

  const auto unknownLine = [&figures, n](TagKind tag) { return UnknownLine(n - figures.known[tag], n); };
  const std::size_t other = figures.codecs[kOtherClass];
  const std::int64_t seconds = figures.totalSeconds, bytes = figures.totalBytes;
  const auto count = static_cast<Wide>(n);

  // Rounded to whole milliseconds here and cut to whole seconds when written: 5 seconds over 2
  // tracks is 2500, shown as 2 seconds.
  const std::int64_t averageMilliseconds = RoundedQuotient(static_cast<Wide>(seconds) * 1000, count);
  // Truncates rather than rounds: 10000 bytes over 3 tracks is 10000 / 3072, shown as 3.
  const auto averageKilobytes = static_cast<std::int64_t>(static_cast<Wide>(bytes) / (1024 * count));

  std::string codec2 = "WAV: \t" + CountAndShare(figures.codecs[kWavClass], n);
  if (other > 0) codec2 += "   \tOther: \t" + CountAndShare(other, n);

  // Bytes * 8 / 1000 per second equals bytes / (seconds * 125), and the factor 10 keeps one
  // decimal. 4800000 bytes in 300 seconds give 48000000 / 37500 = 1280, written "128.0".
  std::string bitrate = "Average Bitrate: \t";
  if (seconds == 0)
    bitrate += "n/a";  // no track gave a length: there is no rate to show
  else
    bitrate +=
        FixedText(RoundedQuotient(static_cast<Wide>(bytes) * 10, static_cast<Wide>(seconds) * 125), 1) +
        "  kbit/sec";

  // Texts are matched to labels by position alone, so this order must stay that of
  // kStatisticsLabelNames. In the total length, hours are not carried into days: 100000 seconds
  // read 27 hours, 46 min, 40 sec.
  texts = {
      unknownLine(kAlbumTag),
      "MP3: \t" + CountAndShare(figures.codecs[kMp3Class], n) + "   \tWMA: \t" +
          CountAndShare(figures.codecs[kWmaClass], n),
      codec2,
      unknownLine(kTitleTag),
      unknownLine(kArtistTag),
      unknownLine(kGenreTag),
      unknownLine(kTrackTag),
      unknownLine(kLengthTag),
      "Average: \t" + DurationText(averageMilliseconds / 1000),
      unknownLine(kSizeTag),
      "Average: \t" + std::to_string(averageKilobytes) + "  kByte",
      unknownLine(kYearTag),
      "Known:      \t" + CountAndShare(figures.known[kFileNameTag], n),
      bitrate,
      "Length:     \t" + std::to_string(seconds / 3600) + "  hours    " +
          std::to_string(seconds % 3600 / 60) + "  min    " + std::to_string(seconds % 60) + "  sec",
      "Size: \t\t" + FixedText(RoundedQuotient(static_cast<Wide>(bytes) * 10, 1048576), 1) + "  MByte",
  };
  return texts;
}

StatisticsTexts BuildStatisticsTexts(const TrackTable& tracks) {
  return StatisticsTextsOf(CountStatistics(tracks));
}

}  // namespace quenlor
