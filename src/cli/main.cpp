// quenlor-export: the catalogue views and exports without the window.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CacheScanner.h"
#include "catalogue/Columns.h"
#include "cli/Formats.h"
#include "cli/Locate.h"
#include "export/Writers.h"
#include "platform/Ascii.h"
#include "platform/CacheFolder.h"
#include "platform/File.h"
#include "settings/ProfileFile.h"
#include "views/Sorting.h"
#include "views/Statistics.h"
#include "views/Summaries.h"

namespace {

using namespace quenlor;

constexpr const char* kUsage =
    "usage: quenlor-export [OPTIONS] CACHEFILE\n"
    "Reads an NJB cache file and writes one of its tables or its statistics.\n"
    "\n"
    "  --page tracks|albums|artists|genres|statistics   the page to write (default tracks)\n"
    "  --format txt|html|csv|json     txt and html are the program's own export files;\n"
    "                                 csv (RFC 4180) and json are UTF-8 (default txt);\n"
    "                                 statistics take txt or json\n"
    "  --sort COLUMN[:asc|:desc]      sort the table by a zero-based column index or a\n"
    "                                 column caption; may repeat, applied in order, each\n"
    "                                 sort stable\n"
    "  --settings FILE                a Quenlor.ini whose [HTML] section gives the tags\n"
    "  --bom                          start csv output with a UTF-8 byte-order mark\n"
    "  -o FILE                        write to FILE instead of standard output\n"
    "  --locate                       print the player's cache folder and its first\n"
    "                                 *.njb file, one per line, as the window finds them\n"
    "  -h, --help                     show this help\n";

int Fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "quenlor-export: %s\n", message.c_str());
  return status;
}

struct SortStep {
  std::string column;
  bool descending = false;
};

struct Options {
  std::string page = "tracks", format = "txt", settings, output = "-", cacheFile;
  std::vector<SortStep> sorts;
  bool bom = false;
};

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

ProgressFn TerminalProgress(const char* what) {
  if (!isatty(STDERR_FILENO)) return {};
  return [what, last = -1](int percent) mutable {
    if (percent == last) return;
    last = percent;
    std::fprintf(stderr, "\r%s %3d %%", what, percent);
    if (percent >= 100) std::fputc('\n', stderr);
  };
}

void EndProgressLine() {
  if (isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--page") {
      if (!value(o.page)) return Fail("--page needs a value", 2);
    } else if (arg == "--format") {
      if (!value(o.format)) return Fail("--format needs a value", 2);
    } else if (arg == "--settings") {
      if (!value(o.settings)) return Fail("--settings needs a file", 2);
    } else if (arg == "-o") {
      if (!value(o.output)) return Fail("-o needs a file", 2);
    } else if (arg == "--locate") {
      return cli::Locate(*CreateSystemRegistry(), RunningProgramFolder(), stdout, stderr);
    } else if (arg == "--bom") {
      o.bom = true;
    } else if (arg == "--sort") {
      std::string sortArg;
      if (!value(sortArg)) return Fail("--sort needs a column", 2);
      SortStep step;
      std::size_t colon = sortArg.rfind(':');
      std::string direction = colon == std::string::npos ? "asc" : sortArg.substr(colon + 1);
      step.column = colon == std::string::npos ? sortArg : sortArg.substr(0, colon);
      if (direction != "asc" && direction != "desc")
        return Fail("bad sort direction \"" + direction + "\" (use :asc or :desc)", 2);
      step.descending = direction == "desc";
      o.sorts.push_back(step);
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return Fail("unknown option " + arg + " (see --help)", 2);
    } else if (o.cacheFile.empty()) {
      o.cacheFile = arg;
    } else {
      return Fail("more than one cache file given (see --help)", 2);
    }
  }
  if (o.cacheFile.empty()) return Fail("no cache file given (see --help)", 2);

  std::optional<Page> page;
  std::optional<SummaryKind> summary;
  if (o.page == "tracks") page = Page::Tracks;
  else if (o.page == "albums") page = Page::Albums, summary = SummaryKind::Albums;
  else if (o.page == "artists") page = Page::Artists, summary = SummaryKind::Artists;
  else if (o.page == "genres") page = Page::Genres, summary = SummaryKind::Genres;
  else if (o.page != "statistics") return Fail("unknown page \"" + o.page + "\"", 2);

  const bool tableFormat = o.format == "txt" || o.format == "html" || o.format == "csv" || o.format == "json";
  if (!tableFormat) return Fail("unknown format \"" + o.format + "\"", 2);
  if (!page && o.format != "txt" && o.format != "json")
    return Fail("the statistics page is written as txt or json", 2);
  if (!page && !o.sorts.empty()) return Fail("the statistics page cannot be sorted", 2);

  std::vector<int> sortCodes;
  if (page) {
    for (const SortStep& s : o.sorts) {
      auto column = ColumnIndex(Columns(*page), s.column);
      if (!column) return Fail("bad column \"" + s.column + "\" for the " + o.page + " page", 2);
      sortCodes.push_back(*column + (s.descending ? kDescending : 0));
    }
  }

  HtmlTags tags;
  if (!o.settings.empty()) {
    // Unlike the window, which starts with defaults, a settings file that
    // was asked for must be there.
    std::string bytes;
    if (Status s = ReadWholeFile(o.settings, bytes); !s) return Fail(s.message());
    ProfileFile profile;
    profile.Parse(bytes);
    tags.TableTag = profile.ReadString("HTML", "TABLE", tags.TableTag);
    tags.HeaderCellTag = profile.ReadString("HTML", "TH", tags.HeaderCellTag);
    tags.RowTag = profile.ReadString("HTML", "TR", tags.RowTag);
    tags.CellTag = profile.ReadString("HTML", "TD", tags.CellTag);
  }

  TrackTable tracks;
  Status loaded = LoadCacheFile(o.cacheFile, tracks, TerminalProgress("Reading"));
  EndProgressLine();
  if (!loaded) return Fail(loaded.message());

  if (!page) {
    StatisticsTexts texts;
    if (tracks.RowCount() > 0) texts = BuildStatisticsTexts(tracks);
    Status s = o.format == "json" ? cli::WriteStatisticsJson(o.output, texts) : cli::WriteStatisticsText(o.output, texts);
    return s ? 0 : Fail(s.message());
  }

  SummaryTable summaryTable;
  if (summary && tracks.RowCount() > 0) BuildSummary(tracks, *summary, summaryTable);
  TextTable& table = summary ? static_cast<TextTable&>(summaryTable) : tracks;
  const auto columns = Columns(*page);
  for (int code : sortCodes) SortTable(table, columns, code);

  Status written;
  ProgressFn progress = TerminalProgress("Writing");
  if (o.format == "txt") written = WriteTextExport(o.output, table, columns, progress);
  else if (o.format == "html") written = WriteHtmlExport(o.output, table, *page, tags, progress);
  else if (o.format == "csv") written = cli::WriteCsv(o.output, table, columns, o.bom);
  else written = cli::WriteJson(o.output, table, columns);
  EndProgressLine();
  return written ? 0 : Fail(written.message());
}
