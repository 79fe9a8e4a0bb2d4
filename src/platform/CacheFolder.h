// Where the Open dialog starts: the cache folder of the player's desktop
// application, found through its registered program path. Also the file-name
// helpers the window needs for its folders.
#pragma once

#include <string>

#include "platform/Path.h"
#include "platform/Registry.h"

namespace quenlor {

// The folder of the running program file, ending in the separator. A relative
// path is taken from the current folder.
std::string ProgramFolderOf(const std::string& executablePath);
// The folder of this process's own program file (on Windows from the module's
// file name), ending in the separator; empty when the system does not say.
std::string RunningProgramFolder();

// The name of the entry that a search for `folder` + "*.njb" finds first, as
// the system lists them, when it is not a folder; empty otherwise. `folder`
// ends in a separator or is empty (the current folder).
std::string FirstCacheFile(const std::string& folder);

// Sets `openFolder` to the "Cache" folder beside the player's program file
// when that folder holds a *.njb file (whose first entry by name is not a
// folder), and to `programFolder` otherwise. A registry value of a type other
// than text ends the lookup silently and leaves `openFolder` as it was.
void LocateCacheFolder(const RegistryReader& registry, const std::string& programFolder,
                       std::string& openFolder);

}  // namespace quenlor
