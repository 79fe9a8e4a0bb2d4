// The exporter's command line over arbitrary arguments (NUL-separated): no
// crash; a refusal is one line; what is accepted, written out again as
// arguments, reads back as the same options.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/Options.h"

using namespace quenlor::cli;

namespace {

bool Same(const Options& a, const Options& b) {
  if (a.page != b.page || a.format != b.format || a.output != b.output || a.cacheFile != b.cacheFile ||
      a.settings != b.settings || a.settingsGiven != b.settingsGiven || a.bom != b.bom || a.help != b.help ||
      a.version != b.version || a.locate != b.locate || a.sorts.size() != b.sorts.size())
    return false;
  for (std::size_t i = 0; i < a.sorts.size(); ++i)
    if (a.sorts[i].column != b.sorts[i].column || a.sorts[i].descending != b.sorts[i].descending)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t pos = 0; pos <= text.size();) {
    const std::size_t nul = text.find('\0', pos);
    args.emplace_back(text.substr(pos, nul == std::string_view::npos ? std::string_view::npos : nul - pos));
    if (nul == std::string_view::npos) break;
    pos = nul + 1;
  }
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    // One line for the terminal, whatever the arguments held (an option's
    // own name is shown only when it is one of ours, all else is quoted).
    if (error.empty() || error.find('\n') != std::string::npos || error.find('\r') != std::string::npos)
      std::abort();
    return 0;
  }
  if (options.help || options.version || options.locate) return 0;
  if (options.settingsGiven && options.settings.empty()) std::abort();
  if (options.output.empty()) std::abort();

  std::vector<std::string> again = {"--page", options.page, "--format", options.format, "-o", options.output};
  if (options.settingsGiven) again.insert(again.end(), {"--settings", options.settings});
  for (const SortStep& s : options.sorts)
    again.insert(again.end(), {"--sort", s.column + (s.descending ? ":desc" : ":asc")});
  if (options.bom) again.push_back("--bom");
  if (!options.cacheFile.empty()) again.insert(again.end(), {"--", options.cacheFile});
  Options reread;
  if (!ParseOptions(again, reread, error) || !Same(options, reread)) std::abort();
  return 0;
}
