#include "compare/Comparison.h"

#include <algorithm>
#include <array>
#include <exception>
#include <thread>

#include "catalogue/Pages.h"
#include "views/CellValues.h"
#include "views/Songs.h"
#include "views/TextIndex.h"

namespace quenlor {

namespace {

// The cells each ChangedField bit stands for, in bit order.
constexpr std::array<int, kChangedFieldCount> kChangedColumns = {
    kAlbumColumn,
    ColumnOfCell(kGenreCell),
    ColumnOfCell(kTrackCell),
    ColumnOfCell(kFilesizeCell),
    ColumnOfCell(kCodecCell),
    ColumnOfCell(kBitrateCell),
    ColumnOfCell(kYearCell),
};

// Tracks of unknown length rank after every length, among themselves in
// catalogue order.
constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;

// A track of a known song: the hash of its song key, its length and its
// number. Sorted by all three, the tracks of one song stand together in the
// order the walk takes them.
struct SongItem {
  std::uint64_t hash;
  std::uint32_t seconds;  // kUnknownLength when unknown
  std::uint32_t id;
  bool operator<(const SongItem& o) const {
    if (hash != o.hash) return hash < o.hash;
    if (seconds != o.seconds) return seconds < o.seconds;
    return id < o.id;
  }
};

// A track whose artist or title is unknown: the hash of all its cells.
struct CellsItem {
  std::uint64_t hash;
  std::uint32_t id;
  bool operator<(const CellsItem& o) const { return hash != o.hash ? hash < o.hash : id < o.id; }
};

struct Prepared {
  std::vector<SongItem> songs;
  std::vector<CellsItem> others;
};

Prepared Prepare(const CompareSide& side) {
  Prepared out;
  const TrackTable& tracks = side.tracks;
  const TrackAmounts* amounts = AmountsOf(tracks);
  const std::size_t n = side.kept.Count(tracks.RowCount());
  out.songs.reserve(n);
  std::string key;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t id = side.kept.Row(i);
    const std::uint32_t row = side.Row(id);
    const auto texts = tracks.RowTexts<kTrackColumnCount>(row);
    const std::string_view artist = texts[ColumnOfCell(kArtistCell)], title = texts[ColumnOfCell(kTitleCell)];
    if (UnknownSongText(artist) || UnknownSongText(title)) {
      // A row's texts lie back to back: their bytes and their lengths
      // together say every cell.
      std::uint64_t lengths = 0;
      for (const std::string_view text : texts) lengths = lengths * 0x100000001B3ULL + text.size();
      const std::string_view all(
          texts.front().data(),
          static_cast<std::size_t>(texts.back().data() + texts.back().size() - texts.front().data()));
      out.others.push_back({TextIndex::Hash(all) ^ lengths, id});
      continue;
    }
    key.clear();
    AppendSongKey(key, artist, title);
    const std::int32_t seconds = SongSeconds(amounts, id, texts[ColumnOfCell(kLengthCell)]);
    out.songs.push_back(
        {TextIndex::Hash(key), seconds > 0 ? static_cast<std::uint32_t>(seconds) : kUnknownLength, id});
  }
  std::sort(out.songs.begin(), out.songs.end());
  std::sort(out.others.begin(), out.others.end());
  return out;
}

class Matcher {
 public:
  Matcher(const CompareSide& here, const CompareSide& there, Comparison& result)
      : here_(here), there_(there), result_(result) {}

  void Songs(const std::vector<SongItem>& a, const std::vector<SongItem>& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
      if (j == b.size() || (i < a.size() && a[i].hash < b[j].hash)) {
        Unpaired(true, a[i++].id);
        continue;
      }
      if (i == a.size() || b[j].hash < a[i].hash) {
        Unpaired(false, b[j++].id);
        continue;
      }
      const std::uint64_t hash = a[i].hash;
      std::size_t i1 = i, j1 = j;
      while (i1 < a.size() && a[i1].hash == hash) ++i1;
      while (j1 < b.size() && b[j1].hash == hash) ++j1;
      SongRun({a.data() + i, i1 - i}, {b.data() + j, j1 - j});
      i = i1;
      j = j1;
    }
  }

