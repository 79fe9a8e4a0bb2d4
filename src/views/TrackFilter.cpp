#include "views/TrackFilter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "catalogue/Pages.h"
#include "views/CellValues.h"
#include "views/FindQuery.h"
#include "views/Songs.h"

namespace quenlor {

namespace {

using Ids = std::vector<std::uint32_t>;

constexpr int kCodecShift = 12;  // statistics_: known tags below, the codec class from here

Ids Intersect(const Ids& a, const Ids& b) {
  Ids out;
  out.reserve(std::min(a.size(), b.size()));
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// The tracks of `candidates` (all `count` when null) for which keep(id) holds.
template <typename Keep>
Ids Select(const Ids* candidates, std::size_t count, Keep keep) {
  Ids out;
  if (candidates) {
    for (std::uint32_t id : *candidates)
      if (keep(id)) out.push_back(id);
  } else {
    for (std::uint32_t id = 0; id < count; ++id)
      if (keep(id)) out.push_back(id);
  }
  return out;
}

}  // namespace

// The distinct texts of one column, byte-exact as the summaries group them,
// each numbered in first-occurrence order; and the same texts folded, back to
// back, each followed by a line feed, for the field queries and the words.
// A number column also keeps, per distinct text, the number it shows: the
// few distinct texts of a year, a track number, a bitrate or a length are
// parsed once, not per track.
struct TrackFilter::Column {
  enum class Kind { Text, Integer, Duration };
  int column;  // of the table: 0 the caption
  TextIndex index;
  LargeArray<std::uint32_t> ids;  // per track
  std::string folded;
  std::vector<std::size_t> starts;   // distinct + 1 offsets into folded
  std::vector<std::int64_t> values;  // per distinct text of a number column
  std::vector<std::uint8_t> known;   // ... and whether it gives a number

  Column(const TrackTable& tracks, int column, Kind kind, std::size_t expected)
      : column(column),
        index(std::min(tracks.RowCount(), expected), tracks.RowCount()),
        ids(tracks.RowCount()) {
    for (std::size_t r = 0; r < tracks.RowCount(); ++r) ids[r] = index.Insert(tracks.Text(r, column)).id;
    for (std::uint32_t id = 0; id < index.Size(); ++id) {
      starts.push_back(folded.size());
      AppendFolded(folded, index.Text(id));
      folded += '\n';
    }
    starts.push_back(folded.size());
    if (kind == Kind::Text) return;
    values.resize(index.Size());
    known.resize(index.Size());
    for (std::uint32_t id = 0; id < index.Size(); ++id) {
      // A number field gives no number when its cell shows none or shows 0,
      // the forms the Statistics page counts as unknown.
      std::int64_t value = 0;
      if (kind == Kind::Integer) {
        value = ParseIntegerCell(index.Text(id));
      } else if (!ParseDurationText(index.Text(id), value)) {
        value = 0;
      }
      known[id] = value != 0;
      values[id] = kind == Kind::Duration ? static_cast<std::int32_t>(value) : value;
    }
  }

  std::int64_t Value(std::uint32_t track) const { return values[ids[track]]; }
  bool Known(std::uint32_t track) const { return known[ids[track]] != 0; }
  NumberedColumn Numbered() const { return {column, ids.data(), folded, starts}; }

  // Per distinct text: whether its folded form holds `word` (folded).
  std::vector<char> Holding(std::string_view word) const {
    std::vector<char> holds(index.Size(), 0);
    const std::string_view all(folded);
    for (std::size_t at = all.find(word); at != std::string_view::npos;) {
      const auto id =
          static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
      holds[id] = 1;
      at = all.find(word, starts[id + 1]);
    }
    return holds;
  }

