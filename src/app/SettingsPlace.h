// Where the settings file lives and where the folders start that otherwise
// start from ProgramFolder (the export folders, and the Open dialog when the
// player's cache folder is not found).
//
// A program in a folder of its own keeps "Quenlor.ini" beside itself. An
// installed program cannot write there, so its settings go to the user's
// configuration folder and its folders start from the user's documents.
#pragma once

#include <string>

#include "platform/Status.h"

namespace quenlor::app {

// What the decision looks at; folders end in the separator.
struct FolderFacts {
  bool programFolderWritable = true;   // false only when writing there is refused
  bool settingsBesideProgram = false;  // ProgramFolder already holds Quenlor.ini
  std::string configFolder;            // the user's configuration folder of the program
  std::string documentsFolder;         // the user's documents folder, or home
};

struct SettingsPlace {
  std::string settingsFile;  // full path of Quenlor.ini
  std::string startFolder;   // stands for ProgramFolder as a starting folder
  bool perUser = false;      // settingsFile lies in the configuration folder
};

// Beside the program when its folder is writable or already holds the file
// (or no configuration folder is known); else in the configuration folder. The start folder is ProgramFolder
// when it is writable, else the documents folder.
SettingsPlace ChooseSettingsPlace(const std::string& programFolder, const FolderFacts& facts);

// The facts as this user meets them: write access to the folder, the
// settings file's presence, and the desktop's standard folders.
FolderFacts ExamineFolders(const std::string& programFolder);

// Creates the folder of a per-user settings file before its first write;
// nothing to do for a file beside the program.
Status PrepareSettingsFolder(const SettingsPlace& place);

}  // namespace quenlor::app
