#include "catalogue/ScanParts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "catalogue/ScanBytes.h"
#include "catalogue/ScanRules.h"

namespace quenlor::scan {

namespace {

// At most this many rows come from `bytes` of file: every window that makes
// a row, but the last, moves the scan on by at least 49 bytes (a row needs
// the next "CODEC" 50 bytes on, and the scan goes on from the byte before).
std::size_t MostRows(std::int64_t bytes) {
  return static_cast<std::size_t>(bytes / 49 + 2);
}

// How many rows the scan makes before each of `starts`, estimated from the
// "CODEC"s in samples spread over the file, a little high: each part of a
// scan fills its rows from there on in the joined table's index, so that
// the join only closes the gaps. A low estimate costs a copy, not a wrong
// row.
template <typename Bytes>
std::vector<std::size_t> EstimateRowsBefore(const Bytes& bytes, std::int64_t size,
                                            const std::vector<std::int64_t>& starts,
                                            const std::function<std::size_t(std::int64_t)>& chosen) {
  constexpr int kSamples = 16;
  constexpr int kSampleBytes = 16 << 10;
  const std::int64_t slice = (size + kSamples - 1) / kSamples;
  std::vector<char> buffer(chosen ? 0 : kSampleBytes);
  // Records per byte in each slice of the file, from a sample at its start.
  std::vector<double> density;
  for (std::int64_t from = 0; from < size && !chosen; from += slice) {
    const int n = static_cast<int>(std::min<std::int64_t>({kSampleBytes, slice, size - from}));
    const char* w = bytes.Sample(from, n, buffer.data());
    int count = 0;
    for (int at = w ? Find(w, 0, n, kCodec) : -1; at >= 0; at = Find(w, at + 5, n, kCodec)) ++count;
    density.push_back(static_cast<double>(count) / n);
  }
  std::vector<std::size_t> rows;
  for (std::int64_t start : starts) {
    const std::size_t most = MostRows(start);
    if (chosen) {
      rows.push_back(std::max(std::min(chosen(start), most), rows.empty() ? 0 : rows.back()));
      continue;
    }
    double estimate = 0;
    for (std::size_t j = 0; j < density.size(); ++j) {
      const std::int64_t from = static_cast<std::int64_t>(j) * slice;
      estimate += density[j] * static_cast<double>(std::clamp<std::int64_t>(start - from, 0, slice));
    }
    const auto guess = static_cast<std::size_t>(std::min(estimate * 1.03 + 64, static_cast<double>(most)));
    rows.push_back(std::max(guess, rows.empty() ? 0 : rows.back()));
  }
  return rows;
}

// One part of a parallel scan: its windows start at `start` and it stops
// once P reaches `bound` (the next part's start).
struct Part {
  std::int64_t start = 0, bound = kNoBound;
  TrackTable table;
  std::int64_t P = 0;
  Stop stop = Stop::Reached;
  Status error;
  std::exception_ptr thrown;
  // Window starts the part passed through, with what it had made before
  // them: a sequential scan that lands on one takes the part's rows from
  // there. One every kMarkEvery windows keeps them few.
  struct Mark {
    std::int64_t P;
    std::size_t rows;
    std::int64_t seconds, bytes;
  };
  std::vector<Mark> marks;
  // Bytes of its share behind it, on a cache line of its own: the part
  // writes it while the first part's thread reads it.
  alignas(64) std::atomic<std::int64_t> done{0};
};
constexpr int kMarkEvery = 64;

template <typename Bytes>
void ScanPart(Bytes& bytes, std::int64_t size, Part& part, const FileMapping* mapping, bool wide,
              const ProgressFn& report) {
  const std::int64_t share = std::min(part.bound, size) - part.start;
  std::int64_t released = part.start;
  int windows = 0;
  part.P = part.start;
  part.marks.push_back({part.P, 0, 0, 0});
  part.stop = RunWindows(bytes, size, part.P, part.bound, part.table, wide, part.error, [&](std::int64_t at) {
    if (++windows == kMarkEvery) {
      // A percent of a large file is thousands of windows: telling the
      // progress now and then is enough.
      windows = 0;
      part.marks.push_back({at, part.table.RowCount(), part.table.TotalSeconds, part.table.TotalBytes});
      part.done.store(std::min(at - part.start, share), std::memory_order_relaxed);
      if (report) report(0);
    }
    if (mapping && at - released >= kReleaseEvery) {
      mapping->Release(released, at);
      released = at;
    }
    return true;
  });
  part.marks.push_back({part.P, part.table.RowCount(), part.table.TotalSeconds, part.table.TotalBytes});
  part.done.store(share, std::memory_order_relaxed);
}

}  // namespace

template <typename Bytes>
std::vector<std::int64_t> SplitStarts(Bytes& bytes, std::int64_t size, int parts) {
  std::vector<std::int64_t> starts;
  Status ignored;
  for (int k = 1; k < parts; ++k) {
    std::int64_t from = size / parts * k;
    std::int64_t found = -1;
    // Looked for a window at a time; the windows overlap by four bytes.
    while (found < 0 && from < size) {
      const int n = static_cast<int>(std::min<std::int64_t>(kScanWindow, size - from));
      const char* w = bytes.Window(from, n, ignored);
      if (w == nullptr) break;
      const int at = Find(w, 0, n, kCodec);
      if (at >= 0) found = from + at;
      if (from + n == size) break;
      from += n - 4;
    }
    if (found < 1) break;
    if (starts.empty() || found - 1 > starts.back()) starts.push_back(found - 1);
  }
  return starts;
}

template <typename Bytes>
Status ScanInParts(Bytes& bytes, std::int64_t size, TrackTable& table, const ProgressFn& progress,
                   std::vector<std::int64_t> starts, const FileMapping* mapping,
                   const std::function<Bytes()>& newBytes, const ScanOptions& options) {
  ScanSeams* const seams = options.seams;
  std::vector<std::unique_ptr<Part>> parts;
  parts.push_back(std::make_unique<Part>());
  for (std::int64_t start : starts) {
    parts.back()->bound = start;
    parts.push_back(std::make_unique<Part>());
    parts.back()->start = start;
  }
  // Each part fills its rows straight into its place in the table's index,
  // reserved up front for the most rows the file can hold: the index never
  // moves while it is lent, and the join moves rows by the estimate's error
  // instead of copying them all into fresh memory.
  const std::size_t rowsBefore = table.RowCount(), amountsBefore = table.Amounts.size();
  table.Reserve(rowsBefore + MostRows(size));
  table.Amounts.reserve(amountsBefore + MostRows(size));
  {
    const std::vector<std::size_t> firstRows = EstimateRowsBefore(bytes, size, starts, options.firstRow);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const std::size_t from = k == 0 ? 0 : firstRows[k - 1];
      const std::size_t to = k + 1 < parts.size() ? firstRows[k] : MostRows(size);
      parts[k]->table.BorrowRows(table, rowsBefore + from, to - from);
      parts[k]->table.Amounts.Borrow(table.Amounts, amountsBefore + from, to - from);
    }
  }

