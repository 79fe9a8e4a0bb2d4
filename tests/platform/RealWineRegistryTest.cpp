// The Wine prefix's registry as real Wine writes it: a prefix made for the
// test, values set with Wine's own `reg` tool, and the lookup run on it.
// Skipped where Wine is not installed (scripts/install-deps --tests installs it).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/CacheFolder.h"
#include "platform/WineRegistry.h"
#include "support/Files.h"
#include "support/StatusChecks.h"
#include "support/TempFolder.h"

namespace quenlor::testing {
namespace {

namespace fs = std::filesystem;

bool HaveWine() {
  return std::system("command -v wine >/dev/null 2>&1 && command -v wineserver >/dev/null 2>&1") == 0;
}

// Reads another key wherever the lookup asks for the player's, so that one
// prefix holds every case.
class OtherKey : public RegistryReader {
 public:
  OtherKey(const RegistryReader& registry, std::string key) : registry_(registry), key_(std::move(key)) {}
  Status ReadDefaultValue(const std::string&, std::string& value) const override {
    return registry_.ReadDefaultValue(key_, value);
  }

 private:
  const RegistryReader& registry_;
  std::string key_;
};

std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TEST(RealWineRegistry, LocateCacheFolderInAPrefixWineWrote) {
  if (!HaveWine()) GTEST_SKIP() << "wine is not installed";
  TempFolder t;
  const std::string prefix = t / "prefix";
  // No dialogs (Mono, Gecko), no noise, no display; `wineserver -w` waits
  // until the server has written the registry files and left.
  const std::string env = "WINEPREFIX=" + ShellQuoted(prefix) +
                          " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY= WAYLAND_DISPLAY= ";
  const std::string key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ctplay2.Exe";
  const std::string test = "HKLM\\Software\\QuenlorTest\\";
  const std::string log = t / "wine.log";
  std::string script = "set -e\n";
  auto add = [&](const std::string& k, const std::string& args) {
    script += env + "wine reg add " + ShellQuoted(k) + " " + args + " /f >>" + ShellQuoted(log) + " 2>&1\n";
  };
  add(key, "/ve /d '  C:\\Player\\Ctplay2.exe  '");
  add(test + "Quoted", "/ve /d '\"C:\\Player\\Ctplay2.exe\"'");
  add(test + "Number", "/ve /t REG_DWORD /d 1");
  add(test + "Expand", "/ve /t REG_EXPAND_SZ /d 'C:\\Pl\xC3\xA4yer\\Ctplay2.exe'");
  add(test + "NoCache", "/ve /d 'C:\\Empty\\Ctplay2.exe'");
  add(test + "Empty", "/ve /d ''");
  script += env + "wineserver -w\n";
  ASSERT_EQ(std::system(script.c_str()), 0) << script << ReadBytes(log);

  const std::string c = fs::canonical(prefix + "/drive_c").string();
  for (const char* folder : {"/Player/Cache", "/Pl\xC3\xA4yer/Cache", "/Empty/Cache"})
    fs::create_directories(c + folder);
  WriteBytes(c + "/Player/Cache/tracks.njb", "");
  WriteBytes(c + "/Pl\xC3\xA4yer/Cache/tracks.njb", "");

  WineRegistry registry(prefix);
  std::string value;
  ASSERT_OK(registry.ReadDefaultValue(kPlayerAppPathKey, value));
  EXPECT_EQ(value, c + "/Player/Ctplay2.exe");

  const std::string programFolder = t / "prog/";
  struct Case {
    const char* name;
    std::string key, expected;
  } cases[] = {
      {"the player's key", kPlayerAppPathKey, c + "/Player/Cache/"},
      {"no key", "Software\\QuenlorTest\\Missing", programFolder},
      {"a quoted value", "Software\\QuenlorTest\\Quoted", programFolder},
      {"a non-text value", "Software\\QuenlorTest\\Number", "/before/"},
      {"expandable text, not ASCII", "Software\\QuenlorTest\\Expand", c + "/Pl\xC3\xA4yer/Cache/"},
      {"a cache folder without *.njb", "Software\\QuenlorTest\\NoCache", programFolder},
      {"an empty value", "Software\\QuenlorTest\\Empty", programFolder},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string openFolder = "/before/";
    LocateCacheFolder(OtherKey(registry, k.key), programFolder, openFolder);
    EXPECT_EQ(openFolder, k.expected);
  }

  // Without the cache folder, back to the program's folder.
  fs::remove_all(c + "/Player/Cache");
  std::string openFolder;
  LocateCacheFolder(registry, programFolder, openFolder);
  EXPECT_EQ(openFolder, programFolder);
}

}  // namespace
}  // namespace quenlor::testing