  std::size_t MemoryUsed() const {
    return ids.size() * sizeof(std::uint32_t) + folded.capacity() + starts.capacity() * sizeof(std::size_t) +
           index.Size() * (sizeof(std::string_view) + 16) + values.capacity() * sizeof(std::int64_t) +
           known.capacity();
  }
};

// The sets of copies, worked out on first use.
struct TrackFilter::Dups {
  Ids tracks;                       // ascending
  LargeArray<std::uint32_t> setOf;  // per track; kNoSet for a track that is not a duplicate
  std::size_t sets = 0;
  static constexpr std::uint32_t kNoSet = 0xFFFFFFFF;
};

TrackFilter::TrackFilter() : TrackFilter(TrackTable()) {}
TrackFilter::TrackFilter(TrackFilter&&) noexcept = default;
TrackFilter& TrackFilter::operator=(TrackFilter&&) noexcept = default;
TrackFilter::~TrackFilter() = default;

namespace {
// How many distinct texts a column's numbering expects at first (it grows):
// albums and artists are many, the other columns' texts few.
std::size_t ManyTexts(std::size_t rows) {
  return rows < 1024 ? rows : rows / 8;
}
constexpr std::size_t kFewTexts = 1024;
}  // namespace

TrackFilter::TrackFilter(const TrackTable& tracks)
    : count_(tracks.RowCount()),
      album_(std::make_unique<Column>(tracks, 0, Column::Kind::Text, ManyTexts(count_))),
      artist_(
          std::make_unique<Column>(tracks, ColumnOfCell(kArtistCell), Column::Kind::Text, ManyTexts(count_))),
      genre_(std::make_unique<Column>(tracks, ColumnOfCell(kGenreCell), Column::Kind::Text, kFewTexts)),
      codec_(std::make_unique<Column>(tracks, ColumnOfCell(kCodecCell), Column::Kind::Text, kFewTexts)),
      year_(std::make_unique<Column>(tracks, ColumnOfCell(kYearCell), Column::Kind::Integer, kFewTexts)),
      track_(std::make_unique<Column>(tracks, ColumnOfCell(kTrackCell), Column::Kind::Integer, kFewTexts)),
      bitrate_(
          std::make_unique<Column>(tracks, ColumnOfCell(kBitrateCell), Column::Kind::Integer, kFewTexts)),
      length_(std::make_unique<Column>(tracks, ColumnOfCell(kLengthCell), Column::Kind::Duration, kFewTexts)),
      seconds_(count_),
      kilobytes_(count_),
      statistics_(count_),
      titleKey_(0) {
  for (std::size_t r = 0; r < count_; ++r) {
    seconds_[r] = static_cast<std::int32_t>(length_->Value(static_cast<std::uint32_t>(r)));
    kilobytes_[r] = ParseIntegerCell(tracks.Cell(r, kFilesizeCell));
    const RowStatistics row = StatisticsOfRow(tracks, r);
    statistics_[r] = static_cast<std::uint16_t>(row.known | row.codec << kCodecShift);
  }
  // Folded artist and title, numbered by a hash: only tracks whose numbers
  // agree are compared as texts, when the duplicates are first asked for.
  titleKey_.Resize(count_);
  std::string key;
  for (std::size_t r = 0; r < count_; ++r) {
    key.clear();
    AppendSongKey(key, tracks.Cell(r, kArtistCell), tracks.Cell(r, kTitleCell));
    titleKey_[r] = static_cast<std::uint32_t>(TextIndex::Hash(key));
  }
}

void TrackFilter::Reordered(std::span<const std::uint32_t> order) {
  if (order.empty()) return;
  if (order.size() != count_) throw std::invalid_argument("TrackFilter: bad order");
  // The row that stood at order[i] now stands at i.
  LargeArray<std::uint32_t> newRow(count_);
  for (std::uint32_t row = 0; row < count_; ++row) {
    if (order[row] >= count_) throw std::invalid_argument("TrackFilter: bad order");
    newRow[order[row]] = row;
  }
  if (inOrder_) {
    rowOf_ = std::move(newRow);
    inOrder_ = false;
  } else {
    for (std::uint32_t& row : rowOf_) row = newRow[row];
  }
}

FindIndex& TrackFilter::Words(const TrackTable& tracks) {
  if (!words_) {
    if (inOrder_) {
      words_ = std::make_unique<FindIndex>(tracks, std::span<const std::uint32_t>(), NumberedColumns());
    } else {
      // The table was sorted since: its rows in catalogue order.
      LargeVector<std::uint32_t> order(count_);
      for (std::uint32_t id = 0; id < count_; ++id) order[id] = rowOf_[id];
      words_ = std::make_unique<FindIndex>(tracks, std::span<const std::uint32_t>(order.data(), order.size()),
                                           NumberedColumns());
    }
  }
  return *words_;
}

std::vector<NumberedColumn> TrackFilter::NumberedColumns() const {
  // The find's copy holds only the cells that are each track's own: the
  // title, the file name and the file size.
  std::vector<NumberedColumn> numbered;
  for (const Column* column : {album_.get(), artist_.get(), genre_.get(), codec_.get(), year_.get(),
                               track_.get(), bitrate_.get(), length_.get()})
    numbered.push_back(column->Numbered());
  return numbered;
}

const TrackFilter::Column& TrackFilter::ColumnOf(Page page) const {
  switch (page) {
    case Page::Albums:
      return *album_;
    case Page::Artists:
      return *artist_;
    case Page::Genres:
      return *genre_;
    case Page::Tracks:
    case Page::Compare:
      break;
  }
  throw std::invalid_argument("TrackFilter: the page has no groups");
}

Ids TrackFilter::Matching(const TrackTable& tracks, const QueryTerm& term, const Ids* candidates) {
  auto within = [&](Ids found) { return candidates ? Intersect(found, *candidates) : found; };
  auto byColumn = [&](const Column& column) {
    const std::vector<char> holds = column.Holding(term.text);
    return Select(candidates, count_, [&](std::uint32_t id) { return holds[column.ids[id]] != 0; });
  };
  auto byNumber = [&](const Column& column) {
    return Select(candidates, count_,
                  [&](std::uint32_t id) { return column.Known(id) && term.range.Holds(column.Value(id)); });
  };
  switch (term.field) {
    case QueryField::Any:
      return within(Words(tracks).RowsHolding(term.text));
    case QueryField::Title:
      return within(Words(tracks).RowsHolding(term.text, ColumnOfCell(kTitleCell)));
    case QueryField::File:
      return within(Words(tracks).RowsHolding(term.text, ColumnOfCell(kFilenameCell)));
    case QueryField::Album:
      return byColumn(*album_);
    case QueryField::Artist:
      return byColumn(*artist_);
    case QueryField::Genre:
      return byColumn(*genre_);
    case QueryField::Codec:
      return byColumn(*codec_);
    case QueryField::Year:
      return byNumber(*year_);
    case QueryField::Track:
      return byNumber(*track_);
    case QueryField::Bitrate:
      return byNumber(*bitrate_);
    case QueryField::Size:
      return Select(candidates, count_, [&](std::uint32_t id) {
        return kilobytes_[id] != 0 && term.range.Holds(kilobytes_[id]);
      });
    case QueryField::Length:
      return byNumber(*length_);
    case QueryField::Duplicate:
      return within(Duplicates(tracks));
  }
  return {};
}

KeptTracks TrackFilter::Keep(const TrackTable& tracks, const TrackQuery& query) {
  if (query.Empty()) return {};
  // Plain words go together through the index's find, which remembers the
  // results of the queries typed one after the other.
  std::string words;
  for (const QueryTerm& term : query.Terms())
    if (term.field == QueryField::Any && !term.exclude &&
        std::none_of(term.text.begin(), term.text.end(),
                     [](char c) { return IsFindBlank(static_cast<unsigned char>(c)); }))
      words += term.text + ' ';
  bool all = true;
  Ids kept;
  if (!words.empty()) {
    kept = Words(tracks).Search(FindQuery(words)).rows;
    all = false;
  }
  for (const QueryTerm& term : query.Terms()) {
    if (!all && kept.empty()) break;
    if (term.field == QueryField::Any && !term.exclude &&
        std::none_of(term.text.begin(), term.text.end(),
                     [](char c) { return IsFindBlank(static_cast<unsigned char>(c)); }))
      continue;
    Ids found = Matching(tracks, term, all ? nullptr : &kept);
    if (term.exclude) {
      Ids rest;
      auto skip = found.begin();
      auto keepUnlessFound = [&](std::uint32_t id) {
        while (skip != found.end() && *skip < id) ++skip;
        if (skip == found.end() || *skip != id) rest.push_back(id);
      };
      if (all)
        for (std::uint32_t id = 0; id < count_; ++id) keepUnlessFound(id);
      else
        for (std::uint32_t id : kept) keepUnlessFound(id);
      found = std::move(rest);
    }
    kept = std::move(found);
    all = false;
  }
  if (all) return {};
  return {false, std::move(kept)};
}

KeptTracks TrackFilter::GroupTracks(Page page, std::string_view key, const KeptTracks& within) const {
  const Column& column = ColumnOf(page);
  std::uint32_t group = 0;
  while (group < column.index.Size() && column.index.Text(group) != key) ++group;
  if (group == column.index.Size()) return {false, {}};
  Ids out;
  const std::size_t n = within.Count(count_);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t id = within.Row(i);
    if (column.ids[id] == group) out.push_back(id);
  }
  return {false, std::move(out)};
}

void TrackFilter::BuildSummaryOf(const TrackTable& tracks, const KeptTracks& kept, Page page,
                                 SummaryTable& out) const {
  const SummaryRule* rule = PageInfoOf(page).summary;
  if (!rule) throw std::invalid_argument("TrackFilter: the page has no summary");
  auto columnAt = [this](int column) -> const Column& {
    return column == 0 ? *album_ : column == ColumnOfCell(kArtistCell) ? *artist_ : *genre_;
  };
  const Column& key = columnAt(rule->keyColumn);
  const Column& other0 = columnAt(rule->otherColumn0);
  const Column& other1 = columnAt(rule->otherColumn1);

  struct Group {
    std::uint32_t firstTrack, other0, other1;
    bool various0, various1;
    std::uint64_t tracks;
    std::int64_t seconds;
    std::uint64_t kilobytes;  // wraps as the summary's own sum does
  };
  std::vector<Group> groups;
  std::vector<std::uint32_t> groupOf(key.index.Size(), 0xFFFFFFFF);
  const std::size_t n = kept.Count(count_);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t id = kept.Row(i);
    std::uint32_t& slot = groupOf[key.ids[id]];
    if (slot == 0xFFFFFFFF) {
      slot = static_cast<std::uint32_t>(groups.size());
      groups.push_back({id, other0.ids[id], other1.ids[id], false, false, 1, seconds_[id],
                        static_cast<std::uint64_t>(kilobytes_[id])});
      continue;
    }
    Group& g = groups[slot];
    g.various0 = g.various0 || g.other0 != other0.ids[id];
    g.various1 = g.various1 || g.other1 != other1.ids[id];
    ++g.tracks;
    g.seconds += seconds_[id];
    g.kilobytes += static_cast<std::uint64_t>(kilobytes_[id]);
  }

