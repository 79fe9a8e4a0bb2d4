// quenlor-export: the catalogue views and exports without the window.
#include <signal.h>
#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CacheScanner.h"
#include "catalogue/Columns.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Pages.h"
#include "cli/Locate.h"
#include "cli/Options.h"
#include "compare/Comparison.h"
#include "compare/ComparisonExport.h"
#include "compare/MusicFolder.h"
#include "compare/OtherSide.h"
#include "export/ExportFormats.h"
#include "platform/Ascii.h"
#include "platform/CacheFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/LargeArray.h"
#include "platform/Licence.h"
#include "platform/Utf16.h"
#include "settings/ProfileFile.h"
#include "settings/Settings.h"
#include "settings/SettingsPlace.h"
#include "views/Sorting.h"
#include "views/Statistics.h"
#include "views/Summaries.h"
#include "views/TrackFilter.h"
#include "views/TrackQuery.h"

namespace {

using namespace quenlor;
using cli::Options;

// The --page value of the statistics, beside the table pages' names.
constexpr std::string_view kStatisticsPage = "statistics";

// "txt or json": the names of the formats the statistics page is written in.
std::string StatisticsFormatNames() {
  std::vector<std::string_view> names;
  for (const ExportFormat& format : ExportFormats())
    if (format.writeStatistics) names.push_back(format.name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 < names.size() ? ", " : " or ";
    text += names[i];
  }
  return text;
}

std::string Usage() {
  const auto formats = ExportFormats();
  std::string names;
  for (const ExportFormat& format : formats) {
    if (!names.empty()) names += '|';
    names += format.name;
  }
  std::string pages;
  for (const PageInfo& page : TablePages()) pages += std::string(page.name) + "|";
  std::string usage =
      "usage: quenlor-export [OPTIONS] CACHEFILE\n"
      "Reads an NJB cache file and writes one of its tables or its statistics.\n"
      "\n"
      "  --page " +
      pages + std::string(kStatisticsPage) + "   the page to write (default " +
      std::string(TablePages()[0].name) + ")\n";
  std::string option = "  --format " + names;
  option.resize(std::max<std::size_t>(option.size() + 1, 33), ' ');
  usage += option + "the format to write (default " + std::string(formats[0].name) + "):\n";
  for (const ExportFormat& format : formats) {
    std::string line(35, ' ');
    line += format.name;
    line.resize(std::max<std::size_t>(line.size() + 1, 41), ' ');
    usage += line + std::string(format.description) + "\n";
  }
  usage += "                                 statistics take " + StatisticsFormatNames() + "\n";
  usage +=
      "  --sort COLUMN[:asc|:desc]      sort the table by a zero-based column index or a\n"
      "                                 column caption; may repeat, applied in order, each\n"
      "                                 sort stable\n"
      "  --find QUERY                   keep only the tracks QUERY finds before any page is\n"
      "                                 built, as the window's find does: words, field:word,\n"
      "                                 field:\"a phrase\", year:1990..1999, length:>5:00,\n"
      "                                 -term to exclude, is:dup (see the help's Find); read\n"
      "                                 as UTF-8 when it is UTF-8, else as Windows-1252\n"
      "  --compare OTHER                compare the cache file with OTHER, an earlier cache\n"
      "                                 file or a folder of music files (read with its\n"
      "                                 subfolders): writes the tracks only in the cache\n"
      "                                 file, those only in OTHER and the changed ones (see\n"
      "                                 the help's Compare), in any format; --find applies\n"
      "                                 to both before they are matched. Exit status 0 when\n"
      "                                 nothing differs, 1 when something does, 2 on trouble\n"
      "                                 (a file or folder of OTHER that cannot be read too)\n"
      "  --settings FILE                a Quenlor.ini whose [HTML] section gives the tags;\n"
      "                                 without it the default tags, never the window's\n"
      "  --bom                          start csv output with a UTF-8 byte-order mark\n"
      "  -o FILE                        write to FILE instead of standard output; an existing\n"
      "                                 file is replaced only by the complete new export, and\n"
      "                                 never one of the input files\n"
      "  --                             ends the options (for a cache file named \"-...\")\n"
      "  --locate                       print the player's cache folder and its first\n"
      "                                 *.njb file, one per line, as the window finds them\n"
      "  -h, --help                     show this help\n"
      "  --version                      show the version\n";
  return usage;
}

// The progress line on standard error. It is shown only on a terminal that
// the table itself does not go to, and it is wiped (never left standing or
// glued to what follows) before anything else is printed and at the end.
class ProgressLine {
 public:
  static void Enable(bool on) { enabled_ = on; }
  static ProgressFn For(const char* what) {
    if (!enabled_) return {};
    return [what, last = -1](int percent) mutable {
      if (percent == last) return;
      last = percent;
      char line[64];
      const int n = std::snprintf(line, sizeof line, "\r%s %3d %%", what, percent);
      if (n > 0) Put(line, static_cast<std::size_t>(n));
      width_ = n - 1;
    };
  }
  // Also from a signal handler: write(2) and plain variables only.
  static void Clear() {
    if (width_ <= 0) return;
    char line[80];
    std::size_t n = 0;
    line[n++] = '\r';
    for (int i = 0; i < width_ && n + 1 < sizeof line; ++i) line[n++] = ' ';
    line[n++] = '\r';
    Put(line, n);
    width_ = 0;
  }

