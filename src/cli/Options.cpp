/*
 * Reads the command line in one pass from left to right into an Options, and stops at the first
 * argument it cannot accept, with the reason in `error`. Options that take a value share one
 * lambda, which also moves the loop past that value. Apart from empty file names and the sort
 * direction, values are stored unchecked. A repeated option overwrites its earlier value, except
 * the sort steps, which add up in the order given.
 */
#include "cli/Options.h"

#include "platform/Status.h"

namespace quenlor::cli {

bool ParseOptions(std::span<const std::string> args, Options& o, std::string& error) {
  o = Options{};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The value of an option that takes one; an empty file name names no file.
    auto value = [&](std::string& into, const char* what, bool fileName) {
      if (i + 1 >= args.size()) {
        error = arg + " needs " + what;
        return false;
      }
      // The next argument is taken whatever it looks like: "-o --bom" names a file called --bom.
      into = args[++i];
      if (fileName && into.empty()) {
        error = arg + " names no file (an empty path)";
        return false;
      }
      return true;
    };
    // A lone "-" counts as a file name, and after "--" so does a name starting with a dash. The
    // test for empty comes before the look at the first character.
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      if (arg.empty()) {
        error = "the cache file name is empty";
        return false;
      }
      // An empty name was refused above, so a non-empty field means that a file was already given.
      if (!o.cacheFile.empty()) {
        error = "more than one cache file given (see --help)";
        return false;
      }
      o.cacheFile = arg;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      // Only what follows is ignored: an unknown option before this one has already failed the
      // parse.
      o.help = true;  // the rest does not matter
      return true;
    } else if (arg == "--version") {
      o.version = true;
      return true;
    } else if (arg == "--page") {
      if (!value(o.page, "a value", false)) return false;
      o.pageGiven = true;
    } else if (arg == "--format") {
      if (!value(o.format, "a value", false)) return false;
    } else if (arg == "--settings") {
      if (!value(o.settings, "a file", true)) return false;
      o.settingsGiven = true;
    } else if (arg == "-o") {
      if (!value(o.output, "a file", true)) return false;
    } else if (arg == "--locate") {
      o.locate = true;  // the rest does not matter
      return true;
    } else if (arg == "--find") {
      if (!value(o.find, "a query", false)) return false;
    } else if (arg == "--compare") {
      if (!value(o.compare, "a cache file or a folder", true)) return false;
      o.compareGiven = true;
    } else if (arg == "--bom") {
      o.bom = true;
    } else if (arg == "--sort") {
      std::string sortArg;
      if (!value(sortArg, "a column", false)) return false;
      SortStep step;
      // The last colon splits, so "a:b:desc" sorts column "a:b" downwards, while "a:b" alone fails
      // with "b" as its direction. A column name with a colon therefore needs its direction
      // spelled out.
      const std::size_t colon = sortArg.rfind(':');
      const std::string direction = colon == std::string::npos ? "asc" : sortArg.substr(colon + 1);
      step.column = colon == std::string::npos ? sortArg : sortArg.substr(0, colon);
      if (direction != "asc" && direction != "desc") {
        error = "bad sort direction " + QuotedName(direction) + " (use :asc or :desc)";
        return false;
      }
      step.descending = direction == "desc";
      o.sorts.push_back(std::move(step));
    } else {
      error = "unknown option " + QuotedName(arg) + " (see --help)";
      return false;
    }
  }
  return true;
}

}  // namespace quenlor::cli