  void Others(const std::vector<CellsItem>& a, const std::vector<CellsItem>& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
      if (j == b.size() || (i < a.size() && a[i].hash < b[j].hash)) {
        Unpaired(true, a[i++].id);
        continue;
      }
      if (i == a.size() || b[j].hash < a[i].hash) {
        Unpaired(false, b[j++].id);
        continue;
      }
      const std::uint64_t hash = a[i].hash;
      std::size_t i1 = i, j1 = j;
      while (i1 < a.size() && a[i1].hash == hash) ++i1;
      while (j1 < b.size() && b[j1].hash == hash) ++j1;
      CellsRun({a.data() + i, i1 - i}, {b.data() + j, j1 - j});
      i = i1;
      j = j1;
    }
  }

 private:
  std::string_view Cell(bool here, std::uint32_t id, int cell) const {
    const CompareSide& side = here ? here_ : there_;
    return side.tracks.Cell(side.Row(id), cell);
  }

  void Unpaired(bool here, std::uint32_t id) { (here ? result_.onlyHere : result_.onlyThere).push_back(id); }

  void Pair(std::uint32_t a, std::uint32_t b) {
    const TrackTable& x = here_.tracks;
    const TrackTable& y = there_.tracks;
    const std::uint32_t ra = here_.Row(a), rb = there_.Row(b);
    std::uint8_t fields = 0;
    for (int f = 0; f < kChangedFieldCount; ++f)
      if (x.Text(ra, kChangedColumns[f]) != y.Text(rb, kChangedColumns[f])) fields |= 1 << f;
    if (fields)
      result_.changed.push_back({a, b, fields});
    else
      ++result_.same;
  }

  // The tracks of one song, each side ordered by length (unknown last), then
  // catalogue order.
  void Walk(std::span<const SongItem> a, std::span<const SongItem> b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size() && a[i].seconds != kUnknownLength && b[j].seconds != kUnknownLength) {
      const std::int64_t sa = a[i].seconds, sb = b[j].seconds;
      if (sa - sb <= kSameSongSeconds && sb - sa <= kSameSongSeconds)
        Pair(a[i++].id, b[j++].id);
      else if (sa < sb)
        Unpaired(true, a[i++].id);
      else
        Unpaired(false, b[j++].id);
    }
    for (; i < a.size() && a[i].seconds != kUnknownLength; ++i) Unpaired(true, a[i].id);
    for (; j < b.size() && b[j].seconds != kUnknownLength; ++j) Unpaired(false, b[j].id);
    for (; i < a.size() && j < b.size(); ++i, ++j) Pair(a[i].id, b[j].id);
    for (; i < a.size(); ++i) Unpaired(true, a[i].id);
    for (; j < b.size(); ++j) Unpaired(false, b[j].id);
  }

  // Whether track a (of here or there) and track b (of there) are of one
  // song.
  bool SameSong(bool aHere, std::uint32_t a, std::uint32_t b) {
    const std::string_view artistA = Cell(aHere, a, kArtistCell), titleA = Cell(aHere, a, kTitleCell);
    const std::string_view artistB = Cell(false, b, kArtistCell), titleB = Cell(false, b, kTitleCell);
    // The same bytes are the same song without folding them.
    if (artistA == artistB && titleA == titleB) return true;
    keyA_.clear();
    keyB_.clear();
    AppendSongKey(keyA_, artistA, titleA);
    AppendSongKey(keyB_, artistB, titleB);
    return keyA_ == keyB_;
  }

  // Tracks whose song keys share a hash: nearly always one song, whose
  // tracks are walked together; two songs whose keys meet in one hash are
  // taken apart by their keys first.
  void SongRun(std::span<const SongItem> a, std::span<const SongItem> b) {
    // Every track against the first of there.
    bool oneSong = true;
    for (const SongItem& item : a) oneSong = oneSong && SameSong(true, item.id, b[0].id);
    for (const SongItem& item : b.subspan(1)) oneSong = oneSong && SameSong(false, item.id, b[0].id);
    if (oneSong) {
      Walk(a, b);
      return;
    }
    struct Keyed {
      std::string key;
      bool here;
      SongItem item;
    };
    std::vector<Keyed> keyed;
    for (bool isHere : {true, false})
      for (const SongItem& item : isHere ? a : b) {
        std::string key;
        AppendSongKey(key, Cell(isHere, item.id, kArtistCell), Cell(isHere, item.id, kTitleCell));
        keyed.push_back({std::move(key), isHere, item});
      }
    // Stable: each side keeps its walking order within a key.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
    std::vector<SongItem> ours, theirs;
    for (std::size_t k = 0; k < keyed.size();) {
      std::size_t end = k;
      ours.clear();
      theirs.clear();
      for (; end < keyed.size() && keyed[end].key == keyed[k].key; ++end)
        (keyed[end].here ? ours : theirs).push_back(keyed[end].item);
      Walk(ours, theirs);
      k = end;
    }
  }

  bool SameCells(std::uint32_t a, std::uint32_t b) const {
    const auto x = here_.tracks.RowTexts<kTrackColumnCount>(here_.Row(a));
    const auto y = there_.tracks.RowTexts<kTrackColumnCount>(there_.Row(b));
    return x == y;
  }

  // Tracks of unknown artist or title whose cells share a hash: each here
  // pairs with the first free there of the same cells, in catalogue order.
  void CellsRun(std::span<const CellsItem> a, std::span<const CellsItem> b) {
    std::vector<char> taken(b.size(), 0);
    std::size_t firstFree = 0;
    for (const CellsItem& x : a) {
      while (firstFree < b.size() && taken[firstFree]) ++firstFree;
      std::size_t k = firstFree;
      while (k < b.size() && (taken[k] || !SameCells(x.id, b[k].id))) ++k;
      if (k == b.size()) {
        Unpaired(true, x.id);
        continue;
      }
      taken[k] = 1;
      Pair(x.id, b[k].id);
    }
    for (std::size_t k = 0; k < b.size(); ++k)
      if (!taken[k]) Unpaired(false, b[k].id);
  }

  const CompareSide& here_;
  const CompareSide& there_;
  Comparison& result_;
  std::string keyA_, keyB_;
};

