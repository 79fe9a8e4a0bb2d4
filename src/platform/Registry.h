// Read access to the system registry, as far as the program needs it: the
// default value of one key under HKEY_LOCAL_MACHINE.
#pragma once

#include <memory>
#include <string>

#include "platform/Status.h"

namespace quenlor {

// The App Paths entry of the player's desktop application.
inline constexpr const char* kPlayerAppPathKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ctplay2.Exe";

class RegistryReader {
 public:
  virtual ~RegistryReader() = default;
  // Reads the default (unnamed) value of `key` under HKEY_LOCAL_MACHINE, the
  // key opened for reading only. A missing key or value gives the empty text;
  // a text or expandable-text value its text, unexpanded; a value of any
  // other type is an error.
  virtual Status ReadDefaultValue(const std::string& key, std::string& value) const = 0;
};

// The system's registry: on Windows the real one (RegistryWindows.cpp); on
// other systems the registry of the user's Wine prefix, where the player's
// desktop application runs there (WineRegistry.h).
std::unique_ptr<RegistryReader> CreateSystemRegistry();

}  // namespace quenlor
