// The exporter's command line, read into options without touching any file.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlor::cli {

struct SortStep {
  std::string column;
  bool descending = false;
};

struct Options {
  std::string page = "tracks", format = "txt", output = "-", cacheFile;
  bool pageGiven = false;
  std::string settings;
  bool settingsGiven = false;
  std::vector<SortStep> sorts;
  std::string find;     // --find: the query that filters the tracks; empty keeps them all
  std::string compare;  // --compare: another cache file or a folder of music files
  bool compareGiven = false;
  bool bom = false;
  bool help = false;
  bool version = false;
  bool locate = false;  // --locate: print where the player's cache file is, nothing else
};

// Reads `args` (the program's name left out). On a usage error returns
// false with `error` set to one line that quotes what was wrong. Options may
// come in any order; "--" ends them, so a cache file may begin with "-".
bool ParseOptions(std::span<const std::string> args, Options& options, std::string& error);

}  // namespace quenlor::cli
