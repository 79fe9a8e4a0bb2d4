/*
 * Makes a uniquely named folder and keeps its path, ending in "/", as the object's only state.
 * Paths are formed by appending a name to it, and writing and listing work on the disk each time.
 * The destructor first restores permissions where the platform needs it, then removes the tree.
 */
#include "support/TempFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <stdlib.h>
#endif

#include "support/Files.h"

namespace quenlor::testing {

namespace fs = std::filesystem;

namespace {

std::string MakeFolder(const std::string& base) {
#ifdef _WIN32
  // No mkdtemp here; the separators stay "/", which Windows takes too.
  for (unsigned n = static_cast<unsigned>(std::random_device{}());; ++n) {
    const fs::path candidate = fs::path(base) / ("quenlor-test-" + std::to_string(n));
    std::error_code error;
    // An existing folder gives false without an error, so the loop goes on to the next number.
    if (fs::create_directory(candidate, error)) return candidate.generic_string() + "/";
    if (error) throw std::runtime_error("cannot make a folder in " + base + ": " + error.message());
  }
#else
  std::string pattern = base + "/quenlor-test-XXXXXX";
  // mkdtemp writes the unique name over the X's in `pattern` itself, which then holds the real
  // path.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a folder in " + base + ": " +
                             std::error_code(errno, std::generic_category()).message());
  return pattern + "/";
#endif
}

#ifndef _WIN32
// Tests take permissions away from folders; without them the removal fails.
void GiveBackPermissions(const fs::path& folder) {
  ::chmod(folder.c_str(), 0700);
  std::error_code error;
  // The folder must be made readable before it is listed. Links are left out because is_directory
  // follows them, and the walk would change permissions outside the folder.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_directory(error) && !it->is_symlink(error)) GiveBackPermissions(it->path());
}
#endif

}  // namespace

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& base) : folder_(MakeFolder(base)) {}

TempFolder::~TempFolder() {
#ifndef _WIN32
  GiveBackPermissions(folder_);
#endif
  // A destructor must not throw, so a failed removal goes unreported.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  WriteBytes(File(name), bytes);
  return File(name);
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
  // The directory iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quenlor::testing
