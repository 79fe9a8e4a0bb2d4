#include "views/Summaries.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/CacheScanner.h"
#include "views/CellValues.h"

namespace quenlor {

namespace {

constexpr int kAlbumColumn = 0;
constexpr int kArtistColumn = kArtistCell + 1;
constexpr int kGenreColumn = kGenreCell + 1;

constexpr SummaryParams kAlbumParams{Page::Albums, kAlbumColumn, kArtistColumn, kGenreColumn, 100, true,
                                     clLime,       clYellow,     1,             "Albums: "};
constexpr SummaryParams kArtistParams{Page::Artists, kArtistColumn, kAlbumColumn, kGenreColumn, 0, false,
                                      clLime,        clAqua,        2,            "Artists: "};
constexpr SummaryParams kGenreParams{Page::Genres, kGenreColumn, kArtistColumn, kAlbumColumn, 100, true,
                                     clPurple,     clAqua,       3,             "Genres: "};

// The running state of one summary row. The texts shown follow from it
// exactly: a cell keeps the first track's field until a track differs and
// then reads "<Various>" for good; the length sum carries whole days the way
// adding one track at a time does, since every track adds less than a day.
struct Group {
  std::string_view key;
  std::string_view other0, other1;
  std::size_t firstTrack;
  std::uint64_t tracks;
  std::int64_t seconds;
  std::uint64_t kilobytes;  // unsigned: a hostile table may overflow, and wrapping is defined
};

// Open addressing from the key bytes to the group, beside the groups' vector
// that keeps first-occurrence order.
class GroupIndex {
 public:
  explicit GroupIndex(std::size_t expected) {
    std::size_t size = 64;
    while (size < expected * 2) size *= 2;
    slots_.assign(size, kEmpty);
    hashes_.assign(size, 0);
  }

  // The group of `key`, or kEmpty after reserving its slot for `newGroup`.
  std::uint32_t FindOrInsert(std::string_view key, const std::vector<Group>& groups, std::uint32_t newGroup) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t hash = std::hash<std::string_view>{}(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      if (slots_[i] == kEmpty) {
        slots_[i] = newGroup;
        hashes_[i] = hash;
        ++count_;
        return kEmpty;
      }
      if (hashes_[i] == hash && groups[slots_[i]].key == key) return slots_[i];
    }
  }

  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

 private:
  void Grow() {
    std::vector<std::uint32_t> oldSlots(slots_.size() * 2, kEmpty);
    std::vector<std::size_t> oldHashes(slots_.size() * 2, 0);
    oldSlots.swap(slots_);
    oldHashes.swap(hashes_);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = 0; j < oldSlots.size(); ++j) {
      if (oldSlots[j] == kEmpty) continue;
      std::size_t i = oldHashes[j] & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = oldSlots[j];
      hashes_[i] = oldHashes[j];
    }
  }

  std::vector<std::uint32_t> slots_;
  std::vector<std::size_t> hashes_;
  std::size_t count_ = 0;
};

std::int64_t TrackSeconds(std::string_view lengthText) {
  // A placeholder or any unreadable text adds nothing.
  std::int64_t seconds = 0;
  return ParseDurationText(lengthText, seconds) ? seconds : 0;
}

}  // namespace

const SummaryParams& SummaryParamsFor(SummaryKind kind) {
  switch (kind) {
    case SummaryKind::Albums: return kAlbumParams;
    case SummaryKind::Artists: return kArtistParams;
    case SummaryKind::Genres: return kGenreParams;
  }
  throw std::invalid_argument("SummaryParamsFor: unknown kind");
}

void BuildSummary(const TrackTable& tracks, SummaryKind kind, SummaryTable& out,
                  const std::function<void(int position)>& progress) {
  const SummaryParams& params = SummaryParamsFor(kind);
  out.Clear();
  const std::size_t n = tracks.RowCount();
  if (n > GroupIndex::kEmpty) throw std::length_error("BuildSummary: too many tracks");

  std::vector<Group> groups;
  GroupIndex index(n < 1024 ? n : n / 8);
  int lastPosition = -1;

  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view key = tracks.Text(i, params.keyColumn);
    const std::string_view other0 = tracks.Text(i, params.otherColumn0);
    const std::string_view other1 = tracks.Text(i, params.otherColumn1);
    const std::int64_t kilobytes = ParseIntegerCell(tracks.Cell(i, kFilesizeCell));
    const std::int64_t seconds = TrackSeconds(tracks.Cell(i, kLengthCell));

    const auto next = static_cast<std::uint32_t>(groups.size());
    const std::uint32_t found = index.FindOrInsert(key, groups, next);
    if (found == GroupIndex::kEmpty) {
      groups.push_back({key, other0, other1, i, 1, seconds, static_cast<std::uint64_t>(kilobytes)});
    } else {
      Group& g = groups[found];
      if (g.other0 != other0) g.other0 = kVarious;
      if (g.other1 != other1) g.other1 = kVarious;
      ++g.tracks;
      g.seconds += seconds;
      g.kilobytes += static_cast<std::uint64_t>(kilobytes);
    }

    if (progress) {
      const int percent = PercentOf(static_cast<std::int64_t>(i), static_cast<std::int64_t>(n));
      const int position = params.countsDown ? 100 - percent : percent;
      if (position != lastPosition) {
        progress(position);
        lastPosition = position;
      }
    }
  }

  out.Reserve(groups.size());
  std::string tracksText, lengthText, sizeText;
  for (const Group& g : groups) {
    tracksText.clear();
    AppendDecimal(tracksText, static_cast<std::int64_t>(g.tracks));
    std::array<std::string_view, 6> row{g.key, g.other0, g.other1, tracksText, {}, {}};
    if (g.tracks == 1) {
      // A group of one track shows that track's own texts, placeholder and all.
      row[4] = tracks.Cell(g.firstTrack, kLengthCell);
      row[5] = tracks.Cell(g.firstTrack, kFilesizeCell);
    } else {
      lengthText = DurationSumText(g.seconds);
      sizeText.clear();
      AppendDecimal(sizeText, static_cast<std::int64_t>(g.kilobytes));
      row[4] = lengthText;
      row[5] = sizeText;
    }
    out.AppendRow(row);
  }
}

}  // namespace quenlor
