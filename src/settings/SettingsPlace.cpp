/*
 * Decides which settings file a program run reads and writes, and where its folders start.
 * SettingsPlaceOf first gathers facts from disk and environment through ExamineFolders, then hands
 * them to ChooseSettingsPlace, which touches neither and so can be tried with made-up facts. The
 * SettingsPlace it returns drives the rest: StartingSettingsFile picks the file to load, and
 * PrepareSettingsFolder must succeed before a per-user file is first written. Windows and other
 * systems each have their own ExamineUserFolders, filling the same FolderFacts.
 */
#include "settings/SettingsPlace.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "settings/Settings.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/Utf16.h"
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace quenlor {

namespace {

// Names the subfolder under both the user's and the system's configuration folders; with another
// value, files saved earlier would no longer be found.
constexpr std::string_view kConfigName = "Quenlor";

// An empty folder stays empty: adding a separator would turn "not set" into the root folder.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != kPathSeparator && folder.back() != '/') folder += kPathSeparator;
  return folder;
}

bool IsRegularFile(const std::string& path) {
  fs::FileInfo info;
  return fs::GetInfo(path, info) == 0 && info.kind == fs::FileKind::Regular;
}

// Any kind counts, a folder included, unlike IsRegularFile; StartingSettingsFile relies on that
// difference.
bool Exists(const std::string& path) {
  fs::FileInfo info;
  return !path.empty() && fs::GetInfo(path, info) == 0;
}

bool IsFolder(const std::string& path) {
  fs::FileInfo info;
  return !path.empty() && fs::GetInfo(path, info) == 0 && info.kind == fs::FileKind::Folder;
}

// The install rules put the programs in <prefix>/bin and the help in
// <prefix>/share/quenlor/help, whatever the prefix.
bool InstalledLayout(const std::string& programFolder) {
  // Trailing separators go first, or the last component of "/usr/bin/" would come out empty
  // instead of "bin".
  std::string_view folder = programFolder;
  while (!folder.empty() && kPathSeparators.find(folder.back()) != std::string_view::npos)
    folder.remove_suffix(1);
  const std::size_t cut = folder.find_last_of(kPathSeparators);
  const std::string_view name = cut == std::string_view::npos ? folder : folder.substr(cut + 1);
  if (name != "bin") return false;
  // programFolder must end in a separator here: "/usr/bin/" leads to
  // "/usr/bin/../share/quenlor/help/index.html". The help page is checked because a folder merely
  // called "bin" proves no installation.
  const std::string up = std::string("..") + kPathSeparator;
  return IsRegularFile(programFolder + up + "share" + kPathSeparator + "quenlor" + kPathSeparator + "help" +
                       kPathSeparator + "index.html");
}

#ifdef _WIN32

// Unset and empty variables both come back as an empty string, so callers test only for empty.
std::string Environment(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  return value ? Utf8Path(value) : std::string();
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  // The shell allocates the path, so it is copied and then released on success and failure alike;
  // freeing null does nothing. A failed lookup yields an empty string.
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path) folder = path;
  ::CoTaskMemFree(path);
  return folder;
}

// A folder inside `root` (or root itself), compared as Windows compares
// names: without regard to case.
bool IsInside(const std::wstring& folder, std::wstring root) {
  while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  // An empty root, as from a failed KnownFolder, must hold nothing; otherwise every folder would
  // count as inside it.
  if (root.empty() || folder.size() < root.size()) return false;
  if (::CompareStringOrdinal(folder.data(), static_cast<int>(root.size()), root.data(),
                             static_cast<int>(root.size()), TRUE) != CSTR_EQUAL)
    return false;
  // The match must end at a component boundary: "C:\Program Files (x86)\Q" begins with "C:\Program
  // Files", but a blank follows, so it is not inside that root.
  return folder.size() == root.size() || folder[root.size()] == L'\\' || folder[root.size()] == L'/';
}

// An installer puts the program under Program Files (either view), where
// only administrators write: every user then keeps settings of their own.
bool UnderProgramFiles(const std::string& programFolder) {
  const std::wstring folder = WidePath(programFolder);
  for (REFKNOWNFOLDERID id : {FOLDERID_ProgramFilesX64, FOLDERID_ProgramFilesX86, FOLDERID_ProgramFiles})
    if (IsInside(folder, KnownFolder(id))) return true;
  return false;
}

void ExamineUserFolders(FolderFacts& facts) {
  const std::string appData = Environment(L"APPDATA");
  // Without APPDATA configFolder stays empty, which later leaves an installed program with no file
  // to write.
  if (!appData.empty())
    facts.configFolder = WithSeparator(appData) + std::string(kConfigName) + kPathSeparator;
  const std::string programData = Environment(L"PROGRAMDATA");
  if (!programData.empty())
    facts.systemConfigFolders.push_back(WithSeparator(programData) + std::string(kConfigName) +
                                        kPathSeparator);
  const std::string profile = WithSeparator(Environment(L"USERPROFILE"));
  facts.documentsFolder = IsFolder(profile + "Documents") ? profile + "Documents" + kPathSeparator : profile;
}

#else

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  // The password database is asked only when HOME is unset or empty; it may have no entry for the
  // user, hence the null checks.
  if (home.empty())
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) home = user->pw_dir;
  return home;
}

