// Where the settings file lives, and where the folders start that otherwise
// start from ProgramFolder (the export folders, and the Open dialog when the
// player's cache folder is not found). The window and quenlor-export --locate
// both decide it here, so they never disagree.
//
// A program in a folder of its own (a build tree, a copied or unpacked
// program folder) keeps "Quenlor.ini" beside itself. An installed program is
// shared by every user of the machine, so it keeps one file per user and
// never writes beside itself; a user without a file yet starts from the
// settings an administrator gives every user.
#pragma once

#include <string>
#include <vector>

#include "platform/Status.h"

namespace quenlor {

// What the decision looks at; folders end in the separator.
struct FolderFacts {
  // The program lies in the install rules' layout: its folder is a "bin"
  // beside the "share/quenlor" that holds its help; on Windows also any
  // folder under Program Files, where an installer puts it. Decided from the
  // place, never from this user's rights, so every user agrees.
  bool installed = false;
  std::string configFolder;                      // the user's own; empty without a home
  std::vector<std::string> systemConfigFolders;  // most important first
  std::string documentsFolder;                   // the user's documents folder, or home
};

struct SettingsPlace {
  // The file that is written; read when it is there. Empty for an installed
  // program run by a user without a home.
  std::string settingsFile;
  // Read in this order, the first that is there, when settingsFile is not:
  // the administrator's files. Never written.
  std::vector<std::string> sharedFiles;
  std::string startFolder;  // stands for ProgramFolder as a starting folder
  bool perUser = false;     // an installed program's settings, one file per user
};

// Beside the program, or for an installed program in the configuration
// folder, with the files of the system configuration folders and the one
// beside the program as the starting values. The start folder is
// ProgramFolder, or for an installed program the documents folder.
SettingsPlace ChooseSettingsPlace(const std::string& programFolder, const FolderFacts& facts);

// The facts as this process meets them: the program's layout, and the
// user's folders from the environment ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS,
// the documents folder of user-dirs.dirs, $HOME; on Windows %APPDATA% and
// the profile's Documents).
FolderFacts ExamineFolders(const std::string& programFolder);

// ChooseSettingsPlace over ExamineFolders: the one decision of the window
// and of quenlor-export --locate.
SettingsPlace SettingsPlaceOf(const std::string& programFolder);

// The file a start reads: the settings file when it is there, else the first
// shared file that is there; empty when there is none.
std::string StartingSettingsFile(const SettingsPlace& place);

// Creates the folder of a per-user settings file before its first write;
// nothing to do for a file beside the program.
Status PrepareSettingsFolder(const SettingsPlace& place);

}  // namespace quenlor
