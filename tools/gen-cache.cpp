// gen-cache: writes a synthetic NJB cache file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GenCache.h"

namespace {
void Usage(std::FILE* to) {
  std::fputs(
      "usage: gen-cache [--tracks N] [--seed S] [--shape realistic|one-album|unique-albums] -o FILE\n"
      "Writes a synthetic NJB cache file, the same bytes for the same options.\n",
      to);
}
// Accepts a decimal number that fills the whole text and leaves out unchanged on failure, so "12x"
// and "" are refused.
bool ParseCount(const char* text, std::uint64_t& out) {
  char* end = nullptr;
  // strtoull reports overflow through errno but never clears it, so an old error would otherwise
  // reject a good number.
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  // The minus test is needed because strtoull accepts "-1" and wraps it to the largest value.
  if (errno || !end || *end || text[0] == '-' || text[0] == 0) return false;
  out = v;
  return true;
}
}  // namespace

// Exits with 0 on success or help, 1 when the file cannot be written and 2 for bad usage. A
// repeated option overrides the earlier one.
int main(int argc, char** argv) {
  quenlor::gencache::Options options;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Captures i by reference and advances it, so the loop does not read the value as another
    // option.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "gen-cache: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--tracks") {
      // The comma operator prints the message and then yields 2 as the exit code.
      if (!ParseCount(value(), options.tracks)) return std::fputs("gen-cache: bad --tracks\n", stderr), 2;
    } else if (arg == "--seed") {
      if (!ParseCount(value(), options.seed)) return std::fputs("gen-cache: bad --seed\n", stderr), 2;
    } else if (arg == "--shape") {
      std::string s = value();
      if (s == "realistic")
        options.shape = quenlor::gencache::Shape::Realistic;
      else if (s == "one-album")
        options.shape = quenlor::gencache::Shape::OneAlbum;
      else if (s == "unique-albums")
        options.shape = quenlor::gencache::Shape::UniqueAlbums;
      else
        return std::fputs("gen-cache: unknown --shape\n", stderr), 2;
    } else if (arg == "-o") {
      output = value();
    } else if (arg == "-h" || arg == "--help") {
      Usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "gen-cache: unknown option %s\n", arg.c_str());
      Usage(stderr);
      return 2;
    }
  }
  // Catches both a missing -o and an empty name given to it.
  if (output.empty()) {
    Usage(stderr);
    return 2;
  }
  if (!quenlor::gencache::WriteFile(output, options)) {
    // Reads errno straight after WriteFile, before another library call can change it.
    std::fprintf(stderr, "gen-cache: cannot write \"%s\": %s\n", output.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