 private:
  // Standard error is unbuffered, so these bytes keep their place among the
  // messages; write(2) only, as a signal handler may call it.
  static void Put(const char* bytes, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
      std::size_t put = 0;
      if (fs::WriteSome(fs::StandardError(), bytes + done, n - done, put) != 0 || put == 0) return;
      done += put;
    }
  }
  static inline bool enabled_ = false;
  static inline volatile sig_atomic_t width_ = 0;
};

int Fail(const std::string& message, int status = 1) {
  ProgressLine::Clear();
  std::fprintf(stderr, "quenlor-export: %s\n", message.c_str());
  return status;
}

// SIGINT, SIGTERM, SIGHUP: the unfinished output's temporary file goes, the
// earlier file stays, and the program ends by the signal as it would have.
extern "C" void OnEndingSignal(int signal) {
  RemoveUnfinishedOutputs();
  ProgressLine::Clear();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void InstallSignalHandlers() {
#ifdef _WIN32
  // Ctrl+C and termination requests; Windows has neither SIGHUP nor file
  // size limits.
  ::signal(SIGINT, OnEndingSignal);
  ::signal(SIGTERM, OnEndingSignal);
#else
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal ignored by the caller (nohup, a background job) stays ignored.
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
  // Over a file size limit a write fails with EFBIG and is reported like any
  // other write error, instead of the signal ending the program unseen.
  ::signal(SIGXFSZ, SIG_IGN);
#endif
}

// Progress only where it cannot mix with the table: standard error is a
// terminal, and the table goes to a file or to somewhere else than that
// same terminal.
bool ProgressWanted(const Options& o) {
  if (!fs::IsTerminal(fs::StandardError())) return false;
  if (o.output != "-") return true;
  if (!fs::IsTerminal(fs::StandardOutput())) return true;
  fs::FileInfo out, err;
  if (fs::GetInfo(fs::StandardOutput(), out) != 0 || fs::GetInfo(fs::StandardError(), err) != 0) return false;
  return out.device != err.device || out.inode != err.inode;
}

// An output that is one of the inputs (by device and inode, so through any
// link) would replace the only copy of what is read.
std::optional<std::string> OutputOverAnInput(const Options& o) {
  if (o.output == "-") return std::nullopt;
  fs::FileInfo out;
  if (fs::GetInfo(o.output, out) != 0) return std::nullopt;
  const std::pair<const std::string*, const char*> inputs[] = {{&o.cacheFile, "the cache file"},
                                                               {&o.settings, "the settings file"},
                                                               {&o.compare, "the file compared with"}};
  for (const auto& [path, what] : inputs) {
    fs::FileInfo in;
    if (path->empty() || fs::GetInfo(*path, in) != 0) continue;
    if (in.device == out.device && in.inode == out.inode)
      return "the output " + QuotedName(o.output) + " is " + what + " " + QuotedName(*path) +
             "; nothing was written";
  }
  return std::nullopt;
}

// Resolves a column given as a zero-based index or as its caption (letter
// case and blanks at the ends ignored).
std::optional<int> ColumnIndex(std::span<const ColumnInfo> columns, const std::string& name) {
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
    if (name.size() > 3) return std::nullopt;
    int index = std::stoi(name);
    if (index < static_cast<int>(columns.size())) return index;
    return std::nullopt;
  }
  auto trimmed = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (EqualsIgnoringAsciiCase(trimmed(columns[i].caption), trimmed(name))) return static_cast<int>(i);
  return std::nullopt;
}