GroupFigures FiguresOf(const CompareSide& side, std::span<const std::uint32_t> ids) {
  GroupFigures figures;
  const TrackAmounts* amounts = AmountsOf(side.tracks);
  for (const std::uint32_t id : ids) {
    const std::uint32_t row = side.Row(id);
    ++figures.tracks;
    figures.kilobytes += ParseIntegerCell(side.tracks.Cell(row, kFilesizeCell));
    figures.seconds += SongSeconds(amounts, id, side.tracks.Cell(row, kLengthCell));
  }
  return figures;
}

}  // namespace

std::vector<std::string_view> ChangedFieldCaptions(std::uint8_t fields) {
  const auto captions = Columns(Page::Tracks);
  std::vector<std::string_view> names;
  for (int f = 0; f < kChangedFieldCount; ++f)
    if (fields >> f & 1) names.push_back(captions[static_cast<std::size_t>(kChangedColumns[f])].caption);
  return names;
}

Comparison CompareTracks(const CompareSide& here, const CompareSide& there) {
  // The two sides are read apart, the other side on a thread of its own.
  Prepared theirs;
  std::exception_ptr failed;
  std::thread other([&] {
    try {
      theirs = Prepare(there);
    } catch (...) {
      failed = std::current_exception();
    }
  });
  Prepared ours;
  try {
    ours = Prepare(here);
  } catch (...) {
    other.join();
    throw;
  }
  other.join();
  if (failed) std::rethrow_exception(failed);

  Comparison result;
  Matcher matcher(here, there, result);
  matcher.Songs(ours.songs, theirs.songs);
  matcher.Others(ours.others, theirs.others);
  std::sort(result.onlyHere.begin(), result.onlyHere.end());
  std::sort(result.onlyThere.begin(), result.onlyThere.end());
  std::sort(result.changed.begin(), result.changed.end(),
            [](const ChangedPair& x, const ChangedPair& y) { return x.here < y.here; });

  result.onlyHereFigures = FiguresOf(here, result.onlyHere);
  result.onlyThereFigures = FiguresOf(there, result.onlyThere);
  std::vector<std::uint32_t> ids;
  ids.reserve(result.changed.size());
  for (const ChangedPair& pair : result.changed) ids.push_back(pair.here);
  result.changedHereFigures = FiguresOf(here, ids);
  ids.clear();
  for (const ChangedPair& pair : result.changed) ids.push_back(pair.there);
  result.changedThereFigures = FiguresOf(there, ids);
  return result;
}

}  // namespace quenlor
