/*
 * Prints the cache folder and the first cache file in it, or one line saying why there is none.
 * Results go only to `out` and messages only to `err`, so a script can read the first without
 * filtering.
 */
#include "cli/Locate.h"

#include "platform/CacheFolder.h"

namespace quenlor::cli {

int Locate(const RegistryReader& registry, const std::string& startFolder, std::FILE* out, std::FILE* err) {
  std::string folder;
  LocateCacheFolder(registry, startFolder, folder);
  if (folder.empty()) {
    // The lookup ended on a registry value that is not a text.
    std::fprintf(err, "quenlor-export: no cache file found: the player's registry entry (%s) is not a text\n",
                 kPlayerAppPathKey);
    return 1;
  }
  const std::string file = FirstCacheFile(folder);
  if (file.empty()) {
    std::fprintf(err, "quenlor-export: no cache file (*.njb) found in %s\n", folder.c_str());
    return 1;
  }
  // The two are joined as they are, so the folder must already end in a separator.
  std::fprintf(out, "%s\n%s\n", folder.c_str(), (folder + file).c_str());
  // Output is buffered, so a failed write may show only at the flush.
  return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace quenlor::cli