// The --find argument as the table's Windows-1252 bytes, read as the window
// reads its field. Valid UTF-8 is taken as UTF-8: it is what a UTF-8 locale's
// terminal sends, and still the likeliest text in the C locale, and what the
// Windows build makes of its wide command line. A character the code page has
// no byte for becomes a zero byte, which no cell holds, so its word finds
// nothing (as in the window). Anything else is taken as Windows-1252 bytes as
// it always was, so scripts that pass such bytes keep working.
struct FindText {
  std::string bytes;
  std::vector<std::size_t> starts;  // per byte and one past: where it came from in the argument
};

FindText FindTextOf(const std::string& argument) {
  FindText text;
  if (auto bytes = Cp1252FromUtf8(argument, '\0', &text.starts)) {
    text.bytes = std::move(*bytes);
    return text;
  }
  text.bytes = argument;
  text.starts.resize(argument.size() + 1);
  for (std::size_t i = 0; i < text.starts.size(); ++i) text.starts[i] = i;
  return text;
}

// What the program is doing, for the message when memory runs out.
const char* activity = "starting";
// Whether the run compares, whose trouble is exit status 2.
bool compareRun = false;

int Run(const Options& o) {
  // A table page, or none for the statistics.
  const PageInfo* page = nullptr;
  if (o.page != kStatisticsPage) {
    page = FindPage(o.page);
    if (!page) return Fail("unknown page " + QuotedName(o.page), 2);
  }

  const ExportFormat* format = FindExportFormat(o.format);
  if (!format) return Fail("unknown format " + QuotedName(o.format), 2);
  if (!page && !format->writeStatistics)
    return Fail("the statistics page is written as " + StatisticsFormatNames(), 2);
  if (!page && !o.sorts.empty()) return Fail("the statistics page cannot be sorted", 2);

  std::vector<int> sortCodes;
  if (page) {
    for (const cli::SortStep& s : o.sorts) {
      auto column = ColumnIndex(page->columns, s.column);
      if (!column) return Fail("bad column " + QuotedName(s.column) + " for the " + o.page + " page", 2);
      sortCodes.push_back(*column + (s.descending ? kDescending : 0));
    }
  }
  // A query that cannot be read is a usage error, found before the long read.
  const FindText find = FindTextOf(o.find);
  const TrackQuery query = TrackQuery::Parse(find.bytes);
  if (const auto& error = query.Error()) {
    // The term as it was given, not as the table's bytes.
    const std::size_t begin = find.starts[error->begin], end = find.starts[error->end];
    return Fail(
        "bad --find query at " + QuotedName(o.find.substr(begin, end - begin)) + ": " + error->message, 2);
  }
  if (auto same = OutputOverAnInput(o)) return Fail(*same, 2);
  // A pipe without a reader would hold the program for ever; it and the
  // other outputs that cannot be written are refused before the long read.
  if (Status s = CheckOutputPath(o.output); !s) return Fail(s.Message());

  ExportOptions options;
  options.bom = o.bom;
  if (o.settingsGiven) {
    activity = "reading the settings file";
    // Unlike the window, which starts with defaults, a settings file that
    // was asked for must be there.
    std::string bytes;
    if (Status s = ReadWholeFile(o.settings, bytes); !s) return Fail(s.Message());
    ProfileFile profile;
    profile.Parse(std::move(bytes));
    options.tags = ReadHtmlTags(profile);
  }

  activity = "reading the cache file";
  TrackTable tracks;
  Status loaded = LoadCacheFile(o.cacheFile, tracks, ProgressLine::For("Reading"));
  ProgressLine::Clear();
  if (!loaded) return Fail(loaded.Message());

  // The tracks the query keeps; without a query every page is built from
  // the whole table, exactly as before there were queries.
  std::optional<TrackFilter> filter;
  KeptTracks kept;
  if (!query.Empty()) {
    activity = "finding the tracks";
    filter.emplace(tracks);
    kept = filter->Keep(tracks, query);
  }

  activity = "writing the export";
  if (!page) {
    StatisticsTexts texts;
    if (filter)
      texts = StatisticsTextsOf(filter->StatisticsOf(tracks, kept));
    else if (tracks.RowCount() > 0)
      texts = BuildStatisticsTexts(tracks);
    Status s = WriteExport(o.output, format->writeStatistics, texts);
    return s ? 0 : Fail(s.Message());
  }

  activity = "building and sorting the table";
  SummaryTable summaryTable;
  const bool summary = page->summary != nullptr;
  TrackTable found;  // the kept tracks in catalogue order, for the track page
  const bool filtered = filter.has_value();
  if (summary && filter)
    filter->BuildSummaryOf(tracks, kept, page->page, summaryTable);
  else if (summary && tracks.RowCount() > 0)
    BuildSummary(tracks, page->page, summaryTable);
  if (!summary && filter) {
    const std::vector<std::uint32_t> shown = filter->ShownOrder(tracks, query, kept);
    // The filter is done with: its memory goes before the copy is made.
    filter.reset();
    kept = {};
    found.Reserve(shown.size());
    std::array<std::string_view, kTrackColumnCount> texts;
    for (std::uint32_t id : shown) {
      for (int c = 0; c <= kTrackCellCount; ++c) texts[c] = tracks.Text(id, c);
      found.AppendRow(texts);
    }
  }
  TextTable& table = summary ? static_cast<TextTable&>(summaryTable) : filtered ? found : tracks;
  const auto columns = page->columns;
  for (int code : sortCodes) SortTable(table, columns, code);

  activity = "writing the export";
  Status written =
      WriteExport(o.output, format->writeTable, {table, page->page}, options, ProgressLine::For("Writing"));
  ProgressLine::Clear();
  return written ? 0 : Fail(written.Message());
}

