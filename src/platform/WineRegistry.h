// The registry of a Wine prefix, for users who run the player's desktop
// application under Wine: Wine keeps HKEY_LOCAL_MACHINE as the text file
// `system.reg` in the prefix, and the prefix's drives as links in its
// `dosdevices` folder.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace quenlor {

// A value as a registry file holds it.
struct RegistryValue {
  enum class Kind { Missing, Text, OtherType };
  Kind kind = Kind::Missing;
  // The registry's type number (1 text, 2 expandable text, 3 binary, 4 a
  // 32-bit number, 7 a list of texts ...); 0 when missing.
  std::uint32_t type = 0;
  // For Text: the value as UTF-8, up to its first NUL character.
  std::string text;
};

// Reads the default (unnamed) value of each of `keys` (paths under
// HKEY_LOCAL_MACHINE such as "Software\\Microsoft", letter case ignored) in one
// pass over the text of a Wine registry file, and reads it as Wine does:
// a file without Wine's first line holds nothing; a line Wine cannot read
// adds nothing; of several values for one key the last counts. Text comes
// quoted with Wine's escapes (`"..."`, `str(2):"..."` for expandable text) or
// as little-endian UTF-16 bytes (`hex(1):` and `hex(2):`, lines continued with
// a closing backslash).
std::vector<RegistryValue> ReadWineDefaultValues(std::istream& file, const std::vector<std::string>& keys);

// A Windows path with a drive letter ("C:\Player\Ctplay2.exe") as the path of
// this system that the prefix's `dosdevices` link for that drive gives it,
// each folder found with Wine's disregard for letter case. Text that names
// no drive of the prefix comes back unchanged.
std::string WinePathToLocal(const std::string& prefix, const std::string& windowsPath);

// The prefix Wine uses: $WINEPREFIX, else ".wine" in the home folder.
std::string DefaultWinePrefix();

// HKEY_LOCAL_MACHINE of the Wine prefix `prefix` (a folder). Looks in the
// 64-bit view, then in the 32-bit one (Software\Wow6432Node), as the Windows
// reader does. A text value that is a path on one of the prefix's drives
// comes back as this system's path, so that the window's folders can use it.
// A prefix without a readable registry has no keys.
class WineRegistry final : public RegistryReader {
 public:
  explicit WineRegistry(std::string prefix) : prefix_(std::move(prefix)) {}
  Status ReadDefaultValue(const std::string& key, std::string& value) const override;

 private:
  std::string prefix_;
};

}  // namespace quenlor
