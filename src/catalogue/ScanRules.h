// The scan rules: the windows a cache file is read in, the records found in
// them and the row each record makes. Where the bytes come from
// (ScanBytes.h), the walk over a record's bytes (RecordWalk.cpp) and the scan
// in parts on several threads (ScanParts.h) are machinery around these rules;
// none of them changes a row.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "catalogue/CacheScanner.h"
#include "catalogue/TrackTable.h"
#include "platform/Status.h"

namespace quenlor::scan {

inline constexpr std::string_view kCodec = "CODEC";

// First index i >= from with needle wholly inside [0, end), or -1.
inline int Find(const char* data, int from, int end, std::string_view needle) {
  const int L = static_cast<int>(needle.size());
  if (from < 0) from = 0;
  // memchr for the first byte, then compare: the hit is usually within a
  // few bytes, where memmem's set-up would dominate.
  for (int last = end - L; from <= last;) {
    const void* first = std::memchr(data + from, needle[0], static_cast<std::size_t>(last - from + 1));
    if (!first) return -1;
    const int at = static_cast<int>(static_cast<const char*>(first) - data);
    if (std::memcmp(data + at + 1, needle.data() + 1, needle.size() - 1) == 0) return at;
    from = at + 1;
  }
  return -1;
}

// The tags in the order their fields are filled, after "CODEC".
enum Tag { kTitle, kAlbum, kGenre, kArtist, kLength, kSize, kTrackNumber, kYear, kFname, kTagCount };
inline constexpr std::string_view kTags[kTagCount] = {"TITLE",  "ALBUM",  "GENRE", "ARTIST", "LENGTH",
                                                      "E SIZE", "CK NUM", "YEAR",  "FNAME"};

// Where each tag first stands inside one record, or -1.
struct TagPositions {
  int at[kTagCount];
};

inline bool At(const char* w, int i, int end, std::string_view tag) {
  return i + static_cast<int>(tag.size()) <= end && std::memcmp(w + i, tag.data(), tag.size()) == 0;
}

// One pass over the record that starts with "CODEC" at `a`: notes the first
// position of every tag and returns the index of the next "CODEC" (the
// record's end), or -1 when the record runs to `end`. No tag can overlap the
// next "CODEC" (none ends in a beginning of it), so a tag found before that
// point lies wholly inside the record, as the field rules require. This
// replaces ten searches per record by one walk over its bytes. `wide` lets
// it take 32 positions a step where the processor has AVX2 (16 otherwise).
int FindTagsAndNextRecord(const char* w, int a, int end, TagPositions& tags, bool wide);

// Makes one row from the record at `a` whose tags `tags` located; field
// values may run on up to window[n - 1]. Appends the row to `table` and adds
// the length and size to its totals.
void MakeTrackRow(const char* w, int n, int a, const TagPositions& tags, TrackTable& table);

// How a run of windows stopped.
enum class Stop {
  End,      // the scan is over
  Reached,  // the next window would start at or past the run's bound
  Held,     // the caller's hook asked to stop
  Failed,   // a window could not be had
};

// The scan from the window at P on, while P < bound. Its only state is P:
// two runs that meet the same P go on identically from there, which is what
// lets parts of the file be scanned apart and joined. `after(P)` runs after
// every window with the new P and returns false to stop.
template <typename Bytes, typename After>
Stop RunWindows(Bytes& bytes, std::int64_t size, std::int64_t& P, std::int64_t bound, TrackTable& table,
                bool wide, Status& error, After&& after) {
  while (P < bound) {
    const int n = static_cast<int>(std::min<std::int64_t>(kScanWindow, size - P));
    const char* w = bytes.Window(P, n, error);
    if (w == nullptr) return Stop::Failed;
    const bool lastWindow = P + n == size;

    const int a = Find(w, 0, n, kCodec);
    if (a < 0) {
      // No record here. A full window with more file after it moves on,
      // keeping four bytes so that a "CODEC" across its end is found next.
      if (lastWindow) {
        after(P);
        return Stop::End;
      }
      P += n - 4;
      if (!after(P)) return Stop::Held;
      continue;
    }

    TagPositions tags;
    const int b = FindTagsAndNextRecord(w, a, n, tags, wide);
    int e;
    if (b >= 0) {
      e = b - 1;
      if (b - a >= 50) MakeTrackRow(w, n, a, tags, table);
    } else {
      e = n;
      MakeTrackRow(w, n, a, tags, table);
    }

    if (!lastWindow) {
      // A full window never ends the scan: after a record longer than the
      // window, or one whose successor starts in the window's last bytes,
      // the scan goes on so that no later track is lost.
      P += b >= 0 ? e : n - 4;
      if (!after(P)) return Stop::Held;
      continue;
    }
    P += e;
    const bool more = n - e >= 10;
    if (!after(P) && more) return Stop::Held;
    if (!more) return Stop::End;
  }
  return Stop::Reached;
}

inline constexpr std::int64_t kNoBound = std::numeric_limits<std::int64_t>::max();

}  // namespace quenlor::scan