// The folder's problems on standard error, each on a line of its own, then
// what was passed over, in one line.
void ReportFolder(const FolderReport& report) {
  ProgressLine::Clear();
  for (const FolderProblem& p : report.unreadableFolders)
    std::fprintf(stderr, "quenlor-export: cannot read the folder %s: %s\n", QuotedName(p.path).c_str(),
                 p.reason.c_str());
  for (const FolderProblem& p : report.unreadableFiles)
    std::fprintf(stderr, "quenlor-export: cannot read %s: %s\n", QuotedName(p.path).c_str(),
                 p.reason.c_str());
  std::string counts;
  auto count = [&](std::size_t n, const char* one, const char* many) {
    if (n == 0) return;
    counts += counts.empty() ? "" : ", ";
    counts += DecimalText(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
  };
  count(report.unreadableFiles.size(), "file not read", "files not read");
  count(report.unreadableFolders.size(), "folder not read", "folders not read");
  count(report.otherFiles, "file of no music type passed over", "files of no music type passed over");
  count(report.linkLoops, "link loop not followed", "link loops not followed");
  count(report.foldersAgain, "folder reached again through a link not read twice",
        "folders reached again through links not read twice");
  count(report.notUtf8Names, "name not UTF-8", "names not UTF-8");
  if (!counts.empty())
    std::fprintf(stderr, "quenlor-export: the folder: %s music %s read; %s\n",
                 DecimalText(static_cast<std::int64_t>(report.musicFiles)).c_str(),
                 report.musicFiles == 1 ? "file" : "files", counts.c_str());
}

// --compare: the cache file ("here") against another cache file or a folder
// of music files ("there"). As with diff, 0 when nothing differs, 1 when
// something does, 2 on trouble: every failure here is 2, so that a script
// never takes trouble for a difference.
int RunCompare(const Options& o) {
  constexpr int kTrouble = 2;
  if (o.pageGiven)
    return Fail("--compare writes the comparison's own table; --page does not apply", kTrouble);
  if (!o.sorts.empty())
    return Fail("--compare writes the comparison in its own order; --sort does not apply", kTrouble);
  const ExportFormat* format = FindExportFormat(o.format);
  if (!format) return Fail("unknown format " + QuotedName(o.format), kTrouble);
  const FindText find = FindTextOf(o.find);
  const TrackQuery query = TrackQuery::Parse(find.bytes);
  if (const auto& error = query.Error()) {
    const std::size_t begin = find.starts[error->begin], end = find.starts[error->end];
    return Fail(
        "bad --find query at " + QuotedName(o.find.substr(begin, end - begin)) + ": " + error->message,
        kTrouble);
  }
  if (auto same = OutputOverAnInput(o)) return Fail(*same, kTrouble);
  if (Status s = CheckOutputPath(o.output); !s) return Fail(s.Message(), kTrouble);

  ExportOptions options;
  options.bom = o.bom;
  if (o.settingsGiven) {
    activity = "reading the settings file";
    std::string bytes;
    if (Status s = ReadWholeFile(o.settings, bytes); !s) return Fail(s.Message(), kTrouble);
    ProfileFile profile;
    profile.Parse(std::move(bytes));
    options.tags = ReadHtmlTags(profile);
  }

  activity = "reading the cache file";
  TrackTable here;
  if (Status s = LoadCacheFile(o.cacheFile, here, ProgressLine::For("Reading")); !s)
    return Fail(s.Message(), kTrouble);
  ProgressLine::Clear();

  activity = "reading what the cache file is compared with";
  OtherSide other;
  const bool folder = IsFolder(o.compare);
  Status read = LoadOtherSide(o.compare, other, ProgressLine::For(folder ? "Reading the folder" : "Reading"));
  ProgressLine::Clear();
  if (!read) return Fail(read.Message(), kTrouble);
  const TrackTable& there = other.tracks;
  const FolderReport& report = other.report;
  if (other.kind == OtherKind::Folder) ReportFolder(report);

  activity = "comparing";
  CompareSide ours{here}, theirs{there};
  if (!query.Empty()) {
    activity = "finding the tracks";
    ours.kept = TrackFilter(here).Keep(here, query);
    theirs.kept = TrackFilter(there).Keep(there, query);
  }
  activity = "comparing";
  const Comparison comparison = CompareTracks(ours, theirs);

  activity = "writing the comparison";
  Status written = WriteComparison(
      o.output, *format, {comparison, ours, theirs, folder ? OtherKind::Folder : OtherKind::CacheFile},
      options, ProgressLine::For("Writing"));
  ProgressLine::Clear();
  if (!written) return Fail(written.Message(), kTrouble);
  if (!report.unreadableFiles.empty() || !report.unreadableFolders.empty()) return kTrouble;
  return comparison.Differs() ? 1 : 0;
}

// The arguments after the program's name. On Windows they come from the
// wide command line, as UTF-8 (the paths' form in this program): the narrow
// one holds only what the ANSI code page can say.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8Path(wide[i]));
    LocalFree(wide);
    return args;
  }
#endif
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
  InstallSignalHandlers();
  KeepFreedHeapBlocks();
  try {
    const std::vector<std::string> args = Arguments(argc, argv);
    Options o;
    std::string error;
    if (!cli::ParseOptions(args, o, error)) return Fail(error, 2);
    if (o.help) {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    }
    if (o.version) {
      std::fputs("quenlor-export " QUENLOR_VERSION "\n", stdout);
      std::fputs(kLicenceNotice, stdout);
      return 0;
    }
    if (o.locate)
      return cli::Locate(*CreateSystemRegistry(), SettingsPlaceOf(RunningProgramFolder()).startFolder, stdout,
                         stderr);
    if (o.cacheFile.empty()) return Fail("no cache file given (see --help)", 2);
    compareRun = o.compareGiven;
    ProgressLine::Enable(ProgressWanted(o));
    return o.compareGiven ? RunCompare(o) : Run(o);
  } catch (const std::bad_alloc&) {
    // The output was abandoned on the way here: an earlier file stays.
    return Fail(std::string("out of memory while ") + activity, compareRun ? 2 : 1);
  }
}