  out.Clear();
  out.Reserve(groups.size());
  SummaryRowWriter writer;
  for (const Group& g : groups)
    writer.Append(out, key.index.Text(key.ids[g.firstTrack]),
                  g.various0 ? kVarious : other0.index.Text(g.other0),
                  g.various1 ? kVarious : other1.index.Text(g.other1), g.tracks, g.seconds, g.kilobytes,
                  tracks, RowOf(g.firstTrack));
}

StatisticsFigures TrackFilter::StatisticsOf(const TrackTable& tracks, const KeptTracks& kept) const {
  if (kept.all) return CountStatistics(tracks);
  StatisticsFigures figures;
  const std::size_t n = kept.rows.size();
  figures.tracks = n;
  std::array<std::size_t, kTagCount> known{};
  std::vector<std::size_t> yearCounts(year_->index.Size(), 0);
  const TrackAmounts* amounts = AmountsOf(tracks);
  for (std::uint32_t id : kept.rows) {
    const std::uint16_t bits = statistics_[id];
    for (int t = 0; t < kTagCount; ++t) known[t] += bits >> t & 1;
    ++figures.codecs[bits >> kCodecShift];
    if (bits >> kYearTag & 1) ++yearCounts[year_->ids[id]];
    if (amounts) {
      if (amounts[id].hasSeconds) figures.totalSeconds += amounts[id].seconds;
      if (amounts[id].hasBytes) figures.totalBytes += amounts[id].bytes;
    } else {
      // Without the records' amounts, what the cells show.
      figures.totalSeconds += seconds_[id];
      figures.totalBytes += kilobytes_[id] * 1024;
    }
  }
  figures.known = known;
  for (std::uint32_t y = 0; y < yearCounts.size(); ++y)
    if (yearCounts[y] > 0) figures.years.push_back({std::string(year_->index.Text(y)), yearCounts[y]});
  SortYearCounts(figures.years);
  return figures;
}

