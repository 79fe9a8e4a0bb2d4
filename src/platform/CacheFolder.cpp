#include "platform/CacheFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <string_view>

namespace quenlor {

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/:";
#else
constexpr std::string_view kSeparators = "/";
#endif

// The registered value is a Windows path, so "\" and ":" end its folder part;
// "/" does as well, so that a path of this platform works too.
constexpr std::string_view kRegistrySeparators = "\\:/";

std::string FolderPart(const std::string& path, std::string_view separators) {
  std::size_t last = path.find_last_of(separators);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string TrimmedControls(const std::string& text) {
  auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && isControl(text[begin])) ++begin;
  while (end > begin && isControl(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The entry that a search for folder + "*.njb" finds first, or empty. Names
// match as this platform's file system compares them (letter case counts);
// of several, the first by name is taken, as the Windows file system lists
// them, so the result does not depend on the order of the folder's entries.
std::string FirstCacheEntry(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string first;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.ends_with(".njb") && (first.empty() || name < first)) first = name;
  }
  ::closedir(dir);
  return first;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  return FolderPart(path, kSeparators);
}

std::string ProgramFolderOf(const std::string& executablePath) {
  if (executablePath.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(executablePath, error);
  return FolderOf(error ? executablePath : absolute.string());
}

void LocateCacheFolder(const RegistryReader& registry, const std::string& programFolder,
                       std::string& openFolder) {
  std::string value;
  if (!registry.ReadDefaultValue(kPlayerAppPathKey, value)) return;
  value = TrimmedControls(value);
  if (value.empty()) {
    openFolder = programFolder;
  } else {
    openFolder = FolderPart(value, kRegistrySeparators) + "Cache" + kPathSeparator;
  }
  std::string first = FirstCacheEntry(openFolder);
  struct stat st {};
  if (first.empty() || (::stat((openFolder + first).c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    openFolder = programFolder;
}

}  // namespace quenlor