// The documents folder as the desktop names it in user-dirs.dirs
// (XDG_DOCUMENTS_DIR="$HOME/Documents"); empty when it names none.
std::string NamedDocumentsFolder(const std::string& configHome, const std::string& home) {
  std::string text;
  if (!ReadWholeFile(WithSeparator(configHome) + "user-dirs.dirs", text)) return {};
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    // Moved past the newline before any continue, so skipped lines cannot stall the loop.
    at = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    const std::size_t close = line.find('"');
    // The first line with the key decides: if its closing quote is missing, later lines are not
    // tried.
    if (close == std::string_view::npos) return {};
    line = line.substr(0, close);
    // With home "/home/u", "$HOME/Papers" drops its five leading characters and becomes
    // "/home/u/Papers". Other values must be absolute, or the caller falls back.
    if (line.starts_with("$HOME")) return home + std::string(line.substr(5));
    return line.starts_with('/') ? std::string(line) : std::string();
  }
  return {};
}

// Relative entries are ignored, as the base directory rules ask.
void ExamineUserFolders(FolderFacts& facts) {
  const std::string home = HomeFolder();
  std::string configHome = Environment("XDG_CONFIG_HOME");
  if (!configHome.starts_with('/'))
    configHome = home.empty() ? std::string() : WithSeparator(home) + ".config";
  if (!configHome.empty()) facts.configFolder = WithSeparator(configHome) + std::string(kConfigName) + '/';

  std::string dirs = Environment("XDG_CONFIG_DIRS");
  if (dirs.empty()) dirs = "/etc/xdg";
  // "/etc/xdg:/opt/xdg" gives the pieces at 0 and 9, then at becomes 18, past the size of 17, and
  // the loop ends. List order is kept, as it is the order of precedence.
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(at, end - at);
    if (dir.starts_with('/'))
      facts.systemConfigFolders.push_back(WithSeparator(dir) + std::string(kConfigName) + '/');
    at = end + 1;
  }

  std::string documents = configHome.empty() ? std::string() : NamedDocumentsFolder(configHome, home);
  if (documents.empty() && !home.empty()) documents = WithSeparator(home) + "Documents";
  // IsFolder is false for an empty path too, so this one test covers both no candidate and a
  // candidate that is not there.
  if (!IsFolder(documents)) documents = home.empty() ? "/" : home;
  facts.documentsFolder = WithSeparator(documents);
}

#endif

}  // namespace

SettingsPlace ChooseSettingsPlace(const std::string& programFolder, const FolderFacts& facts) {
  SettingsPlace place;
  if (!facts.installed) {
    // This branch leaves sharedFiles empty and perUser false, so loading and saving both stay with
    // the one file beside the program.
    place.settingsFile = SettingsFilePath(programFolder);
    place.startFolder = programFolder;
    return place;
  }
  place.perUser = true;
  // Guarded because an empty folder would otherwise yield the bare file name, relative to the
  // current folder.
  if (!facts.configFolder.empty()) place.settingsFile = SettingsFilePath(facts.configFolder);
  for (const std::string& folder : facts.systemConfigFolders)
    place.sharedFiles.push_back(SettingsFilePath(folder));
  // Added last, so any system configuration file takes precedence over the one beside the program.
  place.sharedFiles.push_back(SettingsFilePath(programFolder));
  place.startFolder = facts.documentsFolder;
  return place;
}

FolderFacts ExamineFolders(const std::string& programFolder) {
  FolderFacts facts;
  facts.installed = InstalledLayout(programFolder);
#ifdef _WIN32
  facts.installed = facts.installed || UnderProgramFiles(programFolder);
#endif
  ExamineUserFolders(facts);
  return facts;
}

SettingsPlace SettingsPlaceOf(const std::string& programFolder) {
  return ChooseSettingsPlace(programFolder, ExamineFolders(programFolder));
}

std::string StartingSettingsFile(const SettingsPlace& place) {
  // A program folder's own file is read even when it is missing: the start
  // then reports that it lost its file. A user's own file that is there but
  // no regular file is read too, so the start names what is wrong with it.
  if (!place.perUser || Exists(place.settingsFile)) return place.settingsFile;
  // Only regular files qualify; a folder of that name is passed over and the next candidate gets
  // its turn.
  for (const std::string& shared : place.sharedFiles)
    if (IsRegularFile(shared)) return shared;
  return {};
}

Status PrepareSettingsFolder(const SettingsPlace& place) {
  if (!place.perUser) return Status::Ok();
  if (place.settingsFile.empty())
    return Status::Error("Cannot write the settings: no home folder to keep them in (HOME is not set)");
  const std::string folder = FolderOf(place.settingsFile);
  // With an error_code the call reports failure instead of throwing, and a folder that already
  // exists is no error.
  std::error_code error;
#ifdef _WIN32
  // Goes through a wide path because a narrow string would be read in the system code page, not as
  // UTF-8.
  std::filesystem::create_directories(std::filesystem::path(WidePath(folder)), error);
#else
  std::filesystem::create_directories(folder, error);
#endif
  if (error) return Status::Error("Cannot create the settings folder \"" + folder + "\": " + error.message());
  return Status::Ok();
}

}  // namespace quenlor
