// quenlor-export --locate: where the window's Open dialog would start, for
// scripts that export the player's catalogue without knowing where it lives.
#pragma once

#include <cstdio>

#include "platform/Registry.h"

namespace quenlor::cli {

// Runs the window's cache-folder lookup with `startFolder` where the window
// falls back (its ProgramFolder, or the documents folder of an installed
// program: SettingsPlaceOf), and writes the folder it finds and the first *.njb file in it to
// `out`, one per line. Without such a file it writes one line to `err`, and
// returns 1; otherwise 0.
int Locate(const RegistryReader& registry, const std::string& startFolder, std::FILE* out, std::FILE* err);

}  // namespace quenlor::cli
