#include "compare/Comparison.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <thread>

#include "catalogue/Pages.h"
#include "platform/LargeArray.h"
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

// Sorts items by their hash (and then as their operator< says): placed
// first by the hash's top 11 bits, one pass over them, then each of those
// 2,048 runs sorted on its own in the cache. One sort of a million items
// costs several times that; more runs would make the placing miss the
// cache at every item.
template <typename Item>
void SortByHash(LargeVector<Item>& items) {
  constexpr int kShift = 53;
  if (items.size() < 4096) {
    std::sort(items.begin(), items.end());
    return;
  }
  std::vector<std::uint32_t> starts((std::size_t{1} << (64 - kShift)) + 1, 0);
  for (const Item& item : items) ++starts[(item.hash >> kShift) + 1];
  for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
  LargeVector<Item> placed(items.size());
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (const Item& item : items) placed[next[item.hash >> kShift]++] = item;
  // Each run by hash alone, the cheapest comparison; the rare runs of one
  // hash then as operator< says.
  auto byHash = [](const Item& x, const Item& y) { return x.hash < y.hash; };
  for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
    const auto first = placed.begin() + starts[b], last = placed.begin() + starts[b + 1];
    if (last - first < 2) continue;
    std::sort(first, last, byHash);
    for (auto run = first; run != last;) {
      auto end = run + 1;
      while (end != last && end->hash == run->hash) ++end;
      if (end - run > 1) std::sort(run, end);
      run = end;
    }
  }
  items.swap(placed);
}

// Arrays of a million items: large memory, faulted in by huge pages.
struct Prepared {
  LargeVector<SongItem> songs;
  LargeVector<CellsItem> others;
};

Prepared Prepare(const CompareSide& side, std::uint64_t (*songHash)(std::string_view)) {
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
    // The key's buffer only grows: no allocation, no zeroing per track.
    if (key.size() < SongKeyRoom(artist, title)) key.resize(SongKeyRoom(artist, title));
    const std::string_view folded(
        key.data(), static_cast<std::size_t>(SongKeyTo(key.data(), artist, title) - key.data()));
    const std::int32_t seconds = SongSeconds(amounts, id, texts[ColumnOfCell(kLengthCell)]);
    out.songs.push_back(
        {songHash(folded), seconds > 0 ? static_cast<std::uint32_t>(seconds) : kUnknownLength, id});
  }
  SortByHash(out.songs);
  SortByHash(out.others);
  return out;
}

// Matches the prepared tracks. Tracks whose song keys share a hash are
// walked together as one song without looking at their texts; the pairs are
// then checked against the texts in here's catalogue order, where both
// tables are read nearly front to back (an earlier copy of a catalogue holds
// its tracks in much the same order), instead of in the hash's order, which
// would miss the cache at every track. A walk over two songs whose keys met
// in one hash gives the walks of each song alone unless it pairs tracks of
// two songs (a track of another song between two of one is left unpaired
// either way); such a run is walked again song by song.
class Matcher {
 public:
  Matcher(const CompareSide& here, const CompareSide& there, Comparison& result)
      : here_(here), there_(there), result_(result), partners_(here.tracks.RowCount()) {}

