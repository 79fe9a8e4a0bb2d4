#include "app/SettingsPlace.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/CacheFolder.h"
#include "settings/Settings.h"

namespace quenlor::app {

namespace {

std::string WithSeparator(const QString& folder) {
  std::string bytes = QFile::encodeName(QDir::toNativeSeparators(folder)).toStdString();
  if (!bytes.empty() && bytes.back() != kPathSeparator) bytes += kPathSeparator;
  return bytes;
}

}  // namespace

SettingsPlace ChooseSettingsPlace(const std::string& programFolder, const FolderFacts& facts) {
  SettingsPlace place;
  // Without a configuration folder (no home) there is nowhere else to go.
  place.perUser = !facts.programFolderWritable && !facts.settingsBesideProgram && !facts.configFolder.empty();
  place.settingsFile = SettingsFilePath(place.perUser ? facts.configFolder : programFolder);
  place.startFolder = facts.programFolderWritable ? programFolder : facts.documentsFolder;
  return place;
}

FolderFacts ExamineFolders(const std::string& programFolder) {
  FolderFacts facts;
  // access() asks with this user's rights, which is what a later write meets.
  // Only a refusal counts: a folder that is missing or no folder at all is
  // no installation, and its writes report their errors as ever.
  if (::access(programFolder.c_str(), W_OK) != 0)
    facts.programFolderWritable = errno != EACCES && errno != EPERM && errno != EROFS;
  facts.settingsBesideProgram = ::access(SettingsFilePath(programFolder).c_str(), F_OK) == 0;
  facts.configFolder = WithSeparator(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
  facts.documentsFolder = WithSeparator(documents);
  return facts;
}

Status PrepareSettingsFolder(const SettingsPlace& place) {
  if (!place.perUser) return Status::Ok();
  const std::string folder = FolderOf(place.settingsFile);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Status::Error("Cannot create the settings folder \"" + folder + "\": " + error.message());
  return Status::Ok();
}

}  // namespace quenlor::app