  // The first part is scanned on this thread, into its place in `table`, and
  // reports the progress of all: trunc(bytes behind all parts / size * 100),
  // only when it grows. While this thread waits for the processor the
  // others may move on by more than a percent: the bar is still taken
  // through every percentage in turn, as the scan in one does.
  int reported = -1;
  auto reportUpTo = [&](int percent) {
    while (reported < percent) progress(++reported);
  };
  auto report = [&](int) {
    if (!progress) return;
    std::int64_t done = 0;
    for (const auto& part : parts) done += part->done.load(std::memory_order_relaxed);
    reportUpTo(PercentOf(done, size));
  };

  std::mutex finishing;
  std::condition_variable finished;
  std::size_t finishedParts = 0;
  std::vector<std::thread> threads;
  std::vector<Bytes> partBytes;
  partBytes.reserve(parts.size());
  for (std::size_t k = 1; k < parts.size(); ++k) partBytes.push_back(newBytes());
  auto joinAll = [&] {
    for (std::thread& t : threads) t.join();
  };
  try {
    for (std::size_t k = 1; k < parts.size(); ++k) {
      threads.emplace_back([&, k] {
        Part& part = *parts[k];
        try {
          ScanPart(partBytes[k - 1], size, part, mapping, options.wideWalk, {});
        } catch (...) {
          part.thrown = std::current_exception();
          part.stop = Stop::Failed;
        }
        std::lock_guard lock(finishing);
        ++finishedParts;
        finished.notify_one();
      });
    }
  } catch (...) {
    joinAll();
    throw;
  }