const std::vector<std::uint32_t>& TrackFilter::Duplicates(const TrackTable& tracks) {
  if (dups_) return dups_->tracks;
  auto dups = std::make_unique<Dups>();
  dups->setOf.Resize(count_);
  std::fill(dups->setOf.begin(), dups->setOf.end(), Dups::kNoSet);

  // The seconds each track is compared by, 0 for a track that is never a
  // duplicate (unknown length, artist or title). With the records' amounts
  // they are exact: the Length cell drops whole days.
  const TrackAmounts* amounts = AmountsOf(tracks);
  LargeArray<std::int32_t> seconds(count_);
  for (std::uint32_t id = 0; id < count_; ++id) {
    const std::uint32_t row = RowOf(id);
    seconds[id] =
        UnknownSongText(tracks.Cell(row, kArtistCell)) || UnknownSongText(tracks.Cell(row, kTitleCell))
            ? 0
            : SongSeconds(amounts, id, tracks.Cell(row, kLengthCell));
  }

  // Tracks with a length, ordered by key number, then length.
  struct Item {
    std::uint32_t key;
    std::int32_t seconds;
    std::uint32_t id;
  };
  // Only a track whose key another track shares can be a duplicate. Two bit
  // sets over the low bits of the keys find them without sorting every
  // track: a bit in `twice` is set when two tracks fall on it.
  std::size_t buckets = 1 << 16;
  while (buckets < 16 * count_ && buckets < (std::size_t{1} << 30)) buckets *= 2;
  const std::uint32_t mask = static_cast<std::uint32_t>(buckets - 1);
  std::vector<std::uint64_t> once(buckets / 64), twice(buckets / 64);
  for (std::uint32_t id = 0; id < count_; ++id) {
    if (seconds[id] == 0) continue;
    const std::uint32_t b = titleKey_[id] & mask;
    const std::uint64_t bit = std::uint64_t{1} << (b % 64);
    if (once[b / 64] & bit)
      twice[b / 64] |= bit;
    else
      once[b / 64] |= bit;
  }
  std::vector<Item> items;
  for (std::uint32_t id = 0; id < count_; ++id) {
    if (seconds[id] == 0) continue;
    const std::uint32_t b = titleKey_[id] & mask;
    if (twice[b / 64] >> (b % 64) & 1) items.push_back({titleKey_[id], seconds[id], id});
  }
  auto byKeyThenLength = [](const Item& a, const Item& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.seconds != b.seconds) return a.seconds < b.seconds;
    return a.id < b.id;
  };
  std::sort(items.begin(), items.end(), byKeyThenLength);

  std::string folded;
  auto foldedKey = [&](std::uint32_t id) {
    folded.clear();
    const std::uint32_t row = RowOf(id);
    AppendSongKey(folded, tracks.Cell(row, kArtistCell), tracks.Cell(row, kTitleCell));
    return folded;
  };
  // Marks each chain of `run` (one artist and title, by length) of two or
  // more tracks as a set of copies.
  auto markChains = [&](std::span<const Item> run) {
    for (std::size_t i = 0; i < run.size();) {
      std::size_t j = i + 1;
      while (j < run.size() &&
             static_cast<std::int64_t>(run[j].seconds) - run[j - 1].seconds <= kSameSongSeconds)
        ++j;
      if (j - i >= 2) {
        for (std::size_t k = i; k < j; ++k) dups->setOf[run[k].id] = static_cast<std::uint32_t>(dups->sets);
        ++dups->sets;
      }
      i = j;
    }
  };
  std::vector<std::pair<std::string, Item>> texts;
  std::vector<Item> same;
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i + 1;
    while (j < items.size() && items[j].key == items[i].key) ++j;
    if (j - i >= 2) {
      // Equal numbers: group by the texts themselves, which rarely differ.
      texts.clear();
      for (std::size_t k = i; k < j; ++k) texts.emplace_back(foldedKey(items[k].id), items[k]);
      std::stable_sort(texts.begin(), texts.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t a = 0; a < texts.size();) {
        std::size_t b = a + 1;
        while (b < texts.size() && texts[b].first == texts[a].first) ++b;
        same.clear();
        for (std::size_t k = a; k < b; ++k) same.push_back(texts[k].second);
        markChains(same);
        a = b;
      }
    }
    i = j;
  }
  for (std::uint32_t id = 0; id < count_; ++id)
    if (dups->setOf[id] != Dups::kNoSet) dups->tracks.push_back(id);
  dups_ = std::move(dups);
  return dups_->tracks;
}