  void Songs(const LargeVector<SongItem>& a, const LargeVector<SongItem>& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
      if (j == b.size() || (i < a.size() && a[i].hash < b[j].hash)) {
        result_.onlyHere.push_back(a[i++].id);
        continue;
      }
      if (i == a.size() || b[j].hash < a[i].hash) {
        result_.onlyThere.push_back(b[j++].id);
        continue;
      }
      const std::uint64_t hash = a[i].hash;
      std::size_t i1 = i, j1 = j;
      while (i1 < a.size() && a[i1].hash == hash) ++i1;
      while (j1 < b.size() && b[j1].hash == hash) ++j1;
      const Run run{{a.data() + i, i1 - i}, {b.data() + j, j1 - j}};
      Walk(run.a, run.b, static_cast<std::uint32_t>(runs_.size()));
      runs_.push_back(run);
      i = i1;
      j = j1;
    }
  }

  void Others(const LargeVector<CellsItem>& a, const LargeVector<CellsItem>& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
      if (j == b.size() || (i < a.size() && a[i].hash < b[j].hash)) {
        result_.onlyHere.push_back(a[i++].id);
        continue;
      }
      if (i == a.size() || b[j].hash < a[i].hash) {
        result_.onlyThere.push_back(b[j++].id);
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

  // Checks the walks' pairs, walks again the runs that held two songs, and
  // sorts the pairs into the changed and the same.
  void Finish() {
    Partners& partners = partners_;

    // Each pair checked and its fields compared, the two halves of here's
    // tracks on two threads; a pair of two songs marks its run.
    const std::uint32_t n = static_cast<std::uint32_t>(partners.other.size());
    LargeVector<std::uint8_t> fields(n, 0);
    std::vector<std::uint32_t> mixedRuns[2];
    auto check = [&](int half, std::uint32_t from, std::uint32_t to) {
      std::string keyA, keyB;
      for (std::uint32_t id = from; id < to; ++id) {
        const std::uint32_t other = partners.other[id];
        if (other == kNoPartner) continue;
        // Most pairs are of the same track, cell for cell: one comparison of
        // their rows' bytes says both that they are of one song and that
        // nothing changed.
        if (SameRow(id, other)) continue;
        if (partners.run[id] != kNoRun && !SameSong(id, other, keyA, keyB))
          mixedRuns[half].push_back(partners.run[id]);
        else
          fields[id] = FieldsOf(id, other);
      }
    };
    std::exception_ptr failed;
    std::thread second([&] {
      try {
        check(1, n / 2, n);
      } catch (...) {
        failed = std::current_exception();
      }
    });
    try {
      check(0, 0, n / 2);
    } catch (...) {
      second.join();
      throw;
    }
    second.join();
    if (failed) std::rethrow_exception(failed);

    if (!mixedRuns[0].empty() || !mixedRuns[1].empty()) {
      std::vector<char> mixed(runs_.size(), 0);
      for (const auto& list : mixedRuns)
        for (const std::uint32_t run : list) mixed[run] = 1;
      for (std::uint32_t id = 0; id < n; ++id)
        if (partners.other[id] != kNoPartner && partners.run[id] != kNoRun && mixed[partners.run[id]])
          partners.other[id] = kNoPartner;
      auto dropMixed = [&](LargeVector<Tentative>& list) {
        std::erase_if(list, [&](const Tentative& t) { return t.run != kNoRun && mixed[t.run]; });
      };
      dropMixed(unpairedHere_);
      dropMixed(unpairedThere_);
      for (std::uint32_t run = 0; run < runs_.size(); ++run)
        if (mixed[run]) WalkSongBySong(runs_[run].a, runs_[run].b);
      for (const std::uint32_t id : repaired_) fields[id] = FieldsOf(id, partners.other[id]);
    }
    for (std::uint32_t id = 0; id < n; ++id) {
      if (partners.other[id] == kNoPartner) continue;
      if (fields[id])
        result_.changed.push_back({id, partners.other[id], fields[id]});
      else
        ++result_.same;
    }
    for (const Tentative& t : unpairedHere_) result_.onlyHere.push_back(t.id);
    for (const Tentative& t : unpairedThere_) result_.onlyThere.push_back(t.id);
  }

 private:
  static constexpr std::uint32_t kNoRun = 0xFFFFFFFF;

  // An unpaired track and the run of one hash it came from (kNoRun: walked
  // song by song).
  struct Tentative {
    std::uint32_t id, run;
  };
  struct Run {
    std::span<const SongItem> a, b;
  };
  static constexpr std::uint32_t kNoPartner = 0xFFFFFFFF;
  // Per catalogue number here: the partner there, and the run it came from.
  struct Partners {
    explicit Partners(std::size_t n) : other(n, kNoPartner), run(n, kNoRun) {}
    LargeVector<std::uint32_t> other, run;
  };

  std::string_view Cell(bool here, std::uint32_t id, int cell) const {
    const CompareSide& side = here ? here_ : there_;
    return side.tracks.Cell(side.Row(id), cell);
  }

  std::uint8_t FieldsOf(std::uint32_t a, std::uint32_t b) const {
    const auto x = here_.tracks.RowTexts<kTrackColumnCount>(here_.Row(a));
    const auto y = there_.tracks.RowTexts<kTrackColumnCount>(there_.Row(b));
    std::uint8_t fields = 0;
    for (int f = 0; f < kChangedFieldCount; ++f)
      if (x[kChangedColumns[f]] != y[kChangedColumns[f]]) fields |= 1 << f;
    return fields;
  }

  // The tracks of one song (or of one hash), each side ordered by length
  // (unknown last), then catalogue order.
  void Walk(std::span<const SongItem> a, std::span<const SongItem> b, std::uint32_t run) {
    auto pair = [&](std::uint32_t x, std::uint32_t y) {
      partners_.other[x] = y;
      partners_.run[x] = run;
      if (run == kNoRun) repaired_.push_back(x);
    };
    auto onlyHere = [&](std::uint32_t x) { unpairedHere_.push_back({x, run}); };
    auto onlyThere = [&](std::uint32_t y) { unpairedThere_.push_back({y, run}); };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size() && a[i].seconds != kUnknownLength && b[j].seconds != kUnknownLength) {
      const std::int64_t sa = a[i].seconds, sb = b[j].seconds;
      if (sa - sb <= kSameSongSeconds && sb - sa <= kSameSongSeconds)
        pair(a[i++].id, b[j++].id);
      else if (sa < sb)
        onlyHere(a[i++].id);
      else
        onlyThere(b[j++].id);
    }
    for (; i < a.size() && a[i].seconds != kUnknownLength; ++i) onlyHere(a[i].id);
    for (; j < b.size() && b[j].seconds != kUnknownLength; ++j) onlyThere(b[j].id);
    for (; i < a.size() && j < b.size(); ++i, ++j) pair(a[i].id, b[j].id);
    for (; i < a.size(); ++i) onlyHere(a[i].id);
    for (; j < b.size(); ++j) onlyThere(b[j].id);
  }

  // Whether track a here and track b there are of one song; the keys are
  // the caller's buffers.
  bool SameSong(std::uint32_t a, std::uint32_t b, std::string& keyA, std::string& keyB) const {
    const std::string_view artistA = Cell(true, a, kArtistCell), titleA = Cell(true, a, kTitleCell);
    const std::string_view artistB = Cell(false, b, kArtistCell), titleB = Cell(false, b, kTitleCell);
    // The same bytes are the same song without folding them.
    if (artistA == artistB && titleA == titleB) return true;
    keyA.clear();
    keyB.clear();
    AppendSongKey(keyA, artistA, titleA);
    AppendSongKey(keyB, artistB, titleB);
    return keyA == keyB;
  }

  // The tracks of a run of one hash that held two songs, taken apart by their
  // keys and walked song by song.
  void WalkSongBySong(std::span<const SongItem> a, std::span<const SongItem> b) {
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
      Walk(ours, theirs, kNoRun);
      k = end;
    }
  }

  // Whether the two rows hold the same texts: the same lengths, and the
  // same bytes, which lie back to back.
  bool SameRow(std::uint32_t a, std::uint32_t b) const {
    const auto x = here_.tracks.RowTexts<kTrackColumnCount>(here_.Row(a));
    const auto y = there_.tracks.RowTexts<kTrackColumnCount>(there_.Row(b));
    for (int c = 0; c < kTrackColumnCount; ++c)
      if (x[c].size() != y[c].size()) return false;
    const std::size_t bytes = static_cast<std::size_t>(x.back().data() + x.back().size() - x.front().data());
    return std::memcmp(x.front().data(), y.front().data(), bytes) == 0;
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
        result_.onlyHere.push_back(x.id);
        continue;
      }
      taken[k] = 1;
      partners_.other[x.id] = b[k].id;
    }
    for (std::size_t k = 0; k < b.size(); ++k)
      if (!taken[k]) result_.onlyThere.push_back(b[k].id);
  }

  const CompareSide& here_;
  const CompareSide& there_;
  Comparison& result_;
  std::vector<Run> runs_;
  // Here's tracks in catalogue order, each with its partner there: every
  // track is paired at most once, so the pairs fall into place unsorted.
  Partners partners_;
  std::vector<std::uint32_t> repaired_;  // paired by a walk song by song
  LargeVector<Tentative> unpairedHere_, unpairedThere_;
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

Comparison CompareTracks(const CompareSide& here, const CompareSide& there, const CompareOptions& options) {
  std::uint64_t (*songHash)(std::string_view) = options.songHash ? options.songHash : &TextIndex::Hash;
  // The two sides are read apart, the other side on a thread of its own.
  Prepared theirs;
  std::exception_ptr failed;
  std::thread other([&] {
    try {
      theirs = Prepare(there, songHash);
    } catch (...) {
      failed = std::current_exception();
    }
  });
  Prepared ours;
  try {
    ours = Prepare(here, songHash);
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
  matcher.Finish();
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
