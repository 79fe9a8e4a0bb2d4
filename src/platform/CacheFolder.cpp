#include "platform/CacheFolder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/Utf16.h"
#else
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string_view>

namespace quenlor {

namespace {

// The registered value is a Windows path, so "\" and ":" end its folder part;
// "/" does as well, so that a path of this platform works too.
constexpr std::string_view kRegistrySeparators = "\\:/";

std::string TrimmedControls(const std::string& text) {
  auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && isControl(text[begin])) ++begin;
  while (end > begin && isControl(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

#ifdef _WIN32

// The system's own search: names match regardless of letter case, and the
// first entry is the one the file system lists first.
std::string FirstCacheFile(const std::string& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(WidePath(folder + "*.njb").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return {};
  ::FindClose(search);
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {};
  return Utf8Path(found.cFileName);
}

std::string ProgramFolderOf(const std::string& executablePath) {
  if (executablePath.empty()) return {};
  const std::wstring wide = WidePath(executablePath);
  DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  if (size == 0 || (size = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr)) == 0 ||
      size >= full.size())
    return FolderOf(executablePath);
  full.resize(size);
  return FolderOf(Utf8Path(full));
}

std::string RunningProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD got = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (got == 0) return {};
    if (got < name.size()) {
      name.resize(got);
      return FolderOf(Utf8Path(name));
    }
    name.resize(name.size() * 2);  // cut short: try a larger buffer
  }
}

#else

// Names match as this platform's file system compares them (letter case
// counts); of several, the first by name is taken, as the Windows file system
// lists them, so the result does not depend on the order of the folder's
// entries.
std::string FirstCacheFile(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string first;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.ends_with(".njb") && (first.empty() || name < first)) first = name;
  }
  ::closedir(dir);
  struct stat st {};
  if (first.empty() || (::stat((folder + first).c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return {};
  return first;
}

std::string ProgramFolderOf(const std::string& executablePath) {
  if (executablePath.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(executablePath, error);
  return FolderOf(error ? executablePath : absolute.string());
}

std::string RunningProgramFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : FolderOf(self.string());
}

#endif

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
  if (FirstCacheFile(openFolder).empty()) openFolder = programFolder;
}

}  // namespace quenlor