DuplicateFigures TrackFilter::DuplicateFiguresOf(const TrackTable& tracks, const KeptTracks& kept) {
  Duplicates(tracks);
  DuplicateFigures figures;
  std::vector<char> originalSeen(dups_->sets, 0);
  const std::size_t n = kept.Count(count_);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t id = kept.Row(i);
    const std::uint32_t set = dups_->setOf[id];
    if (set == Dups::kNoSet) continue;
    ++figures.duplicates;
    // Kept tracks come in catalogue order: the first of a set is its original.
    if (!originalSeen[set]) {
      originalSeen[set] = 1;
      continue;
    }
    ++figures.extraCopies;
    figures.extraKilobytes += kilobytes_[id];
  }
  return figures;
}

std::vector<std::uint32_t> TrackFilter::ShownOrder(const TrackTable& tracks, const TrackQuery& query,
                                                   const KeptTracks& kept) {
  Ids order;
  const std::size_t n = kept.Count(count_);
  order.reserve(n);
  for (std::size_t i = 0; i < n; ++i) order.push_back(kept.Row(i));
  const bool together = std::any_of(query.Terms().begin(), query.Terms().end(), [](const QueryTerm& t) {
    return t.field == QueryField::Duplicate && !t.exclude;
  });
  if (!together) return order;
  Duplicates(tracks);
  // Each set's place is that of its first kept track; a track outside every
  // set keeps its own.
  std::vector<std::uint32_t> placeOfSet(dups_->sets, 0xFFFFFFFF);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed;  // (place, id)
  keyed.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t set = dups_->setOf[order[i]];
    std::uint32_t place = i;
    if (set != Dups::kNoSet) {
      if (placeOfSet[set] == 0xFFFFFFFF) placeOfSet[set] = i;
      place = placeOfSet[set];
    }
    keyed.push_back({place, order[i]});
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::uint32_t i = 0; i < n; ++i) order[i] = keyed[i].second;
  return order;
}

std::size_t TrackFilter::MemoryUsed() const {
  std::size_t bytes = words_ ? words_->MemoryUsed() : 0;
  for (const auto* column : {album_.get(), artist_.get(), genre_.get(), codec_.get(), year_.get(),
                             track_.get(), bitrate_.get(), length_.get()})
    if (column) bytes += column->MemoryUsed();
  bytes +=
      count_ * (sizeof(std::int32_t) + sizeof(std::int64_t) + sizeof(std::uint16_t) + sizeof(std::uint32_t));
  if (!inOrder_) bytes += rowOf_.size() * sizeof(std::uint32_t);
  if (dups_)
    bytes += dups_->tracks.capacity() * sizeof(std::uint32_t) + dups_->setOf.size() * sizeof(std::uint32_t);
  return bytes;
}

}  // namespace quenlor