  Part& first = *parts[0];
  try {
    ScanPart(bytes, size, first, mapping, options.wideWalk, report);
  } catch (...) {
    joinAll();
    throw;
  }
  // Keep the bar moving while the other parts finish.
  {
    std::unique_lock lock(finishing);
    while (finishedParts < parts.size() - 1) {
      finished.wait_for(lock, std::chrono::milliseconds(5));
      lock.unlock();
      report(0);
      lock.lock();
    }
  }
  joinAll();
  for (const auto& part : parts)
    if (part->thrown) std::rethrow_exception(part->thrown);

  // The join. The sequential scan is where the part before ended; when it
  // stands on the next part's start (as it does after every well-formed
  // record), that part's rows follow on. Otherwise the scan goes on from
  // there, window by window, until it lands on a window start the part
  // passed through and takes the part's rows from that one on.
  //
  // Rows a part filled in its place in the table's index are moved down
  // there. Anything else added to the table (rows a part could not keep in
  // its place, rows of the scan between parts) may reach the places of
  // the parts after it, so those take their rows into memory of their own
  // first.
  auto ownFrom = [&](std::size_t k) {
    for (; k < parts.size(); ++k) {
      parts[k]->table.OwnRows();
      parts[k]->table.Amounts.Own();
    }
  };
  auto take = [&](std::size_t k, const Part::Mark& mark) {
    Part& part = *parts[k];
    const bool inPlace = part.table.RowsLentBy(table) && part.table.Amounts.LentBy(table.Amounts);
    if (!inPlace) ownFrom(k + 1);
    if (seams) ++(inPlace ? seams->inPlace : seams->copied);
    table.TotalSeconds += part.table.TotalSeconds - mark.seconds;
    table.TotalBytes += part.table.TotalBytes - mark.bytes;
    // Each track's amounts go with its row.
    table.Amounts.AppendFrom(part.table.Amounts, mark.rows);
    table.AppendRowsOf(std::move(part.table), mark.rows);
  };
  take(0, first.marks.front());
  std::int64_t P = first.P;
  Stop stop = first.stop;
  Status error = std::move(first.error);
  std::size_t joined = 1;  // parts the join looked at
  for (std::size_t k = 1; k < parts.size() && stop != Stop::End && stop != Stop::Failed; ++k) {
    Part& part = *parts[k];
    joined = k + 1;
    std::size_t m = 0;
    auto landed = [&](std::int64_t at) {
      while (m < part.marks.size() && part.marks[m].P < at) ++m;
      return m < part.marks.size() && part.marks[m].P == at;
    };
    if (landed(P)) {
      if (seams) ++seams->held;
    } else {
      ownFrom(k);
      const std::int64_t bound = k + 1 < parts.size() ? parts[k + 1]->start : kNoBound;
      stop = RunWindows(bytes, size, P, kNoBound, table, options.wideWalk, error,
                        [&](std::int64_t at) { return !landed(at) && at < bound; });
      const bool joins = stop == Stop::Held && landed(P);
      if (seams) ++(joins ? seams->repaired : seams->dropped);
      if (!joins) {
        if (stop == Stop::End || stop == Stop::Failed) break;
        continue;  // past the part: the next one is tried
      }
    }
    take(k, part.marks[m]);
    P = part.P;
    stop = part.stop;
    error = std::move(part.error);
  }
  if (seams) seams->dropped += static_cast<int>(parts.size() - std::min(joined, parts.size()));
  if (stop != Stop::Failed && progress) reportUpTo(100);
  return error;
}

template std::vector<std::int64_t> SplitStarts(MappedBytes&, std::int64_t, int);
template std::vector<std::int64_t> SplitStarts(ReadBytes&, std::int64_t, int);
template Status ScanInParts(MappedBytes&, std::int64_t, TrackTable&, const ProgressFn&,
                            std::vector<std::int64_t>, const FileMapping*,
                            const std::function<MappedBytes()>&, const ScanOptions&);
template Status ScanInParts(ReadBytes&, std::int64_t, TrackTable&, const ProgressFn&,
                            std::vector<std::int64_t>, const FileMapping*, const std::function<ReadBytes()>&,
                            const ScanOptions&);

}  // namespace quenlor::scan
